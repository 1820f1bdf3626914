// Makes the tests' JACK server hold every request while its cycles go on, as it does behind a
// client that asks for notices and is stopped (a patch bay held in a debugger or suspended in its
// terminal): the patch bay (tests/support/PatchBayApp, a program of its own) is started, then
// stopped, and connections made and undone to its input pile up its unread notices until the
// server answers no request, but now and then one whose wait for the patch bay's answer to a
// notice has run out. Going on lets it read them, and the server answers again.
// Header-only: only the tests that link libjack use it.
#pragma once

#include "ChildProcess.h"
#include "JackGraphObserver.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace svtest {

class HeldServerRequests
{
public:
    // Starts the patch bay program on the server this process uses; `source` is the output port
    // connected to its input and disconnected again.
    HeldServerRequests(const std::string& patchBay, std::string source) : mSource(std::move(source))
    {
        ChildProcess::Options options;
        options.arguments = {patchBay};
        options.pipeInput = true; // it ends when its input closes
        options.pipeOutput = true;
        mPatchBay = std::make_unique<ChildProcess>(options);
        mReady =
            mPatchBay->ReadLine(std::chrono::seconds(10)) == std::optional<std::string>("ready");
    }
    ~HeldServerRequests() { GoOn(); }

    // Whether the patch bay takes part in the server's cycle.
    bool IsReady() const { return mReady; }
    HeldServerRequests(const HeldServerRequests&) = delete;
    HeldServerRequests& operator=(const HeldServerRequests&) = delete;

    // Stops the patch bay and piles up its notices until the server's answers stop coming,
    // which shows only as time without one; false when the server went on answering.
    bool Hold()
    {
        if (!mReady || !mObserver.IsOpen() || ::kill(mPatchBay->GetPid(), SIGSTOP) != 0) {
            return false;
        }
        mStopped = true;
        // The requests go on a thread of their own, which the server then holds up.
        mPileUp = std::thread([this] {
            while (!mGoneOn.load()) {
                mObserver.Connect(mSource, kDestination);
                mObserver.Disconnect(mSource, kDestination);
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

    // Lets the patch bay go on and waits until the server has answered what it held.
    void GoOn()
    {
        mGoneOn.store(true);
        if (mStopped) {
            ::kill(mPatchBay->GetPid(), SIGCONT);
            mStopped = false;
        }
        if (mPileUp.joinable()) {
            mPileUp.join();
        }
    }

private:
    static constexpr const char* kDestination = "patch bay:in";

    const std::string mSource;
    std::unique_ptr<ChildProcess> mPatchBay;
    bool mReady = false;
    GraphObserver mObserver;
    std::atomic<bool> mGoneOn{false};
    std::atomic<int32_t> mAnswered{0};
    bool mStopped = false;
    std::thread mPileUp; // last: it uses the rest
};

} // namespace svtest
