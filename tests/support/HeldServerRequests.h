// Makes the tests' JACK server hold every request while its cycles go on, as it does behind a
// client that asks for notices and is stopped (a patch bay held in a debugger or suspended in its
// terminal): the client is stopped, and connections made and undone pile up its unread notices
// until the server answers no request. Going on lets the client read them, and the server answers
// again. Header-only: only the tests that link libjack use it.
#pragma once

#include "JackGraphObserver.h"

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace svtest {

class HeldServerRequests
{
public:
    // The client to stop, and the two ports whose connection is made and undone.
    HeldServerRequests(pid_t client, std::string source, std::string destination)
        : mClient(client), mSource(std::move(source)), mDestination(std::move(destination))
    {}
    ~HeldServerRequests() { GoOn(); }
    HeldServerRequests(const HeldServerRequests&) = delete;
    HeldServerRequests& operator=(const HeldServerRequests&) = delete;

    // Stops the client and piles up its notices until the server's answers stop coming, which
    // shows only as time without one; false when the server went on answering.
    bool Hold()
    {
        if (!mObserver.IsOpen() || ::kill(mClient, SIGSTOP) != 0) {
            return false;
        }
        mStopped = true;
        // The requests go on a thread of their own, which the server then holds up.
        mPileUp = std::thread([this] {
            while (!mGoneOn.load()) {
                mObserver.Connect(mSource, mDestination);
                mObserver.Disconnect(mSource, mDestination);
                ++mAnswered;
            }
        });
        int32_t seen = -1;
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (mAnswered.load() != seen && std::chrono::steady_clock::now() < giveUpAt) {
            seen = mAnswered.load();
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        return mAnswered.load() == seen;
    }

    // Lets the client go on and waits until the server has answered what it held.
    void GoOn()
    {
        mGoneOn.store(true);
        if (mStopped) {
            ::kill(mClient, SIGCONT);
            mStopped = false;
        }
        if (mPileUp.joinable()) {
            mPileUp.join();
        }
    }

private:
    const pid_t mClient;
    const std::string mSource;
    const std::string mDestination;
    GraphObserver mObserver;
    std::atomic<bool> mGoneOn{false};
    std::atomic<int32_t> mAnswered{0};
    bool mStopped = false;
    std::thread mPileUp; // last: it uses the rest
};

} // namespace svtest
