#include "JackCallThread.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace svp::midi {
namespace {

thread_local bool tOnCallThread = false;

// When the server's last cycle came, in steady clock ticks: written on JACK's threads.
std::atomic<JackCallThread::Clock::rep> sLastCycle{0};

JackCallThread::Clock::time_point LastCycle()
{
    return JackCallThread::Clock::time_point(JackCallThread::Clock::duration(sLastCycle.load()));
}

// What the caller of one call and the call thread share.
struct CallState
{
    bool done = false;
    bool givenUp = false;
};

} // namespace

JackCallThread& JackCallThread::Shared()
{
    static auto* thread = new JackCallThread;
    return *thread;
}

bool JackCallThread::IsCurrent()
{
    return tOnCallThread;
}

JackCallThread::Request::Request() : mThread(tOnCallThread ? &Shared() : nullptr)
{
    if (mThread != nullptr) {
        mThread->Asked(true);
    }
}

JackCallThread::Request::~Request()
{
    if (mThread != nullptr) {
        mThread->Asked(false);
    }
}

bool JackCallThread::RunAndWait(std::function<void()> call, std::function<void()> unclaimed)
{
    std::unique_lock<std::mutex> lock(mMutex);
    // Behind a request that a caller gave up on already, a call would only wait out its limit
    // too: one device operation of the window costs it the limit once, not once for each call.
    if (IsServerSilentLocked() || mRequestOutlastedACaller) {
        return false;
    }
    const auto state = std::make_shared<CallState>();
    mCalls.push_back([this, state, call = std::move(call), unclaimed = std::move(unclaimed)] {
        {
            const std::lock_guard<std::mutex> guard(mMutex);
            if (state->givenUp) {
                return;
            }
        }
        call();
        {
            const std::lock_guard<std::mutex> guard(mMutex);
            if (!state->givenUp) {
                state->done = true;
                mAnswer.notify_all();
                return;
            }
        }
        unclaimed();
    });
    StartLocked();
    mWork.notify_one();
    const Clock::time_point deadline = Clock::now() + mLimits.call;
    while (!state->done) {
        if (IsServerSilentLocked()) {
            state->givenUp = true;
            return false;
        }
        if (Clock::now() >= deadline) {
            state->givenUp = true;
            mRequestOutlastedACaller = mRequestSince.has_value();
            return false;
        }
        mAnswer.wait_until(lock, std::min(deadline, LookAgainLocked()));
    }
    return true;
}

void JackCallThread::Post(std::function<void()> call)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(std::move(call));
    StartLocked();
    mWork.notify_one();
}

void JackCallThread::PostAt(Clock::time_point when, std::function<void()> call)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    // The thread wakes for the earliest only: a later one is found when that has run.
    const bool earliest = mTimed.empty() || when < mTimed.begin()->first;
    mTimed.emplace(when, std::move(call));
    StartLocked();
    if (earliest) {
        mWork.notify_one();
    }
}

bool JackCallThread::IsServerSilent()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return IsServerSilentLocked();
}

JackCallThread::Limits JackCallThread::GetLimits()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mLimits;
}

void JackCallThread::SetLimits(const Limits& limits)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mLimits = limits;
}

void JackCallThread::NoteServerCycle()
{
    sLastCycle.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

bool JackCallThread::IsServerSilentLocked() const
{
    if (!mRequestSince) {
        return false;
    }
    const Clock::time_point now = Clock::now();
    const auto unanswered = now - *mRequestSince;
    const auto sinceActivity = now - std::max(*mRequestSince, LastCycle());
    return unanswered >= mLimits.busyAnswer ||
           (unanswered >= mLimits.answer && sinceActivity >= mLimits.answer);
}

JackCallThread::Clock::time_point JackCallThread::LookAgainLocked() const
{
    // A request that starts meanwhile is not announced: the wait looks again at the latest when
    // one that started now could be taken as unanswered.
    if (!mRequestSince) {
        return Clock::now() + mLimits.answer;
    }
    return std::min(*mRequestSince + mLimits.busyAnswer,
                    std::max(*mRequestSince, LastCycle()) + mLimits.answer);
}

void JackCallThread::Asked(bool asking)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mRequestSince = asking ? std::optional<Clock::time_point>(Clock::now()) : std::nullopt;
    mRequestOutlastedACaller = false;
}

void JackCallThread::StartLocked()
{
    if (mStarted) {
        return;
    }
    mStarted = true;
    std::thread([this] { Loop(); }).detach();
}

void JackCallThread::Loop()
{
    tOnCallThread = true;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        while (!mTimed.empty() && mTimed.begin()->first <= Clock::now()) {
            mCalls.push_back(std::move(mTimed.begin()->second));
            mTimed.erase(mTimed.begin());
        }
        if (mCalls.empty()) {
            if (mTimed.empty()) {
                mWork.wait(lock);
            } else {
                mWork.wait_until(lock, mTimed.begin()->first);
            }
            continue;
        }
        std::function<void()> call = std::move(mCalls.front());
        mCalls.pop_front();
        lock.unlock();
        call();
        call = nullptr; // what the call held goes here, before the next call
        lock.lock();
    }
}

} // namespace svp::midi
