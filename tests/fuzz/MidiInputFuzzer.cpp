// MIDI input as the port layer assembles it: bytes arrive at an in-process device as whole
// messages, as pieces in buffers of their own or in buffers marked broken, go through the device
// layer's buffers and the port layer's collecting, and come out as notifications. Every message
// raised must be whole in its own terms and made of bytes that went in, and the input must never
// stop the layer from raising the next one:
// - A system-exclusive message without its F7 was cut off, not whole: the wire never raises one.
//   Only a piece in a buffer of its own does, as it stands, since the port layer takes a buffer
//   that comes back short as a whole message; every other one of the same input still needs its
//   F7.
// - A short message is its status byte and the data bytes that followed it in one arrival, with
//   nothing but real-time bytes between them (those go over first): a message cut short is
//   dropped, never padded with zeros into another one.
//
// One device and one port layer serve every input; each input ends with an F7 that closes
// whatever it left open and a marker message that shows everything before it has come out.

#include "EngineNotificationNames.h"
#include "FuzzCheck.h"
#include "Midi/MidiComm.h"
#include "MidiCaptureRecorder.h"
#include "VirtualMidiDevice.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class Silent : public svtest::VirtualMidiPeer
{
public:
    void OnMidiReceived(const Bytes& /*bytes*/) override {}
};

constexpr uint8_t kFirstRealTime = 0xF8;

// What one input sends, apart from its closing F7 and its marker.
struct Input
{
    std::vector<Bytes> arrivals; // each delivered as it stands
    std::vector<Bytes> pieces;   // each handed back in a buffer of its own
};

// Whether the short message stands in one of the arrivals: its status byte, then its data bytes
// with only real-time bytes between them.
bool StandsInArrivals(const Bytes& message, const std::vector<Bytes>& arrivals)
{
    for (const Bytes& arrival : arrivals) {
        for (size_t start = 0; start < arrival.size(); ++start) {
            if (arrival[start] != message[0]) {
                continue;
            }
            size_t matched = 1;
            for (size_t index = start + 1; index < arrival.size() && matched < message.size();
                 ++index) {
                if (arrival[index] == message[matched]) {
                    ++matched;
                } else if (arrival[index] < kFirstRealTime) {
                    break;
                }
            }
            if (matched == message.size()) {
                return true;
            }
        }
    }
    return false;
}

// Checks each message as it comes and waits for the markers.
class Checker : public SV::LNotificationClient
{
public:
    void Receive(const SV::ConstRCPtr<SV::LNotificationDistributor>& /*sender*/,
                 const SV::ConstRCPtr<SV::LNotification>& notification) override
    {
        const auto* data =
            dynamic_cast<const SV::LMidiCaptureNotificationData*>(notification->GetPayload().Get());
        SV_FUZZ_CHECK(data != nullptr);
        const auto* bytes = reinterpret_cast<const uint8_t*>(data->GetBytes().GetData());
        const int32_t count = data->GetCount();
        SV_FUZZ_CHECK(count >= 1);
        const Bytes message(bytes, bytes + count);
        const std::lock_guard<std::mutex> lock(mMutex);
        if (message[0] == 0xF0) {
            SV_FUZZ_CHECK(count <= SV::LMidiComm::kMaxSysExLength);
            SV_FUZZ_CHECK(message.back() == 0xF7 ||
                          std::find(mInput.pieces.begin(), mInput.pieces.end(), message) !=
                              mInput.pieces.end());
        } else {
            SV_FUZZ_CHECK(count == SV::LMidiComm::GetShortMessageLength(message[0]));
            SV_FUZZ_CHECK(StandsInArrivals(message, mInput.arrivals));
        }
        ++mReceived;
        if (message == mMarker) {
            ++mMarkersSeen;
            mMarkerSequence = data->GetSequence();
        }
        mChanged.notify_all();
    }

    // Set before the input is delivered, once everything of the one before has come out.
    void Expect(Input input, const Bytes& marker)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mInput = std::move(input);
        mMarker = marker;
        mMarkersSeen = 0;
    }

    // An input after which the marker never comes has stopped the layer: a hang. The port layer
    // raises its messages on several threads, so the marker may overtake one completed before
    // it: the wait ends once every message up to the marker's place has come.
    void WaitForMarker()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        SV_FUZZ_CHECK(mChanged.wait_for(lock, std::chrono::seconds(20), [&] {
            return mMarkersSeen > 0 && mReceived >= mMarkerSequence;
        }));
        SV_FUZZ_CHECK(mMarkersSeen == 1);
        SV_FUZZ_CHECK(mReceived == mMarkerSequence);
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    Input mInput;
    Bytes mMarker;
    int mMarkersSeen = 0;
    uint64_t mMarkerSequence = 0;
    uint64_t mReceived = 0; // every message of every input so far
};

struct Rig
{
    Rig()
    {
        svtest::UseOnlyInProcessMidiDevices();
        portLayer = SV::LMidiComm::Create();
        {
            const std::lock_guard<SV::Mutex> delivery(portLayer->GetDeliveryLock());
            checker->Register(portLayer, SV::kNidMidiDataCaptured);
        }
        SV_FUZZ_CHECK(portLayer->OpenCapturePort(SV::WideString(u"Fuzz Keyboard"), port) == 0);
    }

    Silent peer;
    svtest::VirtualMidiDevice device{"Fuzz Keyboard", peer};
    SV::RCPtr<Checker> checker{new Checker()};
    SV::RCPtr<SV::LMidiComm> portLayer;
    SV::RCPtr<SV::LMidiCapturePort> port;
    uint32_t inputs = 0;
};

// How a chunk of kind % 3 == 1 arrives: in pieces of up to (kind / 3) bytes, each in a buffer of
// its own.
std::vector<Bytes> SplitIntoPieces(uint8_t kind, const Bytes& bytes)
{
    const size_t piece = 1 + kind / 3 % 64;
    std::vector<Bytes> pieces;
    for (size_t start = 0; start < bytes.size(); start += piece) {
        pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                            bytes.begin() +
                                static_cast<std::ptrdiff_t>(std::min(start + piece, bytes.size())));
    }
    return pieces;
}

Rig& GetRig()
{
    // Kept to the end of the process: its threads outlive any one input.
    static Rig* rig = new Rig();
    return *rig;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Rig& rig = GetRig();
    // Chunks: a kind byte (how the bytes arrive), a length byte, then the bytes.
    std::vector<std::pair<uint8_t, Bytes>> chunks;
    size_t offset = 0;
    while (offset + 2 <= size) {
        const size_t length = std::min<size_t>(data[offset + 1], size - offset - 2);
        chunks.emplace_back(data[offset], Bytes(data + offset + 2, data + offset + 2 + length));
        offset += 2 + length;
    }
    Input input;
    for (const auto& [kind, bytes] : chunks) {
        if (kind % 3 == 0) {
            input.arrivals.push_back(bytes);
        } else if (kind % 3 == 1) {
            const std::vector<Bytes> pieces = SplitIntoPieces(kind, bytes);
            input.pieces.insert(input.pieces.end(), pieces.begin(), pieces.end());
        }
    }
    // A marker no input can have sent before: its number in seven-bit bytes.
    ++rig.inputs;
    const Bytes marker = {0xF0,
                          0x7D,
                          static_cast<uint8_t>(rig.inputs >> 21 & 0x7F),
                          static_cast<uint8_t>(rig.inputs >> 14 & 0x7F),
                          static_cast<uint8_t>(rig.inputs >> 7 & 0x7F),
                          static_cast<uint8_t>(rig.inputs & 0x7F),
                          0xF7};
    rig.checker->Expect(std::move(input), marker);
    for (const auto& [kind, bytes] : chunks) {
        switch (kind % 3) {
        case 0:
            rig.device.Deliver(bytes);
            break;
        case 1:
            rig.device.DeliverInBuffers(SplitIntoPieces(kind, bytes));
            break;
        default:
            rig.device.DeliverBrokenBuffer(bytes);
            break;
        }
    }
    rig.device.Deliver({0xF7});
    rig.device.Deliver(marker);
    rig.checker->WaitForMarker();
    return 0;
}
