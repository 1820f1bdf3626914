// The system's MIDI transports: the ALSA sequencer through RtMidi, JACK on libjack itself.
#include "JackMidiTransport.h"
#include "ModuleVersionInfo.h"
#include "SystemMidiTransports.h"

#include <RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace svp::midi {
namespace {

constexpr const char* kAlsaSequencerDevice = "/dev/snd/seq";
// ALSA's client and port names hold 64 bytes with their terminating zero.
constexpr size_t kAlsaNameLimit = 63;
constexpr const char* kInputPortName = "MIDI in";
constexpr const char* kOutputPortName = "MIDI out";

// The product name of the executable's version information; its file name without one.
std::string ProgramName()
{
    const IModuleVersionInfo& module = GetExecutableModule();
    const std::string path = module.GetModuleFileName();
    VersionInfoBlock block;
    if (module.GetVersionInfo(path, block) && block.translations && !block.translations->empty()) {
        const VersionTranslation& translation = block.translations->front();
        char language[9] = {};
        std::snprintf(language, sizeof language, "%04x%04x", translation.language,
                      translation.codePage);
        const auto found =
            block.strings.find(std::string("\\StringFileInfo\\") + language + "\\ProductName");
        if (found != block.strings.end() && !found->second.empty()) {
            return found->second;
        }
    }
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// With an error callback RtMidi reports instead of throwing; warnings are of no interest.
void RecordRtMidiError(RtMidiError::Type type, const std::string& /*text*/, void* failed)
{
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
        static_cast<std::atomic<bool>*>(failed)->store(true);
    }
}

// failed must outlive midi.
void AppendPorts(RtMidi& midi, std::atomic<bool>& failed, std::vector<DeviceEntry>& devices)
{
    midi.setErrorCallback(&RecordRtMidiError, &failed);
    const unsigned count = midi.getPortCount();
    for (unsigned index = 0; index < count; ++index) {
        std::string name = midi.getPortName(index);
        if (!name.empty() && !IsOwnPortName(name)) {
            devices.push_back({std::move(name), nullptr, nullptr});
        }
    }
}

void AppendAlsaPorts(bool inputs, std::vector<DeviceEntry>& devices)
{
    std::atomic<bool> failed{false};
    try {
        if (inputs) {
            RtMidiIn midi(RtMidi::LINUX_ALSA, AlsaClientName());
            AppendPorts(midi, failed, devices);
        } else {
            RtMidiOut midi(RtMidi::LINUX_ALSA, AlsaClientName());
            AppendPorts(midi, failed, devices);
        }
    } catch (const RtMidiError&) {
        // No sequencer client: no ALSA devices.
    }
}

// The index RtMidi gives the port of that name now, or -1.
int32_t FindPort(RtMidi& midi, const std::string& name)
{
    const unsigned count = midi.getPortCount();
    for (unsigned index = 0; index < count; ++index) {
        if (midi.getPortName(index) == name) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

class RtMidiInputConnection final : public InputConnection
{
public:
    explicit RtMidiInputConnection(InputSink& sink) : mSink(sink) {}

    bool Open(const DeviceEntry& device)
    {
        try {
            mInput = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, AlsaClientName());
            mInput->setErrorCallback(&RecordRtMidiError, &mFailed);
            const int32_t index = FindPort(*mInput, device.name);
            if (index < 0 || mFailed) {
                return false;
            }
            // System-exclusive messages, timing clock and active sensing all reach the device,
            // as they would on any MIDI input.
            mInput->ignoreTypes(false, false, false);
            mInput->setCallback(&RtMidiInputConnection::Forward, &mSink);
            mInput->openPort(static_cast<unsigned>(index), kInputPortName);
            return !mFailed && mInput->isPortOpen();
        } catch (const RtMidiError&) {
            return false;
        }
    }

    ~RtMidiInputConnection() override
    {
        // Closing the port and the client stops RtMidi's thread (or JACK's calls) first.
        mInput.reset();
    }

private:
    static void Forward(double /*deltaSeconds*/, std::vector<unsigned char>* message, void* sink)
    {
        if (message != nullptr && !message->empty()) {
            static_cast<InputSink*>(sink)->OnMessage(message->data(), message->size());
        }
    }

    InputSink& mSink;
    std::atomic<bool> mFailed{false};
    std::unique_ptr<RtMidiIn> mInput;
};

class RtMidiOutputConnection final : public OutputConnection
{
public:
    bool Open(const DeviceEntry& device)
    {
        try {
            mOutput = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, AlsaClientName());
            mOutput->setErrorCallback(&RecordRtMidiError, &mFailed);
            const int32_t index = FindPort(*mOutput, device.name);
            if (index < 0 || mFailed) {
                return false;
            }
            mOutput->openPort(static_cast<unsigned>(index), kOutputPortName);
            return !mFailed && mOutput->isPortOpen();
        } catch (const RtMidiError&) {
            return false;
        }
    }

    SendResult Send(const uint8_t* bytes, size_t count, bool /*isLong*/) override
    {
        mFailed = false;
        try {
            mOutput->sendMessage(bytes, count);
        } catch (const RtMidiError&) {
            return SendResult::Failed;
        }
        return mFailed ? SendResult::Failed : SendResult::Done;
    }

private:
    std::atomic<bool> mFailed{false};
    std::unique_ptr<RtMidiOut> mOutput;
};

} // namespace

std::string FitName(const std::string& name, size_t limit)
{
    if (name.size() <= limit) {
        return name;
    }
    size_t end = limit;
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

std::string OwnClientName(const std::string& role, size_t limit)
{
    const std::string suffix = role.empty() ? std::string() : " " + role;
    if (suffix.size() >= limit) {
        return FitName(role, limit);
    }
    return FitName(ProgramName(), limit - suffix.size()) + suffix;
}

std::string AlsaClientName()
{
    static const std::string name = OwnClientName("", kAlsaNameLimit);
    return name;
}

bool IsOwnPortName(const std::string& portName)
{
    const size_t colon = portName.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string client = portName.substr(0, colon);
    // A server's number for a second client of the same name: "-01", "-02", ...
    const size_t dash = client.rfind('-');
    if (dash != std::string::npos && dash + 1 < client.size() &&
        client.find_first_not_of("0123456789", dash + 1) == std::string::npos) {
        client.resize(dash);
    }
    return client == AlsaClientName() || client == JackClientName(true) ||
           client == JackClientName(false);
}

namespace {

class AlsaTransport final : public Transport
{
public:
    void AppendDevices(bool inputs, std::vector<DeviceEntry>& devices) override
    {
        if (HasSequencer()) {
            AppendAlsaPorts(inputs, devices);
        }
    }

    std::unique_ptr<InputConnection> ConnectInput(const DeviceEntry& device,
                                                  InputSink& sink) override
    {
        auto connection = std::make_unique<RtMidiInputConnection>(sink);
        if (!connection->Open(device)) {
            return nullptr;
        }
        return connection;
    }

    std::unique_ptr<OutputConnection> ConnectOutput(const DeviceEntry& device) override
    {
        auto connection = std::make_unique<RtMidiOutputConnection>();
        if (!connection->Open(device)) {
            return nullptr;
        }
        return connection;
    }

private:
    // Opening the sequencer without /dev/snd/seq only fills standard error with ALSA's
    // complaints. Until the device is there every listing looks for it, as it appears when a
    // keyboard's driver loads the sequencer; once seen it is taken to stay, and should it go
    // after all, RtMidi answers no ports.
    bool HasSequencer()
    {
        if (mSequencerSeen.load(std::memory_order_relaxed)) {
            return true;
        }
        if (access(kAlsaSequencerDevice, R_OK | W_OK) != 0) {
            return false;
        }
        mSequencerSeen.store(true, std::memory_order_relaxed);
        return true;
    }

    std::atomic<bool> mSequencerSeen{false};
};

class JackTransport final : public Transport
{
public:
    void AppendDevices(bool inputs, std::vector<DeviceEntry>& devices) override
    {
        AppendJackDevices(inputs, devices);
    }

    std::unique_ptr<InputConnection> ConnectInput(const DeviceEntry& device,
                                                  InputSink& sink) override
    {
        return ConnectJackInput(device, sink);
    }

    std::unique_ptr<OutputConnection> ConnectOutput(const DeviceEntry& device) override
    {
        return ConnectJackOutput(device);
    }
};

} // namespace

std::vector<std::shared_ptr<Transport>> MakeSystemTransports()
{
    return {std::make_shared<AlsaTransport>(), std::make_shared<JackTransport>()};
}

std::unique_ptr<JackPublication>
PublishOnJack(const std::string& name, std::function<void(const std::vector<uint8_t>&)> onReceived)
{
    return PublishJackDevice(name, std::move(onReceived));
}

} // namespace svp::midi
