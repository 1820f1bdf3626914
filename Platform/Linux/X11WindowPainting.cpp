/*
 * Collects invalidated areas into one bounding rectangle per window and delivers it as a single
 * WM_PAINT. The paint happens at once through UpdateNow, or from PaintPending when no event waits,
 * and HasDirty tells the event loop that such work remains.
 */
#include "X11WindowSystem.h"

#include "FirstFrameReport.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace svp {

void X11WindowSystem::InvalidateRect(HWND window, int32_t x, int32_t y, int32_t width,
                                     int32_t height)
{
    TopLevel* top = Find(window);
    if (top != nullptr && width > 0 && height > 0) {
        AddDirty(*top, x, y, width, height);
    }
}

void X11WindowSystem::UpdateNow(HWND window, bool whole)
{
    TopLevel* top = Find(window);
    if (top == nullptr) {
        return;
    }
    if (whole) {
        AddDirty(*top, 0, 0, top->width, top->height);
    }
    Paint(*top);
}

void X11WindowSystem::AddDirty(TopLevel& top, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The area is clipped to the window, then merged. In a 200 by 100 window, x -10 and y 50 with
    // size 50 by 80 gives 0, 50 to 40, 100, and an area wholly outside the window is dropped.
    const int32_t left = std::max(0, x);
    const int32_t topEdge = std::max(0, y);
    const int32_t right = std::min(top.width, x + width);
    const int32_t bottom = std::min(top.height, y + height);
    if (right <= left || bottom <= topEdge) {
        return;
    }
    if (!top.dirty) {
        top.dirty = true;
        top.dirtyLeft = left;
        top.dirtyTop = topEdge;
        top.dirtyRight = right;
        top.dirtyBottom = bottom;
        return;
    }
    top.dirtyLeft = std::min(top.dirtyLeft, left);
    top.dirtyTop = std::min(top.dirtyTop, topEdge);
    top.dirtyRight = std::max(top.dirtyRight, right);
    top.dirtyBottom = std::max(top.dirtyBottom, bottom);
}

bool X11WindowSystem::HasDirty() const
{
    return std::any_of(mWindows.begin(), mWindows.end(), [](const auto& entry) {
        return entry.second->dirty && entry.second->visible;
    });
}

void X11WindowSystem::PaintPending()
{
    // Ids are gathered first and looked up again, because a handler may destroy windows and so
    // change the table during the loop.
    std::vector<Window> dirty;
    for (const auto& [id, top] : mWindows) {
        if (top->dirty && top->visible) {
            dirty.push_back(id);
        }
    }
    for (const Window id : dirty) {
        if (TopLevel* top = Find(id)) {
            Paint(*top);
        }
    }
}

void X11WindowSystem::Paint(TopLevel& top)
{
    if (!top.dirty) {
        return;
    }
    WindowMessage message;
    message.message = WM_PAINT;
    message.x = top.dirtyLeft;
    message.y = top.dirtyTop;
    message.width = top.dirtyRight - top.dirtyLeft;
    message.height = top.dirtyBottom - top.dirtyTop;
    // The flag is cleared before delivery, so areas the handler invalidates while painting wait
    // for the next pass.
    top.dirty = false;
    Deliver(top, message);
    if (IsFirstFrameReportDue()) {
        // The sync waits until the server has processed the paint's requests before the first
        // frame is reported.
        XSync(mDisplay, False);
        ReportFirstFrame();
    }
    ScheduleInputMethod();
}

} // namespace svp
