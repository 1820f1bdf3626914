/*
 * Implements a push button that can also act as a check box or radio button. It picks its
 * displayed look from enabled, hover, capture, checked and focus state, and it can repeat a
 * notification while held. A simulated click, from the Enter key or a notification, shows the
 * pressed look at once and performs the click later from OnIdle once a fixed time has passed. Idle
 * calls are requested only while an auto-repeat press is held or a simulated click is pending, and
 * UpdateIdleRequest keeps this in step after each change of either. Checking writes the normalized
 * value 1 or 0.
 */
#include "Controls/Button.h"

#include "ControlBase/ControlApplication.h"
#include "ControlBase/ControlCreator.h"
#include "ControlBase/KeyParam.h"
#include "Notification/NotificationNames.h"
#include "ResultCodes.h"
#include "Utilities/Storage/StringTable.h"
#include "Windows/MouseParams.h"
#include "Windows/RootWindow.h"

namespace SV {

namespace {

double Now()
{
    IControlApplication* application = GetControlApplication();
    return application ? application->GetTime() : 0.0;
}

// A missing parameter reads as false; the value matches "true" in any letter case.
bool ReadFlag(const LStringTable& params, const char16_t* id)
{
    WideString text;
    if (!params.GetString(WideString(id), text)) {
        return false;
    }
    return text.ToLower() == WideString(u"true");
}

// True only for the change in which the bit turned on; Ended is the reverse.
bool Began(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mNewMask & bit) != 0 && (conditions.mOldMask & bit) == 0;
}

bool Ended(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mNewMask & bit) == 0 && (conditions.mOldMask & bit) != 0;
}

} // namespace

LButton::LButton(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LControl(parent, name, mostDerived)
{}

LButton::~LButton()
{}

RCPtr<LControl> LButton::CreateControl(const RCPtr<LControl>& parent,
                                       const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LButton>(parent, descriptor);
}

int32_t LButton::Initialize()
{
    const int32_t result = LControl::Initialize();
    if (result < 0) {
        return result;
    }
    mHandler.Create();
    if (mHandler->RegisterSelfHandler(&LButton::OnSimulateClick, kNidSimulateClick) < 0) {
        return result;
    }
    if (mControlDescriptor && mControlDescriptor->GetCreateParams()) {
        const LStringTable& params = *mControlDescriptor->GetCreateParams();
        mAutoValueSet = ReadFlag(params, u"AUTO_VALUE_SET");
        mRadio = ReadFlag(params, u"IS_RADIO");
    }
    UpdateStateLook();
    return result;
}

int32_t LButton::SetAutoValueSet(bool on)
{
    mAutoValueSet = on;
    return S_OK;
}

int32_t LButton::SetRadio(bool on)
{
    mRadio = on;
    return S_OK;
}

bool LButton::SetChecked(bool checked)
{
    SetNormalizedValue(checked ? 1.0 : 0.0);
    // Returns the checked state as read back after the value was set.
    return IsChecked();
}

int32_t LButton::ComputeStateLook() const
{
    if (mPassThrough || mSimulatedClickPending) {
        // -1 tells UpdateStateLook to leave the shown look alone, so a pending simulated click
        // keeps its pressed look until OnIdle ends it.
        return -1;
    }
    if (!IsEnabled(true)) {
        return IsChecked() ? kLookCheckedDisabled : kLookDisabled;
    }
    int32_t look = kLookNormal;
    // While captured and dragging, the pointer leaving the button drops the look to hover unless
    // mKeepPressed holds it pressed.
    if (HasCapture() && IsDragging(0)) {
        look = (IsPointerOver() || mKeepPressed) ? kLookPressed : kLookHover;
    } else if ((IsPointerOver() || mHoverHighlight) && !HasCapture()) {
        look = kLookHover;
    }
    if (IsChecked()) {
        // Offsets stack: a checked, focused, hovered button shows kLookHover + kLookCheckedOffset
        // + kLookFocusedOffset.
        look += kLookCheckedOffset;
    }
    if (HasFocus()) {
        look += kLookFocusedOffset;
    }
    return look;
}

int32_t LButton::UpdateStateLook()
{
    const int32_t look = ComputeStateLook();
    if (look >= 0) {
        ShowLook(look);
    }
    return S_OK;
}

void LButton::OnValueChanged()
{
    // A radio button that becomes checked unchecks every other radio button among its parent's
    // children.
    if (mRadio && IsChecked() && mParent) {
        ChildControlList& siblings = mParent->GetChildren();
        for (int32_t index = siblings.GetCount() - 1; index >= 0; --index) {
            LControl* sibling = siblings.GetAt(index, kStoredOrder).Get();
            auto* button = dynamic_cast<LButton*>(sibling);
            if (button != nullptr && button != this && button->mRadio) {
                button->SetNormalizedValue(0.0);
            }
        }
    }
    UpdateStateLook();
}

void LButton::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LControl::OnConditionsChanged(conditions);
    if (mAutoRepeat && conditions) {
        if (Began(*conditions, kConditionHover)) {
            // Time spent with the pointer outside does not count.
            mLastTick = Now();
        } else if (Began(*conditions, kConditionLeftPressed) && IsEnabled(true) && !mHeld) {
            mHeld = true;
            UpdateIdleRequest();
            mLastTick = Now();
            // One notification goes out at once on press; the first repeat then waits kFirstDelay,
            // and OnIdle spaces later ones by kRepeatInterval.
            mRemaining = kFirstDelay;
            SendNotification(kNidButtonAutoRepeat);
        } else if (Ended(*conditions, kConditionCapture) && mHeld) {
            mHeld = false;
            UpdateIdleRequest();
        }
    }
    UpdateStateLook();
}

void LButton::SetEnabled(bool enabled)
{
    LControl::SetEnabled(enabled);
    UpdateStateLook();
}

void LButton::BeforeLeftClick(const ConstRCPtr<LMouseButtonParam>& /*event*/)
{
    if (!mAutoValueSet) {
        return;
    }
    // A check box toggles, while a radio button always becomes checked, so clicking a checked
    // radio button leaves it checked.
    SetNormalizedValue(!mRadio && IsChecked() ? 0.0 : 1.0);
}

bool LButton::ContainsPoint(const PointT<int32_t>& point) const
{
    // A pass-through button takes no hits at any point.
    return !mPassThrough && LControl::ContainsPoint(point);
}

int32_t LButton::HandleKey(const ConstRCPtr<LKeyParam>& key)
{
    // Only Enter is acted on here, by simulating a click.
    if (key && key->mKey.GetCode() == PressedVirtualKey(VK_RETURN)) {
        SimulateClick();
        return 0;
    }
    return 1;
}

void LButton::PerformClick()
{
    if (mAutoRepeat) {
        SendNotification(kNidButtonAutoRepeat);
    }
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    const int32_t buttons = window ? window->GetMouseButtons() : 0;
    // The synthesized click carries the root window's current mouse buttons, or none when there is
    // no root window.
    OnLeftClick(ConstRCPtr<LMouseButtonParam>(new LMouseButtonParam(1, 0, 0, 0, 0, buttons, 0)));
}

void LButton::SimulateClick()
{
    // Holds a reference so the button stays alive until the method returns, even if a handler of
    // the click drops the other references.
    RCPtr<LButton> keepAlive(this);
    // A second simulation during a pending one performs the first click at once, so no request is
    // lost, and then restarts the press.
    if (mSimulatedClickPending) {
        PerformClick();
    }
    mSimulatedClickPending = true;
    SetFocus(true);
    UpdateIdleRequest();
    mSimulatedPressStart = Now();
    ShowLook(IsChecked() ? kLookCheckedOffset + kLookPressed : kLookPressed);
    InvalidateSelf();
}

void LButton::OnIdle()
{
    RCPtr<LButton> keepAlive(this);
    const double now = Now();
    // Time counts down only while the pointer is over the button; OnConditionsChanged resets
    // mLastTick when hover begins again.
    if (mHeld && IsPointerOver() && IsEnabled(true)) {
        mRemaining -= now - mLastTick;
        mLastTick = now;
        if (mRemaining <= 0.0) {
            mRemaining = kRepeatInterval;
            SendNotification(kNidButtonAutoRepeat);
        }
    }
    if (mSimulatedClickPending && now - mSimulatedPressStart >= kSimulatedPressDuration) {
        // The pending flag is cleared before UpdateStateLook, which returns -1 while the flag is
        // set, and before PerformClick, so a click handler may start a new simulation.
        mSimulatedClickPending = false;
        mSimulatedPressStart = 0.0;
        UpdateIdleRequest();
        UpdateStateLook();
        PerformClick();
    }
}

void LButton::UpdateIdleRequest()
{
    // Idle calls stay requested as long as either a held auto-repeat or a pending simulated click
    // needs them.
    HoldIdle(mIdleHeld, mHeld || mSimulatedClickPending);
}

int32_t LButton::OnSimulateClick(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                 const ConstRCPtr<LNotification>& /*notification*/)
{
    if (IsEnabled(true)) {
        SimulateClick();
    }
    return 1;
}

WideString LButton::GetToolTipText() const
{
    // A truncated caption is shown in full as the tooltip.
    return IsTextTruncated() ? GetText() : LControl::GetToolTipText();
}

} // namespace SV
