// The system's MIDI transports, which the registry lists first. Internal to the platform layer.
#pragma once

#include "MidiTransports.h"

#include <memory>
#include <string>
#include <vector>

namespace svp::midi {

// The name of this layer's sequencer clients (RtMidi makes one for each port it opens, all of
// this name): ALSA keeps 63 bytes of a client's name.
std::string AlsaClientName();
// True for a "client:port" name whose client is one of this layer's, on the sequencer or on
// JACK (where a server numbers a second client of a taken name "<name>-01", ...).
bool IsOwnPortName(const std::string& portName);

// The ALSA sequencer's ports where /dev/snd/seq can be opened, then the MIDI ports of a running
// JACK server. Ports of this layer's own connections are left out.
std::vector<std::shared_ptr<Transport>> MakeSystemTransports();

} // namespace svp::midi
