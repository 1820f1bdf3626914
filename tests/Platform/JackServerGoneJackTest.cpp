// The MIDI layer when the JACK server it uses goes away: it finds the next server, and neither a
// listing nor the clients' idle wait touches the clients of the server that went.
#include "JackServer.h"
#include "KeyboardSimulator.h"
#include "KeyboardSimulatorProcess.h"
#include "MidiDevices.h"
#include "MidiTestConnection.h"
#include "ReusableThreads.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool ListsTheKeyboard()
{
    const int32_t count = static_cast<int32_t>(svp::midiInGetNumDevs());
    for (int32_t device = 0; device < count; ++device) {
        svp::MIDIINCAPS caps{};
        if (svp::midiInGetDevCaps(device, caps) == MMSYSERR_NOERROR &&
            caps.szPname.find(svtest::KeyboardSimulator::kDeviceName) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Lists the devices every 10 ms for 300 ms, while a server's shut-down reaches the layer on
// libjack's thread and after; with no server, each listing tries to open a client.
void ListWhileTheShutDownArrives()
{
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
        svp::midiInGetNumDevs();
        std::this_thread::sleep_for(10ms);
    }
}

TEST(JackServerGoneJackTest, ListingGoesOnAfterTheServerWentAndTheNextServerIsFound)
{
    svtest::ScopedEnvironment environment;
    environment.Set("JACK_DEFAULT_SERVER", "");
    environment.Set("JACK_NO_START_SERVER", "1");
    auto first = std::make_unique<svtest::JackServer>();
    if (first->IsMissing()) {
        GTEST_SKIP() << first->GetProblem();
    }
    ASSERT_TRUE(first->IsRunning()) << first->GetProblem();
    svp::midiInGetNumDevs();

    first.reset();
    ListWhileTheShutDownArrives();

    svtest::JackServer second;
    ASSERT_TRUE(second.IsRunning()) << second.GetProblem();
    svtest::KeyboardSimulatorProcess keyboard(SV_KEYBOARD_SIMULATOR);
    ASSERT_TRUE(keyboard.IsReady()) << keyboard.GetProblem();
    EXPECT_TRUE(ListsTheKeyboard()) << "the keyboard on the next server is not listed";
}

// libjack frees what it kept of the clients of a server that went at the next attempt to open a
// client, even one that fails for want of a server. The clients were idling after a get when
// their server went, and their idle wait ends later: it leaves them alone.
TEST(JackServerGoneJackTest, ClientsIdlingWhenTheirServerWentAreLeftAloneAfterTheNextOpen)
{
    svtest::ScopedEnvironment environment;
    environment.Set("JACK_DEFAULT_SERVER", "");
    environment.Set("JACK_NO_START_SERVER", "1");
    auto first = std::make_unique<svtest::JackServer>();
    if (first->IsMissing()) {
        GTEST_SKIP() << first->GetProblem();
    }
    ASSERT_TRUE(first->IsRunning()) << first->GetProblem();
    auto keyboard = std::make_unique<svtest::KeyboardSimulatorProcess>(SV_KEYBOARD_SIMULATOR);
    ASSERT_TRUE(keyboard->IsReady()) << keyboard->GetProblem();
    {
        svtest::MidiTestConnection connection(svtest::KeyboardSimulator::kDeviceName);
        ASSERT_TRUE(connection.IsOpen());
    } // the clients' idle wait starts

    keyboard.reset();
    first.reset();
    ListWhileTheShutDownArrives();
    // Every thread of the layer ends once its work is done: the idle wait has ended by then.
    EXPECT_TRUE(svp::ReusableThreads::Shared().WaitForThreadCountAtMost(0, 30s));

    svtest::JackServer second;
    ASSERT_TRUE(second.IsRunning()) << second.GetProblem();
    svtest::KeyboardSimulatorProcess nextKeyboard(SV_KEYBOARD_SIMULATOR);
    ASSERT_TRUE(nextKeyboard.IsReady()) << nextKeyboard.GetProblem();
    svtest::MidiTestConnection connection(svtest::KeyboardSimulator::kDeviceName);
    ASSERT_TRUE(connection.IsOpen()) << "the keyboard on the next server cannot be opened";
    const size_t before = nextKeyboard.GetReceived().size();
    ASSERT_EQ(MMSYSERR_NOERROR, connection.SendShort(0x403C90));
    EXPECT_TRUE(nextKeyboard.WaitForReceived(before + 1));
}

} // namespace
