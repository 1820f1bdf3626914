// Where a control is: the layout rule (position, size, limits), the layout pass of one control,
// the setting of its rectangle and how a change travels through the tree, the scroll offset and
// the conversions between coordinate spaces.
#include "ControlBase/Control.h"
#include "Notification/NotificationNames.h"

#include "ControlBase/ControlApplication.h"
#include "ResultCodes.h"
#include "Windows/RootWindow.h"

#include <algorithm>
#include <cmath>

namespace SV {

namespace {

// Upper bound for the coordinates that OffsetToControl returns and the default extent that
// GetScrollLimits reports on both axes.
constexpr double kTwo52 = 4503599627370496.0;
// Tolerance under which SetRect treats a size difference as no change, so a pure move does not
// start a relayout of the children.
constexpr double kExtentEpsilon = 2.220446049250313e-15;
// A reference for a maximum counts as present only when both of its extents exceed this value (see
// FindLimitEdge).
constexpr double kTinyExtent = 0x1p-52;
// Bound for the width and height of the text rectangle before they are compared with the measured
// text in LayoutAxisMinimum.
constexpr float kTextClamp = 8388608.0f;
// Nested rectangle changes beyond this depth stop spreading to siblings and parents: controls
// sized to each other in a cycle keep the sizes of the last pass instead of recursing without end.
constexpr int32_t kMaxLayoutDepth = 200;

// Number of SetRect calls currently nested on the stack, across all controls. It rises after the
// no-change test, falls at the end, and is compared with kMaxLayoutDepth.
int32_t gLayoutDepth = 0;

double ClampToTwo52(double v)
{
    return std::clamp(v, -kTwo52, kTwo52);
}

// Saturates instead of overflowing. NaN fails the first test and gives INT32_MIN, and 3e9 gives
// INT32_MAX. Values in range go through RoundHalf before the cast.
int32_t RoundToInt(double v)
{
    if (!(v > -2147483648.0)) {
        return INT32_MIN;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(RoundHalf(v));
}

// Axis 0 selects x; any other value selects y.
double Axis(const PointT<double>& p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

// The writable overload returns a reference, so callers can assign one axis of a point in place.
double& Axis(PointT<double>& p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

// Gives the axis a new length and moves its start so that the anchor point stays in place.
void ResizeAroundAnchor(double& start, double& length, double newLength, double anchorShare)
{
    // Example: start 10, length 100, new length 140, anchor share 0.5 gives a change of 40. Start
    // moves to 10 - 20 = -10, so the midpoint stays at 60.
    const double change = newLength - length;
    length = newLength;
    start -= RoundHalf(anchorShare * change);
}

// Origin and extent of a reference along one axis. The default {0, 0} is returned for a missing
// sibling, so the relative terms vanish and only the absolute offsets remain.
struct Frame
{
    double origin = 0.0;
    double extent = 0.0;
};

// The reference frame of one axis for a position kind (0, 1, named) or a size kind mapped onto
// the same three.
Frame ReferenceFrame(int32_t kind, bool named, const WideString& name, int axis,
                     const LControl* parent, const RectT<double>& area,
                     const PointT<double>& clientExtent, const PointT<double>& referencePoint)
{
    // A top-level control has no siblings. A named reference becomes the given reference point
    // with no extent. Kind 0 uses the given area, and any other kind uses 0 and the client extent.
    if (parent == nullptr) {
        if (named) {
            return {Axis(referencePoint, axis), 0.0};
        }
        if (kind == 0) {
            return {axis == 0 ? area.x : area.y, axis == 0 ? area.width : area.height};
        }
        return {0.0, Axis(clientExtent, axis)};
    }
    // Named references resolve to a sibling through the parent. For a docked sibling, the scroll
    // offset that ComputeLayoutRect added to its rectangle is taken off again, so it is compared
    // in unscrolled space.
    if (named) {
        const RCPtr<LControl>& sibling = parent->FindChildControl(name);
        if (!sibling) {
            return {};
        }
        const RectT<double>& r = sibling->GetRect();
        Frame frame{axis == 0 ? r.x : r.y, axis == 0 ? r.width : r.height};
        if (sibling->GetLayout() && sibling->GetLayout()->axes[axis].docked) {
            frame.origin -= Axis(parent->GetScrollOffset(), axis);
        }
        return frame;
    }
    // Kind 0 measures against the parent's whole rectangle, shifted back by the client offset. A
    // relative of 1.0 then reaches the parent's outer far edge in client coordinates. Other kinds
    // span the client area from 0.
    const RectT<double> client = parent->GetLookRect(-1);
    if (kind == 0) {
        const RectT<double>& r = parent->GetRect();
        return {-(axis == 0 ? client.x : client.y), axis == 0 ? r.width : r.height};
    }
    return {0.0, axis == 0 ? client.width : client.height};
}

// The reference name is compared only for kPositionToControl, the only kind that reads it.
bool SamePosition(const LayoutPositionSpec& a, const LayoutPositionSpec& b)
{
    return a.anchor == b.anchor && a.kind == b.kind &&
           (a.kind != kPositionToControl || a.reference == b.reference) &&
           a.relative == b.relative && a.absolute == b.absolute && a.docked == b.docked;
}

// namedKind is the kind that reads the reference name: kSizeToControl for size specs and
// kLimitToControl for limits.
bool SameSize(const LayoutSpec& a, const LayoutSpec& b, int32_t namedKind)
{
    return a.kind == b.kind && (a.kind != namedKind || a.reference == b.reference) &&
           a.relative == b.relative && a.absolute == b.absolute;
}

} // namespace

// The layout rule ------------------------------------------------------------------------------

int32_t ComputeLayoutRect(const LControl& control, const LControl* parent,
                          const RectT<double>& area, const PointT<double>& clientExtent,
                          const PointT<double>& referencePoint, RectT<double>& rect)
{
    // Without a layout record, the result is E_INVALIDARG and rect is left untouched.
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    if (!layout) {
        return E_INVALIDARG;
    }
    PointT<double> position;
    PointT<double> size;
    for (int axis = 0; axis < 2; ++axis) {
        const float anchor = layout->axes[axis].anchor;
        const double anchorShare = anchor;
        const LayoutSpec& pos = layout->axes[axis].position;
        const Frame positionFrame =
            ReferenceFrame(pos.kind, pos.kind == kPositionToControl, pos.reference, axis, parent,
                           area, clientExtent, referencePoint);
        // Example: relative 0.5 of an extent of 200 gives 100. For kPositionToParent with origin
        // -4 and absolute 10, start becomes 106. The three branches differ only in whether the
        // frame origin is added.
        const double scaled = RoundHalf(double(pos.relative) * positionFrame.extent);
        double start = 0.0;
        if (pos.kind == kPositionToParent) {
            start = scaled + pos.absolute + positionFrame.origin;
        } else if (pos.kind == kPositionToControl) {
            start = scaled + positionFrame.origin + pos.absolute;
        } else {
            start = scaled + pos.absolute;
        }

        const LayoutSpec& sz = layout->axes[axis].size;
        double length = 0.0;
        // A size of its own kind takes the absolute value as the length, with negatives treated as
        // 0.
        if (sz.kind == kSizeToSelf) {
            length = sz.absolute >= 0.0 ? sz.absolute : 0.0;
        } else {
            const Frame sizeFrame =
                ReferenceFrame(sz.kind, sz.kind == kSizeToControl, sz.reference, axis, parent, area,
                               clientExtent, referencePoint);
            // The size spec gives the far-edge position. The length is then chosen so that, after
            // start is moved back by anchor × length below, the far edge lands on it.
            const double far =
                RoundHalf(double(sz.relative) * sizeFrame.extent) + sizeFrame.origin + sz.absolute;
            const double span = far - start;
            // Example: start 0, far 100, anchor 0.5 gives length 200. Start then becomes -100, so
            // the far edge is 100. A span of zero, or an anchor outside the range, leaves the
            // length at 0.
            if (span > 0.0 && anchor >= 0.0f && anchor < 1.0f) {
                const float stretch = 1.0f / (1.0f - anchor);
                length = double(stretch) * span;
            } else if (span < 0.0 && anchor > 0.0f && anchor <= 1.0f) {
                const float stretch = 1.0f / -anchor;
                length = double(stretch) * span;
            }
        }
        // Places the anchor point at the computed position: anchor 0 keeps the near edge there,
        // and 1 keeps the far edge there.
        start -= anchorShare * length;
        // A docked control has the parent's scroll offset added, so it stays put in the visible
        // area while the content scrolls. OnParentLayoutChanged reruns this when the offset
        // changes.
        if (layout->axes[axis].docked && parent != nullptr) {
            start = Axis(parent->GetScrollOffset(), axis) + start;
        }
        Axis(position, axis) = start;
        Axis(size, axis) = length;
    }
    rect = {position.x, position.y, size.x, size.y};
    rect = RoundEdges(rect);
    return S_OK;
}

bool LControl::FindLimitReference(const WideString& name, int axis, bool forMaximum,
                                  const PointT<double>& position, PointT<double>& origin,
                                  PointT<double>& extent) const
{
    // The client rectangle and the position convert a child's client-space rectangle into the
    // coordinates that position is given in.
    const RectT<double> client = GetLookRect(-1);
    // A child's rectangle in the coordinates of this control's parent.
    const auto place = [&](const LControl& child, bool dockingCounts) {
        RectT<double> r = child.GetRect();
        r.x = r.x - mScrollOffset.x + client.x + position.x;
        r.y = r.y - mScrollOffset.y + client.y + position.y;
        // A docked child's rectangle already carries the scroll offset from ComputeLayoutRect, so
        // the offset is taken off a second time.
        if (dockingCounts && child.IsDocked(axis)) {
            r.x -= mScrollOffset.x;
            r.y -= mScrollOffset.y;
        }
        return r;
    };
    // A child whose name matches is used on its own, even if it is named "Children".
    if (const RCPtr<LControl>& child = FindChildControl(name)) {
        const RectT<double> r = place(*child, true);
        origin = {r.x, r.y};
        extent = {r.width, r.height};
        return true;
    }
    // Any other unmatched name gives no reference, and the limit is ignored.
    if (!name.EqualsText(u"Children")) {
        return false;
    }
    // "Children" takes the union of the child rectangles, seeded by the first child in stored
    // order without the docking correction. FindLimitEdge calls this only when a child exists.
    const RCPtr<LControl>& first = mChildren.GetAt(0, kStoredOrder);
    // For a maximum, a first child docked on both axes gives no reference.
    if (forMaximum && first->IsDocked(0) && first->IsDocked(1)) {
        return false;
    }
    RectT<double> bounds = place(*first, false);
    double right = bounds.Right();
    double bottom = bounds.Bottom();
    for (int32_t i = mChildren.GetCount() - 1; i >= 1; --i) {
        const LControl& child = *mChildren.GetAt(i, kStoredOrder);
        // A minimum counts only the children whose IsClipped is true; a maximum counts every
        // child.
        if (!forMaximum && !child.IsClipped()) {
            continue;
        }
        const RectT<double> r = place(child, true);
        bounds.x = std::min(bounds.x, r.x);
        bounds.y = std::min(bounds.y, r.y);
        right = std::max(right, r.Right());
        bottom = std::max(bottom, r.Bottom());
    }
    extent = {right - bounds.x, bottom - bounds.y};
    // The union is placed like the control itself, with its anchor point at position, rather than
    // at the children's actual corner. The anchor of the requested axis is used for both
    // components.
    const double a = mLayout->axes[axis].anchor;
    origin = {position.x - a * extent.x, position.y - a * extent.y};
    return true;
}

void LControl::GrowByLookFrame(int /*axis*/, bool forMaximum, PointT<double>& size) const
{
    const RCPtr<LLook> look = GetLook(-1);
    if (!look) {
        return;
    }
    const RectT<double>& client = look->GetClientRect();
    // The difference between the control's rectangle and its look's client rectangle is the look's
    // frame. It is added on each axis whose limit names "Children", so content sizing includes the
    // frame. Both axes are checked whatever the axis argument is.
    const double cw = RoundHalf(client.width);
    const double ch = RoundHalf(client.height);
    const auto isChildren = [&](int a) {
        const LayoutSpec& limit = forMaximum ? mLayout->axes[a].maximum : mLayout->axes[a].minimum;
        return limit.kind == kLimitToControl && limit.reference.EqualsText(u"Children");
    };
    if (isChildren(0)) {
        size.x += mRect.width - cw;
    }
    if (isChildren(1)) {
        size.y += mRect.height - ch;
    }
}

bool LControl::FindLimitEdge(const LayoutSpec& limit, int axis, bool forMaximum,
                             const PointT<double>& position, double& edge) const
{
    // Limits name children of this control, not siblings, so a control with no children gets no
    // reference edge.
    if (mChildren.GetCount() == 0) {
        return false;
    }
    PointT<double> origin;
    PointT<double> extent;
    if (!FindLimitReference(limit.reference, axis, forMaximum, position, origin, extent)) {
        return false;
    }
    // A minimum needs only length along its own axis; a maximum needs a reference with area.
    const bool hasExtent =
        forMaximum ? extent.x > kTinyExtent && extent.y > kTinyExtent : Axis(extent, axis) > 0.0;
    if (!hasExtent) {
        return false;
    }
    // Example: relative 1, extent 120, origin 30, absolute 8 gives an edge at 158.
    edge = double(limit.relative) * Axis(extent, axis) + Axis(origin, axis) + limit.absolute;
    return true;
}

void LControl::LayoutAxisMinimum(int axis, PointT<double>& position, PointT<double>& size,
                                 int32_t& result)
{
    const LayoutSpec& minimum = mLayout->axes[axis].minimum;
    const float anchor = mLayout->axes[axis].anchor;
    const double anchorShare = anchor;
    double& start = Axis(position, axis);
    double& length = Axis(size, axis);
    // A limit of its own kind starts from its absolute value. It may be raised to fit the text
    // when that axis's overflow mode expands.
    if (minimum.kind == kLimitToSelf) {
        double minimumLength = minimum.absolute;
        const int32_t overflow = (axis == 0 ? mLayout->textOverflowX : mLayout->textOverflowY);
        const RCPtr<LLook> look = GetLook(-1);
        if (overflow != kTextOverflowClip && look && look->GetTextObject()) {
            LFontText& text = *look->GetTextObject();
            const TextPlacement& placement = look->GetDescriptor()->text;
            // The text area available at the current size, clamped before it is compared with the
            // measured text.
            const RectT<float> area = look->GetTextRect(float(size.x), float(size.y));
            const float textWidth = std::clamp(area.width, -kTextClamp, kTextClamp);
            const float textHeight = std::clamp(area.height, -kTextClamp, kTextClamp);
            if (axis == 0 && overflow == kTextOverflowExpand) {
                // Word wrap is switched off to measure the text on one line. It stays off after
                // this call unless the maximum cap below turns it back on.
                text.SetWordWrap(false);
                const float deficit = std::ceil(float(text.GetTextWidth()) - textWidth);
                const float span = placement.rightRel - placement.leftRel;
                if (deficit > 0.0f && span > 0.0f) {
                    // The deficit is divided by the share of the control's width that the text
                    // area takes. Example: a deficit of 30 with a span of 0.5 needs 60 more pixels
                    // of control.
                    const double grow = std::ceil(double(deficit / span));
                    const double candidate = length + std::trunc(grow);
                    minimumLength = std::max(minimumLength, candidate);
                }
                const LayoutSpec& maximum = mLayout->axes[0].maximum;
                // A positive maximum of its own kind caps the growth, and word wrap is turned back
                // on so the text wraps inside that width.
                if (maximum.kind == kLimitToSelf && maximum.absolute > 0.0 &&
                    minimumLength > maximum.absolute) {
                    minimumLength = maximum.absolute;
                    text.SetWordWrap(true);
                }
            } else if (axis == 1 && overflow == kTextOverflowExpand) {
                // The width is clamped into int32 range before the cast. The text height is then
                // measured wrapped at that width.
                const double width = std::clamp(size.x, -2147483648.0, 2147483647.0);
                const int32_t wrappedHeight = text.GetHeightForWidth(static_cast<int32_t>(width));
                const float deficit = std::ceil(float(wrappedHeight) - textHeight);
                const float span = placement.bottomRel - placement.topRel;
                if (deficit > 0.0f && span > 0.0f) {
                    const double grow = std::ceil(double(deficit / span));
                    minimumLength = std::max(minimumLength, length + std::trunc(grow));
                }
            }
        }
        // The length only ever grows, and it grows around the anchor. A result of 1 tells the
        // caller the rectangle was changed.
        if (minimumLength > length) {
            ResizeAroundAnchor(start, length, minimumLength, anchorShare);
            result = 1;
        }
        return;
    }
    double limitEdge = 0.0;
    if (!FindLimitEdge(minimum, axis, false, position, limitEdge)) {
        return;
    }
    // The near edge lies past the limit, so it is pulled back to the edge. The length grows by
    // shortfall / anchor: at anchor 1 the far edge stays, and at 0.5 it moves out by the same
    // shortfall. Anchor 0 pins the near edge, so the result is E_FAIL.
    if (start > limitEdge) {
        if (anchor > 0.0f && anchor <= 1.0f) {
            const double shortfall = start - limitEdge;
            start -= shortfall;
            length += RoundHalf(shortfall / anchorShare);
            result = 1;
        } else {
            result = E_FAIL;
        }
    } else if (limitEdge > start + length) {
        if (anchor >= 0.0f && anchor < 1.0f) {
            const double shortfall = limitEdge - (start + length);
            start -= RoundHalf(anchorShare * shortfall / (1.0 - anchorShare));
            length = RoundHalf(limitEdge) - start;
            result = 1;
        } else {
            result = E_FAIL;
        }
    }
    GrowByLookFrame(axis, false, size);
}

void LControl::LayoutAxisMaximum(int axis, PointT<double>& position, PointT<double>& size,
                                 int32_t& result)
{
    const LayoutSpec& maximum = mLayout->axes[axis].maximum;
    const double anchorShare = mLayout->axes[axis].anchor;
    double& start = Axis(position, axis);
    double& length = Axis(size, axis);
    // An absolute value of 0 means there is no maximum. Example: length 300, maximum 200, anchor 1
    // moves start on by 100 and keeps the far edge.
    if (maximum.kind == kLimitToSelf) {
        if (maximum.absolute != 0.0 && length > maximum.absolute) {
            ResizeAroundAnchor(start, length, maximum.absolute, anchorShare);
            result = 1;
        }
        return;
    }
    double limitEdge = 0.0;
    if (!FindLimitEdge(maximum, axis, true, position, limitEdge)) {
        return;
    }
    // The limit cuts only when its edge lies strictly inside the control. The anchor is not used
    // here, and no failure is reported.
    if (start < limitEdge && limitEdge < start + length) {
        // The near edge stays and the far edge is cut back to the reference edge.
        length = RoundHalf(limitEdge) - start;
        result = 1;
    }
    GrowByLookFrame(axis, true, size);
}

namespace {

using AxisLimit = void (LControl::*)(int axis, PointT<double>& position, PointT<double>& size,
                                     int32_t& result);

// Applies a limit on both axes: the result of the last axis that did not answer S_OK.
int32_t ApplyOnBothAxes(LControl& control, AxisLimit limit, PointT<double>& position,
                        PointT<double>& size)
{
    int32_t result = S_OK;
    // Both axes share position and size, so the y axis sees any adjustment the x axis made.
    for (int axis = 0; axis < 2; ++axis) {
        int32_t axisResult = S_OK;
        (control.*limit)(axis, position, size, axisResult);
        if (axisResult != S_OK) {
            result = axisResult;
        }
    }
    return result;
}

} // namespace

int32_t LControl::ApplyMinSize(PointT<double>& position, PointT<double>& size)
{
    // Without a layout record nothing changes, and S_OK is returned.
    return mLayout ? ApplyOnBothAxes(*this, &LControl::LayoutAxisMinimum, position, size) : S_OK;
}

int32_t LControl::ApplyMaxSize(PointT<double>& position, PointT<double>& size)
{
    return mLayout ? ApplyOnBothAxes(*this, &LControl::LayoutAxisMaximum, position, size) : S_OK;
}

// The layout pass -------------------------------------------------------------------------------

RCPtr<LRootWindow> LControl::FindLayoutWindow() const
{
    // Preference order: the control's own root window, then the application's active root window,
    // then its first root window, and otherwise none.
    if (mRootWindow) {
        return mRootWindow;
    }
    IControlApplication* application = GetControlApplication();
    if (application == nullptr) {
        return nullptr;
    }
    if (RCPtr<LRootWindow> active = application->GetActiveRootWindow()) {
        return active;
    }
    return application->GetRootWindowCount() > 0 ? application->GetRootWindow(0) : nullptr;
}

int32_t LControl::UpdateLayout()
{
    // Without a layout record there is nothing to compute.
    if (!mLayout) {
        return E_FAIL;
    }
    RectT<double> rect;
    if (mParent) {
        // A child measures against its parent, so the area, extent and reference point are not
        // read and are left empty.
        ComputeLayoutRect(*this, mParent.Get(), {}, {}, {}, rect);
    } else {
        // A created top-level control lays out only in its own window. One not yet created borrows
        // another window to measure itself.
        if (mCreated && !mRootWindow) {
            return E_FAIL;
        }
        const RCPtr<LRootWindow> window = FindLayoutWindow();
        if (!window) {
            return E_FAIL;
        }
        IControlApplication* application = GetControlApplication();
        const RectT<int32_t> client = window->GetScreenClientRect();
        const RectT<int32_t> work =
            application != nullptr ? application->GetWorkArea() : RectT<int32_t>{};
        const PointT<int32_t> cursor =
            application != nullptr ? application->GetCursorPosition() : PointT<int32_t>{};
        // The origin is screen point 0 in the window's client coordinates, and the extent is the
        // size of the work area.
        const RectT<double> area{-double(client.x), -double(client.y), double(work.width),
                                 double(work.height)};
        // The cursor is converted into client coordinates and serves as the reference point for
        // named positions of a top-level control.
        const PointT<double> reference{double(cursor.x) - client.x, double(cursor.y) - client.y};
        ComputeLayoutRect(*this, nullptr, area, window->GetClientSize(), reference, rect);
    }
    PointT<double> position{rect.x, rect.y};
    PointT<double> size{rect.width, rect.height};
    // The minimum runs first, so the maximum wins when the two conflict. Both results are ignored
    // here.
    ApplyMinSize(position, size);
    ApplyMaxSize(position, size);
    rect = {position.x, position.y, size.x, size.y};
    rect = SnapRect(rect);
    // SetRect answers S_FALSE when nothing changed. The sibling loop in SetRect relies on this
    // value being passed on.
    return SetRect({rect.x, rect.y}, {rect.width, rect.height});
}

int32_t LControl::SetRect(const PointT<double>& position, const PointT<double>& size)
{
    // An exact comparison: an unchanged rectangle returns S_FALSE without invalidating or
    // notifying anything.
    if (position.x == mRect.x && position.y == mRect.y && size.x == mRect.width &&
        size.y == mRect.height) {
        return S_FALSE;
    }
    // Keeps the control alive while the changes it causes run through the tree.
    RCPtr<LControl> keepAlive(this);
    ++gLayoutDepth;
    BeginResize();
    // A move without a size change does not start a relayout of the children below.
    const bool sizeChanged = !(std::fabs(size.x - mRect.width) < kExtentEpsilon &&
                               std::fabs(size.y - mRect.height) < kExtentEpsilon);
    // The old area is invalidated before mRect changes and the new area after it. Children that
    // are not clipped may paint outside, so they are invalidated too.
    InvalidateSelf();
    if (mUnclippedCount > 0) {
        InvalidateChildren();
    }
    mRect = {position.x, position.y, size.x, size.y};
    // Looks get integer sizes through the saturating RoundToInt.
    const int32_t width = RoundToInt(size.x);
    const int32_t height = RoundToInt(size.y);
    for (int32_t i = 0; i < mLooks.GetCount(); ++i) {
        if (const RCPtr<LLook>& look = *mLooks.At(i)) {
            look->SetSize(width, height);
        }
    }
    const bool spread = gLayoutDepth <= kMaxLayoutDepth;
    // While mLayoutSuspended is set, each child's SetRect reaches Relayout on this control, which
    // skips UpdateLayout. After all the children have moved, this control lays itself out once,
    // for example when it is sized to "Children".
    if (sizeChanged && !mLayoutSuspended && spread) {
        mLayoutSuspended = true;
        for (int32_t i = 0; i < mChildren.GetCount(); ++i) {
            RCPtr<LControl> child = mChildren.GetAt(i, kStoredOrder);
            child->OnLayoutRequest({width, height});
        }
        UpdateLayout();
        mLayoutSuspended = false;
    }
    // Later siblings in stored order may be placed relative to this control, so they are laid out
    // again. The loop stops at the first one that changed or failed, because that sibling's own
    // SetRect carries the chain on to its successors.
    if (mParent && spread) {
        RCPtr<LControl> parent = mParent;
        const int32_t index = parent->mChildren.IndexOf(this, kStoredOrder);
        // When the control is not found among its parent's children, the index is -1 and the loop
        // does not run.
        for (int32_t i = index + 1; index >= 0 && i < parent->mChildren.GetCount(); ++i) {
            RCPtr<LControl> sibling = parent->mChildren.GetAt(i, kStoredOrder);
            if (sibling->UpdateLayout() != S_FALSE) {
                break;
            }
        }
        parent->Relayout(this);
    } else if (!mParent && mRootWindow) {
        const RectT<int32_t> client = mRootWindow->GetScreenClientRect();
        mRootWindow->SetWindowRect({client.x, client.y, width, height});
    }
    // A control shrunk to nothing is no longer shown and cannot take keys; the size is read back
    // because the layout above may have given it another. A control still being built measures
    // itself at size 0 on the way and keeps the focus through it.
    if ((!(mRect.width > 0.0) || !(mRect.height > 0.0)) && mParent && mCreated) {
        PassFocusToParent();
    }
    InvalidateSelf();
    if (mUnclippedCount > 0) {
        InvalidateChildren();
    }
    EndResize();
    --gLayoutDepth;
    return S_OK;
}

int32_t LControl::Relayout(LControl* child)
{
    // A suspended parent will run UpdateLayout itself once its children have settled.
    // OnChildRectChanged is still called either way.
    if (!mLayoutSuspended) {
        UpdateLayout();
    }
    OnChildRectChanged(child);
    return S_OK;
}

int32_t LControl::OnLayoutRequest(const PointT<int32_t>& /*size*/)
{
    // The size argument is not read here; the rectangle is recomputed from the layout rule.
    UpdateLayout();
    return S_OK;
}

int32_t LControl::OnParentLayoutChanged(const PointT<double>& /*oldOffset*/,
                                        const PointT<double>& /*newOffset*/)
{
    // Only docked controls depend on the parent's scroll offset.
    if (IsDocked(0) || IsDocked(1)) {
        UpdateLayout();
    }
    return S_OK;
}

// Empty here; SetRect calls BeginResize and EndResize around every real change.
void LControl::BeginResize()
{}
void LControl::EndResize()
{}
void LControl::OnChildRectChanged(LControl* /*child*/)
{}
void LControl::OnScrollOffsetChanged(const PointT<double>& /*oldOffset*/,
                                     const PointT<double>& /*newOffset*/)
{}

// Run-time changes of the layout record ------------------------------------------------------

int32_t LControl::SetPlacement(const LayoutPositionSpec& xPosition, const LayoutSpec& xSize,
                               const LayoutPositionSpec& yPosition, const LayoutSpec& ySize)
{
    if (!mLayout) {
        return S_FALSE;
    }
    // A change of the docked flag on either axis marks the parent's child list as stale.
    if (mParent && (xPosition.docked != mLayout->axes[0].docked ||
                    yPosition.docked != mLayout->axes[1].docked)) {
        mParent->mChildren.MarkStale();
    }
    mLayout->SetAxisSpec(0, xPosition, xSize);
    mLayout->SetAxisSpec(1, yPosition, ySize);
    UpdateLayout();
    LayoutPositionSpec p;
    LayoutSpec s;
    // S_OK means that, after the layout pass, the stored specs still equal the ones requested on
    // both axes.
    bool same = mLayout->GetAxisSpec(0, p, s) == S_OK && SamePosition(p, xPosition) &&
                SameSize(s, xSize, kSizeToControl);
    same = same && mLayout->GetAxisSpec(1, p, s) == S_OK && SamePosition(p, yPosition) &&
           SameSize(s, ySize, kSizeToControl);
    return same ? S_OK : S_FALSE;
}

int32_t LControl::SetLayoutSpec(int32_t axis, const LayoutPositionSpec& position,
                                const LayoutSpec& size)
{
    if (!mLayout) {
        return S_FALSE;
    }
    // An axis outside 0 and 1 skips the stale marking but is still passed to SetAxisSpec.
    if (mParent && (axis == 0 || axis == 1) && position.docked != mLayout->axes[axis].docked) {
        mParent->mChildren.MarkStale();
    }
    mLayout->SetAxisSpec(axis, position, size);
    UpdateLayout();
    LayoutPositionSpec p;
    LayoutSpec s;
    return mLayout->GetAxisSpec(axis, p, s) == S_OK && SamePosition(p, position) &&
                   SameSize(s, size, kSizeToControl)
               ? S_OK
               : S_FALSE;
}

int32_t LControl::SetSizeLimits(int32_t axis, const LayoutSpec& minimum, const LayoutSpec& maximum)
{
    if (!mLayout) {
        return S_FALSE;
    }
    mLayout->SetAxisLimits(axis, minimum, maximum);
    UpdateLayout();
    LayoutSpec lo;
    LayoutSpec hi;
    // Limits use kLimitToControl as the kind that reads the reference name.
    return mLayout->GetAxisLimits(axis, lo, hi) == S_OK && SameSize(lo, minimum, kLimitToControl) &&
                   SameSize(hi, maximum, kLimitToControl)
               ? S_OK
               : S_FALSE;
}

void LControl::GetPreferredSize(double& width, double& height)
{
    width = 0.0;
    height = 0.0;
    if (!mLayout) {
        return;
    }
    // Each axis is switched in turn to a size of its own kind with absolute 0, so the length
    // starts at 0 and only the minimum limits (text, children) grow it. The result is read from
    // mRect and the original spec is restored. Each switch runs a full SetRect with everything it
    // triggers.
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec position;
        LayoutSpec size;
        mLayout->GetAxisSpec(axis, position, size);
        SetLayoutSpec(axis, position, {kSizeToSelf, {}, 0.0f, 0.0});
        (axis == 0 ? width : height) = axis == 0 ? mRect.width : mRect.height;
        SetLayoutSpec(axis, position, size);
    }
}

void LControl::GetMaxSize(double& width, double& height)
{
    width = 0.0;
    height = 0.0;
    if (!mLayout) {
        return;
    }
    // Only limits of their own kind are reported. A value of 0 means no maximum, or a maximum
    // given by a reference.
    if (mLayout->axes[0].maximum.kind == kLimitToSelf) {
        width = mLayout->axes[0].maximum.absolute;
    }
    if (mLayout->axes[1].maximum.kind == kLimitToSelf) {
        height = mLayout->axes[1].maximum.absolute;
    }
}

// Scrolling, client area and coordinates ------------------------------------------------------

const PointT<double>& LControl::SetScrollOffset(const PointT<double>& offset)
{
    // The offset is rounded first, so an offset that rounds to the current one triggers nothing.
    const PointT<double> rounded{RoundHalf(offset.x), RoundHalf(offset.y)};
    if (rounded == mScrollOffset) {
        return mScrollOffset;
    }
    RCPtr<LControl> keepAlive(this);
    // The children are invalidated at their old places before the offset changes.
    InvalidateChildren();
    const PointT<double> old = mScrollOffset;
    mScrollOffset = rounded;
    // Docked children lay themselves out again through OnParentLayoutChanged.
    for (int32_t i = 0; i < mChildren.GetCount(); ++i) {
        RCPtr<LControl> child = mChildren.GetAt(i, kStoredOrder);
        child->OnParentLayoutChanged(old, rounded);
    }
    InvalidateSelf();
    OnScrollOffsetChanged(old, rounded);
    SendNotification(kNidScrollOffsetChange);
    // The content moved under a pointer that stood still: the control under it changes now,
    // not at the next move.
    if (const RCPtr<LRootWindow> window = GetRootWindowRef()) {
        const PointT<int32_t> pointer = window->GetCursorPosition();
        const PointT<int32_t> corner = GetPositionInRoot().Round();
        const double x = double(pointer.x) - corner.x;
        const double y = double(pointer.y) - corner.y;
        // If the pointer lies inside this control, the hit test runs again so the control under
        // the pointer is updated. The local point it returns is not used.
        if (x >= 0.0 && y >= 0.0 && x < mRect.width && y < mRect.height) {
            PointT<int32_t> local;
            window->HitTest(pointer, true, local);
        }
    }
    return mScrollOffset;
}

void LControl::GetScrollLimits(RectT<double>& limits, LControl* /*child*/)
{
    // By default the offset may range from 0 to kTwo52 on both axes, whatever the child.
    limits = {0.0, 0.0, kTwo52, kTwo52};
}

void LControl::GetClientArea(RectT<double>& area)
{
    const RectT<double> client = GetLookRect(-1);
    // The client area is anchored at 0, while GetClientRect places the same size at the scroll
    // offset, the visible part of the content.
    area = {0.0, 0.0, client.width, client.height};
}

void LControl::GetClientRect(RectT<double>& rect)
{
    const RectT<double> client = GetLookRect(-1);
    rect = {mScrollOffset.x, mScrollOffset.y, client.width, client.height};
}

PointT<double> LControl::GetPositionInRoot() const
{
    PointT<double> p{mRect.x, mRect.y};
    // Each ancestor subtracts its scroll offset and adds its client offset and its own position.
    // Example: (5, 5) in a parent at (100, 50) with client offset (2, 2) and scroll (0, 30) gives
    // (107, 27).
    for (const LControl* a = mParent.Get(); a != nullptr; a = a->mParent.Get()) {
        const RectT<double> client = a->GetLookRect(-1);
        p.x = p.x - a->mScrollOffset.x + client.x + a->mRect.x;
        p.y = p.y - a->mScrollOffset.y + client.y + a->mRect.y;
    }
    return p;
}

PointT<double> LControl::GetPositionInRootRecursive() const
{
    if (!mParent) {
        return {mRect.x, mRect.y};
    }
    // Gives the same result as GetPositionInRoot, by recursion from the root down.
    const PointT<double> parent = mParent->GetPositionInRootRecursive();
    const RectT<double> client = mParent->GetLookRect(-1);
    return {parent.x + client.x + (mRect.x - mParent->mScrollOffset.x),
            parent.y + client.y + (mRect.y - mParent->mScrollOffset.y)};
}

void LControl::OffsetToControl(const LControl& other, PointT<double>& point) const
{
    // Moves a point from the other control's space into this one's, using rounded root positions.
    // Example: this control at (10, 10), the other at (40, 25), point (3, 3) gives (33, 18).
    const PointT<int32_t> mine = GetPositionInRoot().Round();
    const PointT<int32_t> theirs = other.GetPositionInRoot().Round();
    point.x = ClampToTwo52(point.x + double(theirs.x) - double(mine.x));
    point.y = ClampToTwo52(point.y + double(theirs.y) - double(mine.y));
}

void LControl::GetChildrenBounds(RectT<int32_t>& bounds) const
{
    // The bounds are kept in int64, so x + width cannot overflow before the final clamp.
    int64_t left = INT32_MAX;
    int64_t top = INT32_MAX;
    int64_t right = 0;
    int64_t bottom = 0;
    bool any = false;
    for (int32_t i = mChildren.GetCount() - 1; i >= 0; --i) {
        const LControl& child = *mChildren.GetAt(i, kStoredOrder);
        // Docked children are left out of the bounds.
        if (child.IsDocked(0) || child.IsDocked(1)) {
            continue;
        }
        const RectT<double>& r = child.GetRect();
        const int64_t x = RoundToInt(r.x);
        const int64_t y = RoundToInt(r.y);
        left = std::min(left, x);
        top = std::min(top, y);
        // The first counted child sets right and bottom directly; later children can only extend
        // them.
        right = any ? std::max(right, x + RoundToInt(r.width)) : x + RoundToInt(r.width);
        bottom = any ? std::max(bottom, y + RoundToInt(r.height)) : y + RoundToInt(r.height);
        any = true;
    }
    if (!any) {
        // With no child counted, the bounds fall back to this fixed rectangle.
        bounds = {INT32_MAX, INT32_MAX, 1, 1};
        return;
    }
    const auto clampInt = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    bounds = {clampInt(left), clampInt(top), clampInt(right - left), clampInt(bottom - top)};
}

// Looks ----------------------------------------------------------------------------------------

int32_t LControl::AddLook(const RCPtr<LLook>& look)
{
    mLooks.Add(look);
    // The alpha list is padded with 0 so every look has an alpha entry. A null look is stored as
    // well.
    while (mLookAlphas.GetCount() < mLooks.GetCount()) {
        mLookAlphas.Add(0.0f);
    }
    if (look) {
        // A new look gets the control's current size straight away. The return value is its index.
        look->SetSize(RoundToInt(mRect.width), RoundToInt(mRect.height));
    }
    return mLooks.GetCount() - 1;
}

void LControl::ClearLooks()
{
    mLooks.RemoveAll();
    mLookAlphas.RemoveAll();
}

int32_t LControl::ShowLook(int32_t index)
{
    return SetLookAlpha(uint32_t(index), 1.0f, true);
}

RCPtr<LLook> LControl::GetLook(int32_t index) const
{
    // A valid index returns that slot, which may be null. Any other index, such as the -1 used
    // throughout this file, picks the first non-null look with alpha above 0, then the first
    // non-null look.
    if (index >= 0 && index < mLooks.GetCount()) {
        return *mLooks.At(index);
    }
    for (int32_t i = 0; i < mLooks.GetCount(); ++i) {
        if (GetLookAlpha(i) > 0.0f && *mLooks.At(i)) {
            return *mLooks.At(i);
        }
    }
    for (int32_t i = 0; i < mLooks.GetCount(); ++i) {
        if (*mLooks.At(i)) {
            return *mLooks.At(i);
        }
    }
    return nullptr;
}

RectT<double> LControl::GetLookRect(int32_t index) const
{
    if (const RCPtr<LLook> look = GetLook(index)) {
        return look->GetClientRect();
    }
    // Without a look, the client area is the whole control, starting at 0.
    return {0.0, 0.0, mRect.width, mRect.height};
}

} // namespace SV
