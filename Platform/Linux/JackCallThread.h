// The one thread that makes this process's requests to its JACK server for the MIDI devices, one
// at a time and in the order they were asked for. Internal to the platform layer.
//
// libjack's requests to a server that has stopped answering never return; such a request holds
// up this thread only. Whoever waits for a call here waits until it is done, for the call limit
// at most, whatever the server does meanwhile: the window's thread asks here, and one device
// operation costs it no more than that. A server whose cycles come may still hold every request:
// it answers them on a thread of its own, which a stopped client anywhere on the server holds up.
// While a request that a caller gave up on is still out, those who ask are told so at once.
//
// Apart from that, the server is taken as gone when a request has gone unanswered for the answer
// limit and no cycle of the server has come for as long, or for the busy answer limit while they
// come: a loaded machine, or a client that went away and that the server waits for, delays its
// answers without stopping them. Once the server is taken as gone, all who ask while that request
// is still out are told so at once, until it is answered. A wait for the server's cycles is no
// request: it is bounded by its own limit.
//
// The thread lives as long as the process, as the clients it serves do, so that a get or a send
// neither starts a thread nor waits for one to start.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace svp::midi {

class JackCallThread
{
public:
    using Clock = std::chrono::steady_clock;

    struct Limits
    {
        // How long a request to the server may go unanswered, with no cycle of the server coming
        // either, before the server is taken as gone: as long as a get waits for the keyboard's
        // reply.
        std::chrono::milliseconds answer{1000};
        // How long a request may go unanswered while the server's cycles come before the server
        // is taken as gone.
        std::chrono::milliseconds busyAnswer{10000};
        // How long a caller waits for its call in all, queued and under way.
        std::chrono::milliseconds call{2000};
    };

    // Lives for the whole process: the thread may be held in libjack while the process ends.
    static JackCallThread& Shared();

    // Runs `call` on the thread and answers its result; nothing when the server has left a
    // request unanswered meanwhile. A call given up on is not started when it is still queued,
    // and the result it makes when it was under way goes to `unclaimed`, on the thread.
    template <class Result>
    std::optional<Result> Call(std::function<Result()> call,
                               std::function<void(Result&)> unclaimed = nullptr)
    {
        auto pending = std::make_shared<Pending<Result>>();
        const bool done =
            RunAndWait([pending, call = std::move(call)] { pending->result = call(); },
                       [pending, unclaimed = std::move(unclaimed)] {
                           if (unclaimed && pending->result) {
                               unclaimed(*pending->result);
                           }
                       });
        if (!done) {
            return std::nullopt;
        }
        return std::move(pending->result);
    }

    // Queues `call` without waiting for it.
    void Post(std::function<void()> call);
    // Queues `call` for when `when` has come.
    void PostAt(Clock::time_point when, std::function<void()> call);

    bool IsServerSilent();

    Limits GetLimits();
    // Tests shorten the limits.
    void SetLimits(const Limits& limits);
    // Whether this is the call thread.
    static bool IsCurrent();
    // Told by the process callback of every client of this process, once a cycle, on JACK's
    // thread: the server is at work. Takes no lock.
    static void NoteServerCycle();

    // Marks a call of this thread into libjack that waits for the server's answer. Elsewhere (a
    // device published on a client of its own) it marks nothing.
    class Request
    {
    public:
        Request();
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

    private:
        JackCallThread* const mThread;
    };

private:
    template <class Result>
    struct Pending
    {
        std::optional<Result> result;
    };

    JackCallThread() = default;

    // Runs `call` on the thread and waits for it; false, with `unclaimed` run after `call` if
    // it was under way, when the server left a request unanswered meanwhile.
    bool RunAndWait(std::function<void()> call, std::function<void()> unclaimed);
    bool IsServerSilentLocked() const;
    // When a caller looks again whether the server is to be taken as gone.
    Clock::time_point LookAgainLocked() const;
    void Asked(bool asking);
    void StartLocked();
    void Loop();

    std::mutex mMutex;
    std::condition_variable mWork;   // the thread waits here for calls
    std::condition_variable mAnswer; // callers wait here for their call or for the server
    std::deque<std::function<void()>> mCalls;
    std::multimap<Clock::time_point, std::function<void()>> mTimed;
    bool mStarted = false;
    std::optional<Clock::time_point> mRequestSince; // of the request out now
    bool mRequestOutlastedACaller = false;          // the request out now
    Limits mLimits;
};

// A call into libjack that waits for the server's answer.
template <class Ask>
auto AskServer(Ask ask)
{
    const JackCallThread::Request request;
    return ask();
}

} // namespace svp::midi
