// Dragging of a control with the left button: moving and resizing inside the parent with the
// parent scrolling near its edges, drag and drop onto the controls under the pointer, panning of
// the own content with a fling after the release, and the idle step that drives the motion timers.
#include "ControlBase/Control.h"

#include "ControlBase/ControlApplication.h"
#include "Windows/CursorNames.h"
#include "Windows/MouseParams.h"
#include "Windows/RootWindow.h"
#include "Windows/WindowApplication.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace SV {

namespace {

// Upper bound for pointer coordinates before they enter the double arithmetic of a drag.
constexpr double kCoordinateLimit = 4503599627370496.0; // 2^52
// Width of the zone inside a visible edge where a drag scrolls, and pixels per second per pixel
// of depth in it.
constexpr double kScrollZone = 30.0;
constexpr double kScrollRateStep = 15.0;

// Bits of mDragFlags: the two axis bits choose which axes a move or pan changes, and the four edge
// bits choose which edges a resize drags.
constexpr uint32_t kAxisX = 1;
constexpr uint32_t kAxisY = 2;
constexpr uint32_t kEdgeRight = 4;
constexpr uint32_t kEdgeLeft = 8;
constexpr uint32_t kEdgeTop = 0x10;
constexpr uint32_t kEdgeBottom = 0x20;

// Bits returned by GetDropScrollDirections that allow a drop target to scroll that way; they share
// their values with the edge bits.
constexpr uint32_t kDropScrollRight = 4;
constexpr uint32_t kDropScrollLeft = 8;
constexpr uint32_t kDropScrollUp = 0x10;
constexpr uint32_t kDropScrollDown = 0x20;

double ClampCoordinate(int32_t v)
{
    return std::clamp(double(v), -kCoordinateLimit, kCoordinateLimit);
}

// Rounds to nearest and saturates to the int32_t range, so a coordinate far outside it cannot
// overflow the cast.
int32_t RoundSaturated(double v)
{
    return static_cast<int32_t>(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX)));
}

// The lower bound is tested first, so a bound pair the wrong way round still gives one answer.
double ClampLowFirst(double v, double low, double high)
{
    // Example: with low 10 and high 5, a value of 3 gives 10 and a value of 12 gives 5.
    if (v < low) {
        return low;
    }
    return v > high ? high : v;
}

// Both resize modes count; every other mode moves the control, pans its content or drags it for a
// drop.
bool IsResize(int32_t mode)
{
    return mode == LControl::kDragResize || mode == LControl::kDragResizeScrolling;
}

} // namespace

// Stores the mode and flags that DragTo and its helpers read on every call, so a change takes
// effect on the next move; always returns S_OK.
int32_t LControl::SetLayoutMode(int32_t mode, uint32_t flags)
{
    mDragMode = mode;
    mDragFlags = flags;
    return S_OK;
}

void LControl::BeginDrag()
{
    // The start size and the parent's scroll offset are captured only while mDragging[0] is set;
    // the layout values below are captured whenever a layout exists.
    if (mDragging[0]) {
        mDragStartSize = {mRect.width, mRect.height};
        mDragParentScroll = mParent ? mParent->mScrollOffset : PointT<double>{};
        if (mDragMode == kDragDrop && mLayout) {
            mDropTarget = nullptr;
            // Records whether clipping was already off, so EndDrag turns it back on only if the
            // drag itself turned it off; with clipping off the control can be drawn outside its
            // parent while it is carried.
            mWasUnclipped = !mLayout->clipToParent;
            SetClipToParent(false);
            // Docked for the drag: the control keeps its place in the visible area while the
            // content under it scrolls.
            bool* wasDocked[2] = {&mXWasDocked, &mYWasDocked};
            // Position in the parent's visible area: with mRect.x at 250 and the parent scrolled
            // by 200, the docked x position becomes 50.
            const double position[2] = {mRect.x - mDragParentScroll.x,
                                        mRect.y - mDragParentScroll.y};
            for (int32_t axis = 0; axis < 2; ++axis) {
                *wasDocked[axis] = IsDocked(axis);
                if (!*wasDocked[axis]) {
                    LayoutPositionSpec positionSpec;
                    LayoutSpec sizeSpec;
                    mLayout->GetAxisSpec(axis, positionSpec, sizeSpec);
                    positionSpec.docked = true;
                    positionSpec.absolute = position[axis];
                    SetLayoutSpec(axis, positionSpec, sizeSpec);
                }
            }
        }
    }
    if (mLayout) {
        // Base values that MoveOrResizeTo adds the displacement to: x and y position, then width
        // and height.
        mDragStartLayout[0] = mLayout->axes[0].position.absolute;
        mDragStartLayout[1] = mLayout->axes[1].position.absolute;
        mDragStartLayout[2] = mLayout->axes[0].size.absolute;
        mDragStartLayout[3] = mLayout->axes[1].size.absolute;
    }
}

void LControl::EndDrag()
{
    // Held because the drop callbacks below may release the last other reference to this control.
    const RCPtr<LControl> keepAlive(this);
    if (mDragMode != kDragDrop) {
        if (const RCPtr<LControl> parent = mParent) {
            // Outside drop mode the only drag state left is the parent's two scroll timers, which
            // DriveDragScrolling started.
            parent->StopTimer(0);
            parent->StopTimer(1);
        }
        return;
    }
    if (const RCPtr<LRootWindow>& window = GetRootWindowRef()) {
        window->SetCursor(GetApplicationCursor(UI_CURSOR_ARROW));
    }
    if (!mWasUnclipped) {
        SetClipToParent(true);
    }
    // Axes that were docked for the drag only stay where the control was dropped in the content.
    const PointT<double> parentScroll = mParent ? mParent->mScrollOffset : PointT<double>{};
    const bool wasDocked[2] = {mXWasDocked, mYWasDocked};
    for (int32_t axis = 0; axis < 2 && mLayout; ++axis) {
        if (!wasDocked[axis]) {
            LayoutPositionSpec position;
            LayoutSpec size;
            mLayout->GetAxisSpec(axis, position, size);
            position.docked = false;
            // Turns the docked position back into a content position: docked at 50 with the parent
            // scrolled by 300 gives 350.
            position.absolute += axis == 0 ? parentScroll.x : parentScroll.y;
            SetLayoutSpec(axis, position, size);
        }
    }
    if (const RCPtr<LControl> target = mDropTarget) {
        // The target's scroll timers stop before OnDrop, and OnDragLeave follows the drop, so
        // every target that got OnDragEnter also gets OnDragLeave.
        target->StopTimer(0);
        target->StopTimer(1);
        target->OnDrop(keepAlive);
        target->OnDragLeave(keepAlive);
        mDropTarget = nullptr;
    }
}

void LControl::RebaseDrag()
{
    // Makes the current state the new origin of the drag: the start point moves by the last
    // offset, and the start size, scroll and layout are captured again as BeginDrag does, without
    // the drop-mode docking.
    mDragStartPoint.x += mDragOffset.x;
    mDragStartPoint.y += mDragOffset.y;
    mDragStartSize = {mRect.width, mRect.height};
    mDragParentScroll = mParent ? mParent->mScrollOffset : PointT<double>{};
    if (mLayout) {
        mDragStartLayout[0] = mLayout->axes[0].position.absolute;
        mDragStartLayout[1] = mLayout->axes[1].position.absolute;
        mDragStartLayout[2] = mLayout->axes[0].size.absolute;
        mDragStartLayout[3] = mLayout->axes[1].size.absolute;
    }
}

void LControl::DragTo(const ConstRCPtr<LPointWithModifiersParam>& event)
{
    if (!event) {
        return;
    }
    const RCPtr<LControl> keepAlive(this);
    // Set for the whole call, including the OnDragMoved callback.
    mInDragTo = true;
    // The event coordinates are relative to this control; the root point is what the hit tests in
    // OfferDrop use.
    const PointT<double> point{ClampCoordinate(event->mX), ClampCoordinate(event->mY)};
    const PointT<double> origin = GetPositionInRoot();
    const PointT<double> rootPoint{point.x + origin.x, point.y + origin.y};
    // The pointer's movement since the press, in the parent's coordinates.
    PointT<double> displacement{mRect.x + point.x - mDragStartPoint.x,
                                mRect.y + point.y - mDragStartPoint.y};
    // Collects which directions and how fast the parent or the drop target should scroll; left
    // empty, DriveDragScrolling stops the scroll timers.
    DragScroll scroll;

    // Modes from kDragKineticPan upwards scroll this control's own content instead of moving it.
    if (mDragMode >= kDragKineticPan) {
        PanTo(displacement);
    } else if (mDragMode == kDragDrop) {
        // A top control has no parent to be moved in or dropped into.
        if (mParent) {
            MoveOrResizeTo(displacement);
            OfferDrop(rootPoint, scroll);
        }
    } else if (mDragMode > kDragDrop && mParent) {
        RectT<double> visible;
        RectT<double> area;
        GetDragAreas(visible, area);
        const PointT<double>& start = mDragStartPoint;
        // Bounds on the displacement that keep the pressed point inside the drag area: with area.x
        // at 0 and the press at x 40, minX is -40.
        double minX = area.x - start.x;
        double maxX = area.x + area.width - start.x;
        double minY = area.y - start.y;
        double maxY = area.y + area.height - start.y;
        if (IsResize(mDragMode)) {
            // The size stays at least 1 pixel.
            const double startWidth = mDragStartSize.x;
            const double startHeight = mDragStartSize.y;
            // A right-edge resize gives width startWidth + dx, so dx must stay at least 1 -
            // startWidth; with startWidth 50 and minX -80, minX becomes -49. The left edge gives
            // width startWidth - dx, so dx is capped at startWidth - 1. The far edge wins when
            // both are flagged, as in MoveOrResizeTo.
            if ((mDragFlags & kEdgeRight) != 0) {
                minX = minX <= -startWidth ? 1.0 - startWidth : minX;
            } else if ((mDragFlags & kEdgeLeft) != 0) {
                maxX = maxX >= startWidth ? startWidth - 1.0 : maxX;
            }
            if ((mDragFlags & kEdgeBottom) != 0) {
                minY = minY <= -startHeight ? 1.0 - startHeight : minY;
            } else if ((mDragFlags & kEdgeTop) != 0) {
                maxY = maxY >= startHeight ? startHeight - 1.0 : maxY;
            }
        }
        if (mDragMode == kDragMoveScrolling || mDragMode == kDragResizeScrolling) {
            ScrollParentNearEdges(point, displacement, visible, area, scroll);
        }
        // A pointer beyond the area does not scroll: the control already stopped at its edge.
        const PointT<double> clamped{ClampLowFirst(displacement.x, minX, maxX),
                                     ClampLowFirst(displacement.y, minY, maxY)};
        if (clamped.x != displacement.x) {
            scroll.right = scroll.left = false;
        }
        if (clamped.y != displacement.y) {
            scroll.down = scroll.up = false;
        }
        displacement = clamped;
        // Kept for RebaseDrag, which adds it to the start point.
        mDragOffset = displacement;
        MoveOrResizeTo(displacement);
    }

    // Runs for every mode, so a move that leaves the scroll zone, or any pan, stops the timers of
    // the owner DriveDragScrolling picks.
    DriveDragScrolling(scroll);
    OnDragMoved(event);
    mInDragTo = false;
}

void LControl::GetDragAreas(RectT<double>& visible, RectT<double>& area)
{
    // The parent's client area shifted by its scroll offset, so both rectangles are in the
    // parent's content coordinates, the same ones as mDragStartPoint; mParent must not be null.
    mParent->GetClientArea(visible);
    visible.x += mParent->mScrollOffset.x;
    visible.y += mParent->mScrollOffset.y;
    area = visible;
    // By default the area stays equal to the visible area.
    AdjustDragArea(area);
}

void LControl::ScrollParentNearEdges(const PointT<double>& point,
                                     const PointT<double>& displacement,
                                     const RectT<double>& visible, const RectT<double>& area,
                                     DragScroll& scroll)
{
    // The pointer in the parent's content coordinates; it only decides which half of the visible
    // area, and so which edge, is tested.
    PointT<double> inParent = point;
    mParent->OffsetToControl(*this, inParent);
    inParent.x += mParent->mScrollOffset.x;
    inParent.y += mParent->mScrollOffset.y;
    const PointT<double>& start = mDragStartPoint;
    // The zone is 30 pixels wide inside the visible edge, narrowed by as much as the drag area
    // reaches beyond the visible area on that side.
    const auto zoneWidth = [](double width) { return std::clamp(width, 0.0, kScrollZone); };

    // One axis at a time, x before y: the speed, and the edge towards which the parent scrolls
    // when the drag may move that way.
    const auto scrollAxis = [&](int axis, bool flagged, bool& towardsStart, bool& towardsEnd) {
        const bool isX = axis == 0;
        const double pointer = isX ? inParent.x : inParent.y;
        const double visibleStart = isX ? visible.x : visible.y;
        const double visibleLength = isX ? visible.width : visible.height;
        const double areaStart = isX ? area.x : area.y;
        const double areaLength = isX ? area.width : area.height;
        const double dragStart = isX ? start.x : start.y;
        const double moved = isX ? displacement.x : displacement.y;
        double& speed = isX ? scroll.speed.x : scroll.speed.y;
        if (pointer > visibleStart + visibleLength * 0.5) {
            const double zoneSize = zoneWidth(std::trunc(visibleStart + visibleLength) -
                                              std::trunc(areaStart + areaLength) + kScrollZone);
            // Displacement at which the pressed point enters the zone at the far edge, and the
            // speed is the depth beyond it: with visible 0 to 400, no extra area, and the press at
            // 100, the threshold is 270, and a displacement of 285 gives speed 15.
            const double threshold = visibleStart + visibleLength - dragStart - zoneSize;
            if (moved >= threshold) {
                speed = moved - threshold;
                // The speed is set even when the axis is not flagged; without a direction,
                // DriveDragScrolling ignores it.
                towardsEnd = flagged;
            }
        } else {
            const double zoneSize =
                zoneWidth(kScrollZone - std::trunc(std::trunc(visibleStart) - areaStart));
            const double threshold = visibleStart - dragStart + zoneSize;
            if (threshold >= moved) {
                speed = threshold - moved;
                towardsStart = flagged;
            }
        }
    };
    // An axis may scroll when its axis bit or either of its edge bits is set.
    scrollAxis(0, (mDragFlags & (kAxisX | kEdgeRight | kEdgeLeft)) != 0, scroll.left, scroll.right);
    scrollAxis(1, (mDragFlags & (kAxisY | kEdgeTop | kEdgeBottom)) != 0, scroll.up, scroll.down);
}

void LControl::MoveOrResizeTo(const PointT<double>& displacement)
{
    if (!mLayout) {
        return;
    }
    // A docked position includes the parent's scroll offset: what the parent scrolled since the
    // drag began is taken out again.
    const PointT<double> parentScroll = mParent ? mParent->mScrollOffset : PointT<double>{};
    // Example: if the parent scrolled by 40 since the drag began, a docked axis is placed at start
    // + displacement - 40, which keeps the control under the pointer while the content under it
    // moves.
    const double correction[2] = {IsDocked(0) ? parentScroll.x - mDragParentScroll.x : 0.0,
                                  IsDocked(1) ? parentScroll.y - mDragParentScroll.y : 0.0};
    const double moved[2] = {displacement.x, displacement.y};
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec position;
        LayoutSpec size;
        mLayout->GetAxisSpec(axis, position, size);
        // The result is always computed from the start layout, so calling this twice with the same
        // displacement gives the same layout.
        const double startPosition = mDragStartLayout[axis];
        const double startSize = mDragStartLayout[axis + 2];
        if (!IsResize(mDragMode)) {
            // Moving changes only the axes whose axis bit is set; the size is written back
            // unchanged.
            if ((mDragFlags & (axis == 0 ? kAxisX : kAxisY)) != 0) {
                position.absolute = startPosition + moved[axis] - correction[axis];
                SetLayoutSpec(axis, position, size);
            }
            continue;
        }
        const uint32_t farEdge = axis == 0 ? kEdgeRight : kEdgeBottom;
        const uint32_t nearEdge = axis == 0 ? kEdgeLeft : kEdgeTop;
        if ((mDragFlags & farEdge) != 0) {
            // The far edge changes only the size, so the near edge stays in place.
            size.absolute = startSize + moved[axis];
        } else if ((mDragFlags & nearEdge) != 0) {
            // The near edge moves the position and shrinks the size by the same amount, so the far
            // edge stays in place.
            position.absolute = startPosition + moved[axis] - correction[axis];
            size.absolute = startSize - moved[axis];
        } else {
            continue;
        }
        SetLayoutSpec(axis, position, size);
    }
}

void LControl::PanTo(const PointT<double>& displacement)
{
    RectT<double> limits;
    GetScrollLimits(limits, this);
    // Milliseconds between this event and the last recorded move, taken through int32_t so a
    // wrapped counter still gives a small difference.
    const double dt = double(int32_t(mEventTime - mLastMoveTime)) / 1000.0;
    // Without time between the moves nothing is measured: the next move takes the whole
    // movement.
    if (!(dt > 0.0)) {
        return;
    }
    // Old offset minus new: moving the pointer 10 pixels to the right gives -10, and the content
    // scrolls back by 10, following the pointer.
    const double deltas[2] = {mDragOffset.x - displacement.x, mDragOffset.y - displacement.y};
    double* velocities[2] = {&mFlingVelocity.x, &mFlingVelocity.y};
    for (int32_t axis = 0; axis < 2; ++axis) {
        const double delta = deltas[axis];
        double& velocity = *velocities[axis];
        // The first sample, or one after a gap of 0.2 s or more, replaces the velocity; otherwise
        // it is averaged half and half, so -10 pixels in 0.02 s with -300 before gives -400.
        velocity = (velocity == 0.0 || dt >= 0.2) ? delta / dt : 0.5 * delta / dt + 0.5 * velocity;
        // An axis pans only when the flags are exactly its own axis bit or both axis bits; any
        // edge bit disables panning on both axes. The velocity is still measured for a disabled
        // axis.
        const bool enabled =
            mDragFlags == (kAxisX | kAxisY) || mDragFlags == (axis == 0 ? kAxisX : kAxisY);
        if (enabled && delta != 0.0) {
            PointT<double> offset = mScrollOffset;
            double& value = axis == 0 ? offset.x : offset.y;
            const double low = axis == 0 ? limits.x : limits.y;
            const double high = low + (axis == 0 ? limits.width : limits.height);
            value = ClampLowFirst(value + delta, low, high);
            SetScrollOffset(offset);
        }
    }
    mDragOffset = displacement;
}

void LControl::OfferDrop(const PointT<double>& rootPoint, DragScroll& scroll)
{
    const RCPtr<LControl> self(this);
    const RCPtr<LRootWindow> window = GetRootWindowRef();
    // Rounded and saturated because the window's hit test works in whole pixels.
    const PointT<int32_t> at{RoundSaturated(rootPoint.x), RoundSaturated(rootPoint.y)};
    RCPtr<LControl> hit;
    PointT<int32_t> local;
    if (window) {
        // The dragged control lies under the pointer itself: it is passed over.
        const bool wasExcluded = mHitTestExcluded;
        mHitTestExcluded = true;
        hit = window->HitTest(at, false, local);
        mHitTestExcluded = wasExcluded;
    }
    RCPtr<LControl> target;
    PointT<double> targetPoint{double(local.x), double(local.y)};
    if (hit) {
        // The hit control may pass the search on to another control; the local point is then moved
        // into that control's coordinates.
        target = hit->FindDropTarget(self, rootPoint);
        if (target && target.Get() != hit.Get()) {
            target->OffsetToControl(*hit, targetPoint);
            targetPoint = {std::round(targetPoint.x), std::round(targetPoint.y)};
        }
    }

    // On a change of target the old target stops its timers and gets OnDragLeave before the new
    // one gets OnDragEnter; an unchanged target gets neither call.
    if (target.Get() != mDropTarget.Get()) {
        if (const RCPtr<LControl> old = mDropTarget) {
            old->StopTimer(0);
            old->StopTimer(1);
            old->OnDragLeave(self);
        }
        mDropTarget = target;
        if (target) {
            if (window) {
                window->SetCursor(GetApplicationCursor(UI_CURSOR_DROP_MOVE));
            }
            target->OnDragEnter(self);
        }
    }
    const RCPtr<LControl> current = mDropTarget;
    // Without a target no scrolling is requested, so DriveDragScrolling stops the parent's timers.
    if (!current) {
        if (window) {
            window->SetCursor(GetApplicationCursor(UI_CURSOR_NO_DROP));
        }
        return;
    }
    // Sent on every move over the current target, right after any enter.
    current->OnDragOver(self, rootPoint);

    const uint32_t directions = current->GetDropScrollDirections(self);
    if (directions == 0) {
        return;
    }
    // The target point turned into the target's content coordinates; the zones are 30 pixels wide
    // along each edge of the look rectangle, and the speed is the depth into the zone. With a look
    // width of 200 and no scroll, x at 185 gives speed 15.
    const RectT<double> look = current->GetLookRect(-1);
    const PointT<double> s = current->mScrollOffset;
    const PointT<double> u{targetPoint.x - look.x + s.x, targetPoint.y - look.y + s.y};
    if (u.x >= s.x + look.width - kScrollZone) {
        scroll.speed.x = u.x - (s.x + look.width - kScrollZone);
        // The speed is kept even when the direction is not allowed; only the direction flag makes
        // DriveDragScrolling use it.
        scroll.right = (directions & kDropScrollRight) != 0;
    } else if (u.x <= s.x + kScrollZone) {
        scroll.speed.x = s.x + kScrollZone - u.x;
        scroll.left = (directions & kDropScrollLeft) != 0;
    }
    if (u.y >= s.y + look.height - kScrollZone) {
        scroll.speed.y = u.y - (s.y + look.height - kScrollZone);
        scroll.down = (directions & kDropScrollDown) != 0;
    } else if (u.y <= s.y + kScrollZone) {
        scroll.speed.y = s.y + kScrollZone - u.y;
        scroll.up = (directions & kDropScrollUp) != 0;
    }
}

void LControl::DriveDragScrolling(const DragScroll& scroll)
{
    // In drop mode the target under the pointer scrolls; otherwise it is the parent, and with
    // neither nothing happens.
    const RCPtr<LControl> owner = (mDragMode == kDragDrop && mDropTarget) ? mDropTarget : mParent;
    if (!owner) {
        return;
    }
    if (!scroll.right && !scroll.left && !scroll.down && !scroll.up) {
        owner->StopTimer(0);
        owner->StopTimer(1);
        return;
    }
    const RCPtr<LControl> self(this);
    RectT<double> limits;
    owner->GetScrollLimits(limits, this);
    if (scroll.right || scroll.left) {
        // Pixels per second grow with the depth into the zone: depth 0 gives 15 and depth 15 gives
        // 240. Timer 0 drives x, timer 1 drives y.
        const double rate = (scroll.speed.x + 1.0) * kScrollRateStep;
        // Bounded by the owner's scroll limits; passing this control makes each StepMotion call
        // DragTo on it again.
        owner->StartTimer(0, scroll.right ? rate : -rate, limits.x + limits.width, limits.x, self);
    } else {
        owner->StopTimer(0);
    }
    if (scroll.down || scroll.up) {
        const double rate = (scroll.speed.y + 1.0) * kScrollRateStep;
        owner->StartTimer(1, scroll.down ? rate : -rate, limits.y + limits.height, limits.y, self);
    } else {
        owner->StopTimer(1);
    }
}

RCPtr<LControl> LControl::FindDropTarget(const RCPtr<LControl>& source,
                                         const PointT<double>& rootPoint)
{
    // Walks up from the hit control until a control accepts the source; returns null when it
    // climbs past the top, meets the same overlay twice, or has no root window.
    RCPtr<LControl> candidate(this);
    const RCPtr<LRootWindow> window = GetRootWindowRef();
    const PointT<int32_t> at{RoundSaturated(rootPoint.x), RoundSaturated(rootPoint.y)};
    RCPtrArray<LControl> passed;
    while (candidate && !candidate->AcceptsDrop(source)) {
        if (candidate->IsClipped()) {
            // A clipped control that does not accept passes the search to its parent.
            candidate = candidate->mParent;
            continue;
        }
        // An overlay that does not accept: look beneath it. The hit test skips the whole
        // subtrees of the overlays passed; skipping only the overlays would find a clipped child
        // of one again and climb back to it for ever. A control met twice ends the search.
        for (int32_t i = 0; i < passed.GetCount(); ++i) {
            if (passed.At(i)->Get() == candidate.Get()) {
                return nullptr;
            }
        }
        passed.Add(candidate);
        if (!window) {
            return nullptr;
        }
        // The source and every passed overlay are excluded only for this hit test, and the
        // previous flags are restored right after it.
        const bool sourceWasExcluded = source ? source->mHitTestExcluded : false;
        if (source) {
            source->mHitTestExcluded = true;
        }
        for (int32_t i = 0; i < passed.GetCount(); ++i) {
            (*passed.At(i))->mSubtreeExcluded = true;
        }
        PointT<int32_t> local;
        candidate = window->HitTest(at, true, local);
        for (int32_t i = 0; i < passed.GetCount(); ++i) {
            (*passed.At(i))->mSubtreeExcluded = false;
        }
        if (source) {
            source->mHitTestExcluded = sourceWasExcluded;
        }
    }
    return candidate;
}

bool LControl::AcceptsDrop(const RCPtr<LControl>& /*source*/)
{
    // By default no control accepts, so FindDropTarget keeps climbing past it.
    return false;
}

uint32_t LControl::GetDropScrollDirections(const RCPtr<LControl>& /*source*/)
{
    // No directions by default, so OfferDrop requests no scrolling for such a target.
    return 0;
}

void LControl::AdjustDragArea(RectT<double>& /*area*/)
{}

// Called at the end of every DragTo with the original event, whatever the mode.
void LControl::OnDragMoved(const ConstRCPtr<LPointWithModifiersParam>& /*event*/)
{}

void LControl::OnDragEnter(const RCPtr<LControl>& /*source*/)
{}

void LControl::OnDragOver(const RCPtr<LControl>& /*source*/, const PointT<double>& /*rootPoint*/)
{}

void LControl::OnDragLeave(const RCPtr<LControl>& /*source*/)
{}

int32_t LControl::OnDrop(const RCPtr<LControl>& /*source*/)
{
    // EndDrag does not look at this result.
    return E_FAIL;
}

// Motion timers ---------------------------------------------------------------------------------

int32_t LControl::IdleStep(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                           const ConstRCPtr<LNotification>& /*notification*/)
{
    // Held because StepMotion may call DragTo and other callbacks that can release this control.
    const RCPtr<LControl> keepAlive(this);
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (mMotionActive[axis]) {
            StepMotion(axis);
        }
    }
    // Runs after both axes have stepped, and OnIdle runs after that.
    DetachPendingChildren();
    OnIdle();
    return 1;
}

void LControl::StepMotion(int32_t axis)
{
    IControlApplication* application = GetControlApplication();
    const double now = application != nullptr ? application->GetTime() : 0.0;
    // Seconds since this axis last stepped; the time is updated even when the step rounds to 0.
    const double dt = now - mMotionTime[axis];
    const double step = RoundHalf(mMotionVelocity[axis] * dt);
    mMotionTime[axis] = now;
    if (step != 0.0) {
        PointT<double> offset = mScrollOffset;
        double& value = axis == 0 ? offset.x : offset.y;
        // The scroll offset stays within the bounds given to StartTimer.
        value = ClampLowFirst(value + step, mMotionMin[axis], mMotionMax[axis]);
        SetScrollOffset(offset);
        // A dragged control keeps following the pointer while the content under it scrolls.
        const RCPtr<LControl> target = mMotionTarget[axis];
        const RCPtr<LRootWindow> window = target ? target->GetRootWindowRef() : nullptr;
        if (window) {
            const PointT<int32_t> cursor = window->GetCursorPosition();
            const PointT<int32_t> origin = target->GetPositionInRoot().Round();
            // The current cursor position is fed to the target's DragTo in the target's own
            // coordinates, as if the pointer had moved.
            target->DragTo(CreatePointWithModifiersParam({cursor.x - origin.x, cursor.y - origin.y},
                                                         window->GetModifierKeys(), 0));
        }
    }
    // A fling keeps its speed for a second after the release, then slows down.
    if (mFling[axis] && int32_t(GetControlTimeMilliseconds() - mReleaseTime) > 1000) {
        // The rate moves towards 0 by the deceleration times the elapsed time, and the timer stops
        // instead of crossing 0: a rate of 1500 with a loss of 100 becomes 1400, and -50 with a
        // loss of 100 stops.
        const double loss = RoundHalf(mMotionDeceleration * dt);
        double& rate = mMotionVelocity[axis];
        if (rate > 0.0) {
            if (rate > loss) {
                rate -= loss;
            } else {
                StopTimer(axis);
            }
        } else if (rate < -loss) {
            rate += loss;
        } else {
            StopTimer(axis);
        }
    }
}

void LControl::StartFling()
{
    // Also the start of the one-second full-speed period in StepMotion.
    mReleaseTime = GetControlTimeMilliseconds();
    // A pointer held still for 100 ms or more before the release gives no fling.
    if (int32_t(mReleaseTime - mLastMoveTime) >= 100) {
        return;
    }
    RectT<double> limits;
    GetScrollLimits(limits, this);
    // An axis flings only when the flags are exactly its own axis bit or both axis bits, and its
    // speed is at least 1000 pixels per second.
    if ((mDragFlags == kAxisX || mDragFlags == (kAxisX | kAxisY)) &&
        std::fabs(mFlingVelocity.x) >= 1000.0) {
        // No target is passed, so a fling scrolls the content without calling DragTo.
        StartTimer(0, mFlingVelocity.x, limits.width, 0.0, nullptr);
        mFling[0] = true;
    }
    if ((mDragFlags == kAxisY || mDragFlags == (kAxisX | kAxisY)) &&
        std::fabs(mFlingVelocity.y) >= 1000.0) {
        StartTimer(1, mFlingVelocity.y, limits.height, 0.0, nullptr);
        mFling[1] = true;
    }
}

} // namespace SV
