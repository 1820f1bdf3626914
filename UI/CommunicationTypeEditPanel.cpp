/*
 * Edits the communication-type field of a program with a single channel combo box. Initialize
 * finds the box and routes its selection changes to SendValue, which hands the rebuilt blob to the
 * root control. SetParamValueLocal selects the channel from an incoming blob. When the box could
 * not show that byte as it came, it writes the box's value back through the engine. BuildValue
 * fills the byte the panel does not show with the layout's minimum for it, whatever the incoming
 * blob held there.
 */
#include "CommunicationTypeEditPanel.h"

#include "ComboBoxIndex.h"
#include "ControlBase/ControlCreator.h"
#include "DriverCommon/MainControl.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ProgramLayout.h"
#include "ResultCodes.h"
#include "RootModuleEngine.h"

#include <stdexcept>
#include <string>

using namespace SV;

namespace {

constexpr const char* kSourcePath = "UI\\CommunicationTypeEditPanel";
constexpr const char* kInitialize = "LCommunicationTypeEditPanel::Initialize";
namespace Layout = ProgramLayout::CommunicationType;
constexpr uint32_t kValueSize = Layout::kSize;
constexpr uint32_t kChannel = Layout::kChannel.firstByte;

} // namespace

LCommunicationTypeEditPanel::LCommunicationTypeEditPanel(const RCPtr<LControl>& parent,
                                                         const WideString& name, bool mostDerived)
    : LPanel(parent, name, mostDerived)
{}

LCommunicationTypeEditPanel::~LCommunicationTypeEditPanel()
{
    mChannelBox = nullptr;
}

RCPtr<LControl>
LCommunicationTypeEditPanel::CreateControl(const RCPtr<LControl>& parent,
                                           const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LCommunicationTypeEditPanel>(parent, descriptor);
}

int32_t LCommunicationTypeEditPanel::Initialize()
{
    const int32_t result = LPanel::Initialize();
    if (result < 0) {
        return result;
    }
    // The handler is created first; the box has to be found before the registration can use it.
    mHandler.Create();
    mChannelBox = RCPtr<LComboBox>(FindChildControl(u"midiChannelComboBox"));
    if (!mChannelBox) {
        throw Exception<std::runtime_error>(
            FormatMissingChild("midiChannelComboBox", kInitialize, kSourcePath, __LINE__));
    }
    // A negative registration result is thrown as FailedResultException.
    const int32_t registered = mHandler->RegisterHandler(
        &LCommunicationTypeEditPanel::SendValue, RCPtr<LNotificationDistributor>(mChannelBox),
        kNidSelectionChange);
    if (registered < 0) {
        throw Exception<FailedResultException>(
            FormatFailedResult(registered, kInitialize, kSourcePath, __LINE__));
    }
    return result;
}

Variant LCommunicationTypeEditPanel::BuildValue() const
{
    // Starts all zero, so any byte other than the two set here goes out as 0.
    uint8_t bytes[kValueSize] = {};
    // The byte the panel does not show goes as the one number the editor writes there.
    bytes[Layout::kSecondByte.firstByte] = static_cast<uint8_t>(Layout::kSecondByte.min);
    // The selected index becomes the channel byte. A missing box gives 0, while no selection (-1)
    // becomes 0xFF.
    bytes[kChannel] = static_cast<uint8_t>(mChannelBox ? mChannelBox->GetSelectedIndex() : 0);
    Variant blob;
    blob.SetBlob(bytes, kValueSize);
    return blob;
}

int32_t LCommunicationTypeEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                        const Variant& value, bool /*fromDevice*/)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetConstData(size);
    if (data == nullptr || size != kValueSize || !mChannelBox) {
        return E_FAIL;
    }
    // A negative index from ComboIndexForByte means no item could be chosen, and it skips the
    // write-back. Example: if it gives 15 for byte 20, the box shows 15 and the engine receives
    // the blob rebuilt from it.
    const int32_t channel = ComboIndexForByte(*mChannelBox, data[kChannel]);
    mChannelBox->SetSelectedIndex(channel);
    // Only the channel is compared: the other byte is not the panel's to correct.
    if (channel >= 0 && static_cast<uint8_t>(channel) != data[kChannel]) {
        if (const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine()) {
            engine->SetParamValue(ParamDescriptor(descriptor.id, descriptor.subPart), BuildValue());
        }
    }
    return S_OK;
}

// Always returns 1; without a root control nothing is sent.
int32_t
LCommunicationTypeEditPanel::SendValue(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                       const ConstRCPtr<LNotification>& /*notification*/)
{
    if (const RCPtr<LMainControl> root(GetRootControl()); root) {
        root->OnParamValueChanged(ParamDescriptor(GetFirstParamID()), BuildValue());
    }
    return 1;
}
