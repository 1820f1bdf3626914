// The process's request to end at once (a logout, a shutdown, Ctrl+C): a gate that opens on
// whichever thread the request first reaches and stays open. A wait that holds the user-interface
// thread (a get waiting for the keyboard's reply) waits on it as well, so that the program ends
// without first waiting out the wait's time.
#pragma once

#include "Threads/Event.h"

namespace SV {

TrafficLight& GetTerminationGate();

} // namespace SV
