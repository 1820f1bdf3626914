/*
 * Implements a scroll bar built from named children: a "channel" holding a "thumb", plus optional
 * "dec" and "inc" arrow buttons. Initialize wires handlers to those children and works out the
 * orientation from where the arrows sit. EndResize measures the channel along that axis, and
 * PlaceThumb maps the normalized value onto a thumb position inside it. Dragging the thumb runs
 * the other way, from pointer to thumb position to value; while mDragging is set, outside value
 * changes wait in mPendingValue until release. Channel presses page by mPageStep and repeat on
 * idle, arrows step by mLineStep, and sibling key notifications map to line, page and end moves.
 */
#include "Controls/ScrollBar.h"

#include "ControlBase/ControlApplication.h"
#include "ControlBase/ControlCreator.h"
#include "ControlBase/KeyParam.h"
#include "Controls/Button.h"
#include "Controls/ThumbDrag.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ResultCodes.h"
#include "Windows/MouseParams.h"
#include "Windows/RootWindow.h"

#include <algorithm>
#include <cmath>

namespace SV {

namespace {

// Bound that Clamp52 applies to press and cursor coordinates before they are hit-tested against
// the channel.
constexpr double kCoordinateLimit = 4503599627370496.0; // 2^52

// Returns the application time, or 0.0 when there is no control application; OnIdle measures
// repeat timing by differences of this value.
double Now()
{
    IControlApplication* application = GetControlApplication();
    return application ? application->GetTime() : 0.0;
}

double Clamp52(double value)
{
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// Picks the coordinate along the bar: orientation 0 reads x, and any other value reads y.
double Axis(const PointT<double>& point, int32_t orientation)
{
    return orientation == 0 ? point.x : point.y;
}

// Returns the payload as a conditions parameter, or nullptr when the notification is empty or
// carries another payload type, so each handler needs only one check.
const LConditionsParam* ConditionsOf(const ConstRCPtr<LNotification>& notification)
{
    return notification ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get())
                        : nullptr;
}

// True only on the notification where the bit turns on, e.g. old mask without it and new mask with
// it; a notification where the bit stays set reports false.
bool Began(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mNewMask & bit) != 0 && (conditions.mOldMask & bit) == 0;
}

bool Ended(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mNewMask & bit) == 0 && (conditions.mOldMask & bit) != 0;
}

} // namespace

LScrollbar::LScrollbar(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LControl(parent, name, mostDerived)
{
    // Calls the base version directly, so the bar's own override, which converts the current value
    // and re-places the thumb, does not run during construction.
    LControl::SetValueRange(0.0, 100.0, 0);
}

LScrollbar::~LScrollbar()
{}

RCPtr<LControl> LScrollbar::CreateControl(const RCPtr<LControl>& parent,
                                          const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LScrollbar>(parent, descriptor);
}

// Creation -------------------------------------------------------------------------------------

int32_t LScrollbar::Initialize()
{
    if (LControl::Initialize() < 0) {
        return E_FAIL;
    }
    mHandler.Create();
    // Without a channel the bar has no press or hover paging and no thumb, since the thumb is
    // looked up only inside the channel.
    if (const RCPtr<LControl> channel = FindChannel()) {
        const RCPtr<LNotificationDistributor> source(channel);
        mHandler->RegisterHandler(&LScrollbar::OnChannelPress, source, kNidLeftDragConditionChange);
        mHandler->RegisterHandler(&LScrollbar::OnChannelHover, source, kNidHoverConditionChange);
        mThumb = channel->FindChildControl(u"thumb");
        if (mThumb) {
            ListenToThumb(*mHandler, mThumb, &LScrollbar::OnThumbMouseMove,
                          &LScrollbar::OnThumbDragCondition);
        }
    }
    LButton* arrows[2] = {nullptr, nullptr};
    const char16_t* const arrowNames[2] = {u"dec", u"inc"};
    // Each arrow that is found is set to auto-repeat and routed to OnArrowRepeat, which tells the
    // two apart by name.
    for (int32_t i = 0; i < 2; ++i) {
        arrows[i] = dynamic_cast<LButton*>(FindChildControl(arrowNames[i]).Get());
        if (arrows[i] != nullptr) {
            mHandler->RegisterHandler(&LScrollbar::OnArrowRepeat,
                                      RCPtr<LNotificationDistributor>(arrows[i]),
                                      kNidButtonAutoRepeat);
            arrows[i]->SetAutoRepeat(true);
        }
    }
    // Orientation follows the offset from dec to inc: dec at (0,0) and inc at (0,200) give 0 <=
    // 200, so 1; inc at (200,0) gives 200 <= 0, false, so 0. With either arrow missing,
    // mOrientation keeps its previous value.
    if (arrows[0] != nullptr && arrows[1] != nullptr) {
        const RectT<double>& dec = arrows[0]->GetRect();
        const RectT<double>& inc = arrows[1]->GetRect();
        mOrientation = (inc.x - dec.x) <= (inc.y - dec.y) ? 1 : 0;
    }
    // Measures the channel now that the orientation is known, then enables all eight key bits,
    // which registers the key handlers if no mask was set before.
    EndResize();
    SetKeyMask(0xFF);
    return S_OK;
}

int32_t LScrollbar::FinishCreate()
{
    // The bar never holds the keyboard focus: it takes its keys from its parent.
    SetFocusable(true);
    for (const char16_t* name : {u"dec", u"inc", u"channel"}) {
        if (const RCPtr<LControl>& part = FindChildControl(name)) {
            part->SetFocusable(true);
        }
    }
    // The thumb's laid-out size at this point becomes the floor that UpdateThumb applies to
    // mThumbLength; the EndResize that follows recomputes the length with it.
    if (mThumb) {
        mThumb->SetFocusable(true);
        mMinimumThumbLength =
            mOrientation == 0 ? mThumb->GetRect().height : mThumb->GetRect().width;
    }
    EndResize();
    return S_OK;
}

int32_t LScrollbar::ReleaseHook()
{
    // The thumb is a grandchild that holds its channel, which holds the bar.
    mThumb = nullptr;
    return LControl::ReleaseHook();
}

// Looked up by name on every call instead of being cached.
RCPtr<LControl> LScrollbar::FindChannel() const
{
    return FindChildControl(u"channel");
}

// Value and thumb ------------------------------------------------------------------------------

double LScrollbar::SetNormalizedValue(double value)
{
    // While the pointer owns the thumb, an outside value is parked in mPendingValue and the
    // unchanged current value is returned; OnThumbDragCondition applies it on release.
    if (mDragging) {
        mPendingValue = value;
        return GetNormalizedValue();
    }
    // Out-of-range input is clamped: 1.3 becomes 1.0 and -0.2 becomes 0.0.
    const double result = LControl::SetNormalizedValue(std::clamp(value, 0.0, 1.0));
    PlaceThumb();
    return result;
}

int32_t LScrollbar::SetValueRange(double minimum, double maximum, int32_t scale)
{
    // Keeps the same value in range units across the change: it is read through the old range,
    // converted back through the new one, and SetNormalizedValue clamps the result into 0..1.
    const double value = NormalizedToValue(GetNormalizedValue());
    const int32_t result = LControl::SetValueRange(minimum, maximum, scale);
    SetNormalizedValue(ValueToNormalized(value));
    PlaceThumb();
    return result;
}

// Both steps are added to the normalized value, so they are fractions of the range (0.1 pages by a
// tenth). They take effect on the next step; nothing is redrawn here.
void LScrollbar::SetSteps(double lineStep, double pageStep)
{
    mLineStep = lineStep;
    mPageStep = pageStep;
}

void LScrollbar::EndResize()
{
    LControl::EndResize();
    if (!mThumb) {
        return;
    }
    const RCPtr<LControl> channel = FindChannel();
    if (!channel) {
        return;
    }
    // Thumb positions are measured from the channel's client area: mChannelStart is 0 and
    // mChannelEnd is the client extent along the axis. mChannelOrigin holds where that area begins
    // within the bar, and OnThumbMouseMove subtracts it from bar coordinates.
    const RectT<double> client = channel->GetLookRect(-1);
    const RectT<double>& rect = channel->GetRect();
    mChannelOrigin = mOrientation == 0 ? rect.x + client.x : rect.y + client.y;
    mChannelStart = 0.0;
    mChannelEnd = mOrientation == 0 ? client.width : client.height;
    // The length is recomputed before placing, since the travel PlaceThumb uses depends on
    // mThumbLength.
    UpdateThumb();
    PlaceThumb();
}

void LScrollbar::UpdateThumb()
{
    // Length is the channel share given by mThumbFraction, floored at mMinimumThumbLength and
    // rounded half up. A 200 channel with fraction 0.1 and minimum 16 gives 20; with fraction 0.05
    // it gives 16.
    mThumbLength = std::trunc(
        std::max(mMinimumThumbLength, (mChannelEnd - mChannelStart) * mThumbFraction) + 0.5);
    if (mThumb) {
        SetThumbAxis(RoundHalf(mThumbLength), true);
    }
    PlaceThumb();
}

void LScrollbar::PlaceThumb()
{
    // During a drag the pointer places the thumb; without a thumb there is nothing to place.
    if (mDragging || !mThumb) {
        return;
    }
    // Maps the value onto the travel left after the thumb's length: channel 0..200, length 20 and
    // value 0.5 give 0 + 180 * 0.5 = 90.
    const double position = RoundHalf(mChannelStart + (mChannelEnd - mChannelStart - mThumbLength) *
                                                          GetNormalizedValue());
    // The layout is rewritten only when the rounded position changes.
    if (position != RoundHalf(ThumbPosition())) {
        SetThumbAxis(position, false);
    }
}

void LScrollbar::SetThumbAxis(double value, bool isSize)
{
    if (!mThumb || !mThumb->GetLayout()) {
        return;
    }
    LayoutPositionSpec position;
    LayoutSpec size;
    // Reads both specs for the bar's axis, changes only the requested absolute value and writes
    // both back, leaving the cross axis as laid out.
    mThumb->GetLayout()->GetAxisSpec(mOrientation, position, size);
    if (isSize) {
        size.absolute = value;
    } else {
        position.absolute = value;
    }
    mThumb->SetLayoutSpec(mOrientation, position, size);
}

// Reads the laid-out rect, which is in the channel's coordinates; needs a non-null mThumb.
double LScrollbar::ThumbPosition() const
{
    const RectT<double>& rect = mThumb->GetRect();
    return mOrientation == 0 ? rect.x : rect.y;
}

double LScrollbar::ThumbSize() const
{
    const RectT<double>& rect = mThumb->GetRect();
    return mOrientation == 0 ? rect.width : rect.height;
}

void LScrollbar::SetValueFromThumb()
{
    // Travel is the same span that PlaceThumb maps the value onto, so the two are inverses.
    const double travel = mChannelEnd - mChannelStart - mThumbLength;
    // A thumb that fills the channel has no travel: the value stays where the owner put it.
    if (travel <= 0.0) {
        return;
    }
    // With travel 180, a thumb at 90 gives 0.5; the clamp turns positions outside the travel into
    // 0 or 1.
    const double value = std::clamp((ThumbPosition() - mChannelStart) / travel, 0.0, 1.0);
    // The base setter lets the value land while mDragging is set instead of being parked; the
    // PlaceThumb that follows returns at once during a drag.
    LControl::SetNormalizedValue(value);
    PlaceThumb();
}

void LScrollbar::ApplyPendingValue()
{
    LControl::SetNormalizedValue(std::clamp(mPendingValue, 0.0, 1.0));
    PlaceThumb();
}

// Thumb drag -----------------------------------------------------------------------------------

int32_t LScrollbar::OnThumbDragCondition(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                         const ConstRCPtr<LNotification>& notification)
{
    const LConditionsParam* conditions = ConditionsOf(notification);
    if (conditions == nullptr || !mThumb) {
        return 1;
    }
    if (Began(*conditions, kConditionLeftDragging)) {
        mDragging = true;
        // The press point is in the channel's coordinates, as the thumb's position is.
        mGrabOffset = GrabOffset(conditions->mPoint, *mThumb);
    } else if (Ended(*conditions, kConditionLeftDragging)) {
        mDragging = false;
        // Only a value parked during the drag that lies in 0..1 is applied; the -1.0 written
        // afterwards marks that no value is pending.
        if (mPendingValue >= 0.0 && mPendingValue <= 1.0) {
            ApplyPendingValue();
        }
        mPendingValue = -1.0;
    }
    return 1;
}

int32_t LScrollbar::OnThumbMouseMove(const ConstRCPtr<LNotificationDistributor>& sender,
                                     const ConstRCPtr<LNotification>& notification)
{
    if (!mDragging) {
        return 1;
    }
    const LPointWithModifiersParam* event = ThumbPointerMove(sender, notification, mThumb);
    const RCPtr<LControl> channel = FindChannel();
    if (event == nullptr || !channel) {
        return 1;
    }
    // The pointer in the bar's coordinates: through the thumb and the channel, each less its
    // parent's scroll offset and plus the parent's client offset.
    const PointT<double> pointer{double(event->mX), double(event->mY)};
    const RectT<double> channelClient = channel->GetLookRect(-1);
    const RectT<double> barClient = GetLookRect(-1);
    const double inChannel = Axis(pointer, mOrientation) + ThumbPosition() -
                             Axis(channel->GetScrollOffset(), mOrientation) +
                             (mOrientation == 0 ? channelClient.x : channelClient.y);
    const RectT<double>& channelRect = channel->GetRect();
    const double inBar = RoundHalf(inChannel + (mOrientation == 0 ? channelRect.x : channelRect.y) -
                                   Axis(GetScrollOffset(), mOrientation) +
                                   (mOrientation == 0 ? barClient.x : barClient.y));
    double thumbStart = inBar - RoundHalf(mChannelOrigin) -
                        (mOrientation == 0 ? barClient.x : barClient.y) -
                        (mOrientation == 0 ? mGrabOffset.x : mGrabOffset.y);
    // Clamps the thumb's start into its travel: with channel end 200 and length 20, a computed 195
    // becomes 180, and a value below mChannelStart becomes mChannelStart.
    if (thumbStart < mChannelStart) {
        thumbStart = mChannelStart;
    } else if (thumbStart > mChannelEnd - mThumbLength) {
        thumbStart = std::trunc(mChannelEnd - mThumbLength);
    }
    // Only a real change of position moves the thumb; SetValueFromThumb then derives the value
    // from the new position.
    if (thumbStart != RoundHalf(ThumbPosition())) {
        SetThumbAxis(thumbStart, false);
        SetValueFromThumb();
    }
    return 1;
}

// Paging ---------------------------------------------------------------------------------------

int32_t LScrollbar::HitTestChannel(const PointT<double>& point) const
{
    // The point must be in the channel's client coordinates, the same space as thumb positions.
    if (!mThumb) {
        return kNotPaging;
    }
    const double along = Axis(point, mOrientation);
    const double thumbStart = ThumbPosition();
    const double thumbSize = ThumbSize();
    // With the thumb at 90 and size 20: along 50 pages towards the start, 150 pages towards the
    // end, and 100 (on the thumb) or any point outside the channel does not page. A point exactly
    // at 90 counts as towards the start.
    if (mChannelStart <= along && along <= thumbStart) {
        return kPagingToStart;
    }
    if (thumbStart + thumbSize <= along && along <= mChannelEnd) {
        return kPagingToEnd;
    }
    return kNotPaging;
}

void LScrollbar::PageOnce()
{
    // Any state other than kPagingToStart pages towards the end; SetNormalizedValue clamps, so
    // paging past either end stops there.
    SetNormalizedValue(GetNormalizedValue() +
                       (mPageState == kPagingToStart ? -mPageStep : mPageStep));
}

int32_t LScrollbar::OnChannelPress(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                   const ConstRCPtr<LNotification>& notification)
{
    const LConditionsParam* conditions = ConditionsOf(notification);
    const RCPtr<LControl> channel = FindChannel();
    if (conditions == nullptr || !channel) {
        return 1;
    }
    // Holds a reference to the bar for the rest of the handler while paging changes the value.
    const RCPtr<LScrollbar> keepAlive(this);
    if (Began(*conditions, kConditionLeftPressed)) {
        const RectT<double>& rect = channel->GetRect();
        const RectT<double> client = channel->GetLookRect(-1);
        // Moves the press point into the channel's client coordinates, the space HitTestChannel
        // expects, clamping each coordinate to plus or minus 2^52.
        const PointT<double> point{Clamp52(RoundHalf(conditions->mPoint.x) - rect.x - client.x),
                                   Clamp52(RoundHalf(conditions->mPoint.y) - rect.y - client.y)};
        mPageState = HitTestChannel(point);
        // A press on the channel pages once at once. OnIdle then repeats it after
        // mFirstRepeatDelay and every mRepeatInterval after that, for as long as idle is
        // requested.
        if (mPageState != kNotPaging) {
            PageOnce();
            UpdatePageHighlight();
            mLastRepeatTime = Now();
            mTimeToNextRepeat = mFirstRepeatDelay;
            RequestIdle();
        }
    } else if (Ended(*conditions, kConditionCapture) && mPageState != kNotPaging) {
        mPageState = kNotPaging;
        ClearPageHighlight();
        ReleaseIdle();
    }
    // Any other condition change while paging refreshes the highlight, which clears itself when
    // the pointer has left the paged side.
    if (mPageState != kNotPaging) {
        UpdatePageHighlight();
    }
    return 1;
}

int32_t LScrollbar::OnChannelHover(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                   const ConstRCPtr<LNotification>& notification)
{
    const LConditionsParam* conditions = ConditionsOf(notification);
    if (conditions == nullptr) {
        return 1;
    }
    if (Began(*conditions, kConditionHover)) {
        // Time spent off the channel does not count towards the next page.
        mLastRepeatTime = Now();
    }
    // Entering or leaving the channel redraws the highlight, which UpdatePageHighlight hides when
    // the pointer is off the paged side.
    if (mPageState != kNotPaging) {
        UpdatePageHighlight();
    }
    return 1;
}

void LScrollbar::OnIdle()
{
    // Repetition pauses while the pointer is off the channel or on the other side of the thumb.
    // Once the thumb has paged past the pointer, the hit test no longer matches and paging stops
    // there.
    if (mPageState == kNotPaging || !IsPointerOnPagedSide()) {
        return;
    }
    const RCPtr<LScrollbar> keepAlive(this);
    const double now = Now();
    // Counts down by elapsed time. With a 0.5 delay and idles every 0.2, the third idle brings the
    // count to -0.1 and pages; the count then restarts from mRepeatInterval and drops the
    // overshoot.
    mTimeToNextRepeat -= now - mLastRepeatTime;
    mLastRepeatTime = now;
    if (mTimeToNextRepeat <= 0.0) {
        mTimeToNextRepeat = mRepeatInterval;
        PageOnce();
        UpdatePageHighlight();
    }
}

bool LScrollbar::IsPointerOnPagedSide() const
{
    const RCPtr<LControl> channel = FindChannel();
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!channel || !window || !channel->IsPointerOver()) {
        return false;
    }
    // The root window's cursor is clamped, then offset with OffsetToControl from the main control
    // (or the channel's root control when there is none) into channel coordinates for the hit
    // test.
    const PointT<int32_t> cursor = window->GetCursorPosition();
    PointT<double> point{Clamp52(cursor.x), Clamp52(cursor.y)};
    const RCPtr<LControl> top =
        window->GetMainControl() ? window->GetMainControl() : channel->GetRootControl();
    channel->OffsetToControl(*top, point);
    return HitTestChannel(point) == mPageState;
}

void LScrollbar::UpdatePageHighlight()
{
    const RCPtr<LControl> channel = FindChannel();
    // Without the parts, or with the pointer off the paged side, any highlight is removed instead.
    if (!channel || !mThumb || !IsPointerOnPagedSide()) {
        ClearPageHighlight();
        return;
    }
    const RectT<double> client = channel->GetLookRect(-1);
    const RectT<double>& rect = channel->GetRect();
    const double offset = mOrientation == 0 ? client.x : client.y;
    const double length = mOrientation == 0 ? rect.width : rect.height;
    const double across = mOrientation == 0 ? rect.height : rect.width;
    // The span runs from the channel's own edge to the thumb's near edge, or from the thumb's far
    // edge to the channel's full length. The client offset is added because thumb positions are
    // relative to the client area.
    double from = 0.0;
    double to = ThumbPosition() + offset;
    if (mPageState == kPagingToEnd) {
        from = ThumbPosition() + ThumbSize() + offset;
        to = length;
    }
    RectRegion region;
    if (mOrientation == 0) {
        region.AddRectRounded(from, 0.0, to - from, across);
    } else {
        region.AddRectRounded(0.0, from, across, to - from);
    }
    // Look 1 is shown fully opaque in the highlighted region, and look 0 everywhere else in the
    // channel.
    channel->SetLookAlpha(1, 1.0f, false);
    channel->SetLookRegion(1, region);
    channel->SetLookRegionExcluding(0, 1);
}

void LScrollbar::ClearPageHighlight()
{
    const RCPtr<LControl> channel = FindChannel();
    if (!channel) {
        return;
    }
    channel->ClearLookRegions();
    channel->ShowLook(0);
}

// Arrows and keys ------------------------------------------------------------------------------

int32_t LScrollbar::OnArrowRepeat(const ConstRCPtr<LNotificationDistributor>& sender,
                                  const ConstRCPtr<LNotification>& /*notification*/)
{
    // Only a control sender is handled; its name picks the direction, and any name other than dec
    // or inc changes nothing.
    const auto* arrow = dynamic_cast<const LControl*>(sender.Get());
    if (arrow == nullptr) {
        return 1;
    }
    if (arrow->GetName() == WideString(u"dec")) {
        SetNormalizedValue(GetNormalizedValue() - mLineStep);
    } else if (arrow->GetName() == WideString(u"inc")) {
        SetNormalizedValue(GetNormalizedValue() + mLineStep);
    }
    return 1;
}

int32_t LScrollbar::SetKeyMask(int32_t mask)
{
    // Sibling-key handlers on the parent and on the bar itself are registered only when the mask
    // goes from zero to non-zero, so repeated non-zero masks add none.
    if (mask != 0 && mKeyMask == 0 && mHandler) {
        if (mParent) {
            mHandler->RegisterHandler(&LScrollbar::OnSiblingKey,
                                      RCPtr<LNotificationDistributor>(mParent), kNidSiblingKey);
        }
        mHandler->RegisterSelfHandler(&LScrollbar::OnSiblingKey, kNidSiblingKey);
    }
    // Only the low eight bits are kept: 0x1FF stores 0xFF and still returns E_INVALIDARG.
    mKeyMask = mask & 0xFF;
    return (mask & ~0xFF) != 0 ? E_INVALIDARG : S_OK;
}

int32_t LScrollbar::OnSiblingKey(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                 const ConstRCPtr<LNotification>& notification)
{
    auto* param = const_cast<LSiblingKeyParam*>(dynamic_cast<const LSiblingKeyParam*>(
        notification ? notification->GetPayload().Get() : nullptr));
    // Returns 0, leaving the key to others, when there is no key payload or the bar is hidden.
    if (param == nullptr || !IsVisible(true)) {
        return 0;
    }
    struct KeyRule
    {
        uint32_t code;
        int32_t bit;
        int32_t orientation; // -1: either
        int32_t action;      // -1 / +1 lines, -2 / +2 pages, 0 start, 3 end
    };
    // Up, down and the page keys act only on orientation 1, left and right only on orientation 0,
    // and home and end on either.
    static const KeyRule kRules[] = {
        {PressedVirtualKey(VK_UP), kKeyUp, 1, -1},
        {PressedVirtualKey(VK_DOWN), kKeyDown, 1, 1},
        {PressedVirtualKey(VK_LEFT), kKeyLeft, 0, -1},
        {PressedVirtualKey(VK_RIGHT), kKeyRight, 0, 1},
        {PressedVirtualKey(VK_PRIOR), kKeyPageUp, 1, -2},
        {PressedVirtualKey(VK_NEXT), kKeyPageDown, 1, 2},
        {PressedVirtualKey(VK_HOME), kKeyHome, -1, 0},
        {PressedVirtualKey(VK_END), kKeyEnd, -1, 3},
    };
    const uint32_t code = param->mKey.GetCode();
    // The first rule that matches the code, is enabled in mKeyMask and fits the orientation wins;
    // when none matches, 0 is returned.
    for (const KeyRule& rule : kRules) {
        if (rule.code != code || (mKeyMask & rule.bit) == 0 ||
            (rule.orientation >= 0 && rule.orientation != mOrientation)) {
            continue;
        }
        const RCPtr<LScrollbar> keepAlive(this);
        const double value = GetNormalizedValue();
        switch (rule.action) {
        case -1:
        case 1:
            SetNormalizedValue(value + rule.action * mLineStep);
            break;
        case -2:
        case 2:
            // The action is -2 or 2 here: its half is exact.
            // NOLINTNEXTLINE(bugprone-integer-division)
            SetNormalizedValue(value + rule.action / 2 * mPageStep);
            break;
        case 0:
            SetNormalizedValue(0.0);
            break;
        default:
            SetNormalizedValue(1.0);
            break;
        }
        // Setting the result to 0 and returning 1 marks the key as used.
        param->mResult = 0;
        return 1;
    }
    return 0;
}

// Notifications --------------------------------------------------------------------------------

} // namespace SV
