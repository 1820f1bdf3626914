// The JACK layer's call thread with a request to the server that takes longer than the answer
// limit: a server whose cycles go on is only slow, and is waited for up to the call limit, and no
// longer even when it never answers; one whose cycles have stopped too is taken as gone. A result
// that comes after its caller gave up goes to its late handler.
#include "JackCallThread.h"

#include "TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using svp::midi::JackCallThread;

// Limits short enough for a test, with room between them for a loaded machine.
constexpr JackCallThread::Limits kTestLimits{400ms, 1h, 2s};
// Past every limit but the busy one: a caller that waits for a request held this long waited
// too long.
constexpr auto kHeldForGood = 10s;

class ShortLimits
{
public:
    ShortLimits() : mBefore(JackCallThread::Shared().GetLimits())
    {
        JackCallThread::Shared().SetLimits(kTestLimits);
    }
    ~ShortLimits() { JackCallThread::Shared().SetLimits(mBefore); }
    ShortLimits(const ShortLimits&) = delete;
    ShortLimits& operator=(const ShortLimits&) = delete;

private:
    const JackCallThread::Limits mBefore;
};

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

struct SlowServer
{
    const char* name;
    bool cyclesCome;
    // When the request is answered: this long after it went out, or, with the caller never
    // answered, this long after the caller gave up.
    std::chrono::milliseconds answerAfter;
    bool callerNeverAnswered;
    bool callerGetsTheResult;
};

void PrintTo(const SlowServer& server, std::ostream* out)
{
    *out << server.name;
}

class JackCallThreadTest : public ::testing::TestWithParam<SlowServer>
{};

TEST_P(JackCallThreadTest, ACallerWaitsForASlowServerWithinItsLimitsAndTheResultIsNeverLost)
{
    const SlowServer& slow = GetParam();
    const ShortLimits limits;
    HeldRequest request;
    svtest::Latch late;
    std::atomic<bool> callerBack{false};
    std::atomic<bool> takenAsGone{false};
    // The server's cycles, every 20 ms, and the answer.
    auto server = std::async(std::launch::async, [&] {
        auto answerAt = JackCallThread::Clock::now() +
                        (slow.callerNeverAnswered ? kHeldForGood : slow.answerAfter);
        bool counting = false;
        while (JackCallThread::Clock::now() < answerAt) {
            if (slow.callerNeverAnswered && !counting && callerBack.load()) {
                counting = true;
                answerAt = JackCallThread::Clock::now() + slow.answerAfter;
            }
            if (slow.cyclesCome) {
                JackCallThread::NoteServerCycle();
            }
            std::this_thread::sleep_for(20ms);
        }
        takenAsGone.store(JackCallThread::Shared().IsServerSilent());
        request.answer.set_value();
    });
    const std::optional<int32_t> result =
        JackCallThread::Shared().Call<int32_t>([&] { return request.Ask(); },
                                               [&](int32_t& value) {
                                                   EXPECT_EQ(value, 7);
                                                   late.Arrive();
                                               });
    callerBack.store(true);
    if (slow.callerNeverAnswered) {
        EXPECT_EQ(JackCallThread::Shared().Call<int32_t>([] { return 2; }), std::nullopt)
            << "a second caller waited behind the request its first caller gave up on";
    }
    server.get();
    if (slow.callerGetsTheResult) {
        EXPECT_EQ(result, std::optional<int32_t>(7)) << "a slow server was given up on";
    } else {
        EXPECT_EQ(result, std::nullopt) << "the caller waited for the server until it answered";
        EXPECT_TRUE(late.WaitFor(1)) << "the late result was lost";
    }
    EXPECT_EQ(takenAsGone.load(), !slow.cyclesCome)
        << "whether the server was taken as gone when it answered";
    // The request answered, the server is no longer taken as gone.
    EXPECT_EQ(JackCallThread::Shared().Call<int32_t>([] { return 1; }), std::optional<int32_t>(1));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, JackCallThreadTest,
    ::testing::Values(SlowServer{"CyclesComeAndTheAnswerIsLate", true,
                                 kTestLimits.answer + kTestLimits.answer / 2, false, true},
                      SlowServer{"CyclesComeAndTheRequestIsNeverAnswered", true,
                                 kTestLimits.call / 2, true, false},
                      SlowServer{"NoCycleComes", false, kTestLimits.answer + kTestLimits.answer / 2,
                                 false, false}),
    [](const ::testing::TestParamInfo<SlowServer>& server) {
        return std::string(server.param.name);
    });

} // namespace
