#include "Threads/TerminationGate.h"

namespace SV {

TrafficLight& GetTerminationGate()
{
    // Never destroyed: a thread may still test it while the process's objects go.
    static auto* gate = new TrafficLight();
    return *gate;
}

} // namespace SV
