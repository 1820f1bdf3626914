#include "JackCallThread.h"

#include <thread>
#include <utility>

namespace svp::midi {
namespace {

thread_local bool tOnCallThread = false;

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
    if (IsServerSilentLocked()) {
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
    // A request that starts meanwhile is not announced: the wait looks again at the latest when
    // one that started now would have gone unanswered too long.
    while (!state->done) {
        if (IsServerSilentLocked()) {
            state->givenUp = true;
            return false;
        }
        const auto lookAgain =
            mRequestSince ? *mRequestSince + kAnswerLimit : Clock::now() + kAnswerLimit;
        mAnswer.wait_until(lock, lookAgain);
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

bool JackCallThread::IsServerSilentLocked() const
{
    return mRequestSince && Clock::now() - *mRequestSince >= kAnswerLimit;
}

void JackCallThread::Asked(bool asking)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mRequestSince = asking ? std::optional<Clock::time_point>(Clock::now()) : std::nullopt;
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
