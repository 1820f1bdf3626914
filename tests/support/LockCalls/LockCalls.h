// flock() of a test program built with LockCalls.cpp goes through a stand-in: a test can act right
// after each call of its thread, or have every call fail as on a file system without locks.
// Without either, each call is the system's own.
#pragma once

#include <functional>

namespace svtest {

// Runs a step right after each flock of the thread that makes it, for as long as it lives. The
// step's own flock calls are not watched.
class AfterEachLockCall
{
public:
    explicit AfterEachLockCall(std::function<void()> step);
    ~AfterEachLockCall();
    AfterEachLockCall(const AfterEachLockCall&) = delete;
    AfterEachLockCall& operator=(const AfterEachLockCall&) = delete;

private:
    std::function<void()> mStep;
};

// Every flock of the process fails with the error, and locks nothing, for as long as it lives;
// an error of 0 leaves each call the system's own.
class LockCallsFail
{
public:
    explicit LockCallsFail(int error);
    ~LockCallsFail();
    LockCallsFail(const LockCallsFail&) = delete;
    LockCallsFail& operator=(const LockCallsFail&) = delete;
};

} // namespace svtest
