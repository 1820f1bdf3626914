#include "TerminationSignals.h"

#include "EventLoop.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace svp {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end while an object catches the signals, else -1, and the handlers that
// may be using it right now. Lock-free, so the handler may use them.
std::atomic<int> sWriteFd{-1};
std::atomic<int> sHandlersRunning{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Runs on whichever thread the signal interrupts: only calls that are safe there.
extern "C" void WriteSignalToPipe(int signal)
{
    const int savedErrno = errno;
    ++sHandlersRunning;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds requests enough; a lost byte changes nothing.
    [[maybe_unused]] const ssize_t written = write(sWriteFd.load(), &byte, 1);
    --sHandlersRunning;
    errno = savedErrno;
}

void SetAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Calls that other threads are blocked in go on after the handler.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

// The loop's side: touched only on the loop's thread. Tasks that were posted but not run when the
// object goes keep it alive, and then find no handler.
struct TerminationSignals::Delivery
{
    Handler onSignal;
};

std::unique_ptr<TerminationSignals> TerminationSignals::Catch(EventLoop& loop, Handler onSignal,
                                                              Handler onArrival)
{
    int fds[2];
    // The handler must never block; the reader waits.
    if (pipe2(fds, O_CLOEXEC) != 0 || fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0) {
        return nullptr;
    }
    int none = -1;
    if (!sWriteFd.compare_exchange_strong(none, fds[1])) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    std::unique_ptr<TerminationSignals> signals(new TerminationSignals(fds[0], fds[1]));
    signals->mDelivery->onSignal = std::move(onSignal);
    try {
        signals->mReader =
            std::thread([raw = signals.get(), &loop, arrival = std::move(onArrival)] {
                raw->ReadRequests(loop, arrival);
            });
    } catch (const std::system_error&) {
        return nullptr;
    }
    SetAction(&WriteSignalToPipe);
    return signals;
}

TerminationSignals::TerminationSignals(int readFd, int writeFd)
    : mReadFd(readFd), mWriteFd(writeFd), mDelivery(std::make_shared<Delivery>())
{}

TerminationSignals::~TerminationSignals()
{
    SetAction(SIG_DFL);
    // A handler that started before the default action came back may still be writing: the pipe
    // is closed only once none can reach it (one that starts now finds no pipe).
    sWriteFd.store(-1);
    while (sHandlersRunning.load() > 0) {
        std::this_thread::yield();
    }
    // The reader sees the end of the pipe and stops.
    close(mWriteFd);
    if (mReader.joinable()) {
        mReader.join();
    }
    close(mReadFd);
    mDelivery->onSignal = nullptr;
}

void TerminationSignals::ReadRequests(EventLoop& loop, const Handler& onArrival)
{
    for (;;) {
        unsigned char signals[16];
        const ssize_t count = read(mReadFd, signals, sizeof signals);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        for (ssize_t index = 0; index < count; ++index) {
            const int signal = signals[index];
            if (onArrival) {
                onArrival(signal);
            }
            loop.Post([delivery = mDelivery, signal] {
                if (delivery->onSignal) {
                    delivery->onSignal(signal);
                }
            });
        }
    }
}

} // namespace svp
