/*
 * Sets what the window manager reads for each top-level window: the title, size hints, stacking
 * and activation, the work area, icons, window type and Motif frame hints. It also turns
 * WM_DELETE_WINDOW into a close command. A public method that gets an HWND Find cannot match to a
 * live table entry does nothing. BringForward relies on FrontOf, which follows owner links and
 * creation serials to find the dialog that must take focus in place of its owner.
 */
#include "X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace svp {

void X11WindowSystem::SetTitle(HWND window, const std::string& title)
{
    TopLevel* top = Find(window);
    if (top == nullptr) {
        return;
    }
    // The UTF-8 title goes into _NET_WM_NAME, and XStoreName also sets the plain WM_NAME for
    // window managers that read only that.
    XChangeProperty(mDisplay, top->window, mNetWmName, mUtf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XStoreName(mDisplay, top->window, title.c_str());
    XFlush(mDisplay);
}

void X11WindowSystem::SetSizeLimits(HWND window, int32_t minWidth, int32_t minHeight,
                                    int32_t maxWidth, int32_t maxHeight)
{
    TopLevel* top = Find(window);
    if (top == nullptr) {
        return;
    }
    XSizeHints* hints = XAllocSizeHints();
    // XSetWMNormalHints replaces the whole property, so the current position and size are written
    // again on each call to keep them in the hints.
    hints->flags = PPosition | PSize | PWinGravity;
    hints->x = top->x;
    hints->y = top->y;
    hints->width = top->width;
    hints->height = top->height;
    hints->win_gravity = StaticGravity;
    // A zero or negative side is raised to 1 when the other side is set: a minimum of 300 by 0
    // gives 300 by 1.
    if (minWidth > 0 || minHeight > 0) {
        hints->flags |= PMinSize;
        hints->min_width = std::max(1, minWidth);
        hints->min_height = std::max(1, minHeight);
    }
    if (maxWidth > 0 || maxHeight > 0) {
        hints->flags |= PMaxSize;
        // A side left unset gets 32767: a maximum of 800 by 0 gives 800 by 32767.
        hints->max_width = maxWidth > 0 ? maxWidth : 32767;
        hints->max_height = maxHeight > 0 ? maxHeight : 32767;
    }
    XSetWMNormalHints(mDisplay, top->window, hints);
    XFree(hints);
    XFlush(mDisplay);
}

void X11WindowSystem::Raise(HWND window)
{
    if (TopLevel* top = Find(window)) {
        XRaiseWindow(mDisplay, top->window);
        XFlush(mDisplay);
    }
}

void X11WindowSystem::BringForward(HWND window)
{
    TopLevel* top = Find(window);
    if (top == nullptr || top->gone) {
        return;
    }
    // The window and whatever stands over it are both restored or raised; when nothing stands over
    // it, front is top and it is handled twice.
    TopLevel* front = FrontOf(*top);
    for (TopLevel* each : {top, front}) {
        if (each->shown && !each->visible) {
            // Mapping a minimised window is how a client restores it.
            XMapRaised(mDisplay, each->window);
        } else {
            XRaiseWindow(mDisplay, each->window);
        }
    }
    // Source 2: the request comes from the user, who started the program once more.
    XEvent activate{};
    // Activation is asked for the front window, so focus lands on the dialog and not on the owner
    // it blocks.
    activate.xclient.type = ClientMessage;
    activate.xclient.window = front->window;
    activate.xclient.message_type = XInternAtom(mDisplay, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;
    activate.xclient.data.l[1] = CurrentTime;
    activate.xclient.data.l[2] = 0;
    XSendEvent(mDisplay, DefaultRootWindow(mDisplay), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XFlush(mDisplay);
}

ScreenRect X11WindowSystem::GetWorkArea() const
{
    const int screen = DefaultScreen(mDisplay);
    ScreenRect area{0, 0, DisplayWidth(mDisplay, screen), DisplayHeight(mDisplay, screen)};
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The atom is only looked up, never created; when the server does not know it, the whole
    // screen is returned.
    const Atom workArea = XInternAtom(mDisplay, "_NET_WORKAREA", True);
    if (workArea != None &&
        XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), workArea, 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 4) {
        // The first desktop's area; every desktop has the same panels in practice.
        const auto* values = reinterpret_cast<const long*>(data);
        // The result holds right and bottom, not width and height: an area of 0, 32, 1920, 1048
        // becomes 0, 32, 1920, 1080. A zero width or height keeps the whole screen.
        if (values[2] > 0 && values[3] > 0) {
            area = {static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                    static_cast<int32_t>(values[0] + values[2]),
                    static_cast<int32_t>(values[1] + values[3])};
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return area;
}

HICON X11WindowSystem::CreateImageIcon(const DecodedImage& image)
{
    // The pixel count must equal width times height: 16 by 16 needs 256 pixels and gives a
    // property of 258 values, with width and height first.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != size_t(image.width) * image.height) {
        return nullptr;
    }
    auto icon = std::make_unique<NativeIcon>();
    icon->property.reserve(2 + image.pixels.size());
    icon->property.push_back(image.width);
    icon->property.push_back(image.height);
    icon->property.insert(icon->property.end(), image.pixels.begin(), image.pixels.end());
    NativeIcon* handle = icon.get();
    // mIcons keeps the icon, and the handle is only its address, which SetWindowIcon checks
    // against this list.
    mIcons.push_back(std::move(icon));
    return handle;
}

void X11WindowSystem::SetWindowIcon(HWND window, HICON icon)
{
    TopLevel* top = Find(window);
    if (top == nullptr) {
        return;
    }
    const auto own = std::find_if(mIcons.begin(), mIcons.end(),
                                  [icon](const auto& made) { return made.get() == icon; });
    // A null icon, or one not made by CreateImageIcon, clears the window's icon property instead
    // of writing it.
    if (icon == nullptr || own == mIcons.end()) {
        XDeleteProperty(mDisplay, top->window, mNetWmIcon);
    } else {
        XChangeProperty(mDisplay, top->window, mNetWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(icon->property.data()),
                        static_cast<int>(icon->property.size()));
    }
    XFlush(mDisplay);
}

// The window's type and the functions and decorations its frame offers (the Motif hints,
// which window managers still read for the minimise and maximise boxes).
void X11WindowSystem::SetWindowKind(TopLevel& top, const WindowCreateParams& params)
{
    const Atom type = XInternAtom(
        mDisplay, params.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL",
        False);
    XChangeProperty(mDisplay, top.window, XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE", False),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);

    constexpr unsigned long kFunctionsAndDecorations = 1 | 2;
    constexpr unsigned long kFunctionResize = 2;
    constexpr unsigned long kFunctionMove = 4;
    constexpr unsigned long kFunctionMinimize = 8;
    constexpr unsigned long kFunctionMaximize = 16;
    constexpr unsigned long kFunctionClose = 32;
    constexpr unsigned long kDecorBorder = 2;
    constexpr unsigned long kDecorResizeHandle = 4;
    constexpr unsigned long kDecorTitle = 8;
    constexpr unsigned long kDecorMenu = 16;
    constexpr unsigned long kDecorMinimize = 32;
    constexpr unsigned long kDecorMaximize = 64;
    // Fixed size needs equal positive minimum and maximum in both directions, and such a window
    // loses resizing and the maximise box.
    const bool fixedSize = params.minWidth > 0 && params.minWidth == params.maxWidth &&
                           params.minHeight > 0 && params.minHeight == params.maxHeight;
    // Dialogs never get minimise or maximise. A fixed 400 by 300 window that is not a dialog and
    // asks for both boxes gets move, close and minimise as functions, and border, title, menu and
    // minimise as decorations.
    const bool minimize = params.minimizeBox && !params.dialog;
    const bool maximize = params.maximizeBox && !params.dialog && !fixedSize;
    unsigned long functions = kFunctionMove | kFunctionClose;
    unsigned long decorations = kDecorBorder | kDecorTitle | kDecorMenu;
    if (!fixedSize) {
        functions |= kFunctionResize;
        decorations |= kDecorResizeHandle;
    }
    if (minimize) {
        functions |= kFunctionMinimize;
        decorations |= kDecorMinimize;
    }
    if (maximize) {
        functions |= kFunctionMaximize;
        decorations |= kDecorMaximize;
    }
    // flags, functions, decorations, input mode, status
    const unsigned long motifHints[5] = {kFunctionsAndDecorations, functions, decorations, 0, 0};
    const Atom motif = XInternAtom(mDisplay, "_MOTIF_WM_HINTS", False);
    XChangeProperty(mDisplay, top.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motifHints), 5);
}

// The newest enabled window that stands over the window, through any chain of owners (the
// dialog the user has to answer first); the window itself when there is none.
TopLevel* X11WindowSystem::FrontOf(TopLevel& top) const
{
    // Serials grow with each created window, and a candidate must beat the current front's serial,
    // so the newest match wins.
    TopLevel* front = &top;
    for (const auto& [id, other] : mWindows) {
        if (other->gone || !other->shown || !other->enabled || other->serial <= front->serial) {
            continue;
        }
        // The owner chain is followed until an owner is not in the table. Reaching top anywhere on
        // it counts, so a dialog over a dialog over top qualifies.
        for (TopLevel* owner = Find(other->owner); owner != nullptr; owner = Find(owner->owner)) {
            if (owner == &top) {
                front = other.get();
                break;
            }
        }
    }
    return front;
}

void X11WindowSystem::OnClientMessage(TopLevel& top, const XClientMessageEvent& message)
{
    // A window under a modal dialog cannot be closed, as on Windows.
    if (top.enabled && message.message_type == mProtocols &&
        static_cast<Atom>(message.data.l[0]) == mDeleteWindow) {
        // The close request arrives as a WM_PROTOCOLS client message and is passed to the handler
        // as a close command; nothing is destroyed here.
        WindowMessage close;
        close.message = WM_SYSCOMMAND;
        close.command = SC_CLOSE;
        Deliver(top, close);
    }
}

} // namespace svp
