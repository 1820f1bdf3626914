// The system's MIDI transports, which the registry lists first. Internal to the platform layer.
#pragma once

#include "MidiTransports.h"

#include <memory>
#include <vector>

namespace svp::midi {

// The ALSA sequencer's ports where /dev/snd/seq can be opened, then the MIDI ports of a running
// JACK server. Ports of this layer's own connections are left out.
std::vector<std::shared_ptr<Transport>> MakeSystemTransports();

} // namespace svp::midi
