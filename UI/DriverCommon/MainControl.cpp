/*
 * Connects the main window's control tree to the root-module engine. Initialize requires the
 * device view, takes the status and selector panels if present, subscribes to parameter-module
 * state changes and turns on remote device polling. Engine reports arrive as one pair or a list,
 * and ApplyParamValue hands each one to the module that owns its id; meanwhile OnParamValueChanged
 * refuses to send that same parameter back. A hardware-configuration report with an empty value
 * checks the engine's remote devices and, when that fails, asks the application to exit.
 */
#include "DriverCommon/MainControl.h"
#include "DriverCommon/ParamValueRecordCount.h"
#include "EngineNotificationNames.h"
#include "Notification/NotificationNames.h"

#include "ControlBase/ControlCreator.h"
#include "DriverCommon/EditorMessages.h"
#include "MessageBoxStyles.h"
#include "Notification/Notification.h"
#include "Notification/NotificationCenter.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"
#include "RootModuleEngine.h"

#include <stdexcept>

namespace SV {

namespace {

// Source path placed in the exception texts that Initialize throws.
constexpr const char* kSourcePath = "UI\\DriverCommon\\MainControl";

} // namespace

LMainControl::LMainControl(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LControl(parent, name, mostDerived)
{}

LMainControl::~LMainControl()
{
    mDeviceView = nullptr;
    mStatusPanel = nullptr;
    mDeviceSelectorPanel = nullptr;
}

RCPtr<LControl> LMainControl::CreateControl(const RCPtr<LControl>& parent,
                                            const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LMainControl>(parent, descriptor);
}

int32_t LMainControl::OnPlaceRootWindow(RectT<double>& /*placement*/)
{
    // Polling is turned on here as well as in Initialize; with no engine nothing happens and S_OK
    // is still returned.
    if (const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine()) {
        engine->EnableRemoteDevicePolling(true);
    }
    return S_OK;
}

int32_t LMainControl::Initialize()
{
    const int32_t result = LControl::Initialize();
    if (result < 0) {
        return result;
    }
    mHandler.Create();
    // The device view is required: without a child named viewDevice that yields an IDevice,
    // Initialize throws rather than returning a code.
    mDeviceView = RCPtr<IDevice>(FindChildControl(u"viewDevice"));
    if (!mDeviceView) {
        throw Exception<std::runtime_error>(FormatExceptionText(
            kRuntimeError, "Null Pointer : LMainControl couldn't find viewDevice",
            "SV::LMainControl::Initialize", kSourcePath, 38));
    }
    // The status and device-selector panels are optional and may stay empty.
    mStatusPanel = RCPtr<LPanel>(FindChildControl(u"viewStatus"));
    mDeviceSelectorPanel = RCPtr<LPanel>(FindChildControl(u"panelDeviceSelector"));
    const int32_t registered = mHandler->RegisterHandler(
        &LMainControl::OnParamModuleStateChange,
        RCPtr<LNotificationDistributor>(mNotificationCenter), kNidParamModuleStateChange);
    if (registered < 0) {
        throw Exception<FailedResultException>(
            FormatFailedResult(registered, "SV::LMainControl::Initialize", kSourcePath, 43));
    }
    const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine();
    // Without an engine the first parameter id is set to 0.
    IRootModule::SetFirstParamID(nullptr, engine ? engine->GetFirstParamID() : 0, 0);
    if (engine) {
        engine->EnableRemoteDevicePolling(true);
    }
    return result;
}

void LMainControl::OnParamValueChanged(const ParamDescriptor& descriptor, const Variant& value)
{
    // True only while ApplyParamValue is applying this very parameter, so a value that came from
    // the engine is not sent back to it.
    if (descriptor.id == mAppliedID && descriptor.subPart.IsEqual(mAppliedSubPart)) {
        return;
    }
    if (const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine()) {
        engine->SetParamValue(descriptor, value);
    }
}

RCPtr<LDeviceCommunicationInterface> LMainControl::GetDeviceCommunicationInterface()
{
    const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine();
    return engine ? engine->GetDeviceCommunicationInterface() : nullptr;
}

ConstRCPtr<IDevice> LMainControl::GetDeviceConst() const
{
    return mDeviceView;
}

RCPtr<IDevice> LMainControl::GetDevice()
{
    return mDeviceView;
}

int32_t
LMainControl::OnParamModuleStateChange(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                       const ConstRCPtr<LNotification>& notification)
{
    const ConstRCPtr<LRefCountedObject>& payload = notification->GetPayload();
    // A single pair is applied directly; a payload that is neither a pair nor a list is ignored,
    // and 1 is returned in every case.
    if (const auto* pair = dynamic_cast<const ParamValuePair*>(payload.Get())) {
        ApplyParamValue(pair->first, pair->second);
        return 1;
    }
    const auto* list = dynamic_cast<const ParamValueList*>(payload.Get());
    if (list == nullptr) {
        return 1;
    }
    const ParamValues& values = list->GetValue();
    const int32_t count = CountParamValueRecords(values);
    for (int32_t index = 0; index < count; ++index) {
        ParamDescriptor descriptor(-1);
        Variant value;
        // A record whose GetItem does not return S_OK is skipped and the rest are still applied.
        if (values.GetItem(index, value, descriptor.id, descriptor.subPart) == S_OK) {
            ApplyParamValue(descriptor, value);
        }
    }
    return 1;
}

int32_t LMainControl::ApplyParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    // Holds a reference to this control for the whole call.
    RCPtr<LControl> keepAlive(this);
    mAppliedID = descriptor.id;
    mAppliedSubPart = descriptor.subPart;
    // The hardware-configuration id only triggers the check, and only for an empty value; other
    // empty values and the ignored system id are dropped.
    const bool empty = value.GetType() == Variant::kEmpty;
    if (descriptor.id == kHardwareConfigParamID) {
        if (empty) {
            CheckHardwareConfiguration();
        }
    } else if (descriptor.id != kIgnoredSystemParamID && !empty) {
        if (const RCPtr<LParameterizedModule> module = GetModuleForParamID(descriptor.id)) {
            module->SetParamValueLocal(ParamDescriptor(mAppliedID, mAppliedSubPart), value, true);
        }
    }
    // Cleared after the update so later changes of this parameter reach the engine again.
    mAppliedID = -1;
    mAppliedSubPart = Variant();
    return S_OK;
}

void LMainControl::CheckHardwareConfiguration()
{
    const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine();
    Array<Variant> devices;
    // A missing engine counts the same as a failed device query: the error box is shown and an
    // exit request is posted.
    if (engine && engine->GetRemoteDevices(devices) >= 0) {
        return;
    }
    ShowMessageBox(GetLocalizedText(u"HARDWARE_CONFIG_ERROR_MESSAGE"),
                   GetLocalizedText(u"HARDWARE_CONFIG_ERROR_TITLE"), MB_ICONHAND);
    PostNamedNotification(RCPtr<LNotificationQueue>(mNotificationCenter), kNidAppExitRequest,
                          nullptr);
}

} // namespace SV
