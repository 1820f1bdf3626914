// The MIDI layer when its JACK server stops answering, as a server that is stopped or wedged
// does (here it is paused with SIGSTOP): whatever the layer was doing then, a listing or an
// opening of a device comes back within about a get's reply time, a device that needs the server
// is not opened, and once the server answers again the keyboard is reached.
#include "HeldServerRequests.h"
#include "JackCallThread.h"
#include "JackGraphObserver.h"
#include "JackServer.h"
#include "KeyboardSimulator.h"
#include "KeyboardSimulatorProcess.h"
#include "MidiDevices.h"
#include "MidiTestConnection.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using svtest::MidiTestConnection;

// How long one listing, or one opening of the keyboard, may take while the server does not
// answer: the layer bounds each device operation by its call limit, and an opening of the
// keyboard is two of them, the input and the output (the input may wait out the server's cycles
// after its connection while the output waits for its request); with room for a loaded machine.
constexpr auto kCallLimit = 2 * svp::midi::JackCallThread::Limits{}.call + 1s;
// The layer's clients leave the server's cycle 2 s after the last device closed; listings go on
// past that moment by this much.
constexpr auto kPastIdleRelease = 4s;
// The product name of the version information, which names the layer's own clients.
const std::string kProgram = "Vedozi Duruzava Program Editor";

// Makes calls as the editor's window makes them, on a thread of its own, so that a call the
// server holds up fails the test instead of hanging it. The server is let go on (`answerAgain`)
// before the thread is joined: a call held up then ends.
class WatchedCalls
{
public:
    explicit WatchedCalls(std::function<void()> answerAgain)
        : mAnswerAgain(std::move(answerAgain)), mThread([this] { Loop(); })
    {}
    ~WatchedCalls()
    {
        mAnswerAgain();
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mEnding = true;
            mChanged.notify_all();
        }
        mThread.join();
    }
    WatchedCalls(const WatchedCalls&) = delete;
    WatchedCalls& operator=(const WatchedCalls&) = delete;

    // False when the call has not returned within kCallLimit, or an earlier one is still held.
    bool Make(std::function<void()> call)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mDone != mAsked) {
            return false;
        }
        mCall = std::move(call);
        ++mAsked;
        mChanged.notify_all();
        return mChanged.wait_for(lock, kCallLimit, [&] { return mDone == mAsked; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [&] { return mEnding || mCall != nullptr; });
            if (mCall == nullptr) {
                return;
            }
            const std::function<void()> call = std::move(mCall);
            mCall = nullptr;
            lock.unlock();
            call();
            lock.lock();
            ++mDone;
            mChanged.notify_all();
        }
    }

    const std::function<void()> mAnswerAgain;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::function<void()> mCall;
    uint64_t mAsked = 0;
    uint64_t mDone = 0;
    bool mEnding = false;
    std::thread mThread; // last: it starts once the rest is in place
};

// A note sent on the connection reaches the keyboard. A cycle that comes too late on a loaded
// machine loses what was in it, so the note goes out again each second until one has come.
void ExpectANoteReachesTheKeyboard(const MidiTestConnection& connection,
                                   svtest::KeyboardSimulatorProcess& keyboard)
{
    const size_t before = keyboard.GetReceived().size();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    bool received = false;
    while (!received && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(MMSYSERR_NOERROR, connection.SendShort(0x403C90));
        received = keyboard.WaitForReceived(before + 1, 1s);
    }
    EXPECT_TRUE(received) << "no note reached the keyboard";
}

// Once the server answers again, the keyboard opens and a note reaches it; and an opening given
// up on that the server completed late has handed its ports back: with none in use, the clients
// leave the cycle, which drops their connections.
void ExpectTheKeyboardReachedAndThePortsHandedBack(const std::string& name,
                                                   svtest::KeyboardSimulatorProcess& keyboard)
{
    {
        MidiTestConnection again(name);
        ASSERT_TRUE(again.IsOpen()) << "the keyboard was not reached once the server answered";
        ExpectANoteReachesTheKeyboard(again, keyboard);
    }
    svtest::GraphObserver observer;
    ASSERT_TRUE(observer.IsOpen());
    EXPECT_TRUE(observer.WaitUntil(
        [&] { return observer.ConnectionsOfPortsStartingWith(kProgram) == 0; }, 20s))
        << "a port of the layer stayed in use";
}

// What the layer is doing when the server stops answering.
enum class SilentWhen
{
    BeforeTheLayerReachedIt,      // the first listing opens the layer's clients
    WhileTheKeyboardIsOpen,       // a second opening needs ports of its own
    AsTheIdleClientsLeaveTheCycle // the last device closed just before
};

struct SilentCase
{
    const char* name;
    SilentWhen when;
};

void PrintTo(const SilentCase& silent, std::ostream* out)
{
    *out << silent.name;
}

class JackServerSilentJackTest : public ::testing::TestWithParam<SilentCase>
{};

TEST_P(JackServerSilentJackTest, ListingAndOpeningComeBackAndTheKeyboardIsReachedOnceItAnswers)
{
    svtest::ScopedEnvironment environment;
    environment.Set("JACK_DEFAULT_SERVER", "");
    environment.Set("JACK_NO_START_SERVER", "1");
    svtest::JackServer server;
    if (server.IsMissing()) {
        GTEST_SKIP() << server.GetProblem();
    }
    ASSERT_TRUE(server.IsRunning()) << server.GetProblem();
    svtest::KeyboardSimulatorProcess keyboard(SV_KEYBOARD_SIMULATOR);
    ASSERT_TRUE(keyboard.IsReady()) << keyboard.GetProblem();
    const std::string name = svtest::KeyboardSimulator::kDeviceName;
    const SilentWhen when = GetParam().when;

    std::unique_ptr<MidiTestConnection> held;
    std::unique_ptr<MidiTestConnection> opened;
    {
        WatchedCalls calls([&] { server.Resume(); });
        if (when == SilentWhen::WhileTheKeyboardIsOpen) {
            held = std::make_unique<MidiTestConnection>(name);
            ASSERT_TRUE(held->IsOpen());
        } else if (when == SilentWhen::AsTheIdleClientsLeaveTheCycle) {
            ASSERT_TRUE(MidiTestConnection(name).IsOpen());
        }
        server.Pause();

        if (when == SilentWhen::AsTheIdleClientsLeaveTheCycle) {
            const auto until = std::chrono::steady_clock::now() + kPastIdleRelease;
            while (std::chrono::steady_clock::now() < until) {
                ASSERT_TRUE(calls.Make([] { svp::midiInGetNumDevs(); }))
                    << "a listing was held up by the server";
            }
        }
        ASSERT_TRUE(calls.Make([&] { opened = std::make_unique<MidiTestConnection>(name); }))
            << "opening the keyboard was held up by the server";
        if (when != SilentWhen::AsTheIdleClientsLeaveTheCycle) {
            EXPECT_FALSE(opened->IsOpen()) << "opened on a server that does not answer";
        }
    } // the server answers again
    opened.reset();
    held.reset();

    ExpectTheKeyboardReachedAndThePortsHandedBack(name, keyboard);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, JackServerSilentJackTest,
    ::testing::Values(SilentCase{"BeforeTheLayerReachedIt", SilentWhen::BeforeTheLayerReachedIt},
                      SilentCase{"WhileTheKeyboardIsOpen", SilentWhen::WhileTheKeyboardIsOpen},
                      SilentCase{"AsTheIdleClientsLeaveTheCycle",
                                 SilentWhen::AsTheIdleClientsLeaveTheCycle}),
    [](const ::testing::TestParamInfo<SilentCase>& moment) {
        return std::string(moment.param.name);
    });

// A client of the server that is stopped (a patch bay held in a debugger or suspended in its
// terminal) with its notices piled up makes the server hold every request, while the cycles of
// the layer's clients go on: an opening that needs a request gives up within the layer's bound,
// and once that client goes on the keyboard is reached again.
TEST(JackClientStoppedJackTest, AnOpeningGivesUpWithinItsBoundAndTheKeyboardIsReachedAfterwards)
{
    svtest::ScopedEnvironment environment;
    environment.Set("JACK_DEFAULT_SERVER", "");
    environment.Set("JACK_NO_START_SERVER", "1");
    // Asynchronous: the server runs the cycle without waiting for the stopped client.
    svtest::JackServer server(256, svtest::JackServer::Cycle::Asynchronous);
    if (server.IsMissing()) {
        GTEST_SKIP() << server.GetProblem();
    }
    ASSERT_TRUE(server.IsRunning()) << server.GetProblem();
    svtest::KeyboardSimulatorProcess keyboard(SV_KEYBOARD_SIMULATOR);
    ASSERT_TRUE(keyboard.IsReady()) << keyboard.GetProblem();
    const std::string name = svtest::KeyboardSimulator::kDeviceName;
    svtest::HeldServerRequests hold(SV_PATCH_BAY, name + ":" + name + " MIDI 1 out");
    ASSERT_TRUE(hold.IsReady());

    // The layer's clients are in the cycle, with the keyboard open.
    auto first = std::make_unique<MidiTestConnection>(name);
    ASSERT_TRUE(first->IsOpen());
    ASSERT_TRUE(hold.Hold()) << "the server answered every request behind a stopped client";
    {
        WatchedCalls calls([&] { hold.GoOn(); });
        std::unique_ptr<MidiTestConnection> opened;
        ASSERT_TRUE(calls.Make([&] { opened = std::make_unique<MidiTestConnection>(name); }))
            << "opening the keyboard was held up by the server";
        // The keyboard opened already is still reached: nothing of it needs a request.
        ExpectANoteReachesTheKeyboard(*first, keyboard);
    } // the stopped client goes on
    first.reset();

    ExpectTheKeyboardReachedAndThePortsHandedBack(name, keyboard);
}

} // namespace
