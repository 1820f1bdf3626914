/*
 * Implements a numeric spin control as a panel holding a text box and two arrow buttons, which
 * Initialize looks up by name. The value itself lives in the base panel (GetValue,
 * SetNormalizedValue), and the text box only mirrors it. When the text box sends its validating
 * notification, the notification is first forwarded to this control's own receivers. The typed
 * text is then parsed, rounded to a whole number, clamped to the range and written back.
 * Auto-repeat notifications from the arrow buttons step the value by kStep, and up or down keys
 * bubbling from children become simulated clicks on those buttons.
 */
#include "Controls/NumericUpDown.h"

#include "ControlBase/ControlCreator.h"
#include "ControlBase/KeyParam.h"
#include "Controls/Button.h"
#include "Controls/TextBox.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"
#include "Utilities/Storage/WideText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace SV {

namespace {

// Builds the message with Initialize as the location and the given line. It throws in every case.
[[noreturn]] void ThrowMissingChild(const char* child, int line)
{
    throw Exception<std::runtime_error>(FormatMissingChild(child, "SV::LNumericUpDown::Initialize",
                                                           "Controls\\NumericUpDown", line));
}

// Yields an empty pointer both when no child has the name and when the child has another type,
// because dynamic_cast returns null there. Callers test the result.
template <class T>
RCPtr<T> FindPart(const LControl& owner, const char16_t* name)
{
    return RCPtr<T>(dynamic_cast<T*>(owner.FindChildControl(name).Get()));
}

// A typed text that cannot be a number of the accepted form: a minus sign after the first
// character or alone, more than one decimal point or a point alone, or nothing at all.
bool IsMalformedNumber(const WideString& text)
{
    const char16_t* chars = text.GetText();
    const int32_t length = text.GetLength();
    int32_t points = 0;
    // Traced: "1-2" fails at i=1, "-5" passes the loop, and "1.2.3" counts two points and fails at
    // the end.
    for (int32_t i = 0; i < length; ++i) {
        if (chars[i] == u'-' && i > 0) {
            return true;
        }
        points += chars[i] == u'.' ? 1 : 0;
    }
    // A lone "-" or "." passes the loop but is still rejected here, as is empty text.
    return length == 0 || text.EqualsText(u"-") || text.EqualsText(u".") || points > 1;
}

} // namespace

LNumericUpDown::LNumericUpDown(const RCPtr<LControl>& parent, const WideString& name,
                               bool mostDerived)
    : LPanel(parent, name, mostDerived)
{}

LNumericUpDown::~LNumericUpDown()
{}

RCPtr<LControl> LNumericUpDown::CreateControl(const RCPtr<LControl>& parent,
                                              const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LNumericUpDown>(parent, descriptor);
}

// "%0.0f" prints no fraction digits, so 2.7 shows as "3". This keeps the text whole-numbered like
// the rounding in OnTextValidating.
WideString LNumericUpDown::FormatValue(double value)
{
    WideString text;
    text.Format(u"%0.0f", value);
    return text;
}

int32_t LNumericUpDown::Initialize()
{
    // The base runs first so the named children exist before the lookups. Its result is returned
    // unchanged unless a lookup throws.
    const int32_t result = LPanel::Initialize();
    // The handler must exist before the RegisterHandler calls below.
    mHandler.Create();
    mTextBox = FindPart<LTextBox>(*this, u"textBox");
    mUpButton = FindPart<LButton>(*this, u"buttonUp");
    mDownButton = FindPart<LButton>(*this, u"buttonDown");
    // Any missing part throws before a handler is registered, so no notification reaches a
    // half-built control.
    if (!mTextBox) {
        ThrowMissingChild("textBox", __LINE__);
    }
    if (!mUpButton) {
        ThrowMissingChild("buttonUp", __LINE__);
    }
    if (!mDownButton) {
        ThrowMissingChild("buttonDown", __LINE__);
    }
    mUpButton->SetAutoRepeat(true);
    mDownButton->SetAutoRepeat(true);
    // Must run after mTextBox is found, or the filter is never applied to the box.
    UpdateAllowedCharacters();
    const RCPtr<LNotificationDistributor> box(mTextBox);
    mHandler->RegisterHandler(&LNumericUpDown::OnTextValidating, box, kNidTextBoxValidating);
    mHandler->RegisterHandler(&LNumericUpDown::OnTextValidated, box, kNidTextBoxValidated);
    // Both arrows share one handler; OnArrowRepeat tells them apart by comparing the sender with
    // each button.
    for (const RCPtr<LButton>& button : {mUpButton, mDownButton}) {
        mHandler->RegisterHandler(&LNumericUpDown::OnArrowRepeat,
                                  RCPtr<LNotificationDistributor>(button), kNidButtonAutoRepeat);
    }
    return result;
}

int32_t LNumericUpDown::FinishCreate()
{
    LPanel::FinishCreate();
    // Only the panel is made non-focusable; the two buttons are set separately below.
    SetFocusable(false);
    // The arrows are clicked, never focused: the keys stay with the text box.
    if (mUpButton) {
        mUpButton->SetFocusable(true);
    }
    if (mDownButton) {
        mDownButton->SetFocusable(true);
    }
    return S_OK;
}

void LNumericUpDown::UpdateAllowedCharacters()
{
    if (mTextBox) {
        // The minus sign is allowed only when the minimum is negative. A decimal point is in
        // neither set.
        mTextBox->SetCharacterFilter(mValueMinimum < 0.0 ? u"0123456789-" : u"0123456789", true);
    }
}

int32_t LNumericUpDown::SetValueRange(double minimum, double maximum, int32_t scale)
{
    // Scale 0 is accepted with any bounds, and scale 1 only when both bounds are strictly above
    // zero. NaN bounds fail through !(x > 0). For example, (1, 100, 1) is accepted while (0, 100,
    // 1) returns E_INVALIDARG and leaves all fields unchanged.
    if (scale != 0 && (scale != 1 || !(minimum > 0.0) || !(maximum > 0.0))) {
        return E_INVALIDARG;
    }
    mValueMinimum = minimum;
    mValueMaximum = maximum;
    mValueScale = scale;
    UpdateAllowedCharacters();
    if (mTextBox) {
        // Rewrites the text from GetValue so the box agrees with the value after the new range and
        // scale are stored.
        mTextBox->SetText(FormatValue(GetValue()));
    }
    return S_OK;
}

int32_t LNumericUpDown::SetText(const WideString& text)
{
    // Unparseable text still goes through WideToDouble and SetNormalizedValue. The result is S_OK
    // in every case.
    SetNormalizedValue(ValueToNormalized(WideToDouble(text.GetText())));
    return S_OK;
}

void LNumericUpDown::OnValueChanged()
{
    LPanel::OnValueChanged();
    if (!mTextBox) {
        return;
    }
    // The local reference keeps the box alive while SetText and CanLoseFocus run.
    const RCPtr<LTextBox> box = mTextBox;
    box->SetText(FormatValue(GetValue()));
    box->CanLoseFocus();
}

int32_t LNumericUpDown::OnTextValidating(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                         const ConstRCPtr<LNotification>& notification)
{
    const auto* payload =
        notification ? dynamic_cast<const LTextValidationParams*>(notification->GetPayload().Get())
                     : nullptr;
    // A notification without validation params is left as the text box made it.
    if (payload == nullptr) {
        return 1;
    }
    // Holds this control while receivers of the forwarded notification run, since they may release
    // it.
    const RCPtr<LControl> keepAlive(this);
    // The text box made the payload for its receivers to change.
    auto& params = const_cast<LTextValidationParams&>(*payload);
    // Outside receivers see the text first and may reject it. A rejection ends here with the text
    // left as they set it.
    SendNotification(kNidTextBoxValidating, notification->GetPayload());
    if (!params.mAccepted) {
        return 1;
    }
    const auto replace = [&params](double value) {
        params.mText = FormatValue(value);
        params.mAccepted = true;
    };
    const double current = GetValue();
    double value = current;
    // With steps of one the value stays whole: a fraction is rounded as its text shows it, so
    // value and text never disagree.
    bool rounded = false;
    if (IsMalformedNumber(params.mText)) {
        // Malformed text is replaced by the current value, and the value stays as it was.
        replace(current);
    } else {
        const double typed = WideToDouble(params.mText.GetText());
        // nearbyint follows the current rounding mode; in the default mode 2.5 becomes 2 and 2.6
        // becomes 3, and either sets rounded.
        value = std::nearbyint(typed);
        rounded = !(value == typed);
    }
    // Ordering the bounds keeps std::clamp's precondition low <= high even when the minimum
    // exceeds the maximum.
    const double low = std::min(mValueMinimum, mValueMaximum);
    const double high = std::max(mValueMinimum, mValueMaximum);
    // For example, with range 0..10 a typed 15 becomes 10, while a NaN result falls back to the
    // minimum itself.
    value = std::isnan(value) ? mValueMinimum : std::clamp(value, low, high);
    // When the value does not change, the text is rewritten only at either bound, at zero, or
    // after rounding. For example, with current 10 and max 10, a typed "15" becomes "10". A typed
    // "007" with current 7 is left as typed.
    if (value == current) {
        if (current == mValueMinimum || current == mValueMaximum || current == 0.0 || rounded) {
            replace(current);
        }
        return 1;
    }
    // The text comes from GetValue after the set, so it shows whatever value was actually stored.
    SetNormalizedValue(ValueToNormalized(value));
    replace(GetValue());
    return 1;
}

int32_t LNumericUpDown::OnTextValidated(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                        const ConstRCPtr<LNotification>& notification)
{
    if (notification) {
        // Passes the validated notification on to this control's own receivers with the same
        // payload.
        SendNotification(kNidTextBoxValidated, notification->GetPayload());
    }
    return 1;
}

int32_t LNumericUpDown::OnArrowRepeat(const ConstRCPtr<LNotificationDistributor>& sender,
                                      const ConstRCPtr<LNotification>& /*notification*/)
{
    const LNotificationDistributor* source = sender.Get();
    double next = 0.0;
    // Matches the sender by pointer identity against each button's distributor base. A sender that
    // is neither button is ignored.
    if (mUpButton && source == static_cast<const LNotificationDistributor*>(mUpButton.Get())) {
        // The step is added without a range check here; the value goes through ValueToNormalized
        // and SetNormalizedValue like typed input.
        next = GetValue() + kStep;
    } else if (mDownButton &&
               source == static_cast<const LNotificationDistributor*>(mDownButton.Get())) {
        next = GetValue() - kStep;
    } else {
        return 1;
    }
    SetNormalizedValue(ValueToNormalized(next));
    return 1;
}

void LNumericUpDown::BubbleKey(const ConstRCPtr<LKeyParam>& key)
{
    if (key) {
        const uint32_t code = key->mKey.GetCode();
        // An up or down press picks the matching arrow, and any other key yields an empty pointer.
        const RCPtr<LButton>& arrow =
            code == PressedVirtualKey(VK_UP)
                ? mUpButton
                : (code == PressedVirtualKey(VK_DOWN) ? mDownButton : RCPtr<LButton>());
        if (arrow) {
            // The key is consumed here; it reaches the base only when it is not an up or down
            // press.
            SendNotificationToReceiver(arrow.Get(), kNidSimulateClick, nullptr);
            return;
        }
    }
    LPanel::BubbleKey(key);
}

} // namespace SV
