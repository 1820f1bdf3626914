// The MIDI layer while the server answers but a client does not keep up: one holds up the server's
// cycles for a while, or the keyboard's own goes away without a word (its process killed during a
// get) and comes back. The layer must not take the server as gone for it, nor keep anything of
// the old keyboard: once the keyboard is back it is reached as before. A server that goes on with
// its cycles past a late client takes no new connection into them meanwhile: the layer must not
// hand out a port before its connection is in the cycles, or what is written first goes nowhere;
// and what a client of the layer puts out from a callback that runs late must still go out.
#include "JackCallThread.h"
#include "JackGraphObserver.h"
#include "JackServer.h"
#include "KeyboardSimulator.h"
#include "KeyboardSimulatorProcess.h"
#include "LateJackClient.h"
#include "MidiDevices.h"
#include "MidiTestConnection.h"
#include "MidiTransports.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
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
constexpr auto kCycleHeldFor = 1500ms;
// Well below the layer's bound on a device operation (2 s), and many cycles long.
constexpr auto kGraphHeldFor = 500ms;
// Longer than the layer waits for the cycles to take a connection in (2 s), shorter than the
// server waits for a late client (5 s).
constexpr auto kGraphHeldTooLongFor = 4s;
// An opening of the keyboard is two device operations, the input and the output, each bounded by
// the layer's call limit; with room for a loaded machine.
constexpr auto kOpeningLimit = 2 * svp::midi::JackCallThread::Limits{}.call + 1s;
// Many cycles of a period of 256 frames, and a request at a time.
constexpr auto kCallbackLateBy = 50ms;
constexpr size_t kLateRequests = 5;
// The product name of the version information, which names the layer's own clients.
const std::string kProgram = "Vedozi Duruzava Program Editor";
// A keyboard on a busy machine may take its time: these limits only guard against a hang.
constexpr auto kReceiveLimit = 15s;
constexpr auto kResendAfter = 1s;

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
    // A cycle that comes too late on a loaded machine loses what was in it (an xrun), so the
    // request goes out again each second until a reply is back.
    void ExpectAGetGoesThrough(MidiTestConnection& connection)
    {
        const size_t received = mKeyboard->GetReceived().size();
        const size_t events = connection.GetEvents().size();
        const auto deadline = std::chrono::steady_clock::now() + kReceiveLimit;
        bool replied = false;
        while (!replied && std::chrono::steady_clock::now() < deadline) {
            ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(kGetRequest));
            replied = connection.WaitForEvents(events + 1, kResendAfter);
        }
        ASSERT_TRUE(replied) << "no request reached the keyboard and came back";
        ASSERT_TRUE(mKeyboard->WaitForReceived(received + 1, kReceiveLimit));
        EXPECT_EQ(kGetRequest, mKeyboard->GetReceived().back());
    }

    svtest::ScopedEnvironment mEnvironment;
    std::unique_ptr<JackServer> mServer;
    std::unique_ptr<KeyboardSimulatorProcess> mKeyboard;
};

// A server that runs its clients one after the other waits for a slow one in its cycle: the
// cycles stop coming, but the server still answers every request.
TEST_F(JackKeyboardReturnsJackTest, ACycleThatAnotherClientHoldsUpIsNoServerGone)
{
    StartServer(JackServer::Cycle::Synchronous);
    MidiTestConnection held(kKeyboard);
    ASSERT_TRUE(held.IsOpen());
    svtest::LateJackClient slow;
    ASSERT_TRUE(slow.IsOpen());

    slow.HoldNextCycle(kCycleHeldFor);
    // Needs ports of its own, connected anew, while no cycle comes.
    MidiTestConnection second(kKeyboard);
    ASSERT_TRUE(second.IsOpen()) << "the server was taken as gone while its cycles waited";
    ExpectAGetGoesThrough(second);
    MidiTestConnection third(kKeyboard);
    ASSERT_TRUE(third.IsOpen()) << "the server was taken as gone after its cycles waited";
    ExpectAGetGoesThrough(third);
}

// A server that runs its clients each on its own goes on with its cycles while a client is late,
// but takes a new connection into them only once every client has finished a cycle. An opening
// that needs new ports and connections meanwhile returns once its connections are in the cycles,
// so that the first request, which a get sends once, goes out on them instead of on ports the
// cycles still run unconnected.
TEST_F(JackKeyboardReturnsJackTest,
       AnOpeningWhileAClientIsLateReturnsOnceTheCyclesCarryItsConnections)
{
    StartServer(JackServer::Cycle::Asynchronous);
    svtest::GraphObserver observer;
    ASSERT_TRUE(observer.IsOpen());
    // Keeps the layer's clients in the cycle and their first ports taken: the next opening needs
    // ports and connections of its own.
    MidiTestConnection held(kKeyboard);
    ASSERT_TRUE(held.IsOpen());
    svtest::LateJackClient late;
    ASSERT_TRUE(late.IsOpen());

    late.HoldNextCycle(kGraphHeldFor);
    MidiTestConnection opened(kKeyboard);
    ASSERT_TRUE(opened.IsOpen()) << "the opening gave up while a client was late";
    // What the cycles run now: the connections of both openings, to the keyboard and back.
    EXPECT_EQ(2, observer.ConnectionsOfPortsStartingWith(kProgram + " out:"));
    EXPECT_EQ(2, observer.ConnectionsOfPortsStartingWith(kProgram + " in:"));
    ExpectAGetGoesThrough(opened);
}

// A server that runs its clients one after the other takes no cycle while a client is late, and
// so no new connection into its cycles either. When that lasts longer than the layer waits for
// the cycles, the opening fails within the layer's bound, as a get or send then does, instead of
// handing out ports whose connections the cycles do not carry. Once the client has caught up,
// the next opening finds its connections in the cycles.
TEST_F(JackKeyboardReturnsJackTest, AnOpeningFailsWhenTheCyclesDoNotTakeItsConnectionsInTime)
{
    StartServer(JackServer::Cycle::Synchronous);
    MidiTestConnection held(kKeyboard);
    ASSERT_TRUE(held.IsOpen());
    svtest::LateJackClient late;
    ASSERT_TRUE(late.IsOpen());

    late.HoldNextCycle(kGraphHeldTooLongFor);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(MidiTestConnection(kKeyboard).IsOpen())
        << "ports were handed out that the cycles did not connect";
    EXPECT_LT(std::chrono::steady_clock::now() - started, kOpeningLimit);

    const auto deadline = started + kGraphHeldTooLongFor + kReceiveLimit;
    std::unique_ptr<MidiTestConnection> again;
    while (!(again && again->IsOpen()) && std::chrono::steady_clock::now() < deadline) {
        again = std::make_unique<MidiTestConnection>(kKeyboard);
    }
    ASSERT_TRUE(again && again->IsOpen())
        << "the keyboard was not opened once the client caught up";
    ExpectAGetGoesThrough(*again);
}

// A server that runs its clients each on its own goes on with its cycles without a client whose
// callback runs late. Here a device on the server answers each request from within the callback
// that brought it, which it holds up for many cycles first: what that late callback puts out must
// still reach the program, in a later cycle, every time.
TEST_F(JackKeyboardReturnsJackTest, WhatACallbackThatRunsLatePutsOutReachesItsReader)
{
    StartServer(JackServer::Cycle::Asynchronous);
    const std::string name = "late answering keyboard";
    const Bytes reply = {0xF0, 0x47, 0x7F, 0x3E, 0x67, 0x00, 0x01, 0xF7};
    std::atomic<svp::midi::JackPublication*> answering{nullptr};
    const std::unique_ptr<svp::midi::JackPublication> device = svp::midi::PublishOnJack(
        svp::midi::JackPublishedNames::NamedAfter(name), [&](const std::vector<uint8_t>& bytes) {
            if (bytes == kGetRequest) {
                std::this_thread::sleep_for(kCallbackLateBy);
                answering.load()->Send(reply.data(), reply.size());
            }
        });
    ASSERT_TRUE(device);
    answering.store(device.get());
    MidiTestConnection connection(name);
    ASSERT_TRUE(connection.IsOpen());

    for (size_t request = 0; request < kLateRequests; ++request) {
        ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(kGetRequest));
        ASSERT_TRUE(connection.WaitForEvents(request + 1, kReceiveLimit))
            << "the answer to request " << request + 1 << " never came";
    }
    for (const std::vector<uint8_t>& message : connection.GetLongMessages()) {
        EXPECT_EQ(reply, message);
    }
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
        ExpectAGetGoesThrough(connection);
        const size_t received = mKeyboard->GetReceived().size();
        for (int32_t request = 0; request < 20; ++request) {
            ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(kGetRequest));
        }
        // Killed once it is at work on them (a loaded machine may lose them all).
        (void)mKeyboard->WaitForReceived(received + 1, kResendAfter);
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
