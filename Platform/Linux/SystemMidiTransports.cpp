/*
 * Lists the system's MIDI transports, the ALSA one first and then the JACK one.
 */
#include "SystemMidiTransports.h"

#include "AlsaMidiTransport.h"
#include "JackMidiTransport.h"

namespace svp::midi {

std::vector<std::shared_ptr<Transport>> MakeSystemTransports()
{
    return {MakeAlsaTransport(), MakeJackTransport()};
}

} // namespace svp::midi
