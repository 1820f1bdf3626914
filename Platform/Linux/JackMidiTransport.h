// The JACK transport of the MIDI devices, written on libjack. One client of this process lists
// the server's ports and carries every connection: opening a device takes a port of that client
// and connects it, closing hands the port back still connected, so that a get or a send neither
// creates a client nor registers or closes a port. Internal to the platform layer.
#pragma once

#include "MidiTransports.h"

#include <memory>

namespace svp::midi {

// The MIDI ports of the running server that are devices (ports of this layer's clients are left
// out); a server that is absent is asked for again at most once every kProbeInterval. A device
// whose server or port has gone does not open.
std::shared_ptr<Transport> MakeJackTransport();

} // namespace svp::midi
