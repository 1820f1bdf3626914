// The MIDI layer while the server answers but a client does not keep up: one holds up the server's
// cycles for a while, or the keyboard's own goes away without a word (its process killed during a
// get) and comes back. The layer must not take the server as gone for it, nor keep anything of
// the old keyboard: once the keyboard is back it is reached as before.
#include "JackServer.h"
#include "KeyboardSimulator.h"
#include "KeyboardSimulatorProcess.h"
#include "MidiDevices.h"
#include "MidiTestConnection.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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

// A client of the server whose process callback takes its time once: a server that runs its
// clients one after the other waits for it, and no cycle comes meanwhile. Its requests are
// answered all the while: libjack answers the server on a thread of its own. (A client stopped
// whole, SIGSTOP, is another case: the server then holds requests until it goes on.)
class SlowJackClient
{
public:
    SlowJackClient()
    {
        mClient = jack_client_open("slow client", JackNoStartServer, nullptr);
        if (mClient != nullptr) {
            jack_set_process_callback(mClient, &SlowJackClient::Process, this);
            jack_activate(mClient);
        }
    }
    ~SlowJackClient()
    {
        if (mClient != nullptr) {
            jack_client_close(mClient);
        }
    }
    SlowJackClient(const SlowJackClient&) = delete;
    SlowJackClient& operator=(const SlowJackClient&) = delete;

    bool IsOpen() const { return mClient != nullptr; }

    // Holds the next cycle for `time`; returns once that cycle has begun.
    void HoldNextCycle(std::chrono::milliseconds time)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mHold = time;
        mHolding.wait(lock, [this] { return mHold.count() == 0; });
    }

private:
    static int Process(jack_nframes_t /*frames*/, void* self)
    {
        auto& client = *static_cast<SlowJackClient*>(self);
        std::chrono::milliseconds hold{0};
        {
            const std::lock_guard<std::mutex> lock(client.mMutex);
            std::swap(hold, client.mHold);
            client.mHolding.notify_all();
        }
        std::this_thread::sleep_for(hold);
        return 0;
    }

    jack_client_t* mClient = nullptr;
    std::mutex mMutex;
    std::condition_variable mHolding;
    std::chrono::milliseconds mHold{0};
};

// A server that runs its clients one after the other waits for a slow one in its cycle: the
// cycles stop coming, but the server still answers every request.
TEST_F(JackKeyboardReturnsJackTest, ACycleThatAnotherClientHoldsUpIsNoServerGone)
{
    StartServer(JackServer::Cycle::Synchronous);
    MidiTestConnection held(kKeyboard);
    ASSERT_TRUE(held.IsOpen());
    SlowJackClient slow;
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
