#include "LockCalls.h"

#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {

// What runs right after each flock of the thread that set it.
thread_local std::function<void()>* tAfterLockCall = nullptr;
// The error every flock answers; 0 for the system's answer.
std::atomic<int> gLockCallError{0};

} // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    int result = -1;
    if (const int error = gLockCallError.load(); error != 0) {
        errno = error;
    } else {
        result = static_cast<int>(syscall(SYS_flock, fd, operation));
    }
    // Cleared while the step runs: a lock it takes is not watched.
    if (std::function<void()>* step = std::exchange(tAfterLockCall, nullptr)) {
        const int error = errno;
        (*step)();
        errno = error;
        tAfterLockCall = step;
    }
    return result;
}

namespace svtest {

AfterEachLockCall::AfterEachLockCall(std::function<void()> step) : mStep(std::move(step))
{
    tAfterLockCall = &mStep;
}

AfterEachLockCall::~AfterEachLockCall()
{
    tAfterLockCall = nullptr;
}

LockCallsFail::LockCallsFail(int error)
{
    gLockCallError = error;
}

LockCallsFail::~LockCallsFail()
{
    gLockCallError = 0;
}

} // namespace svtest
