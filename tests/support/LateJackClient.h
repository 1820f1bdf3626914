// A client of the tests' JACK server whose process callback takes its time when asked. A server
// that runs its clients one after the other waits for it, and no cycle comes meanwhile; one that
// runs them each on its own goes on with its cycles, but takes a change of its graph (a new
// connection) into them only once every client has finished a cycle. Its requests are answered
// all the while: libjack answers the server on a thread of its own. (A client stopped whole,
// SIGSTOP, is another case: the server then holds requests until it goes on.) Header-only: only
// the tests that link libjack use it.
#pragma once

#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace svtest {

class LateJackClient
{
public:
    LateJackClient()
    {
        mClient = jack_client_open("late client", JackNoStartServer, nullptr);
        if (mClient != nullptr) {
            jack_set_process_callback(mClient, &LateJackClient::Process, this);
            jack_set_port_registration_callback(mClient, &LateJackClient::OnPortRegistration, this);
            jack_activate(mClient);
        }
    }
    ~LateJackClient()
    {
        if (mClient != nullptr) {
            jack_client_close(mClient);
        }
    }
    LateJackClient(const LateJackClient&) = delete;
    LateJackClient& operator=(const LateJackClient&) = delete;

    bool IsOpen() const { return mClient != nullptr; }

    // Holds the next cycle for `time`; returns once that cycle has begun.
    void HoldNextCycle(std::chrono::milliseconds time)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mHold = time;
        mHolding.wait(lock, [this] { return mHold.count() == 0; });
    }

    // Holds the first cycle after a port whose full name starts with `prefix` comes, for `time`;
    // returns at once.
    void HoldOnceAPortComes(const std::string& prefix, std::chrono::milliseconds time)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mPortPrefix = prefix;
        mHoldForPort = time;
    }

    // Whether a cycle has been held since the client opened.
    bool HasHeld() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mHeld;
    }

private:
    static int Process(jack_nframes_t /*frames*/, void* self)
    {
        auto& client = *static_cast<LateJackClient*>(self);
        std::chrono::milliseconds hold{0};
        {
            const std::lock_guard<std::mutex> lock(client.mMutex);
            std::swap(hold, client.mHold);
            client.mHeld = client.mHeld || hold.count() > 0;
            client.mHolding.notify_all();
        }
        std::this_thread::sleep_for(hold);
        return 0;
    }

    // On libjack's thread for notices.
    static void OnPortRegistration(jack_port_id_t id, int registered, void* self)
    {
        auto& client = *static_cast<LateJackClient*>(self);
        jack_port_t* port = registered != 0 ? jack_port_by_id(client.mClient, id) : nullptr;
        const char* name = port != nullptr ? jack_port_name(port) : nullptr;
        const std::lock_guard<std::mutex> lock(client.mMutex);
        if (name != nullptr && !client.mPortPrefix.empty() &&
            std::string(name).rfind(client.mPortPrefix, 0) == 0) {
            client.mPortPrefix.clear();
            client.mHold = client.mHoldForPort;
        }
    }

    jack_client_t* mClient = nullptr;
    mutable std::mutex mMutex;
    std::condition_variable mHolding;
    std::chrono::milliseconds mHold{0};
    std::string mPortPrefix;
    std::chrono::milliseconds mHoldForPort{0};
    bool mHeld = false;
};

} // namespace svtest
