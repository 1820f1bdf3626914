/*
 * Implements a slider panel whose thumb moves along a straight track between two child markers,
 * "thumbStart" and "thumbEnd", which are hidden after creation and serve only to measure the
 * track. Initialize builds the thumb from a copy of the start marker's descriptor. UpdateThumb
 * places it by interpolating between the markers' corners by the normalized value. Dragging runs
 * the other way: the pointer is projected onto the track and the distance from the start gives the
 * value, while outside value changes wait in mPendingValue. Presses page towards the pointer on
 * idle, and arrow keys and the wheel step the value by one unit of its range.
 */
#include "Controls/Slider.h"

#include "ControlBase/ControlApplication.h"
#include "ControlBase/ControlCreator.h"
#include "ControlBase/ControlFactory.h"
#include "ControlBase/KeyParam.h"
#include "Controls/ThumbDrag.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ObjectBase/Holder.h"
#include "ResultCodes.h"
#include "Windows/MouseParams.h"
#include "Windows/RootWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace SV {

namespace {

// Bound applied to cursor coordinates in PointerPosition.
constexpr double kCoordinateLimit = 4503599627370496.0; // 2^52

// Reports a required marker child as missing, naming the child, the function and the source line
// passed in.
[[noreturn]] void ThrowMissingChild(const char* child, int line)
{
    throw Exception<std::runtime_error>(
        FormatMissingChild(child, "SV::LSlider::Initialize", "Controls\\Slider", line));
}

// Returns the application time, or 0.0 without an application; the paging countdown uses
// differences of this value.
double Now()
{
    IControlApplication* application = GetControlApplication();
    return application ? application->GetTime() : 0.0;
}

// Rounds the top-left corner with RoundHalf, so marker and thumb corners compare in whole units.
PointT<double> RoundedTopLeft(const LControl& control)
{
    return {RoundHalf(control.GetRect().x), RoundHalf(control.GetRect().y)};
}

double Distance(const PointT<double>& a, const PointT<double>& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Wraps the capture state in a new holder to serve as the payload of a value-change-capture
// notification.
RCPtr<LHolder<bool>> CaptureFlag(bool captured)
{
    return RCPtr<LHolder<bool>>(new LHolder<bool>(captured));
}

} // namespace

LSlider::LSlider(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LPanel(parent, name, mostDerived)
{}

LSlider::~LSlider()
{}

RCPtr<LControl> LSlider::CreateControl(const RCPtr<LControl>& parent,
                                       const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LSlider>(parent, descriptor);
}

// Creation -------------------------------------------------------------------------------------

int32_t LSlider::Initialize()
{
    if (LPanel::Initialize() < 0) {
        return E_FAIL;
    }
    mHandler.Create();
    // Both markers are required: a missing one throws, so no slider is initialized without a
    // measurable track.
    mEndMarker = FindChildControl(u"thumbEnd");
    mStartMarker = FindChildControl(u"thumbStart");
    if (!mStartMarker) {
        ThrowMissingChild("thumbStart", __LINE__);
    }
    if (!mEndMarker) {
        ThrowMissingChild("thumbEnd", __LINE__);
    }
    IControlApplication* application = GetControlApplication();
    // Without a factory or a descriptor no thumb is created here; EndResize later takes a child
    // named thumb if one exists.
    const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : nullptr;
    const RCPtr<LControlDescriptor> descriptor = MakeThumbDescriptor();
    if (factory && descriptor) {
        mThumb = factory->CreateControl(RCPtr<LControl>(this), descriptor);
    }
    if (mThumb) {
        mThumb->SetVisible(true);
        ListenToThumb(*mHandler, mThumb, &LSlider::OnThumbMouseMove,
                      &LSlider::OnThumbDragCondition);
    }
    EndResize();
    // The default range is 0..127, so StepBy moves by one unit of that range.
    SetValueRange(0.0, 127.0, 0);
    // A press on the track is a drag at once: paging starts with the press.
    SetDragThreshold(0);
    return S_OK;
}

RCPtr<LControlDescriptor> LSlider::MakeThumbDescriptor() const
{
    // Returns nullptr when there is no start marker or it has no descriptor; callers then create
    // or attach no thumb.
    if (!mStartMarker || !mStartMarker->GetControlDescriptor()) {
        return nullptr;
    }
    const ConstRCPtr<LControlDescriptor>& marker = mStartMarker->GetControlDescriptor();
    // Works on a clone of the marker's layout, so the marker's own descriptor is left as it is.
    const RCPtr<LLayoutDescriptor> layout = marker->GetLayout()
                                                ? marker->GetLayout()->Clone()
                                                : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    // The thumb is placed by its absolute position alone and keeps the marker's laid-out size.
    const RectT<double>& markerRect = mStartMarker->GetRect();
    // On both axes the copy is undocked with anchor 0, positioned relative to the client with
    // absolute 0, and sized to the marker's laid-out width or height. SetThumbPosition later
    // writes only the absolute position.
    for (int32_t axis = 0; axis < 2; ++axis) {
        LLayoutDescriptor::Axis& placement = layout->axes[axis];
        placement.docked = false;
        placement.anchor = 0.0f;
        placement.position = LayoutSpec{kPositionToClient, WideString(), 0.0f, 0.0};
        placement.size = LayoutSpec{kSizeToSelf, WideString(), 0.0f,
                                    axis == 0 ? markerRect.width : markerRect.height};
    }
    layout->visible = true;
    IControlApplication* application = GetControlApplication();
    const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : nullptr;
    // The factory's clone is used when a factory exists; otherwise the descriptor is cloned
    // directly, renamed and given the new layout.
    if (factory) {
        return factory->CloneDescriptor(marker, layout, WideString(u"thumb"));
    }
    const RCPtr<LControlDescriptor> copy = marker->Clone();
    copy->SetName(u"thumb");
    copy->SetLayout(layout);
    return copy;
}

int32_t LSlider::AttachChild(const RCPtr<LControl>& child,
                             const ConstRCPtr<LControlDescriptor>& descriptor)
{
    // A child that comes with a descriptor, or a null child, takes the base path unchanged.
    if (descriptor || !child) {
        return LPanel::AttachChild(child, descriptor);
    }
    // A child without a descriptor is accepted only under the name thumb, and then gets the
    // descriptor built from the start marker.
    if (child->GetName() != WideString(u"thumb")) {
        return E_FAIL;
    }
    const RCPtr<LControlDescriptor> thumbDescriptor = MakeThumbDescriptor();
    if (!thumbDescriptor) {
        return E_FAIL;
    }
    const int32_t result = LPanel::AttachChild(child, thumbDescriptor);
    // The child is made visible whatever the base call returned.
    child->SetVisible(true);
    return result;
}

int32_t LSlider::FinishCreate()
{
    LPanel::FinishCreate();
    if (mStartMarker) {
        // The markers only define the track, so they are hidden after layout.
        mStartMarker->SetVisible(false);
        const RectT<double>& rect = mStartMarker->GetRect();
        // The hot spot defaults to the marker's middle, rounded: a 20 by 10 marker gives (10, 5).
        mHotSpot = {static_cast<int32_t>(RoundHalf(rect.width / 2)),
                    static_cast<int32_t>(RoundHalf(rect.height / 2))};
        // A marker anchored on an axis aims with its anchor point instead of its middle.
        if (const RCPtr<LLayoutDescriptor>& layout = mStartMarker->GetLayout()) {
            // A non-zero anchor replaces that axis: anchor 0.25 on a width of 20 gives 5.
            // PageTowards subtracts the hot spot from the pointer to get the thumb corner that
            // puts this spot under it.
            if (layout->axes[0].anchor != 0.0f) {
                mHotSpot.x = static_cast<int32_t>(RoundHalf(layout->axes[0].anchor * rect.width));
            }
            if (layout->axes[1].anchor != 0.0f) {
                mHotSpot.y = static_cast<int32_t>(RoundHalf(layout->axes[1].anchor * rect.height));
            }
        }
    }
    if (mEndMarker) {
        mEndMarker->SetVisible(false);
    }
    UpdateThumb();
    return S_OK;
}

int32_t LSlider::ReleaseHook()
{
    // The parts hold the slider as their parent.
    mThumb = nullptr;
    mStartMarker = nullptr;
    mEndMarker = nullptr;
    return LPanel::ReleaseHook();
}

void LSlider::EndResize()
{
    LPanel::EndResize();
    // A thumb attached through AttachChild, instead of created in Initialize, is picked up here by
    // name.
    if (!mThumb) {
        mThumb = FindChildControl(u"thumb");
    }
    UpdateThumb();
}

// Geometry -------------------------------------------------------------------------------------

PointT<double> LSlider::Start() const
{
    // The track ends are the markers' rounded corners, or the origin when a marker is missing.
    return mStartMarker ? RoundedTopLeft(*mStartMarker) : PointT<double>{};
}

PointT<double> LSlider::End() const
{
    return mEndMarker ? RoundedTopLeft(*mEndMarker) : PointT<double>{};
}

PointT<double> LSlider::ThumbPosition() const
{
    return mThumb ? RoundedTopLeft(*mThumb) : PointT<double>{};
}

// Measured on the unrounded corners, e.g. (0,0) to (30,40) gives 50; returns 0 without both
// markers.
double LSlider::GetTrackLength() const
{
    if (!mStartMarker || !mEndMarker) {
        return 0.0;
    }
    const RectT<double>& startRect = mStartMarker->GetRect();
    const RectT<double>& endRect = mEndMarker->GetRect();
    return std::hypot(endRect.x - startRect.x, endRect.y - startRect.y);
}

void LSlider::UpdateThumb()
{
    // Skipped while dragging, since the pointer then places the thumb, and whenever any of the
    // three parts is missing.
    if (mDragging || !mThumb || !mStartMarker || !mEndMarker) {
        return;
    }
    const double fraction = GetNormalizedValue();
    const PointT<double> trackStart = Start();
    const PointT<double> trackEnd = End();
    // Interpolates each axis by the value: start (10,20), end (110,20) and value 0.25 give
    // (35,20).
    const PointT<double> position{trackStart.x + RoundHalf((trackEnd.x - trackStart.x) * fraction),
                                  trackStart.y + RoundHalf((trackEnd.y - trackStart.y) * fraction)};
    const PointT<double> current = ThumbPosition();
    if (position.x != current.x || position.y != current.y) {
        SetThumbPosition(position);
    }
}

void LSlider::SetThumbPosition(const PointT<double>& position)
{
    if (!mThumb || !mThumb->GetLayout()) {
        return;
    }
    // Only the absolute positions change; the size specs are written back as read.
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec place;
        LayoutSpec size;
        mThumb->GetLayout()->GetAxisSpec(axis, place, size);
        place.absolute = axis == 0 ? position.x : position.y;
        mThumb->SetLayoutSpec(axis, place, size);
    }
}

PointT<double> LSlider::ProjectOntoTrack(const PointT<double>& point) const
{
    const PointT<double> trackStart = Start();
    const PointT<double> trackEnd = End();
    const PointT<double> thumb = ThumbPosition();
    PointT<double> result;
    // A vertical track keeps the thumb's x and takes the point's y; a horizontal one takes the
    // point's x and keeps the thumb's y.
    if (trackEnd.x == trackStart.x) {
        result = {thumb.x, point.y};
    } else if (trackEnd.y == trackStart.y) {
        result = {point.x, thumb.y};
    } else {
        // The foot of the perpendicular from the point onto the track's line, in single
        // precision as the track was always measured.
        const float slope =
            static_cast<float>((trackEnd.y - trackStart.y) / (trackEnd.x - trackStart.x));
        const float intercept =
            static_cast<float>(trackStart.y) - static_cast<float>(trackStart.x) * slope;
        const float px = static_cast<float>(point.x);
        const float py = static_cast<float>(point.y);
        // With start (0,0) and end (100,100) the slope is 1 and the intercept 0, so the point
        // (60,20) gives x = (20 + 60 - 0) / 2 = 40 and y = 40.
        const float x = ((py - px * (-1.0f / slope)) - intercept) / (slope + 1.0f / slope);
        const float y = x * slope + intercept;
        result = {std::round(static_cast<double>(x)), std::round(static_cast<double>(y))};
    }
    // Clamped into the box spanned by the two ends, so a point beyond either end stops at that
    // end's coordinates.
    result.x = std::clamp(result.x, std::min(trackStart.x, trackEnd.x),
                          std::max(trackStart.x, trackEnd.x));
    result.y = std::clamp(result.y, std::min(trackStart.y, trackEnd.y),
                          std::max(trackStart.y, trackEnd.y));
    return result;
}

// Value ----------------------------------------------------------------------------------------

double LSlider::SetNormalizedValue(double value)
{
    // During a drag the value is parked in mPendingValue and the current value is returned
    // unchanged.
    if (mDragging) {
        mPendingValue = value;
        return GetNormalizedValue();
    }
    const double result = LPanel::SetNormalizedValue(value);
    UpdateThumb();
    return result;
}

void LSlider::SetValueFromThumb()
{
    const double length = GetTrackLength();
    // Markers that coincide leave no track to measure a position along.
    if (length <= 0.0 || !mThumb) {
        return;
    }
    // The value is the straight distance from the start to the thumb over the track length: start
    // (0,0), thumb (30,40) and length 100 give 0.5.
    LPanel::SetNormalizedValue(Distance(Start(), ThumbPosition()) / length);
    UpdateThumb();
}

void LSlider::StepBy(double units)
{
    // Steps in the units of the value range, not normalized ones: it converts out of the
    // normalized value, adds the units, and converts the sum back.
    SetNormalizedValue(ValueToNormalized(NormalizedToValue(GetNormalizedValue()) + units));
}

// Thumb drag -----------------------------------------------------------------------------------

int32_t LSlider::OnThumbDragCondition(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                      const ConstRCPtr<LNotification>& notification)
{
    const auto* conditions = dynamic_cast<const LConditionsParam*>(
        notification ? notification->GetPayload().Get() : nullptr);
    if (conditions == nullptr || !mThumb) {
        return 1;
    }
    const bool before = (conditions->mOldMask & kConditionLeftDragging) != 0;
    const bool after = (conditions->mNewMask & kConditionLeftDragging) != 0;
    // Keeps the slider alive across the capture notifications it sends.
    const RCPtr<LSlider> keepAlive(this);
    if (after && !before) {
        mDragging = true;
        // The press point is in the slider's coordinates, as the thumb's position is.
        mGrabOffset = GrabOffset(conditions->mPoint, *mThumb);
        // Any value pending from before is dropped when the drag starts, and listeners are told
        // the value is being captured.
        mPendingValue = -1.0;
        SendNotification(kNidValueChangeCapture, CaptureFlag(true));
    } else if (before && !after) {
        mDragging = false;
        // A value parked during the drag is applied on release only when mApplyPendingOnRelease is
        // set and the value lies in 0..1. Either way it is cleared, and listeners are told capture
        // ended.
        if (mApplyPendingOnRelease && mPendingValue >= 0.0 && mPendingValue <= 1.0) {
            LPanel::SetNormalizedValue(mPendingValue);
            UpdateThumb();
        }
        mPendingValue = -1.0;
        SendNotification(kNidValueChangeCapture, CaptureFlag(false));
    }
    return 1;
}

int32_t LSlider::OnThumbMouseMove(const ConstRCPtr<LNotificationDistributor>& sender,
                                  const ConstRCPtr<LNotification>& notification)
{
    if (!mDragging) {
        return 1;
    }
    const LPointWithModifiersParam* event = ThumbPointerMove(sender, notification, mThumb);
    if (event == nullptr) {
        return 1;
    }
    const RectT<double>& rect = mThumb->GetRect();
    // The pointer arrives in the thumb's coordinates; adding the thumb's corner and subtracting
    // the grab offset gives the corner that keeps the grabbed spot under the pointer.
    const PointT<double> wanted{event->mX + rect.x - mGrabOffset.x,
                                event->mY + rect.y - mGrabOffset.y};
    const PointT<double> projected = ProjectOntoTrack(wanted);
    const PointT<double> current = ThumbPosition();
    // Only a real move rewrites the thumb and the value; the UpdateThumb at the end of
    // SetValueFromThumb returns at once while dragging.
    if (projected.x != current.x || projected.y != current.y) {
        SetThumbPosition(projected);
        SetValueFromThumb();
    }
    return 1;
}

// Paging ---------------------------------------------------------------------------------------

void LSlider::PageTowards(const PointT<double>& point)
{
    const double length = GetTrackLength();
    if (length <= 0.0 || !mThumb) {
        return;
    }
    const PointT<double> trackStart = Start();
    // The target is the thumb corner that would put the hot spot under the point.
    const PointT<double> target{point.x - mHotSpot.x, point.y - mHotSpot.y};
    const double thumbDistance = RoundHalf(Distance(trackStart, ThumbPosition()));
    const double targetDistance = RoundHalf(Distance(trackStart, target));
    const double targetFraction = Distance(trackStart, target) / length;
    const double value = GetNormalizedValue();
    // Moves at most one page towards the target and stops on it. With track 100, value 0.2 and
    // page 0.1, a target 55 from the start gives min(0.55, 0.3) = 0.3, and a target at 25 gives
    // 0.25. The distances are rounded only for the direction test.
    const double next = targetDistance >= thumbDistance
                            ? std::min(targetFraction, value + mPageStep)
                            : std::max(targetFraction, value - mPageStep);
    LPanel::SetNormalizedValue(next);
    UpdateThumb();
}

void LSlider::BeforeLeftClick(const ConstRCPtr<LMouseButtonParam>& event)
{
    LPanel::BeforeLeftClick(event);
    if (!event) {
        return;
    }
    // The click is in the slider's own coordinates; the markers lie in its client area.
    const RectT<double> client = GetLookRect(-1);
    // Pages once per click, in client coordinates with the scroll offset added back.
    PageTowards({event->mX - client.x + mScrollOffset.x, event->mY - client.y + mScrollOffset.y});
}

void LSlider::StartPaging()
{
    // Idle is requested for the repeats that OnIdle runs, the first after kFirstPageDelay.
    mPaging = true;
    RequestIdle();
    mLastPageTick = Now();
    mPageCountdown = kFirstPageDelay;
}

void LSlider::StopPaging()
{
    mPaging = false;
    ReleaseIdle();
}

bool LSlider::IsPointerOverForPaging() const
{
    // Either test is enough, so hovering without the pointer-over flag still lets paging go on.
    return IsPointerOver() || (ComputeConditions() & kConditionHover) != 0;
}

PointT<double> LSlider::PointerPosition() const
{
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window) {
        return {};
    }
    const PointT<int32_t> cursor = window->GetCursorPosition();
    // The root window's cursor is clamped, offset into the slider relative to the main control,
    // then moved into client coordinates as a click is. With no main control the unconverted point
    // is returned, and with no window the origin.
    PointT<double> point{std::clamp(double(cursor.x), -kCoordinateLimit, kCoordinateLimit),
                         std::clamp(double(cursor.y), -kCoordinateLimit, kCoordinateLimit)};
    const LControl* top = window->GetMainControl().Get();
    if (top == nullptr) {
        return point;
    }
    OffsetToControl(*top, point);
    const RectT<double> client = GetLookRect(-1);
    return {point.x - client.x + mScrollOffset.x, point.y - client.y + mScrollOffset.y};
}

void LSlider::OnIdle()
{
    LPanel::OnIdle();
    // Paging waits while the pointer is away or the slider is disabled. mLastPageTick is not
    // advanced then, so the paused time is subtracted on the next counted idle.
    if (!mPaging || !IsPointerOverForPaging() || !IsEnabled(true)) {
        return;
    }
    const RCPtr<LSlider> keepAlive(this);
    const double now = Now();
    // Once the countdown reaches zero it restarts from kPageInterval, and the thumb takes another
    // page towards wherever the pointer is now.
    mPageCountdown -= now - mLastPageTick;
    mLastPageTick = now;
    if (mPageCountdown <= 0.0) {
        mPageCountdown = kPageInterval;
        PageTowards(PointerPosition());
    }
}

void LSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LPanel::OnConditionsChanged(conditions);
    if (!conditions) {
        return;
    }
    const RCPtr<LSlider> keepAlive(this);
    const uint32_t before = conditions->mOldMask;
    const uint32_t after = conditions->mNewMask;
    const auto began = [&](uint32_t bits) { return (after & bits) != 0 && (before & bits) == 0; };
    const auto ended = [&](uint32_t bits) { return (after & bits) == 0 && (before & bits) != 0; };
    // The focus is within the slider when it holds it itself or one of its parts (the thumb)
    // does.
    constexpr uint32_t kFocusWithin = kConditionHasFocus | kConditionContainsFocus;

    // Only the first matching transition in this chain is handled per notification. The start of a
    // left drag begins paging only when enabled and not already paging, and its end stops paging.
    if (began(kConditionLeftDragging)) {
        if (IsEnabled(true) && !mPaging) {
            StartPaging();
        }
    } else if (ended(kConditionLeftDragging) && mPaging) {
        StopPaging();
    } else if (ended(kFocusWithin)) {
        // Losing focus while a key is held sends the key-up that the release would have sent, so
        // listeners see each key-down matched.
        if (mKeyHeld) {
            mKeyHeld = false;
            SendNotification(kNidValueChangeKeyUp);
        }
        ShowLook(IsEnabled(true) ? kLookNormal : kLookDisabled);
    } else if (began(kFocusWithin)) {
        ShowLook(kLookFocused);
    } else if (((before ^ after) & kConditionEnabled) != 0) {
        if ((after & kConditionEnabled) != 0) {
            ShowLook((after & kFocusWithin) != 0 ? kLookFocused : kLookNormal);
        } else {
            ShowLook(kLookDisabled);
        }
    }
}

// Keys and wheel -------------------------------------------------------------------------------

int32_t LSlider::UseKey(const ConstRCPtr<LKeyParam>& key)
{
    if (!key) {
        return 1;
    }
    const uint32_t code = key->mKey.GetCode();
    const uint32_t virtualKey = key->mKey.GetVirtualKey();
    // A release of an arrow key, meaning a code with neither the key-down nor the no-key bit, ends
    // the key hold and is consumed.
    if ((code & (KeyCode::kKeyDown | KeyCode::kNoKey)) == 0 && IsArrowKey(virtualKey)) {
        mKeyHeld = false;
        SendNotification(kNidValueChangeKeyUp, key);
        return 0;
    }
    double step = 0.0;
    // Up and right raise the value by one unit, and left and down lower it; every other key
    // returns 1, unused.
    if (code == PressedVirtualKey(VK_UP) || code == PressedVirtualKey(VK_RIGHT)) {
        step = 1.0;
    } else if (code == PressedVirtualKey(VK_LEFT) || code == PressedVirtualKey(VK_DOWN)) {
        step = -1.0;
    } else {
        return 1;
    }
    const RCPtr<LSlider> keepAlive(this);
    // Key-down is sent only on the first press of a hold; auto-repeated presses only step.
    if (!mKeyHeld) {
        mKeyHeld = true;
        SendNotification(kNidValueChangeKeyDown, key);
    }
    StepBy(step);
    return 0;
}

int32_t LSlider::HandleKey(const ConstRCPtr<LKeyParam>& key)
{
    // A key used here stops; any other key goes on to the panel.
    return UseKey(key) == 0 ? 0 : LPanel::HandleKey(key);
}

void LSlider::BubbleKey(const ConstRCPtr<LKeyParam>& key)
{
    if (UseKey(key) != 0) {
        LPanel::BubbleKey(key);
    }
}

int32_t LSlider::HandleVerticalWheel(const ConstRCPtr<LMouseWheelParam>& event)
{
    if (!event) {
        return 1;
    }
    // Direction 1 steps up and any other direction steps down; a present event is always consumed.
    StepBy(event->mDirection == 1 ? 1.0 : -1.0);
    return 0;
}

int32_t LSlider::HandleHorizontalWheel(const ConstRCPtr<LMouseWheelParam>& event)
{
    if (!event) {
        return 1;
    }
    // Here direction 3 steps up and any other direction steps down.
    StepBy(event->mDirection == 3 ? 1.0 : -1.0);
    return 0;
}

// Notifications --------------------------------------------------------------------------------

} // namespace SV
