#include "X11WindowSystem.h"

#include "EventLoop.h"
#include "X11Clipboard.h"
#include "X11QueuedEvents.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <clocale>

namespace svp {

namespace {

// A map, or the end of the window: another program may destroy it before it shows.
Bool IsMapOf(Display*, XEvent* event, XPointer window)
{
    const Window wanted = *reinterpret_cast<Window*>(window);
    return (event->type == MapNotify && event->xmap.window == wanted) ||
           (event->type == DestroyNotify && event->xdestroywindow.window == wanted);
}

XErrorHandler gPreviousErrorHandler = nullptr;
// The first error code of the rendering extension; -1 when the server has none.
int gRenderErrorBase = -1;

// Another program may destroy a window of ours at any moment (a window manager, xkill): the
// requests already on their way that name it fail, which must not end the program. Every other
// error goes to the handler there was before.
int IgnoreErrorsOfVanishedWindows(Display* display, XErrorEvent* error)
{
    // The same for a focus given to a window that was unmapped in the meantime, and for the
    // picture Cairo drew the window through, which went with it.
    if (error->error_code == BadWindow || error->error_code == BadDrawable ||
        (error->error_code == BadMatch && error->request_code == X_SetInputFocus) ||
        (gRenderErrorBase >= 0 && error->error_code == gRenderErrorBase + BadPicture)) {
        return 0;
    }
    return gPreviousErrorHandler != nullptr ? gPreviousErrorHandler(display, error) : 0;
}

} // namespace

X11WindowSystem::X11WindowSystem(EventLoop& loop, Display* display) : mLoop(loop), mDisplay(display)
{
    mDeleteWindow = XInternAtom(mDisplay, "WM_DELETE_WINDOW", False);
    mProtocols = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    mNetWmName = XInternAtom(mDisplay, "_NET_WM_NAME", False);
    mNetWmIcon = XInternAtom(mDisplay, "_NET_WM_ICON", False);
    mUtf8String = XInternAtom(mDisplay, "UTF8_STRING", False);
    // Auto-repeat then sends presses without releases between them, which is how a key
    // that is already down is told from a new press.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(mDisplay, True, &supported);
    std::setlocale(LC_CTYPE, "");
    XSetLocaleModifiers("");
    if (gPreviousErrorHandler == nullptr) {
        int eventBase = 0;
        if (XRenderQueryExtension(mDisplay, &eventBase, &gRenderErrorBase) == 0) {
            gRenderErrorBase = -1;
        }
        gPreviousErrorHandler = XSetErrorHandler(IgnoreErrorsOfVanishedWindows);
    }
    mClipboard = std::make_unique<X11Clipboard>(mDisplay);
    mWatch = mLoop.WatchDescriptor(
        ConnectionNumber(mDisplay), [this] { return Dispatch(); },
        [this] { return QueuedEventsAfterFlush(mDisplay) > 0 || HasDirty(); });
}

X11WindowSystem::~X11WindowSystem()
{
    mLoop.UnwatchDescriptor(mWatch);
    while (!mWindows.empty()) {
        DestroyWindow(mWindows.begin()->second.get());
    }
    if (mInputMethod != nullptr) {
        XCloseIM(mInputMethod);
    }
    mClipboard.reset();
    for (const auto& [id, cursor] : mCursors) {
        XFreeCursor(mDisplay, cursor);
    }
    for (const Cursor cursor : mImageCursors) {
        XFreeCursor(mDisplay, cursor);
    }
    XCloseDisplay(mDisplay);
}

HWND X11WindowSystem::CreateWindow(const WindowCreateParams& params, MessageHandler handler)
{
    auto top = std::make_unique<TopLevel>();
    top->display = mDisplay;
    top->handler = std::move(handler);
    top->x = params.x;
    top->y = params.y;
    top->width = std::max(1, params.width);
    top->height = std::max(1, params.height);
    XSetWindowAttributes attributes{};
    // No background: the program paints every pixel, and a cleared flash would show.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.win_gravity = StaticGravity;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | FocusChangeMask | StructureNotifyMask;
    top->window = XCreateWindow(
        mDisplay, DefaultRootWindow(mDisplay), top->x, top->y, static_cast<unsigned>(top->width),
        static_cast<unsigned>(top->height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixmap | CWBitGravity | CWWinGravity | CWEventMask, &attributes);
    XSetWMProtocols(mDisplay, top->window, &mDeleteWindow, 1);
    XClassHint classHint{const_cast<char*>(params.className.c_str()),
                         const_cast<char*>(params.className.c_str())};
    XSetClassHint(mDisplay, top->window, &classHint);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(mDisplay, top->window, &hints);
    if (params.owner != nullptr) {
        XSetTransientForHint(mDisplay, top->window, params.owner->window);
        top->owner = params.owner->window;
    }
    top->serial = ++mSerial;
    SetWindowKind(*top, params);
    CreateInputContext(*top);
    TopLevel* raw = top.get();
    mWindows[top->window] = std::move(top);
    SetTitle(raw, params.title);
    SetSizeLimits(raw, params.minWidth, params.minHeight, params.maxWidth, params.maxHeight);
    return raw;
}

void X11WindowSystem::DestroyWindow(HWND window)
{
    TopLevel* top = Find(window);
    if (top == nullptr) {
        return;
    }
    // Out of the table before the first call into Xlib: a connection found lost in a call ends
    // the process from inside it (exit), and the destructor that then runs destroys the windows
    // still in the table. This one, half destroyed, must not be destroyed twice.
    const auto owned = mWindows.extract(top->window);
    if (mFocus == top) {
        mFocus = nullptr;
    }
    if (top->inputContext != nullptr) {
        XDestroyIC(top->inputContext);
    }
    if (!top->gone) {
        XDestroyWindow(mDisplay, top->window);
        XFlush(mDisplay);
    }
}

void X11WindowSystem::Show(HWND window, bool visible)
{
    TopLevel* top = Find(window);
    if (top == nullptr || top->gone || top->visible == visible) {
        return;
    }
    top->visible = visible;
    top->shown = visible;
    if (!visible) {
        XUnmapWindow(mDisplay, top->window);
        XFlush(mDisplay);
        return;
    }
    XMapRaised(mDisplay, top->window);
    XEvent event;
    XIfEvent(mDisplay, &event, IsMapOf, reinterpret_cast<XPointer>(&top->window));
    if (event.type == DestroyNotify) {
        // Told from the event loop, as any other end of the window.
        XPutBackEvent(mDisplay, &event);
    }
}

bool X11WindowSystem::IsVisible(HWND window) const
{
    const TopLevel* top = Find(window);
    return top != nullptr && top->visible;
}

void X11WindowSystem::SetClientRect(HWND window, const ClientRect& rect)
{
    TopLevel* top = Find(window);
    if (top == nullptr) {
        return;
    }
    XMoveResizeWindow(mDisplay, top->window, rect.x, rect.y,
                      static_cast<unsigned>(std::max(1, rect.width)),
                      static_cast<unsigned>(std::max(1, rect.height)));
    XFlush(mDisplay);
}

ClientRect X11WindowSystem::GetClientRect(HWND window) const
{
    const TopLevel* top = Find(window);
    if (top == nullptr) {
        return {};
    }
    return {top->x, top->y, top->width, top->height};
}

void X11WindowSystem::Enable(HWND window, bool enabled)
{
    if (TopLevel* top = Find(window)) {
        top->enabled = enabled;
    }
}

bool X11WindowSystem::IsEnabled(HWND window) const
{
    const TopLevel* top = Find(window);
    return top != nullptr && top->enabled;
}

bool X11WindowSystem::SetClipboardText(const std::string& utf8)
{
    return mClipboard->SetText(utf8);
}

std::optional<std::string> X11WindowSystem::GetClipboardText(int32_t waitMs)
{
    return mClipboard->GetText(waitMs);
}

bool X11WindowSystem::OwnsClipboard() const
{
    return mClipboard->Owns();
}

void X11WindowSystem::SetClipboardLostHandler(std::function<void()> onLost)
{
    mClipboard->SetLostHandler(std::move(onLost));
}

uint64_t X11WindowSystem::GetSystemId(HWND window) const
{
    const TopLevel* top = Find(window);
    return top != nullptr ? top->window : 0;
}

void X11WindowSystem::Sync()
{
    XSync(mDisplay, False);
}

TopLevel* X11WindowSystem::Find(HWND window) const
{
    if (window == nullptr) {
        return nullptr;
    }
    const auto it = mWindows.find(window->window);
    return it != mWindows.end() && it->second.get() == window ? it->second.get() : nullptr;
}

TopLevel* X11WindowSystem::Find(Window window) const
{
    const auto it = mWindows.find(window);
    return it != mWindows.end() ? it->second.get() : nullptr;
}

void X11WindowSystem::Deliver(TopLevel& top, const WindowMessage& message)
{
    // The handler may destroy the window; it is not touched afterwards.
    MessageHandler handler = top.handler;
    if (handler) {
        handler(&top, message);
    }
}

// One event, or when none waits, the pending paints. Answers whether idle work restarts.
bool X11WindowSystem::Dispatch()
{
    if (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        return Handle(event);
    }
    PaintPending();
    return false;
}

bool X11WindowSystem::Handle(XEvent& event)
{
    if (XFilterEvent(&event, None)) {
        return false;
    }
    if (mClipboard->HandleEvent(event)) {
        return false;
    }
    TopLevel* top = Find(event.xany.window);
    if (top == nullptr) {
        return false;
    }
    switch (event.type) {
    case Expose:
        AddDirty(*top, event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        return false;
    case ConfigureNotify:
        OnConfigure(*top, event.xconfigure);
        return true;
    case MapNotify:
        top->visible = true;
        return true;
    case UnmapNotify:
        top->visible = false;
        return true;
    case DestroyNotify:
        OnDestroyedElsewhere(*top);
        return true;
    case FocusIn:
    case FocusOut:
        OnFocus(*top, event.xfocus);
        return true;
    case KeyPress:
    case KeyRelease:
        OnKey(*top, event.xkey);
        return true;
    case ButtonPress:
    case ButtonRelease:
        OnButton(*top, event.xbutton);
        return true;
    case MotionNotify:
        return OnMotion(*top, event.xmotion);
    case LeaveNotify:
        OnLeave(*top, event.xcrossing);
        return true;
    case ClientMessage:
        OnClientMessage(*top, event.xclient);
        return true;
    default:
        return false;
    }
}

// Only a window still in the table gets here: the ones the program destroys leave it first.
void X11WindowSystem::OnDestroyedElsewhere(TopLevel& top)
{
    top.gone = true;
    top.visible = false;
    top.dirty = false;
    if (mFocus == &top) {
        mFocus = nullptr;
    }
    WindowMessage message;
    message.message = WM_DESTROY;
    Deliver(top, message);
}

void X11WindowSystem::OnConfigure(TopLevel& top, const XConfigureEvent& configure)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(mDisplay, top.window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
    const bool moved = x != top.x || y != top.y;
    const bool sized = configure.width != top.width || configure.height != top.height;
    top.x = x;
    top.y = y;
    top.width = configure.width;
    top.height = configure.height;
    if (sized) {
        WindowMessage message;
        message.message = WM_SIZE;
        message.sizeType = SIZE_RESTORED;
        message.width = top.width;
        message.height = top.height;
        Deliver(top, message);
    }
    if (moved && Find(top.window) == &top) {
        WindowMessage message;
        message.message = WM_MOVE;
        message.x = top.x;
        message.y = top.y;
        Deliver(top, message);
    }
}

std::unique_ptr<WindowSystem> WindowSystem::Open(EventLoop& loop)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11WindowSystem>(loop, display);
}

} // namespace svp
