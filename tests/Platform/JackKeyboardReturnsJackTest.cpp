// The MIDI layer while the server answers but the keyboard's own JACK client does not keep up: it
// stops for a while (the server's cycles wait for it) or goes away without a word (its process
// killed during a get) and comes back. The layer must not take the server as gone for it, nor
// keep anything of the old keyboard: once the keyboard is back it is reached as before.
#include "JackServer.h"
#include "KeyboardSimulator.h"
#include "KeyboardSimulatorProcess.h"
#include "MidiDevices.h"
#include "MidiTestConnection.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using svtest::JackServer;
using svtest::KeyboardSimulatorProcess;
using svtest::MidiTestConnection;
using Bytes = std::vector<uint8_t>;

const Bytes kGetRequest = {0xF0, 0x47, 0x7F, 0x3E, 0x66, 0x00, 0x01, 0x01, 0xF7};
const std::string kKeyboard = svtest::KeyboardSimulator::kDeviceName;
// Longer than the layer waits for the server to answer a request (1 s).
constexpr auto kStoppedFor = 1500ms;
// A keyboard on a busy machine may take its time: these limits only guard against a hang.
constexpr auto kReceiveLimit = 15s;

class JackKeyboardReturnsJackTest : public ::testing::Test
{
protected:
    // A server of the test's own, with a short period as a musician's would have.
    void StartServer(JackServer::Cycle cycle)
    {
        mEnvironment.Set("JACK_DEFAULT_SERVER", "");
        mEnvironment.Set("JACK_NO_START_SERVER", "1");
        mServer = std::make_unique<JackServer>(256, cycle);
        if (mServer->IsMissing()) {
            GTEST_SKIP() << mServer->GetProblem();
        }
        ASSERT_TRUE(mServer->IsRunning()) << mServer->GetProblem();
        StartKeyboard();
    }

    void StartKeyboard()
    {
        mKeyboard = std::make_unique<KeyboardSimulatorProcess>(SV_KEYBOARD_SIMULATOR);
        ASSERT_TRUE(mKeyboard->IsReady()) << mKeyboard->GetProblem();
    }

    // A get request goes out on the connection, reaches the keyboard and its reply comes back.
    void ExpectAGetGoesThrough(MidiTestConnection& connection)
    {
        const size_t received = mKeyboard->GetReceived().size();
        const size_t events = connection.GetEvents().size();
        ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(kGetRequest));
        ASSERT_TRUE(mKeyboard->WaitForReceived(received + 1, kReceiveLimit))
            << "the request did not reach the keyboard";
        EXPECT_EQ(kGetRequest, mKeyboard->GetReceived().back());
        EXPECT_TRUE(connection.WaitForEvents(events + 1, kReceiveLimit)) << "no reply came back";
    }

    svtest::ScopedEnvironment mEnvironment;
    std::unique_ptr<JackServer> mServer;
    std::unique_ptr<KeyboardSimulatorProcess> mKeyboard;
};

// A server that runs its clients one after the other waits for a stopped one in every cycle: the
// cycles stop coming, but the server still answers every request.
TEST_F(JackKeyboardReturnsJackTest, AKeyboardThatStopsForAWhileHoldsTheCyclesButNotTheServer)
{
    StartServer(JackServer::Cycle::Synchronous);
    MidiTestConnection held(kKeyboard);
    ASSERT_TRUE(held.IsOpen());

    mKeyboard->Stop();
    auto resumed = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(kStoppedFor);
        mKeyboard->Continue();
    });
    // Needs ports of its own, connected anew, while no cycle comes.
    MidiTestConnection second(kKeyboard);
    resumed.get();
    ASSERT_TRUE(second.IsOpen()) << "the server was taken as gone while its cycles waited";
    ExpectAGetGoesThrough(second);
    MidiTestConnection third(kKeyboard);
    ASSERT_TRUE(third.IsOpen()) << "the server was taken as gone after its cycles waited";
    ExpectAGetGoesThrough(third);
}

// A server that runs its clients each on its own drops a killed one at once. (One that waits for
// each is held up for tens of seconds by a client killed in the middle of a cycle, whoever asks.)
TEST_F(JackKeyboardReturnsJackTest, AKeyboardKilledDuringAGetIsReachedAgainOnceItIsStartedAgain)
{
    StartServer(JackServer::Cycle::Asynchronous);
    {
        MidiTestConnection connection(kKeyboard);
        ASSERT_TRUE(connection.IsOpen());
        // Replies behind junk, many of them, as the keyboard is killed.
        ASSERT_TRUE(mKeyboard->Command("answer junk 90 3C 40, F0 01 02 F7"));
        for (int32_t request = 0; request < 20; ++request) {
            ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(kGetRequest));
        }
        ASSERT_TRUE(mKeyboard->WaitForReceived(20, kReceiveLimit));
        ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(kGetRequest));
        mKeyboard->Kill();
    }
    // A get while it is gone: the server may not have dropped its ports yet, so either way.
    (void)MidiTestConnection(kKeyboard).IsOpen();

    StartKeyboard();
    MidiTestConnection again(kKeyboard);
    ASSERT_TRUE(again.IsOpen()) << "the keyboard that came back was not opened";
    ExpectAGetGoesThrough(again);
}

} // namespace
