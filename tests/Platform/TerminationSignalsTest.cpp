#include "TerminationSignals.h"

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

void (*CurrentAction(int signal))(int)
{
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

// Each signal reaches the loop's thread as a call of the handler, wherever it was raised: on the
// loop's thread itself, or on another thread that the process's signal happened to interrupt.
TEST(TerminationSignalsTest, EachSignalRunsTheHandlerOnTheLoopThreadAndTheLoopGoesOn)
{
    svp::EventLoop loop;
    std::vector<int> seen;
    const std::thread::id loopThread = std::this_thread::get_id();
    bool onLoopThread = true;
    auto signals = svp::TerminationSignals::Catch(loop, [&](int signal) {
        seen.push_back(signal);
        onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
        if (seen.size() == 3) {
            loop.PostQuit(0);
        }
    });
    ASSERT_NE(signals, nullptr);

    ASSERT_EQ(raise(SIGTERM), 0);
    std::thread other([] { pthread_kill(pthread_self(), SIGINT); });
    other.join();
    ASSERT_EQ(kill(getpid(), SIGHUP), 0);
    EXPECT_EQ(loop.Run(nullptr), std::optional<int32_t>(0));
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_TRUE(onLoopThread);
}

// A request reaches the program also while the loop's thread is held in a wait (a get waiting
// for the keyboard's reply): the arrival hook runs at once on a thread of its own, and the
// handler later on the loop's thread.
TEST(TerminationSignalsTest, TheArrivalHookRunsWhileTheLoopThreadIsHeld)
{
    svp::EventLoop loop;
    std::promise<int> arrived;
    std::thread::id arrivalThread;
    int handled = 0;
    auto signals = svp::TerminationSignals::Catch(
        loop,
        [&](int signal) {
            handled = signal;
            loop.PostQuit(0);
        },
        [&](int signal) {
            arrivalThread = std::this_thread::get_id();
            arrived.set_value(signal);
        });
    ASSERT_NE(signals, nullptr);

    ASSERT_EQ(raise(SIGHUP), 0);
    // The loop does not run while this thread waits.
    std::future<int> arrival = arrived.get_future();
    ASSERT_EQ(arrival.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(arrival.get(), SIGHUP);
    EXPECT_NE(arrivalThread, std::this_thread::get_id());
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(loop.Run(nullptr), std::optional<int32_t>(0));
    EXPECT_EQ(handled, SIGHUP);
}

TEST(TerminationSignalsTest, OneCatcherAtATimeAndTheDefaultActionsComeBackAfterIt)
{
    svp::EventLoop loop;
    auto first = svp::TerminationSignals::Catch(loop, [](int) {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(svp::TerminationSignals::Catch(loop, [](int) {}), nullptr);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_NE(CurrentAction(signal), SIG_DFL) << signal;
    }
    first.reset();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EQ(CurrentAction(signal), SIG_DFL) << signal;
    }
    EXPECT_NE(svp::TerminationSignals::Catch(loop, [](int) {}), nullptr);
}

} // namespace
