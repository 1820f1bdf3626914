// Threads for jobs that come and go often, such as the loop of each open MIDI device: a job runs
// on a thread that waits for work when there is one, else on a new thread, which afterwards
// waits for the next job a while before it ends. Opening and closing a device then costs no
// thread creation and no join. Internal to the platform layer.
//
// What bounds the threads: one for each job running (an open device's loop), and at most
// kMaxIdle waiting. A closed device's loop ends on its own thread after the close returns, so
// an open that follows at once may find no thread waiting yet and start one; the thread freed a
// moment later then ends instead of waiting beside kMaxIdle others.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace svp {

class ReusableThreads
{
public:
    // Threads kept waiting for work: the input and the output device of a get or a send.
    static constexpr int32_t kMaxIdle = 2;
    // A thread left without work this long ends.
    static constexpr std::chrono::seconds kIdleLimit{5};

    // The process's threads; never destroyed, as waiting threads may outlive everything else.
    static ReusableThreads& Shared();

    // Runs the job on another thread. What the job holds is released when it returns.
    void Run(std::function<void()> job);
    // Threads waiting for work right now.
    int32_t GetIdleCount();
    // Threads alive now, running a job or waiting for one.
    int32_t GetThreadCount();
    // Waits until at most `count` threads are alive, at most `limit`; true when they are.
    bool WaitForThreadCountAtMost(int32_t count, std::chrono::milliseconds limit);

private:
    void Loop(std::function<void()> job);

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mJobs;
    int32_t mIdle = 0;
    int32_t mThreads = 0;
};

} // namespace svp
