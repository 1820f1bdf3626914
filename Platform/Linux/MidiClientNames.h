// The names under which the MIDI layer's own clients appear on the ALSA sequencer and on JACK,
// and the test that tells their ports from the devices beside them. Both transports read them
// from here, each leaving the other's clients out of its listing. Internal to the platform layer.
#pragma once

#include <cstddef>
#include <string>

namespace svp::midi {

// The clients this layer makes to carry its own connections are named after the program, as a
// patch bay shows them: the product name of its version information, then a space and the
// role (none on the ALSA sequencer, "in" and "out" on JACK). The program's name is cut at a
// character boundary so that the whole name fits `limit` bytes; the role is kept.
std::string OwnClientName(const std::string& role, size_t limit);
// Cuts a UTF-8 name at a character boundary to at most `limit` bytes.
std::string FitName(const std::string& name, size_t limit);

// The name of this layer's sequencer clients (RtMidi makes one for each port it opens, all of
// this name): ALSA keeps 63 bytes of a client's name.
std::string AlsaClientName();
// The names of the JACK clients carrying this layer's inputs and outputs, fitted to the server's
// limit.
std::string JackClientName(bool inputs);
// True for a "client:port" name whose client is one of this layer's, on the sequencer or on
// JACK (where a server numbers a second client of a taken name "<name>-01", ...).
bool IsOwnPortName(const std::string& portName);

} // namespace svp::midi
