#include "PresetEditorCommon/MidiManager.h"

#include "EngineNotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ProgramLayout.h"
#include "ResultCodes.h"
#include "RootModuleEngine.h"
#include "Threads/TerminationGate.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/ParamValues.h"
#include "Utilities/Storage/SimpleFixedArray.h"
#include "Utilities/Storage/Variant.h"
#include "WaitResults.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

namespace SV {
namespace {

constexpr const char* kSourcePath = "Engine\\PresetEditorCommon\\MidiManager";

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
// Bytes from here up are status bytes: inside a system-exclusive message they would end it.
constexpr uint8_t kFirstStatusByte = 0x80;

// Every message of the exchange starts with the maker's and the device's bytes, then a command
// and two more bytes: in the request and the reply the count of the bytes that follow up to F7,
// in 7-bit halves; in a send the keyboard takes 00 63 where the count would be.
constexpr uint8_t kMakerId = 0x47;
constexpr uint8_t kDeviceId = 0x7F;
constexpr uint8_t kModelId = 0x3E;
// Every count of the exchange is below 128.
constexpr uint8_t kCountHigh = 0x00;
constexpr uint8_t kGetProgramCommand = 0x66;
constexpr uint8_t kProgramReplyCommand = 0x53;
constexpr uint8_t kSendProgramCommand = 0x5E;
// The request carries only the slot.
constexpr uint8_t kGetRequestCount = 0x01;
// The reply carries the slot and the program's data.
constexpr uint8_t kProgramReplyCount = 0x0F;
constexpr uint8_t kSendProgramMark = 0x63;
constexpr uint8_t kSlotBytes = 1;
static_assert(kGetRequestCount == kSlotBytes);
static_assert(kProgramReplyCount == kSlotBytes + ProgramLayout::kDataSize,
              "the program's values must fill the keyboard's reply exactly");

// The messages as the manager writes them: F0 in front and F7 at the end are added on sending.
constexpr uint8_t kGetRequest[] = {kMakerId,           kDeviceId,  kModelId,
                                   kGetProgramCommand, kCountHigh, kGetRequestCount};
constexpr uint8_t kSendProgram[] = {kMakerId,   kDeviceId,       kModelId, kSendProgramCommand,
                                    kCountHigh, kSendProgramMark};
// A program reply as it comes in, from F0 up to the slot.
constexpr uint8_t kReplyHeader[] = {kSysExStart,          kMakerId,   kDeviceId,         kModelId,
                                    kProgramReplyCommand, kCountHigh, kProgramReplyCount};
// The identity request every MIDI device knows: universal non-real-time, to all devices, general
// information, identity request.
constexpr uint8_t kUniversalNonRealTime = 0x7E;
constexpr uint8_t kAllDevices = 0x7F;
constexpr uint8_t kGeneralInformation = 0x06;
constexpr uint8_t kIdentityRequestId = 0x01;
constexpr uint8_t kIdentityRequest[] = {kSysExStart,         kUniversalNonRealTime, kAllDevices,
                                        kGeneralInformation, kIdentityRequestId,    kSysExEnd};
// A program reply: the header, the slot, the program's data and F7.
constexpr int32_t kReplySlot = static_cast<int32_t>(std::size(kReplyHeader));
constexpr int32_t kReplyDataStart = kReplySlot + kSlotBytes;
constexpr int32_t kReplySize =
    kReplyDataStart + static_cast<int32_t>(ProgramLayout::kDataSize + sizeof kSysExEnd);
// The firmware check's answer when the inquiry went out and nothing answered it.
constexpr int32_t kInquiryUnanswered = -2;
// What the get waits for while no get waits: no slot.
constexpr int32_t kNoSlot = -1;

[[noreturn]] void ThrowFailedResult(int32_t code, const char* function, int line)
{
    throw Exception<FailedResultException>(FormatFailedResult(code, function, kSourcePath, line));
}

// The delivery lock of a port layer; nothing for any other distributor.
std::unique_lock<Mutex> LockDelivery(const LNotificationDistributor* distributor)
{
    auto* portLayer = dynamic_cast<LMidiComm*>(const_cast<LNotificationDistributor*>(distributor));
    return portLayer != nullptr ? std::unique_lock<Mutex>(portLayer->GetDeliveryLock())
                                : std::unique_lock<Mutex>();
}

template <size_t N>
void AppendBytes(IArray<signed char>& list, const uint8_t (&bytes)[N])
{
    for (uint8_t byte : bytes) {
        list.Add(static_cast<signed char>(byte));
    }
}

uint8_t ByteAt(const IArray<signed char>& list, int32_t index)
{
    return static_cast<uint8_t>(*list.At(index));
}

// The slot travels as one data byte: anything else would end the message early (F7) or name
// another slot (0x101 would ask for slot 1).
bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < kFirstStatusByte;
}

// kReplySize bytes from the reply header to the closing F7; the slot is not looked at here. A
// message that a status byte cut off right after its 23rd byte has the size and the header, but
// ends in a data byte: its bytes are not the program the keyboard meant to send.
bool IsProgramReply(const IArray<signed char>& bytes)
{
    if (bytes.GetCount() != kReplySize || ByteAt(bytes, kReplySize - 1) != kSysExEnd) {
        return false;
    }
    for (int32_t index = 0; index < static_cast<int32_t>(std::size(kReplyHeader)); ++index) {
        if (ByteAt(bytes, index) != kReplyHeader[index]) {
            return false;
        }
    }
    return true;
}

// The engine's current four values (fewer or none when it has no such values).
void ReadProgramValues(LRootModuleEngine* engine, Array<ParamValue>& values)
{
    values.RemoveAll();
    if (engine != nullptr &&
        engine->GetParamValues({engine->GetFirstParamID(), ProgramLayout::kValueCount}, values,
                               -1) < 0) {
        values.RemoveAll();
    }
}

} // namespace

RCPtr<LMidiManager> LMidiManager::Create()
{
    RCPtr<LMidiManager> manager(new LMidiManager());
    if (manager->mHandler) {
        manager->mPortLayer = LMidiComm::Create();
    }
    return manager;
}

LMidiManager::LMidiManager() : mHandler(new LNotificationHandler<LMidiManager>(this))
{}

LMidiManager::~LMidiManager() = default;

WideString LMidiManager::GetDevicePortName()
{
    return WideString(u"Vudozi Vedozi Duruzava");
}

bool LMidiManager::HasDevicePorts()
{
    const WideString name = GetDevicePortName();
    const bool found = FindDevicePorts(name, name);
    ForgetFoundPorts();
    return found;
}

bool LMidiManager::FindDevicePorts(const WideString& inputName, const WideString& outputName)
{
    ForgetFoundPorts();
    if (mPortLayer) {
        UnregisterReplyHandler();
        mPortLayer = nullptr;
    }
    mPortLayer = LMidiComm::Create();
    RegisterReplyHandler();
    mPortLayer->OpenCapturePort(inputName, mFoundInput);
    mPortLayer->OpenRenderPort(outputName, mFoundOutput);
    const bool found = mFoundInput && mFoundOutput;
    if (!found) {
        ForgetFoundPorts();
    }
    return found;
}

void LMidiManager::ForgetFoundPorts()
{
    mFoundOutput = nullptr;
    mFoundInput = nullptr;
}

// What one operation holds of the keyboard from the search on: the ports the search opened,
// taken over from it (the input let go at once where the operation only sends), and the reply
// handler's registration on their port layer while the operation waits for an answer. The
// operation unregisters the handler itself, so that a failure is reported with its own line; one
// that leaves another way (an exception) has it unregistered on the way out. The input closes
// before the output.
class LMidiManager::FoundPortsAndReplyHandler
{
public:
    enum class Ports
    {
        Output,
        OutputAndInput,
    };

    FoundPortsAndReplyHandler(LMidiManager& manager, Ports ports) : mManager(manager)
    {
        const WideString name = GetDevicePortName();
        mFound = manager.FindDevicePorts(name, name);
        mOutput = std::move(manager.mFoundOutput);
        if (ports == Ports::OutputAndInput) {
            mInput = std::move(manager.mFoundInput);
        }
        manager.ForgetFoundPorts();
    }

    ~FoundPortsAndReplyHandler()
    {
        if (mRegistered) {
            (void)mManager.UnregisterReplyHandler();
        }
    }

    FoundPortsAndReplyHandler(const FoundPortsAndReplyHandler&) = delete;
    FoundPortsAndReplyHandler& operator=(const FoundPortsAndReplyHandler&) = delete;

    // Whether the search found both of the keyboard's ports.
    bool Found() const { return mFound; }
    const RCPtr<LMidiRenderPort>& GetOutput() const { return mOutput; }
    const RCPtr<LMidiCapturePort>& GetInput() const { return mInput; }

    // Each throws the operation's failed-result exception, with its function and line, when the
    // handler table refuses.
    void RegisterReplyHandler(const char* function, int line)
    {
        const int32_t registered = mManager.RegisterReplyHandler();
        if (registered < 0) {
            ThrowFailedResult(registered, function, line);
        }
        mRegistered = true;
    }

    void UnregisterReplyHandler(const char* function, int line)
    {
        mRegistered = false;
        const int32_t unregistered = mManager.UnregisterReplyHandler();
        if (unregistered < 0) {
            ThrowFailedResult(unregistered, function, line);
        }
    }

private:
    LMidiManager& mManager;
    bool mFound = false;
    bool mRegistered = false;
    // Declared before the input, so that the input closes first.
    RCPtr<LMidiRenderPort> mOutput;
    RCPtr<LMidiCapturePort> mInput;
};

int32_t LMidiManager::GetPresetFromMidiDevice(int32_t slot)
{
    constexpr const char* kFunction = "SV::LMidiManager::GetPresetFromMidiDevice";
    if (!IsSlot(slot)) {
        return kNotSendable;
    }
    // The input stays open and started for the whole get.
    FoundPortsAndReplyHandler ports(*this, FoundPortsAndReplyHandler::Ports::OutputAndInput);
    if (!ports.Found()) {
        return kDeviceNotFound;
    }
    Array<signed char> request;
    AppendBytes(request, kGetRequest);
    request.Add(static_cast<signed char>(slot));

    ports.RegisterReplyHandler(kFunction, 265);
    mReplyGate.Reset();
    mReplyRefused.store(false);
    // What came in before the request went out (a late answer to an earlier get) is no answer
    // to it, whichever slot it names.
    mFirstFreshInput.store(mPortLayer->GetCapturedCount() + 1);
    mAwaitedSlot.store(slot);

    // One attempt: the request is never repeated.
    int32_t result = kNotSendable;
    if (SendSysEx(request, ports.GetOutput()) >= 0) {
        result = WaitForReply();
    }
    mAwaitedSlot.store(kNoSlot);

    ports.UnregisterReplyHandler(kFunction, 301);
    return result;
}

int32_t LMidiManager::SendPresetToMidiDevice(int32_t slot)
{
    if (!IsSlot(slot)) {
        return kNotSendable;
    }
    const FoundPortsAndReplyHandler ports(*this, FoundPortsAndReplyHandler::Ports::Output);
    if (!ports.Found() || !ports.GetOutput()) {
        return kDeviceNotFound;
    }
    Array<ParamValue> values;
    ReadProgramValues(GetRootModuleEngine().Get(), values);
    // A message without the whole program would tell the keyboard nothing, and reporting it
    // as sent would hide that the program never went out.
    if (values.GetCount() != ProgramLayout::kValueCount) {
        return kNotSendable;
    }

    Array<signed char> message;
    AppendBytes(message, kSendProgram);
    message.Add(static_cast<signed char>(slot));
    for (int32_t index = 0; index < values.GetCount(); ++index) {
        uint32_t size = 0;
        const uint8_t* data = values.At(index)->value.GetData(size);
        for (uint32_t offset = 0; data != nullptr && offset < size; ++offset) {
            message.Add(static_cast<signed char>(data[offset]));
        }
    }
    // Every byte between F0 and F7 must be a data byte: a value's F7 would otherwise end the
    // message early, and any other status byte cut it on the wire.
    for (int32_t index = 0; index < message.GetCount(); ++index) {
        if (ByteAt(message, index) >= kFirstStatusByte) {
            return kNotSendable;
        }
    }
    const int32_t sent = SendSysEx(message, ports.GetOutput());
    return sent < 0 ? kNotSendable : sent;
}

int32_t LMidiManager::OpenDeviceRenderPort(const WideString& /*text*/)
{
    const FoundPortsAndReplyHandler ports(*this, FoundPortsAndReplyHandler::Ports::Output);
    if (!ports.Found()) {
        return kDeviceNotFound;
    }
    return ports.GetOutput() ? S_OK : E_FAIL;
}

int32_t LMidiManager::RequestNonPresetParameterFromDevice(const WideString& /*text*/)
{
    constexpr const char* kFunction = "SV::LMidiManager::RequestNonPresetParameterFromDevice";
    FoundPortsAndReplyHandler ports(*this, FoundPortsAndReplyHandler::Ports::OutputAndInput);
    if (!ports.Found()) {
        return E_FAIL;
    }
    ports.RegisterReplyHandler(kFunction, 419);
    mParameterGate.Reset();
    ports.UnregisterReplyHandler(kFunction, 450);
    return ports.GetInput() ? S_OK : E_FAIL;
}

bool LMidiManager::IsDeviceFirmwareVersionUseable()
{
    constexpr const char* kFunction = "SV::LMidiManager::IsDeviceFirmwareVersionUseable";
    FoundPortsAndReplyHandler ports(*this, FoundPortsAndReplyHandler::Ports::OutputAndInput);
    if (!ports.Found() || !ports.GetInput()) {
        return false;
    }
    ports.RegisterReplyHandler(kFunction, 487);
    mInquiryGate.Reset();
    int32_t result = kNotSendable;
    if (SendDeviceInquiry(ports.GetOutput()) >= 0) {
        // Nothing recognises the keyboard's answer to the inquiry: this waits the whole time.
        const bool answered =
            mInquiryGate.IsSignaled() || mInquiryGate.Wait(mReplyTimeout.load()) == WAIT_OBJECT_0;
        result = answered ? S_OK : kInquiryUnanswered;
    }
    ports.UnregisterReplyHandler(kFunction, 518);
    return result >= 0;
}

int32_t LMidiManager::SendDeviceInquiry(const RCPtr<LMidiRenderPort>& port)
{
    if (!port) {
        return E_FAIL;
    }
    SimpleFixedArray<signed char, 8> inquiry;
    AppendBytes(inquiry, kIdentityRequest);
    return SendSysEx(inquiry, port);
}

int32_t LMidiManager::SendSysEx(IArray<signed char>& bytes, const RCPtr<LMidiRenderPort>& port)
{
    if (!port || !mPortLayer) {
        return kNoPort;
    }
    const int32_t count = bytes.GetCount();
    if (count == 0) {
        return kNotFramable;
    }
    const uint8_t first = ByteAt(bytes, 0);
    if (count < 2) {
        if (first == kSysExStart || first == kSysExEnd) {
            return kNotFramable;
        }
        bytes.InsertItemAt(0, static_cast<signed char>(kSysExStart));
        bytes.Add(static_cast<signed char>(kSysExEnd));
    } else {
        if (first != kSysExStart) {
            bytes.InsertItemAt(0, static_cast<signed char>(kSysExStart));
        }
        if (ByteAt(bytes, bytes.GetCount() - 1) != kSysExEnd) {
            bytes.Add(static_cast<signed char>(kSysExEnd));
        }
    }
    // A status byte inside would end the message early on the wire, or start another.
    for (int32_t index = 1; index + 1 < bytes.GetCount(); ++index) {
        if (ByteAt(bytes, index) >= kFirstStatusByte) {
            return kNotFramable;
        }
    }
    return mPortLayer->Send(ConstRCPtr<LRefCountedObject>(port), bytes);
}

int32_t LMidiManager::OnMidiDataCaptured(const ConstRCPtr<LNotificationDistributor>& sender,
                                         const ConstRCPtr<LNotification>& notification)
{
    const auto* data =
        notification
            ? dynamic_cast<const LMidiCaptureNotificationData*>(notification->GetPayload().Get())
            : nullptr;
    // Runs under the delivery lock of the sender, which every change of the port layer waits
    // for: the current one cannot change meanwhile.
    const LNotificationDistributor* current = mPortLayer.Get();
    if (data == nullptr || sender.Get() == nullptr || sender.Get() != current) {
        return 1;
    }
    Array<signed char> bytes;
    bytes.Append(data->GetBytes());
    // Only the reply to the request of the get that waits is applied: not a second reply to
    // it, not a reply for another slot, and not one that came before the request went out.
    if (!IsProgramReply(bytes) || mReplyGate.IsSignaled() ||
        data->GetSequence() < mFirstFreshInput.load() ||
        ByteAt(bytes, kReplySlot) != mAwaitedSlot.load()) {
        return 1;
    }
    const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine();
    Array<ParamValue> values;
    ReadProgramValues(engine.Get(), values);
    // The reply is cut by the sizes the values have now. Sizes beyond the program's data bytes
    // would read the F7 and past it, so they do not describe this reply; data bytes the sizes leave
    // over are ignored.
    uint64_t total = 0;
    for (int32_t index = 0; index < values.GetCount(); ++index) {
        uint32_t size = 0;
        values.At(index)->value.GetData(size);
        total += size;
    }
    if (values.GetCount() != ProgramLayout::kValueCount || total > ProgramLayout::kDataSize) {
        return 1;
    }
    bool refused = false;
    int32_t offset = kReplyDataStart;
    for (int32_t index = 0; index < values.GetCount(); ++index) {
        uint32_t size = 0;
        values.At(index)->value.GetData(size);
        Variant blob;
        blob.SetBlob(bytes.GetData() + offset, size);
        if (engine->SetParamValue(ParamDescriptor(values.At(index)->descriptor.id), blob) < 0) {
            refused = true;
        }
        offset += static_cast<int32_t>(size);
    }
    mReplyRefused.store(refused);
    mReplyGate.Set();
    return 1;
}

void LMidiManager::Receive(const ConstRCPtr<LNotificationDistributor>& sender,
                           const ConstRCPtr<LNotification>& notification)
{
    if (mHandler && mHandler->HandleNotification(sender, notification) != 0) {
        return;
    }
    LNotificationClient::Receive(sender, notification);
}

int32_t LMidiManager::Unregister(const RCPtr<LNotificationDistributor>& distributor,
                                 const char16_t* name)
{
    const std::unique_lock<Mutex> delivery = LockDelivery(distributor.Get());
    if (mHandler) {
        mHandler->UnregisterHandler(distributor, name);
    }
    return LNotificationClient::Unregister(distributor, name);
}

int32_t LMidiManager::ReleaseHook()
{
    // The manager is registered with its current port layer only.
    const std::unique_lock<Mutex> delivery = LockDelivery(mPortLayer.Get());
    return LNotificationClient::ReleaseHook();
}

int32_t LMidiManager::RegisterReplyHandler()
{
    if (!mHandler || !mPortLayer) {
        return E_FAIL;
    }
    const std::unique_lock<Mutex> delivery(mPortLayer->GetDeliveryLock());
    return mHandler->RegisterHandler(&LMidiManager::OnMidiDataCaptured, mPortLayer,
                                     kNidMidiDataCaptured);
}

int32_t LMidiManager::UnregisterReplyHandler()
{
    if (!mHandler || !mPortLayer) {
        return E_FAIL;
    }
    const std::unique_lock<Mutex> delivery(mPortLayer->GetDeliveryLock());
    const bool removed = mHandler->UnregisterHandler(mPortLayer, kNidMidiDataCaptured);
    const int32_t result = LNotificationClient::Unregister(mPortLayer, kNidMidiDataCaptured);
    return removed ? result : E_FAIL;
}

int32_t LMidiManager::WaitForReply()
{
    // The user-interface thread waits here: a request to end the program ends the wait at once,
    // as a get without a reply.
    const EventHandle gates[] = {mReplyGate.GetHandle(), GetTerminationGate().GetHandle()};
    const bool applied =
        mReplyGate.IsSignaled() || WaitForEvents(gates, 2, mReplyTimeout.load()) == WAIT_OBJECT_0;
    // Values the engine refused leave the editor without the program: no success.
    return applied && !mReplyRefused.load() ? 0 : kNoReply;
}

} // namespace SV
