// A JACK server for the tests that cross a process boundary: `jackd -R -d dummy` under a name of
// its own, so runs in parallel never meet. Starting it sets JACK_DEFAULT_SERVER (and
// JACK_NO_START_SERVER) in this process, so the MIDI layer and every program started after it use
// that server and never start one; stopping it ends the server and its process group and removes
// what it left in /dev/shm. Before it starts, what servers that ended without cleaning up left in
// JACK's registry is cleared. It can be paused, to stand for a server that stops answering its
// clients.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>

namespace svtest {

class JackServer
{
public:
    // How the server runs its clients in a cycle: one after the other, each waited for (up to
    // 5 s), or each on its own with the cycle going on without a late one.
    enum class Cycle
    {
        Synchronous,
        Asynchronous,
    };

    // Starts the server and waits (polling, at most 10 s) until clients can connect to it. A
    // short period makes the server's cycle, and so its callbacks, come often.
    explicit JackServer(int32_t framesPerPeriod = 1024, Cycle cycle = Cycle::Synchronous);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool IsRunning() const { return mRunning; }
    const std::string& GetName() const { return mName; }
    // Why the server is not running: a reason for skipping or failing the test.
    const std::string& GetProblem() const { return mProblem; }
    // True when the server's programs are missing, so the tests have nothing to run on.
    bool IsMissing() const { return mMissing; }
    // Whether the machine granted the running server real-time scheduling. Without it, a server
    // that runs its clients each on its own loses, on a busy machine, what a client whose callback
    // the system ran a cycle late had to read in that cycle.
    bool RunsInRealTime() const { return mRealTime; }

    // Stops the server's process (SIGSTOP): it stays in place and answers no client, as a server
    // that has wedged. Resume lets it go on (SIGCONT) and returns once it answers again, at most
    // 10 s. A server paused when it is destroyed just ends.
    void Pause();
    void Resume();

private:
    bool IsAnswering();
    bool HasRealTimeThread() const;

    std::string mName;
    std::string mLogPath;
    std::unique_ptr<ChildProcess> mServer;
    bool mRunning = false;
    bool mMissing = false;
    bool mPaused = false;
    bool mRealTime = false;
    std::string mProblem;
};

} // namespace svtest
