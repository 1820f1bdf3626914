// The MIDI devices over a real transport: a JACK dummy server of this test's own and the keyboard
// simulator running as a separate process on it.
#include "MidiDevices.h"

#include "HexBytes.h"
#include "JackGraphObserver.h"
#include "KeyboardProcessTest.h"
#include "MidiTestConnection.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using svtest::GraphObserver;
using svtest::MidiTestConnection;
using Bytes = std::vector<uint8_t>;

const std::string kKeyboard = "Vudozi Vedozi Duruzava";
// The product name of the version information, which names the layer's own clients.
const std::string kProgram = "Vedozi Duruzava Program Editor";

using MidiDevicesJackTest = svtest::KeyboardProcessTest;

TEST_F(MidiDevicesJackTest, ListsTheKeyboardAsAnInputAndAnOutputButNotItsOwnPorts)
{
    const int32_t input = MidiTestConnection::FindInput(kKeyboard);
    const int32_t output = MidiTestConnection::FindOutput(kKeyboard);
    ASSERT_GE(input, 0);
    ASSERT_GE(output, 0);
    svp::MIDIINCAPS inCaps;
    ASSERT_EQ(MMSYSERR_NOERROR, svp::midiInGetDevCaps(input, inCaps));
    EXPECT_NE(std::string::npos, inCaps.szPname.find(kKeyboard + " MIDI 1")) << inCaps.szPname;

    // The ports this layer opens for its own connections are no devices.
    MidiTestConnection connection(kKeyboard);
    ASSERT_TRUE(connection.IsOpen());
    for (const bool inputs : {true, false}) {
        const int32_t count = inputs ? svp::midiInGetNumDevs() : svp::midiOutGetNumDevs();
        for (int32_t index = 0; index < count; ++index) {
            std::string name;
            if (inputs) {
                svp::MIDIINCAPS caps;
                svp::midiInGetDevCaps(index, caps);
                name = caps.szPname;
            } else {
                svp::MIDIOUTCAPS caps;
                svp::midiOutGetDevCaps(index, caps);
                name = caps.szPname;
            }
            EXPECT_EQ(std::string::npos, name.find(kProgram)) << name;
        }
    }
}

// A patch bay shows the clients that carry the program's connections by the program's name and
// what each carries. Once its devices have been closed a while they stay in the graph but leave
// the server's cycle, which costs the server and the program nothing per cycle and breaks their
// connections; the next device opened takes them back into it.
TEST_F(MidiDevicesJackTest, ItsClientsBearTheProgramsNameAndLeaveTheCycleWhileIdle)
{
    GraphObserver observer;
    ASSERT_TRUE(observer.IsOpen());
    const std::string input = kProgram + " in:MIDI in";
    const std::string output = kProgram + " out:MIDI out";
    {
        MidiTestConnection connection(kKeyboard);
        ASSERT_TRUE(connection.IsOpen());
        // The first port of each client; earlier tests may have opened more at a time.
        const std::vector<std::string> ports = observer.PortsStartingWith(kProgram);
        EXPECT_NE(std::find(ports.begin(), ports.end(), input), ports.end());
        EXPECT_NE(std::find(ports.begin(), ports.end(), output), ports.end());
        for (const std::string& port : ports) {
            EXPECT_TRUE(port.rfind(kProgram + " in:MIDI in", 0) == 0 ||
                        port.rfind(kProgram + " out:MIDI out", 0) == 0)
                << port;
        }
        EXPECT_EQ(observer.ConnectionsOf(input), 1);
        EXPECT_EQ(observer.ConnectionsOf(output), 1);
    }
    EXPECT_TRUE(observer.WaitUntil(
        [&] { return observer.ConnectionsOf(input) == 0 && observer.ConnectionsOf(output) == 0; },
        std::chrono::seconds(20)));
    EXPECT_EQ(observer.ConnectionsOf(input), 0) << "the client left the graph";

    MidiTestConnection again(kKeyboard);
    ASSERT_TRUE(again.IsOpen());
    const size_t before = sKeyboard->GetReceived().size();
    ASSERT_EQ(MMSYSERR_NOERROR, again.SendShort(0x403C90));
    ASSERT_TRUE(sKeyboard->WaitForReceived(before + 1));
    ASSERT_TRUE(sKeyboard->Command("deliver C0 05"));
    EXPECT_TRUE(again.WaitForEvents(1));
}

// JACK's own ALSA MIDI driver names a hardware device's ports generically and the device only in
// the ports' aliases: each port is listed with its aliases beside its name.
class MidiDevicesJackDriverPortsTest : public svtest::DriverPortsKeyboardTest
{};

TEST_F(MidiDevicesJackDriverPortsTest, ListsEachPortWithItsAliases)
{
    const int32_t input = MidiTestConnection::FindInput("hardware:midi_capture_1");
    ASSERT_GE(input, 0);
    svp::MIDIINCAPS inCaps;
    ASSERT_EQ(MMSYSERR_NOERROR, svp::midiInGetDevCaps(input, inCaps));
    EXPECT_EQ("hardware:midi_capture_1", inCaps.szPname);
    EXPECT_EQ((std::vector<std::string>{"alsa_pcm:Vudozi-Vedozi-Duruzava/midi_capture_1",
                                        "Vudozi-Vedozi-Duruzava:midi/capture_1"}),
              inCaps.aliases);

    const int32_t output = MidiTestConnection::FindOutput("hardware:midi_playback_1");
    ASSERT_GE(output, 0);
    svp::MIDIOUTCAPS outCaps;
    ASSERT_EQ(MMSYSERR_NOERROR, svp::midiOutGetDevCaps(output, outCaps));
    EXPECT_EQ("hardware:midi_playback_1", outCaps.szPname);
    EXPECT_EQ((std::vector<std::string>{"alsa_pcm:Vudozi-Vedozi-Duruzava/midi_playback_1",
                                        "Vudozi-Vedozi-Duruzava:midi/playback_1"}),
              outCaps.aliases);
}

TEST_F(MidiDevicesJackTest, ShortMessagesCrossTheProcessBoundaryBothWays)
{
    MidiTestConnection connection(kKeyboard);
    ASSERT_TRUE(connection.IsOpen());
    const size_t before = sKeyboard->GetReceived().size();
    ASSERT_EQ(MMSYSERR_NOERROR, connection.SendShort(0x403C90));
    ASSERT_TRUE(sKeyboard->WaitForReceived(before + 1));
    EXPECT_EQ((Bytes{0x90, 0x3C, 0x40}), sKeyboard->GetReceived().back());

    ASSERT_TRUE(sKeyboard->Command("deliver C0 05"));
    ASSERT_TRUE(connection.WaitForEvents(1));
    const auto event = connection.GetEvents().at(0);
    EXPECT_EQ(MIM_DATA, event.message);
    EXPECT_EQ(0x05C0u, event.packed);
}

TEST_F(MidiDevicesJackTest, AGetRequestGoesOutAndTheReplyComesBackInOneBuffer)
{
    ASSERT_TRUE(sKeyboard->Command("program 1 01 01 05 00 00 00 00 00 00 02 00 78 00 0C"));
    MidiTestConnection connection(kKeyboard);
    ASSERT_TRUE(connection.IsOpen());
    const size_t before = sKeyboard->GetReceived().size();
    const Bytes request = {0xF0, 0x47, 0x7F, 0x3E, 0x66, 0x00, 0x01, 0x01, 0xF7};
    ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(request));
    ASSERT_TRUE(sKeyboard->WaitForReceived(before + 1));
    EXPECT_EQ(request, sKeyboard->GetReceived().back());

    ASSERT_TRUE(connection.WaitForEvents(1));
    const auto events = connection.GetEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(MIM_LONGDATA, events[0].message);
    const Bytes reply = {0xF0, 0x47, 0x7F, 0x3E, 0x53, 0x00, 0x0F, 0x01, 0x01, 0x01, 0x05, 0x00,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x78, 0x00, 0x0C, 0xF7};
    EXPECT_EQ(reply, events[0].bytes);
}

TEST_F(MidiDevicesJackTest, AProgramSentIsStoredByTheKeyboard)
{
    MidiTestConnection connection(kKeyboard);
    ASSERT_TRUE(connection.IsOpen());
    const Bytes send = {0xF0, 0x47, 0x7F, 0x3E, 0x5E, 0x00, 0x63, 0x02, 0x00, 0x02, 0x04, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x78, 0x00, 0x0A, 0xF7};
    const size_t before = sKeyboard->GetReceived().size();
    ASSERT_EQ(MMSYSERR_NOERROR, connection.SendLong(send));
    // The keyboard stores a program before it reports the message.
    ASSERT_TRUE(sKeyboard->WaitForReceived(before + 1));
    std::vector<std::string> shown;
    ASSERT_TRUE(sKeyboard->Command("show 2", &shown));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("program 2 00 02 04 00 00 00 00 00 00 02 00 78 00 0A", shown[0]);
}

TEST_F(MidiDevicesJackTest, A300ByteMessageArrivesInTwoBuffers)
{
    MidiTestConnection connection(kKeyboard);
    ASSERT_TRUE(connection.IsOpen());
    Bytes message(300);
    message.front() = 0xF0;
    for (size_t index = 1; index + 1 < message.size(); ++index) {
        message[index] = static_cast<uint8_t>(index & 0x7F);
    }
    message.back() = 0xF7;
    ASSERT_TRUE(sKeyboard->Command("deliver " + svtest::ToHex(message)));
    ASSERT_TRUE(connection.WaitForEvents(2));
    const auto events = connection.GetEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(256u, events[0].bytes.size());
    EXPECT_EQ(44u, events[1].bytes.size());
    EXPECT_EQ(std::vector<Bytes>{message}, connection.GetLongMessages());
}

} // namespace
