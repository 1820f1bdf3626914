// The JACK layer's call thread with a request to the server that takes longer than the answer
// limit: a server whose cycles go on is only slow, and is waited for; one whose cycles have
// stopped too is taken as gone, and the result that comes late goes to its late handler.
#include "JackCallThread.h"

#include "TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using svp::midi::JackCallThread;

// A request held up by the server, answered once the test lets it go.
struct HeldRequest
{
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();

    int32_t Ask()
    {
        svp::midi::AskServer([&] { answered.wait(); });
        return 7;
    }
};

TEST(JackCallThreadTest, ASlowRequestIsWaitedForWhileTheServersCyclesComeAndNotOnceTheyStop)
{
    for (const bool cyclesCome : {true, false}) {
        SCOPED_TRACE(cyclesCome ? "cycles come" : "no cycle comes");
        HeldRequest request;
        svtest::Latch late;
        std::atomic<bool> asking{true};
        // The server's cycles, every 50 ms, until the caller has its answer; and the answer,
        // once the request has been out longer than the limit.
        auto server = std::async(std::launch::async, [&] {
            const auto answerAt = JackCallThread::Clock::now() + JackCallThread::kAnswerLimit +
                                  JackCallThread::kAnswerLimit / 2;
            while (asking.load() && JackCallThread::Clock::now() < answerAt) {
                if (cyclesCome) {
                    JackCallThread::NoteServerCycle();
                }
                std::this_thread::sleep_for(50ms);
            }
            request.answer.set_value();
        });
        const std::optional<int32_t> result =
            JackCallThread::Shared().Call<int32_t>([&] { return request.Ask(); },
                                                   [&](int32_t& value) {
                                                       EXPECT_EQ(value, 7);
                                                       late.Arrive();
                                                   });
        asking.store(false);
        server.get();
        if (cyclesCome) {
            EXPECT_EQ(result, std::optional<int32_t>(7)) << "a slow server was taken as gone";
        } else {
            EXPECT_EQ(result, std::nullopt) << "a server that stopped was waited for";
            EXPECT_TRUE(late.WaitFor(1)) << "the late result was lost";
        }
        // The request answered, the server is no longer taken as gone.
        EXPECT_EQ(JackCallThread::Shared().Call<int32_t>([] { return 1; }),
                  std::optional<int32_t>(1));
    }
}

} // namespace
