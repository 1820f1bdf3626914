// The condition mask with its notifications, the value and its range, idle requests and the
// motion timers of LControl.
#include "ControlBase/Control.h"
#include "Notification/NotificationNames.h"

#include "ControlBase/ControlApplication.h"
#include "Notification/Notification.h"
#include "ResultCodes.h"
#include "Windows/RootWindow.h"

#include <algorithm>
#include <cmath>

namespace SV {

namespace {

// The notification of each group of bits, in the order they are sent.
struct ConditionGroup
{
    // A change in any one of these bits sends the group's notification, and it is sent only once
    // even when several of its bits change together.
    uint32_t bits;
    const char16_t* name;
};

// The order of the entries is the order in which UpdateConditions sends the notifications. The
// drag groups also include the pressed bits, so pressing a button without dragging still sends the
// drag notification.
constexpr ConditionGroup kConditionGroups[] = {
    {kConditionHasFocus, kNidHasFocusConditionChange},
    {kConditionContainsFocus, kNidContainsFocusConditionChange},
    {kConditionHover, kNidHoverConditionChange},
    {kConditionCapture, kNidCaptureConditionChange},
    {kConditionLeftPressed | kConditionLeftDragging, kNidLeftDragConditionChange},
    {kConditionMiddlePressed | kConditionMiddleDragging, kNidMiddleDragConditionChange},
    {kConditionRightPressed | kConditionRightDragging, kNidRightDragConditionChange},
    {kConditionEnabled, kNidEnabledConditionChange},
    {kConditionVisible, kNidVisibilityConditionChange},
};

} // namespace

// A control without a layout counts as enabled. With inherited set, the walk also checks each
// ancestor, and the first ancestor that is disabled makes the result false.
bool LControl::IsEnabled(bool inherited) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get()) {
        if (control->mLayout && !control->mLayout->enabled) {
            return false;
        }
        if (!inherited) {
            break;
        }
    }
    return true;
}

// Unlike IsEnabled, a missing layout counts as hidden here. A width or height of zero, a negative
// one or NaN also counts as hidden, because the negated comparison rejects all three.
bool LControl::IsVisible(bool inherited) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get()) {
        if (!control->mLayout || !control->mLayout->visible || !(control->mRect.width > 0.0) ||
            !(control->mRect.height > 0.0)) {
            return false;
        }
        if (!inherited) {
            break;
        }
    }
    return true;
}

// Flag i of the array sets bit i of the mask. For example, mPressed[0] is at index 4 and sets 16.
// The enabled, visible and hover bits are then added from state that depends on the parent chain.
uint32_t LControl::ComputeConditions() const
{
    uint32_t mask = 0;
    const bool flags[] = {mHasFocus,   mContainsFocus, mPointerOver, mCapture,     mPressed[0],
                          mPressed[1], mPressed[2],    mDragging[0], mDragging[1], mDragging[2]};
    for (uint32_t bit = 0; bit < 10; ++bit) {
        if (flags[bit]) {
            mask |= 1u << bit;
        }
    }
    const bool ownEnabled = !mLayout || mLayout->enabled;
    if (ownEnabled && (!mParent || mParent->IsEnabled(true))) {
        mask |= kConditionEnabled;
    }
    if (IsVisible(true)) {
        mask |= kConditionVisible;
    }
    // A hover highlight that is set from code shows as hover even when the pointer is elsewhere.
    if (mPointerOver || mHoverHighlight) {
        mask |= kConditionHover;
    }
    return mask;
}

void LControl::UpdateConditions()
{
    const uint32_t mask = ComputeConditions();
    // An unchanged mask returns here, so calling this repeatedly sends no duplicate notifications.
    if (mask == mConditionsParam->mNewMask) {
        return;
    }
    mConditionsParam->mOldMask = mConditionsParam->mNewMask;
    mConditionsParam->mNewMask = mask;
    mConditionsParam->mPoint = mDragStartPoint;
    // The changed bits come from XOR. For example, an old mask of 0b0100 and a new mask of 0b0110
    // give 0b0010, which holds only the bit that flipped.
    const uint32_t changed = mConditionsParam->mOldMask ^ mask;
    // The payload is shared by every receiver of this change; keep it for the whole walk even
    // when a receiver changes the conditions again.
    const RCPtr<LConditionsParam> payload = mConditionsParam;
    // Holds a reference to this control, so a receiver that releases it cannot destroy it during
    // the notifications below.
    const RCPtr<LControl> keepAlive(this);

    FollowPointerWithCursor(changed, mask);
    const bool leftDragChanged = (changed & kConditionLeftDragging) != 0;
    // The drag ends before any receiver hears about it, so receivers see the drag already
    // finished.
    if (leftDragChanged && (mask & kConditionLeftDragging) == 0 && mDragMode != 0) {
        EndDrag();
    }
    OnConditionsChanged(payload);
    SendNotification(kNidConditionChange, payload);
    for (const ConditionGroup& group : kConditionGroups) {
        if ((changed & group.bits) != 0) {
            SendNotification(group.name, payload);
        }
    }
    // After the notifications: a control may choose its drag mode when the drag begins.
    if (leftDragChanged && (mask & kConditionLeftDragging) != 0 && mDragMode != 0) {
        BeginDrag();
    }
    // A control hidden under the pointer, or a capture that ended with the pointer elsewhere:
    // the control under the pointer gets its enter now, not at the next move.
    const bool hiddenUnderPointer = mPointerOver && (changed & kConditionVisible) != 0 &&
                                    (mask & kConditionVisible) == 0 && !mCapture;
    const bool captureEndedElsewhere =
        (changed & kConditionCapture) != 0 && (mask & kConditionCapture) == 0 && !mPointerOver;
    if (hiddenUnderPointer || captureEndedElsewhere) {
        // The hit test is only there for its side effect of updating pointer-over state. The local
        // point it returns is not used.
        if (const RCPtr<LRootWindow> window = GetRootWindowRef()) {
            PointT<int32_t> local;
            window->HitTest(window->GetCursorPosition(), true, local);
        }
    }
    // Only the enabled and visible bits depend on ancestors, so other changes leave the children's
    // masks as they were.
    if ((changed & (kConditionEnabled | kConditionVisible)) != 0) {
        // The loop walks backwards and checks the index again because a child's update may remove
        // children from the list.
        for (int32_t i = mChildren.GetCount() - 1; i >= 0; --i) {
            if (i < mChildren.GetCount()) {
                RCPtr<LControl> child = mChildren.GetAt(i, kStoredOrder);
                child->UpdateConditions();
            }
        }
    }
}

void LControl::FollowPointerWithCursor(uint32_t changed, uint32_t mask)
{
    if (mCursor == nullptr) {
        return;
    }
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window) {
        return;
    }
    const bool pointerOver = (mask & kConditionPointerOver) != 0;
    const bool capture = (mask & kConditionCapture) != 0;
    if ((changed & kConditionPointerOver) != 0 && pointerOver && !capture) {
        // Keeps the cursor returned by SetCursor, so it can be put back when the pointer leaves or
        // the capture ends.
        mRestoreCursor = window->SetCursor(mCursor);
    } else if (((changed & kConditionPointerOver) != 0 && !pointerOver && !capture) ||
               ((changed & kConditionCapture) != 0 && !capture && !pointerOver)) {
        // The cursor stays while the control holds the capture, and goes when the capture ends
        // with the pointer elsewhere.
        window->SetCursor(mRestoreCursor);
    }
}

void LControl::OnConditionsChanged(const RCPtr<LConditionsParam>& /*conditions*/)
{}

void LControl::SetHoverHighlight(bool highlight)
{
    if (mHoverHighlight != highlight) {
        mHoverHighlight = highlight;
        UpdateConditions();
    }
}

void LControl::SetEnabled(bool enabled)
{
    // A control without a layout cannot change its enabled state, and setting the state it already
    // has does nothing.
    if (!mLayout || mLayout->enabled == enabled) {
        return;
    }
    mLayout->enabled = enabled;
    if (enabled) {
        TakeFocusFromParent();
    } else {
        PassFocusToParent();
    }
    UpdateConditions();
    InvalidateSelf();
    InvalidateChildren();
}

// Returns the visibility that takes ancestors and size into account. It can therefore be false
// right after a call that shows the control, if an ancestor is hidden or the control has no area.
bool LControl::SetVisible(bool visible)
{
    if (mLayout && mLayout->visible != visible) {
        // Hiding invalidates while the area still counts as shown, so it is drawn again.
        if (!visible) {
            InvalidateSelf();
            InvalidateChildren();
        }
        mLayout->visible = visible;
        if (visible) {
            TakeFocusFromParent();
            InvalidateSelf();
            InvalidateChildren();
        } else {
            PassFocusToParent();
        }
        UpdateConditions();
    }
    return IsVisible(true);
}

// Values --------------------------------------------------------------------------------------

int32_t LControl::SetValueRange(double minimum, double maximum, int32_t scale)
{
    // Scale 0 is linear. Scale 1 is logarithmic and needs both bounds above zero, since a log of
    // zero or a negative ratio has no value. Any other scale is rejected, and on error the range
    // is left as it was. The stored normalized value is never rescaled.
    if (scale != 0 && (scale != 1 || !(minimum > 0.0) || !(maximum > 0.0))) {
        return E_INVALIDARG;
    }
    mValueMinimum = minimum;
    mValueMaximum = maximum;
    mValueScale = scale;
    return S_OK;
}

double LControl::NormalizedToValue(double normalized) const
{
    if (mValueScale == 1) {
        // For example, a minimum of 10 and a maximum of 1000 with a normalized value of 0.5 give
        // 10 × 100^0.5 = 100. The linear branch with a range of 0 to 200 would turn 0.25 into 50.
        return mValueMinimum * std::pow(mValueMaximum / mValueMinimum, normalized);
    }
    return (mValueMaximum - mValueMinimum) * normalized + mValueMinimum;
}

double LControl::ValueToNormalized(double value) const
{
    const double low = std::min(mValueMinimum, mValueMaximum);
    const double high = std::max(mValueMinimum, mValueMaximum);
    // The clamp uses the smaller and larger bound, so a reversed range such as a minimum of 5 and
    // a maximum of 1 still works.
    value = std::clamp(value, low, high);
    // An empty range would divide by zero below, so it maps to 0.
    if (mValueMinimum == mValueMaximum) {
        return 0.0;
    }
    if (mValueScale == 1) {
        // This is the inverse of NormalizedToValue. With a range of 10 to 1000, a value of 100
        // gives log(10) / log(100) = 0.5.
        return std::log(value / mValueMinimum) / std::log(mValueMaximum / mValueMinimum);
    }
    return (value - mValueMinimum) / (mValueMaximum - mValueMinimum);
}

double LControl::SetNormalizedValue(double value)
{
    value = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    // NaN passes through the clamp unchanged, because every comparison with it is false. It is
    // caught here, and the stored value is returned instead.
    if (value == mNormalizedValue || std::isnan(value)) {
        return mNormalizedValue;
    }
    mNormalizedValue = value;
    OnValueChanged();
    SendNotification(kNidValueChange,
                     CreateValueParam(mNormalizedValue, NormalizedToValue(mNormalizedValue)));
    return mNormalizedValue;
}

void LControl::OnValueChanged()
{}

// Idle time and timers ------------------------------------------------------------------------

int32_t LControl::RegisterIdle()
{
    // Without a root window, nothing is registered yet. OnRootAttached registers later if requests
    // are still pending.
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window) {
        return S_OK;
    }
    if (!mNotificationHandler) {
        return E_FAIL;
    }
    return mNotificationHandler->RegisterHandler(&LControl::IdleStep,
                                                 RCPtr<LNotificationDistributor>(window), kNidIdle);
}

int32_t LControl::RequestIdle()
{
    // Only the first request registers the handler. Later requests just raise the count.
    if (mIdleRequests++ != 0) {
        return S_OK;
    }
    const int32_t result = RegisterIdle();
    if (result < 0) {
        // A failed registration resets the count, so the next request tries to register again.
        mIdleRequests = 0;
    }
    return result;
}

// The caller's flag limits each caller to one outstanding request, however often it asks.
void LControl::HoldIdle(bool& held, bool wanted)
{
    if (wanted && !held) {
        held = true;
        RequestIdle();
    } else if (!wanted && held) {
        held = false;
        ReleaseIdle();
    }
}

int32_t LControl::ReleaseIdle()
{
    // An unbalanced release leaves the count at 0: a negative count would make the next request
    // skip its registration and Detach's release loop never end.
    if (mIdleRequests <= 0) {
        return S_OK;
    }
    // The handler is unregistered only when the last request is released.
    if (--mIdleRequests != 0) {
        return S_OK;
    }
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window) {
        return S_OK;
    }
    RCPtr<LNotificationDistributor> distributor(window);
    if (!mNotificationHandler || !mNotificationHandler->UnregisterHandler(distributor, kNidIdle)) {
        return E_FAIL;
    }
    // The handler and the client are both unregistered from the same distributor, so neither keeps
    // receiving the idle notification.
    return LNotificationClient::Unregister(distributor, kNidIdle);
}

void LControl::OnRootAttached()
{
    // Registers the idle requests that were made while no root window existed. If that fails, the
    // count is reset as in RequestIdle.
    if (mIdleRequests > 0 && RegisterIdle() < 0) {
        mIdleRequests = 0;
    }
    for (int32_t i = mChildren.GetCount() - 1; i >= 0; --i) {
        if (i < mChildren.GetCount()) {
            RCPtr<LControl> child = mChildren.GetAt(i, kStoredOrder);
            child->OnRootAttached();
        }
    }
}

int32_t LControl::StartTimer(int32_t index, double rate, double upper, double lower,
                             const RCPtr<LControl>& target)
{
    // Only the lowest bit selects the slot, so there are two timers. For example, index 2 uses
    // slot 0 and index 3 uses slot 1.
    const int32_t i = index & 1;
    mMotionVelocity[i] = rate;
    mMotionMax[i] = upper;
    mMotionMin[i] = lower;
    mMotionTarget[i] = target;
    // Restarting a running timer updates its parameters but keeps its start time. It adds no
    // further idle request, so each active slot holds exactly one request.
    if (!mMotionActive[i]) {
        mMotionActive[i] = true;
        IControlApplication* application = GetControlApplication();
        // Without an application, the start time is 0.
        mMotionTime[i] = application != nullptr ? application->GetTime() : 0.0;
        RequestIdle();
    }
    return S_OK;
}

int32_t LControl::StopTimer(int32_t index)
{
    const int32_t i = index & 1;
    // The target is cleared even when the timer was not running. In that case S_FALSE reports that
    // there was nothing to stop.
    mMotionTarget[i] = nullptr;
    if (!mMotionActive[i]) {
        return S_FALSE;
    }
    mMotionActive[i] = false;
    mFling[i] = false;
    // Balances the single RequestIdle made when the timer started.
    ReleaseIdle();
    return S_OK;
}

void LControl::OnIdle()
{}

} // namespace SV
