// SIGTERM, SIGINT and SIGHUP as requests to end the program, answered on the user-interface
// thread's loop: a desktop that logs out or a terminal's Ctrl+C then ends the program the way its
// close box does, instead of killing it with its settings unsaved and its devices still open.
// The handler does nothing but write the signal's number to a pipe; a thread of the object's own
// reads it, so that a request is seen at once also while the loop's thread is held in a wait
// (a get waiting for the keyboard's reply), and hands it on to the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace svp {

class EventLoop;

class TerminationSignals
{
public:
    using Handler = std::function<void(int signal)>;

    // Catches the three signals until the object goes; for each signal that came, `onArrival`
    // runs at once on the object's thread (it must only release waits), then `onSignal` on the
    // loop's thread. Null when the pipe or the thread cannot be made or another object of the
    // process catches them already.
    [[nodiscard]] static std::unique_ptr<TerminationSignals>
    Catch(EventLoop& loop, Handler onSignal, Handler onArrival = nullptr);

    // The signals take their default actions again; a request not yet handled on the loop's
    // thread is dropped. On the loop's thread.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    struct Delivery;

    TerminationSignals(int readFd, int writeFd);
    void ReadRequests(EventLoop& loop, const Handler& onArrival);

    int mReadFd;
    int mWriteFd;
    std::shared_ptr<Delivery> mDelivery;
    std::thread mReader;
};

} // namespace svp
