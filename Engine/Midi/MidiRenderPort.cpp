/*
 * Builds an output port with its ready gate open, closes its device when destroyed, and on release
 * takes it out of its owner's list before the base release runs.
 */
#include "Midi/MidiRenderPort.h"

#include "Midi/MidiComm.h"
#include "ResultCodes.h"

namespace SV {

LMidiRenderPort::LMidiRenderPort(const WideString& name, const WideStringArray& aliases,
                                 svp::HMIDIOUT handle, const RCPtr<LMidiComm>& owner)
    : mName(name), mAliases(aliases), mHandle(handle), mOwner(owner)
{
    mReadyGate.Set();
}

LMidiRenderPort::~LMidiRenderPort()
{
    if (mHandle != nullptr) {
        svp::midiOutClose(mHandle);
        mHandle = nullptr;
    }
}

int32_t LMidiRenderPort::ReleaseHook()
{
    RCPtr<LMidiRenderPort> listed;
    const int32_t removed = mOwner ? mOwner->RemoveRenderPort(this, listed) : E_FAIL;
    if (removed == S_OK) {
        // Listing the port added an internal reference (OnListed), so only a port actually removed
        // from the list drops it.
        ReleaseInternalRef();
    }
    listed = nullptr;
    const int32_t result = LRefCountedObject::ReleaseHook();
    // E_FAIL when the port had no owner or was not in its owner's list, whatever the base hook
    // returns.
    return removed == S_OK ? result : E_FAIL;
}

} // namespace SV
