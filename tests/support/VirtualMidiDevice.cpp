/*
 * Virtual MIDI devices whose shared State is reached from three places: the VirtualMidiDevice that
 * owns it, the connections the platform layer opens on it, and the in-process transport's list.
 * Test code feeds input through the Deliver methods either to every InputSink an open input
 * connection registered or over JACK. Output the program sends goes through PassToPeer to the
 * VirtualMidiPeer. Withdrawal clears the peer under peerMutex and empties the sink list, so
 * connections that outlive the device keep a valid State but reach nobody.
 */
#include "VirtualMidiDevice.h"

#include "MidiTransports.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

namespace svtest {

namespace midi = svp::midi;

// Lock order: peerMutex, then mutex, then the mutex of an input device that has this device
// open; the in-process transport's lock comes before mutex. The peer may deliver input while it
// is being called.
struct VirtualMidiDevice::State
{
    // Set once by the constructor and read without a lock afterwards.
    std::string name;
    Transport transport = Transport::InProcess;

    // Guards only peer. Withdrawal therefore waits for any call to the peer in progress, which is
    // how the destructor can promise that the peer is not called once it returns.
    std::mutex peerMutex;
    VirtualMidiPeer* peer = nullptr; // null once the device is withdrawn

    std::mutex mutex;
    std::vector<midi::InputSink*> inputs; // the program's input devices that have it open
    bool hangOnLongMessages = false;
    std::vector<std::string> aliases;
    // Counts only grow: closing a connection does not lower them, so GetOpenCount reports how many
    // opens happened in all, not how many are open now.
    int32_t inputOpens = 0;
    int32_t outputOpens = 0;

    // Null for in-process devices and for JACK devices whose publication failed; while it is set,
    // Deliver and DeliverInBuffers send through it instead of the sinks.
    std::unique_ptr<midi::JackPublication> jack;

    // Calls the peer unless the device has been withdrawn; false then.
    bool PassToPeer(const std::vector<uint8_t>& bytes)
    {
        const std::lock_guard<std::mutex> lock(peerMutex);
        if (peer == nullptr) {
            return false;
        }
        // The peer is called with peerMutex held, so a peer that delivers input takes mutex after
        // peerMutex, as the lock order requires.
        peer->OnMidiReceived(bytes);
        return true;
    }

    template <class Action>
    void ForEachInput(Action action)
    {
        // Sinks are called with mutex held, so a connection cannot remove its sink in the middle
        // of a call; closing that connection from inside the sink's own call would try to take
        // mutex a second time.
        const std::lock_guard<std::mutex> lock(mutex);
        for (midi::InputSink* input : inputs) {
            action(*input);
        }
    }
};

namespace {

class VirtualInputConnection final : public midi::InputConnection
{
public:
    // Registers the sink for delivery and counts the open; the shared State stays alive as long as
    // the connection does, even after the device is withdrawn.
    VirtualInputConnection(std::shared_ptr<VirtualMidiDevice::State> device, midi::InputSink& sink)
        : mDevice(std::move(device)), mSink(sink)
    {
        const std::lock_guard<std::mutex> lock(mDevice->mutex);
        mDevice->inputs.push_back(&mSink);
        ++mDevice->inputOpens;
    }

    ~VirtualInputConnection() override
    {
        const std::lock_guard<std::mutex> lock(mDevice->mutex);
        auto& inputs = mDevice->inputs;
        // Removes every entry for this sink. After withdrawal the list is already empty and this
        // removes nothing.
        inputs.erase(std::remove(inputs.begin(), inputs.end(), &mSink), inputs.end());
    }

private:
    std::shared_ptr<VirtualMidiDevice::State> mDevice;
    midi::InputSink& mSink;
};

class VirtualOutputConnection final : public midi::OutputConnection
{
public:
    explicit VirtualOutputConnection(std::shared_ptr<VirtualMidiDevice::State> device)
        : mDevice(std::move(device))
    {
        const std::lock_guard<std::mutex> lock(mDevice->mutex);
        ++mDevice->outputOpens;
    }

    midi::SendResult Send(const uint8_t* bytes, size_t count, bool isLong) override
    {
        // Once the device is withdrawn the send fails and the peer is not touched.
        if (!mDevice->PassToPeer(std::vector<uint8_t>(bytes, bytes + count))) {
            return midi::SendResult::Failed;
        }
        const std::lock_guard<std::mutex> lock(mDevice->mutex);
        // Only long messages can hang, and the peer has already received them; for example, a
        // system-exclusive send returns Hung while hangOnLongMessages is set, but a short message
        // still returns Done.
        return isLong && mDevice->hangOnLongMessages ? midi::SendResult::Hung
                                                     : midi::SendResult::Done;
    }

private:
    std::shared_ptr<VirtualMidiDevice::State> mDevice;
};

// The in-process devices in the order of their creation, as a transport of the platform layer.
class InProcessTransport final : public midi::Transport
{
public:
    void Add(const std::shared_ptr<VirtualMidiDevice::State>& device)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mDevices.push_back(device);
    }

    void Remove(const std::shared_ptr<VirtualMidiDevice::State>& device)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mDevices.erase(std::remove(mDevices.begin(), mDevices.end(), device), mDevices.end());
    }

    // Every device is listed whether inputs or outputs are asked for, since each device is both.
    // The State travels in the entry so that the Connect methods can find it again, and aliases
    // are copied under the device's mutex so that a concurrent SetAliases is seen whole or not at
    // all.
    void AppendDevices(bool /*inputs*/, std::vector<midi::DeviceEntry>& devices) override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& device : mDevices) {
            const std::lock_guard<std::mutex> deviceLock(device->mutex);
            devices.push_back({device->name, device->aliases, device, nullptr});
        }
    }

    std::unique_ptr<midi::InputConnection> ConnectInput(const midi::DeviceEntry& entry,
                                                        midi::InputSink& sink) override
    {
        const auto device = StillThere(entry);
        // A device withdrawn after it was listed yields null, so opening it fails instead of
        // giving a connection that reaches nobody.
        return device ? std::make_unique<VirtualInputConnection>(device, sink) : nullptr;
    }

    std::unique_ptr<midi::OutputConnection> ConnectOutput(const midi::DeviceEntry& entry) override
    {
        const auto device = StillThere(entry);
        return device ? std::make_unique<VirtualOutputConnection>(device) : nullptr;
    }

private:
    // Null when the device has been withdrawn since it was listed.
    static std::shared_ptr<VirtualMidiDevice::State> StillThere(const midi::DeviceEntry& entry)
    {
        // AppendDevices put a State into entry.device, which is what makes the static cast hold
        // for entries this transport listed.
        auto device = std::static_pointer_cast<VirtualMidiDevice::State>(entry.device);
        if (!device) {
            return nullptr;
        }
        const std::lock_guard<std::mutex> lock(device->peerMutex);
        // peer is read under peerMutex, the same lock withdrawal clears it under.
        return device->peer != nullptr ? device : nullptr;
    }

    std::mutex mMutex;
    std::vector<std::shared_ptr<VirtualMidiDevice::State>> mDevices;
};

// The names JACK's own ALSA MIDI driver gives a device's ports (Transport::JackDriverPorts).
midi::JackPublishedNames DriverPortNames(const std::string& name)
{
    // The cast to unsigned char keeps isalnum defined for bytes above 0x7F, and the check against
    // 0x80 keeps those bytes from counting as letters in any locale; for example, "Key Board+2"
    // becomes "Key-Board-2".
    std::string spelt = name;
    std::replace_if(
        spelt.begin(), spelt.end(),
        [](char byte) {
            const auto value = static_cast<unsigned char>(byte);
            return !(value < 0x80 && std::isalnum(value)) &&
                   std::string_view("/_:()").find(byte) == std::string_view::npos;
        },
        '-');
    const auto port = [&spelt](const std::string& direction) -> midi::JackPublishedNames::Port {
        const std::string portName = "midi_" + direction + "_1";
        return {portName,
                {"alsa_pcm:" + spelt + "/" + portName, spelt + ":midi/" + direction + "_1"}};
    };
    // What other clients send goes out to the device: its playback port.
    return {"hardware", port("playback"), port("capture")};
}

// Registered with the first device and never destroyed, so that devices withdrawn during exit
// still find it.
InProcessTransport& InProcessDevices()
{
    // A function-local static makes creation and registration happen once, on first use, even when
    // several threads create devices at the same time.
    static auto* transport = [] {
        auto shared = std::make_shared<InProcessTransport>();
        midi::RegisterTransport(shared);
        return new std::shared_ptr<InProcessTransport>(shared);
    }();
    return **transport;
}

} // namespace

VirtualMidiDevice::VirtualMidiDevice(const std::string& name, VirtualMidiPeer& peer,
                                     Transport transport)
    : mState(std::make_shared<State>())
{
    mState->name = name;
    mState->transport = transport;
    // The peer is set before the device is listed or published, so no connection or JACK callback
    // can find a null peer on a live device.
    mState->peer = &peer;
    if (transport == Transport::InProcess) {
        InProcessDevices().Add(mState);
    } else {
        // The publication calls back into the state, which outlives it.
        State* state = mState.get();
        mState->jack = midi::PublishOnJack(
            transport == Transport::Jack ? midi::JackPublishedNames::NamedAfter(name)
                                         : DriverPortNames(name),
            [state](const std::vector<uint8_t>& bytes) { state->PassToPeer(bytes); });
    }
}

VirtualMidiDevice::~VirtualMidiDevice()
{
    // Order matters: the device is unlisted first so no new connection opens, then the JACK
    // publication ends so its callback stops, then the peer is cleared (waiting for any call in
    // progress), and last the sinks are dropped.
    if (mState->transport == Transport::InProcess) {
        InProcessDevices().Remove(mState);
    }
    mState->jack.reset();
    {
        const std::lock_guard<std::mutex> lock(mState->peerMutex);
        mState->peer = nullptr;
    }
    // Input devices still open on it hear nothing more.
    const std::lock_guard<std::mutex> lock(mState->mutex);
    mState->inputs.clear();
}

int32_t VirtualMidiDevice::GetOpenCount(bool input) const
{
    const std::lock_guard<std::mutex> lock(mState->mutex);
    return input ? mState->inputOpens : mState->outputOpens;
}

const std::string& VirtualMidiDevice::GetName() const
{
    return mState->name;
}

VirtualMidiDevice::Transport VirtualMidiDevice::GetTransport() const
{
    return mState->transport;
}

bool VirtualMidiDevice::IsOpen() const
{
    // In-process devices are always open; JACK devices only when the publication produced an
    // object.
    return mState->transport == Transport::InProcess || mState->jack != nullptr;
}

void VirtualMidiDevice::Deliver(const std::vector<uint8_t>& bytes)
{
    // Empty input reaches neither JACK nor the sinks.
    if (bytes.empty()) {
        return;
    }
    // With a JACK publication the in-process sinks are skipped entirely.
    if (mState->jack) {
        mState->jack->Send(bytes.data(), bytes.size());
        return;
    }
    mState->ForEachInput(
        [&](midi::InputSink& input) { input.OnMessage(bytes.data(), bytes.size()); });
}

void VirtualMidiDevice::DeliverInBuffers(const std::vector<std::vector<uint8_t>>& pieces)
{
    for (const std::vector<uint8_t>& piece : pieces) {
        // Empty pieces are skipped; every other piece becomes one Send or one OnPiece call of its
        // own.
        if (piece.empty()) {
            continue;
        }
        if (mState->jack) {
            mState->jack->Send(piece.data(), piece.size());
        } else {
            mState->ForEachInput(
                [&](midi::InputSink& input) { input.OnPiece(piece.data(), piece.size()); });
        }
    }
}

void VirtualMidiDevice::DeliverBrokenBuffer(const std::vector<uint8_t>& bytes)
{
    // The bytes are handed to the sinks as they are: there is no check for empty input and no JACK
    // path here.
    mState->ForEachInput(
        [&](midi::InputSink& input) { input.OnBrokenBuffer(bytes.data(), bytes.size()); });
}

void VirtualMidiDevice::SetHangOnLongMessages(bool hang)
{
    const std::lock_guard<std::mutex> lock(mState->mutex);
    // Send reads this flag under the same mutex.
    mState->hangOnLongMessages = hang;
}

void VirtualMidiDevice::SetAliases(const std::vector<std::string>& aliases)
{
    const std::lock_guard<std::mutex> lock(mState->mutex);
    // Read by the next AppendDevices call; entries already listed keep the aliases they were
    // copied with.
    mState->aliases = aliases;
}

} // namespace svtest
