// The ALSA sequencer's transport of the MIDI devices, written on RtMidi: each connection is a
// sequencer client of its own with one port. Internal to the platform layer.
#pragma once

#include "MidiTransports.h"

#include <memory>

namespace svp::midi {

// The sequencer's ports where /dev/snd/seq can be opened; ports of this layer's own clients are
// left out.
std::shared_ptr<Transport> MakeAlsaTransport();

} // namespace svp::midi
