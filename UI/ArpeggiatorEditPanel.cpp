/*
 * Edits the arpeggiator field of a program through nine child controls, packed into a fixed-size
 * byte blob laid out by ProgramLayout::Arpeggiator. Initialize finds each control by name and
 * routes its change notification to SendValue. SendValue rebuilds the whole blob with BuildValue
 * and hands it to the root control. SetParamValueLocal goes the other way: it spreads an incoming
 * blob over the controls, rebuilds the blob from what they now show and, if that differs, writes
 * the rebuilt value back through the engine. Initialize has to run before either direction, since
 * every control pointer stays null until then.
 */
#include "ArpeggiatorEditPanel.h"

#include "ComboBoxIndex.h"
#include "ControlBase/ControlCreator.h"
#include "Controls/Button.h"
#include "Controls/NumericUpDown.h"
#include "Controls/TextBox.h"
#include "DriverCommon/MainControl.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ProgramLayout.h"
#include "ResultCodes.h"
#include "RootModuleEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace SV;

namespace {

// Source name and function name carried into the error texts that Initialize and Subscribe throw.
constexpr const char* kSourcePath = "UI\\ArpeggiatorEditPanel";
constexpr const char* kInitialize = "LArpeggiatorEditPanel::Initialize";
// Longest tempo, in characters, that the up-down's text box accepts.
constexpr int32_t kTempoTextLength = 3;
namespace Layout = ProgramLayout::Arpeggiator;
// Offsets of each field's first byte within the blob; every field but the tempo is written here as
// a single byte.
constexpr uint32_t kValueSize = Layout::kSize;
constexpr uint32_t kOn = Layout::kOn.firstByte;
constexpr uint32_t kMode = Layout::kMode.firstByte;
constexpr uint32_t kTimeDivision = Layout::kTimeDivision.firstByte;
constexpr uint32_t kClock = Layout::kClock.firstByte;
constexpr uint32_t kLatch = Layout::kLatch.firstByte;
constexpr uint32_t kSwing = Layout::kSwing.firstByte;
constexpr uint32_t kTaps = Layout::kTempoTaps.firstByte;
constexpr uint32_t kTempoHigh = Layout::kTempo.firstByte;
// The low tempo byte directly follows the high one, which the static_assert below keeps true.
constexpr uint32_t kTempoLow = kTempoHigh + 1;
constexpr uint32_t kOctaves = Layout::kOctaveRange.firstByte;
// The tempo's two bytes are read as signed, so that bytes 80 to FF pull it below its range.
static_assert(Layout::kTempo.byteCount == 2);
// The tempo is split by dividing by this base; for example a tempo of 2 * kHalfRange + 5 goes out
// as bytes 2 and 5.
constexpr int32_t kHalfRange = ProgramLayout::kSevenBitBase;

// Gives the selected index plus the bias, cut to a byte. A missing box counts as index -1, so with
// no bias the byte is 0xFF.
uint8_t IndexByte(const RCPtr<LComboBox>& box, int32_t bias = 0)
{
    return static_cast<uint8_t>((box ? box->GetSelectedIndex() : -1) + bias);
}

// Selects whatever index ComboIndexForByte gives for this byte and bias; a missing box is left
// alone.
void SelectByte(const RCPtr<LComboBox>& box, uint8_t byte, int32_t bias = 0)
{
    if (box) {
        box->SetSelectedIndex(ComboIndexForByte(*box, byte, bias));
    }
}

} // namespace

LArpeggiatorEditPanel::LArpeggiatorEditPanel(const RCPtr<LControl>& parent, const WideString& name,
                                             bool mostDerived)
    : LPanel(parent, name, mostDerived)
{}

// Releases the control references in the body, before the members and the LPanel base are
// destroyed.
LArpeggiatorEditPanel::~LArpeggiatorEditPanel()
{
    mEnabledButton = nullptr;
    mTempoUpDown = nullptr;
    mModeBox = nullptr;
    mTimeDivisionBox = nullptr;
    mClockBox = nullptr;
    mLatchBox = nullptr;
    mSwingBox = nullptr;
    mTapsBox = nullptr;
    mOctaveBox = nullptr;
}

RCPtr<LControl>
LArpeggiatorEditPanel::CreateControl(const RCPtr<LControl>& parent,
                                     const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LArpeggiatorEditPanel>(parent, descriptor);
}

// Looks the child up by its wide name; the narrow name only feeds the error text. The same child
// can be subscribed more than once with different notifications, as the on/off button is.
template <class T>
RCPtr<T> LArpeggiatorEditPanel::Subscribe(
    const char16_t* name, const char* nameText, const char16_t* notification,
    int32_t (LArpeggiatorEditPanel::*function)(const ConstRCPtr<LNotificationDistributor>&,
                                               const ConstRCPtr<LNotification>&))
{
    const RCPtr<T> child(FindChildControl(name));
    if (!child) {
        throw Exception<std::runtime_error>(
            FormatMissingChild(nameText, kInitialize, kSourcePath, __LINE__));
    }
    // A negative registration result is thrown as FailedResultException carrying that result.
    const int32_t registered =
        mHandler->RegisterHandler(function, RCPtr<LNotificationDistributor>(child), notification);
    if (registered < 0) {
        throw Exception<FailedResultException>(
            FormatFailedResult(registered, kInitialize, kSourcePath, __LINE__));
    }
    return child;
}

int32_t LArpeggiatorEditPanel::Initialize()
{
    // A failing base result returns before the handler exists, which leaves every control pointer
    // null.
    const int32_t result = LPanel::Initialize();
    if (result < 0) {
        return result;
    }
    // The handler has to exist before any Subscribe call, since each one registers through it.
    mHandler.Create();
    const auto send = &LArpeggiatorEditPanel::SendValue;
    const char16_t* selection = kNidSelectionChange;
    mTimeDivisionBox = Subscribe<LComboBox>(u"noteRepeatTimeDivisionComboBox",
                                            "noteRepeatTimeDivisionComboBox", selection, send);
    mClockBox = Subscribe<LComboBox>(u"noteRepeatClockComboBox", "noteRepeatClockComboBox",
                                     selection, send);
    mSwingBox = Subscribe<LComboBox>(u"swingTypeComboBox", "swingTypeComboBox", selection, send);
    mTapsBox = Subscribe<LComboBox>(u"tapTempComoBox", "tapTempComoBox", selection, send);
    mTempoUpDown = Subscribe<LNumericUpDown>(u"tempoNumericUpDown", "tempoNumericUpDown",
                                             kNidValueChange, send);
    // The up-down's range comes from the layout's tempo min and max, and SetParamValueLocal's
    // normalizing uses the same range.
    mTempoUpDown->SetValueRange(Layout::kTempo.min, Layout::kTempo.max, 0);
    if (const RCPtr<LTextBox>& box = mTempoUpDown->GetTextBox()) {
        box->SetMaxLength(kTempoTextLength);
    }
    // The on/off button gets two handlers: a value change sends the blob, and a left click toggles
    // it through OnEnableButtonClick. The pointer returned by the second subscription is not kept.
    mEnabledButton =
        Subscribe<LButton>(u"arpEnabledButton", "arpEnabledButton", kNidValueChange, send);
    Subscribe<LButton>(u"arpEnabledButton", "arpEnabledButton", kNidLeftClick,
                       &LArpeggiatorEditPanel::OnEnableButtonClick);
    mLatchBox = Subscribe<LComboBox>(u"arpLatchComboBox", "arpLatchComboBox", selection, send);
    mOctaveBox = Subscribe<LComboBox>(u"arpOctaveComboBox", "arpOctaveComboBox", selection, send);
    mModeBox = Subscribe<LComboBox>(u"arpModeComboBox", "arpModeComboBox", selection, send);
    // Returns the base result, not a fixed success code.
    return result;
}

// Starts from an all-zero blob, so a byte not written below stays 0. The button byte is the
// truncated normalized value, so only a full 1.0 reads as on; for example 0.99 gives 0.
Variant LArpeggiatorEditPanel::BuildValue() const
{
    uint8_t bytes[kValueSize] = {};
    bytes[kOn] =
        mEnabledButton ? static_cast<uint8_t>(std::trunc(mEnabledButton->GetNormalizedValue())) : 0;
    bytes[kMode] = IndexByte(mModeBox);
    bytes[kTimeDivision] = IndexByte(mTimeDivisionBox);
    bytes[kClock] = IndexByte(mClockBox);
    bytes[kLatch] = IndexByte(mLatchBox);
    bytes[kSwing] = IndexByte(mSwingBox);
    bytes[kTaps] = IndexByte(mTapsBox, Layout::kTempoTaps.bias);
    // The tempo is truncated toward zero and stored as the quotient and remainder of kHalfRange; a
    // missing up-down sends tempo 0.
    const int16_t tempo = mTempoUpDown ? static_cast<int16_t>(std::trunc(mTempoUpDown->GetValue()))
                                       : static_cast<int16_t>(0);
    bytes[kTempoHigh] = static_cast<uint8_t>(tempo / kHalfRange);
    bytes[kTempoLow] = static_cast<uint8_t>(tempo % kHalfRange);
    bytes[kOctaves] = IndexByte(mOctaveBox);
    Variant blob;
    blob.SetBlob(bytes, kValueSize);
    return blob;
}

// Rejects, without touching any control, a blob that is null, is not exactly kValueSize bytes, or
// arrives before Initialize has found the button.
int32_t LArpeggiatorEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                  const Variant& value, bool /*fromDevice*/)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetConstData(size);
    if (data == nullptr || size != kValueSize || !mEnabledButton) {
        return E_FAIL;
    }
    uint8_t bytes[kValueSize];
    // This local copy of the incoming bytes is compared with the rebuilt value further down.
    std::memcpy(bytes, data, kValueSize);
    // The on byte is a count from 0: any value but 0, 80 to FF included, switches it on.
    mEnabledButton->SetNormalizedValue(std::clamp(static_cast<double>(bytes[kOn]), 0.0, 1.0));
    SelectByte(mModeBox, bytes[kMode]);
    SelectByte(mTimeDivisionBox, bytes[kTimeDivision]);
    SelectByte(mClockBox, bytes[kClock]);
    SelectByte(mLatchBox, bytes[kLatch]);
    SelectByte(mSwingBox, bytes[kSwing]);
    SelectByte(mTapsBox, bytes[kTaps], Layout::kTempoTaps.bias);
    // Each tempo byte is read as signed, undoing BuildValue's split for in-range tempos: bytes 2
    // and 5 give 2 * kHalfRange + 5.
    const int32_t tempo =
        static_cast<int8_t>(bytes[kTempoHigh]) * kHalfRange + static_cast<int8_t>(bytes[kTempoLow]);
    // The tempo is applied through its normalized form, converted by the up-down using the range
    // set in Initialize.
    mTempoUpDown->SetNormalizedValue(mTempoUpDown->ValueToNormalized(tempo));
    SelectByte(mOctaveBox, bytes[kOctaves]);

    // What the controls could not show as it came is corrected on the keyboard's side too, unless
    // a box has no items to choose from.
    const Variant shown = BuildValue();
    uint32_t shownSize = 0;
    const uint8_t* shownBytes = shown.GetConstData(shownSize);
    // Only the seven boxes are checked here; the button and the up-down always yield a byte.
    const RCPtr<LComboBox>* boxes[] = {&mModeBox,  &mTimeDivisionBox, &mClockBox, &mLatchBox,
                                       &mSwingBox, &mTapsBox,         &mOctaveBox};
    const bool everyBoxChose = std::all_of(std::begin(boxes), std::end(boxes), [](const auto* box) {
        return *box && (*box)->GetSelectedIndex() >= 0;
    });
    // Writing back only on a difference keeps a value the controls show exactly from going back to
    // the engine. The descriptor is rebuilt from just the id and sub-part.
    if (everyBoxChose && std::memcmp(shownBytes, bytes, kValueSize) != 0) {
        if (const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine()) {
            engine->SetParamValue(ParamDescriptor(descriptor.id, descriptor.subPart), shown);
        }
    }
    return S_OK;
}

// Ignores which control changed: every change sends the whole blob under the panel's first
// parameter ID. Without a root control nothing is sent, and it always returns 1.
int32_t LArpeggiatorEditPanel::SendValue(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                         const ConstRCPtr<LNotification>& /*notification*/)
{
    if (const RCPtr<LMainControl> root(GetRootControl()); root) {
        root->OnParamValueChanged(ParamDescriptor(GetFirstParamID()), BuildValue());
    }
    return 1;
}

int32_t
LArpeggiatorEditPanel::OnEnableButtonClick(const ConstRCPtr<LNotificationDistributor>& sender,
                                           const ConstRCPtr<LNotification>& /*notification*/)
{
    // Only a click from this panel's own button toggles it: 0 becomes 1, and any other value
    // becomes 0.
    if (mEnabledButton &&
        sender.Get() == static_cast<LNotificationDistributor*>(mEnabledButton.Get())) {
        mEnabledButton->SetNormalizedValue(mEnabledButton->GetNormalizedValue() == 0.0 ? 1.0 : 0.0);
    }
    return 1;
}
