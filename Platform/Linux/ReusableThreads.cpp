/*
 * Runs each job on an idle thread when one is free, or else on a new detached thread. After its
 * job, each thread waits up to kIdleLimit for another queued job and then ends. mIdle, mThreads
 * and mJobs change only under mMutex, and mChanged signals both new jobs and threads ending.
 */
#include "ReusableThreads.h"

#include <thread>
#include <utility>

namespace svp {

ReusableThreads& ReusableThreads::Shared()
{
    static auto* threads = new ReusableThreads;
    return *threads;
}

void ReusableThreads::Run(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        // Each queued job needs its own idle thread, so with one idle thread and one job already
        // queued, a new thread starts.
        if (static_cast<size_t>(mIdle) > mJobs.size()) {
            mJobs.push_back(std::move(job));
            mChanged.notify_all();
            return;
        }
        // Counted before the thread exists, so GetThreadCount never misses it.
        ++mThreads;
    }
    std::thread([this, first = std::move(job)]() mutable { Loop(std::move(first)); }).detach();
}

int32_t ReusableThreads::GetIdleCount()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mIdle;
}

int32_t ReusableThreads::GetThreadCount()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mThreads;
}

bool ReusableThreads::WaitForThreadCountAtMost(int32_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, limit, [&] { return mThreads <= count; });
}

void ReusableThreads::Loop(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(mMutex, std::defer_lock);
    for (;;) {
        job();
        job = nullptr; // what the job held goes now, not when the next one comes
        lock.lock();
        if (mJobs.empty() && mIdle >= kMaxIdle) {
            break; // enough threads wait already
        }
        ++mIdle;
        const bool hasWork = mChanged.wait_for(lock, kIdleLimit, [this] { return !mJobs.empty(); });
        --mIdle;
        if (!hasWork) {
            break;
        }
        job = std::move(mJobs.front());
        mJobs.pop_front();
        lock.unlock();
    }
    // Wakes WaitForThreadCountAtMost.
    --mThreads;
    mChanged.notify_all();
}

} // namespace svp
