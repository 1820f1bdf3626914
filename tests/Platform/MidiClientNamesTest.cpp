// The names under which the MIDI layer's own clients appear on the ALSA sequencer and on JACK,
// where a patch bay shows them beside every other program's.
#include "MidiClientNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The product name of the executable's version information.
const std::string kProgram = "Vedozi Duruzava Program Editor";

TEST(MidiClientNamesTest, ClientsAreNamedAfterTheProgramAndFitTheSystemsLimits)
{
    struct Case
    {
        const char* role;
        size_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {"", 63, kProgram},                              // the ALSA sequencer
        {"in", 63, kProgram + " in"},                    // JACK 2
        {"out", 32, "Vedozi Duruzava Program Edit out"}, // JACK 1 keeps 32 bytes: the role stays
        {"out", 3, "out"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(svp::midi::OwnClientName(test.role, test.limit), test.expected)
            << test.role << " " << test.limit;
    }
    EXPECT_EQ(svp::midi::AlsaClientName(), kProgram);
}

TEST(MidiClientNamesTest, ANameIsCutOnlyBetweenCharacters)
{
    EXPECT_EQ(svp::midi::FitName("Gr\xC3\xBC\xC3\x9F"
                                 "e",
                                 3),
              "Gr");
    EXPECT_EQ(svp::midi::FitName("Gr\xC3\xBC\xC3\x9F"
                                 "e",
                                 4),
              "Gr\xC3\xBC");
    EXPECT_EQ(svp::midi::FitName("\xF0\x9F\x8E\xB9 keys", 3), "");
    EXPECT_EQ(svp::midi::FitName("keys", 4), "keys");
}

TEST(MidiClientNamesTest, OnlyTheLayersOwnPortsAreTakenForItsOwn)
{
    const struct
    {
        std::string port;
        bool own;
    } cases[] = {
        {kProgram + ":MIDI in 128:0", true}, // as RtMidi names an ALSA port
        {kProgram + " in:MIDI in", true},
        {kProgram + " out:MIDI out 2", true},
        {kProgram + " out-01:MIDI out", true}, // a second editor on the same server
        {kProgram + " inside:MIDI in", false},
        {kProgram + " in-x1:MIDI in", false},
        {"Vudozi Vedozi Duruzava:Vudozi Vedozi Duruzava MIDI 1 out", false},
        {"SV MIDI:capture-1", false},
        {kProgram, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(svp::midi::IsOwnPortName(test.port), test.own) << test.port;
    }
}

} // namespace
