/*
 * Drives the windows of other programs on an X display for end-to-end tests. It finds top-level
 * windows by class and transient owner, waits for them to appear, paint, change or go, reads their
 * pixels and properties, and sends them clicks, keys, focus and close requests. One display
 * connection, opened in the constructor, serves every method, and its error handler is swapped for
 * one that ignores errors until the destructor puts the previous one back. The waits poll at a
 * fixed interval against a deadline, except WaitUntilPainted, which reads Damage events and needs
 * that extension to have been found at construction. Root window client messages reach
 * TakeRootMessages only after WatchRootMessages has selected them.
 */
#include "X11WindowDriver.h"
#include "X11WindowProperty.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <thread>

namespace svtest {
namespace {

// Pause between two tries in every polling wait: a one-second timeout gives at most about 50
// tries.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// How long a key or button is held between the fake press and the release.
constexpr auto kPressLength = std::chrono::milliseconds(30);

// Windows of other programs may go while they are looked at, and a window that is not shown has
// no pixels to read: such errors end nothing here, the caller sees an empty answer.
int IgnoreError(Display*, XErrorEvent*)
{
    // The value is not used: what matters is that Xlib's default handler, which ends the process,
    // is not called.
    return 0;
}

// Lets std::unique_ptr hand memory allocated by Xlib back to XFree, and skips null pointers.
struct XFreeDeleter
{
    void operator()(void* data) const
    {
        if (data != nullptr) {
            XFree(data);
        }
    }
};

} // namespace

// Blocks until the connection's socket has data or the deadline passes. A deadline already behind
// gives poll a zero timeout, so it returns at once. Events already read into Xlib's queue do not
// make the socket readable, so the caller must look at the queue before calling.
void X11WindowDriver::WaitForInput(Clock::time_point deadline)
{
    // Milliseconds left: negative once the deadline is past, which the clamp below turns into 0.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd readable{ConnectionNumber(mDisplay), POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
}

X11WindowDriver::X11WindowDriver() : mDisplayOwner(XOpenDisplay(nullptr))
{
    mDisplay = mDisplayOwner.get();
    if (mDisplay != nullptr) {
        // The handler is global to Xlib, so the previous one is kept for the destructor to
        // restore.
        mPreviousErrorHandler = XSetErrorHandler(IgnoreError);
        int errorBase = 0;
        if (XDamageQueryExtension(mDisplay, &mDamageEventBase, &errorBase) == 0) {
            // -1 marks the extension as absent: WaitUntilPainted then returns false at once.
            mDamageEventBase = -1;
        }
    }
}

X11WindowDriver::~X11WindowDriver()
{
    if (mDisplay != nullptr) {
        // Syncing first lets errors from requests still in flight arrive while IgnoreError is
        // installed, not under the restored handler.
        XSync(mDisplay, False);
        XSetErrorHandler(mPreviousErrorHandler);
    }
}

// Only the root's direct children are examined, in the stacking order XQueryTree gives, bottom
// first, so the result lists the matches from lowest to highest.
std::vector<Window> X11WindowDriver::FindWindows(const Query& query)
{
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count) == 0) {
        return found;
    }
    // Frees the child array on every return past this point.
    const std::unique_ptr<Window, XFreeDeleter> owned(children);
    for (unsigned i = 0; i < count; ++i) {
        const Window window = children[i];
        // Windows listed in query.except are skipped, so a caller can pass the windows it already
        // knows and get only the others.
        if (query.except.count(window) != 0 || !IsShown(window)) {
            continue;
        }
        XClassHint hint{};
        // A window without WM_CLASS can never match.
        if (XGetClassHint(mDisplay, window, &hint) == 0) {
            continue;
        }
        // Only res_class is compared, not res_name, and a null class is no match.
        const bool sameClass = hint.res_class != nullptr && query.className == hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        Window owner = 0;
        // An owner of 0 in the query accepts any window. Otherwise WM_TRANSIENT_FOR must name
        // exactly that owner, and a window without the hint is dropped.
        if (sameClass && (query.owner == 0 || (XGetTransientForHint(mDisplay, window, &owner) &&
                                               owner == query.owner))) {
            found.push_back(window);
        }
    }
    return found;
}

Window X11WindowDriver::WaitForWindow(const Query& query, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::vector<Window> found = FindWindows(query);
        if (!found.empty()) {
            // The lowest matching window in stacking order.
            return found.front();
        }
        // The deadline is checked after a search, so a zero timeout still makes one try.
        if (Clock::now() >= deadline) {
            return 0;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// A window counts as painted once the pixel at (x, y) reads non-zero after the 24-bit mask. A
// black pixel or a failed read keeps the wait going. Capture raises each candidate window as it
// reads it.
Window X11WindowDriver::WaitForPaintedWindow(const Query& query, std::chrono::milliseconds timeout,
                                             int32_t x, int32_t y)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (const Window window : FindWindows(query)) {
            const std::vector<uint32_t> pixel = Capture(window, x, y, 1, 1);
            if (!pixel.empty() && pixel[0] != 0) {
                return window;
            }
        }
        if (Clock::now() >= deadline) {
            return 0;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool X11WindowDriver::WaitUntilGone(Window window, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // A destroyed window fails XGetWindowAttributes, and an unmapped one is not viewable: both
    // count as gone.
    while (IsShown(window)) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

bool X11WindowDriver::WaitUntilPainted(Window window, std::chrono::milliseconds timeout)
{
    if (mDamageEventBase < 0) {
        return false;
    }
    const auto deadline = Clock::now() + timeout;
    // The bottom right pixel: a corner where nothing of the editor's main window changes on its
    // own, so that a drawing there is the paint that answers the Expose.
    const Geometry size = GetGeometry(window);
    // For a 640 by 480 window the probe is the single pixel at (639, 479).
    const XRectangle probe{static_cast<short>(size.width - 1), static_cast<short>(size.height - 1),
                           1, 1};
    // Raw rectangles give one report per drawn rectangle, so each drawing's area can be tested
    // against the probe.
    const Damage damage = XDamageCreate(mDisplay, window, XDamageReportRawRectangles);
    // The sync makes the server create the damage and brings its first whole-window report into
    // the queue before the drain below.
    XSync(mDisplay, False);
    // The predicate is a plain function pointer that cannot capture, so the event type and the
    // damage id reach it through this struct.
    struct Match
    {
        int type;
        Damage damage;
    } match{mDamageEventBase + XDamageNotify, damage};
    // Takes the next report of this damage from the queue without blocking and writes its area. It
    // returns false when none has arrived yet.
    const auto takeDrawing = [&](XRectangle& area) {
        XEvent event;
        const auto ofThisDamage = [](Display*, XEvent* each, XPointer wanted) -> Bool {
            const auto* m = reinterpret_cast<const Match*>(wanted);
            return each->type == m->type &&
                   reinterpret_cast<const XDamageNotifyEvent*>(each)->damage == m->damage;
        };
        // Only the damage reports are taken: the other events stay for the other waits.
        if (XCheckIfEvent(mDisplay, &event, ofThisDamage, reinterpret_cast<XPointer>(&match)) ==
            0) {
            return false;
        }
        area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
        return true;
    };
    // The server reports the whole window once when the damage is made: that is no drawing.
    XRectangle made{};
    while (takeDrawing(made)) {
    }
    const auto covers = [&](const XRectangle& area) {
        // Areas are half-open: a drawing at x 630 of width 10 reaches 639 and covers the probe
        // there, while one of width 9 does not.
        return area.x <= probe.x && area.y <= probe.y && area.x + area.width > probe.x &&
               area.y + area.height > probe.y;
    };
    // A round sends the Expose and reads the drawings up to the one of the probe. Drawings read
    // before it belong to earlier paints, or are the rest of the last round's paint, which may
    // go on after the probe's drawing: a round that reads none after the first round tells that
    // every paint made before it is whole on the window.
    bool painted = false;
    // If round 0 reads one other rectangle and then the probe, and round 1 reads only the probe,
    // the wait ends true after round 1. Any other rectangle read in round 1 forces round 2.
    for (int32_t round = 0; !painted && Clock::now() < deadline; ++round) {
        XEvent expose{};
        expose.xexpose.type = Expose;
        expose.xexpose.window = window;
        expose.xexpose.x = probe.x;
        expose.xexpose.y = probe.y;
        expose.xexpose.width = probe.width;
        expose.xexpose.height = probe.height;
        // ExposureMask delivers the synthetic event to the clients that select Expose on the
        // window, which includes the program drawing it.
        XSendEvent(mDisplay, window, False, ExposureMask, &expose);
        XFlush(mDisplay);
        bool others = false;
        bool answered = false;
        // The round ends at the probe's drawing or at the deadline. A round cut off by the
        // deadline leaves answered false, so painted stays false.
        while (!answered && Clock::now() < deadline) {
            XRectangle area{};
            if (!takeDrawing(area)) {
                // New data on the socket wakes this, and the loop looks at the queue again.
                WaitForInput(deadline);
            } else if (covers(area)) {
                answered = true;
            } else {
                others = true;
            }
        }
        painted = answered && !others && round > 0;
    }
    // Once the damage is destroyed and synced, no further reports for it can come. The drain below
    // then empties the queue of those that already arrived, so other reads do not see them.
    XDamageDestroy(mDisplay, damage);
    XSync(mDisplay, False);
    XRectangle left{};
    while (takeDrawing(left)) {
    }
    return painted;
}

bool X11WindowDriver::WaitForChange(Window window, const Area& area,
                                    const std::vector<uint32_t>& before,
                                    std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // The whole area is read at each try. A failed read gives an empty vector, which differs from
    // any non-empty before, so it ends the wait as a change.
    while (Capture(window, area.x, area.y, area.width, area.height) == before) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

X11WindowDriver::Geometry X11WindowDriver::GetGeometry(Window window)
{
    Geometry geometry;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(mDisplay, window, &attributes) == 0) {
        return geometry;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's (0, 0) gives its inner top-left in root coordinates, without the
    // border. A failed attribute read returns the default Geometry.
    XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::string X11WindowDriver::GetTitle(Window window)
{
    char* name = nullptr;
    // A window without WM_NAME gives an empty string, the same as an empty title.
    if (XFetchName(mDisplay, window, &name) == 0 || name == nullptr) {
        return {};
    }
    const std::unique_ptr<char, XFreeDeleter> owned(name);
    // The std::string is built before owned frees the buffer at return.
    return name;
}

bool X11WindowDriver::IsShown(Window window)
{
    XWindowAttributes attributes{};
    // IsViewable requires the window and all its ancestors to be mapped, so a mapped window under
    // an unmapped parent is not shown.
    return XGetWindowAttributes(mDisplay, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Up to 20 tries 20 ms apart, so about 400 ms plus the work. It returns false if another window
// stays on top at that point the whole time.
bool X11WindowDriver::Click(Window window, int32_t x, int32_t y)
{
    // The XTest pointer presses whatever window is on top at that point: raise ours and look
    // that it is ours before pressing, a few times, since another program's window may come up.
    for (int32_t attempt = 0; attempt < 20; ++attempt) {
        XRaiseWindow(mDisplay, window);
        MovePointer(window, x, y);
        Window root = 0;
        Window topLevel = 0;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned mask = 0;
        // topLevel receives the root child under the pointer. It can equal window only when window
        // is a direct child of root, as FindWindows returns.
        XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &topLevel, &rootX, &rootY,
                      &windowX, &windowY, &mask);
        if (topLevel == window) {
            // A hand takes a moment between the press and the release.
            XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
            XSync(mDisplay, False);
            std::this_thread::sleep_for(kPressLength);
            XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
            XSync(mDisplay, False);
            return true;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

void X11WindowDriver::MovePointer(Window window, int32_t x, int32_t y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // x and y are relative to the window, while XTest motion is absolute on the screen, hence the
    // translation to root coordinates.
    XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
    XSync(mDisplay, False);
}

// Modifiers are pressed in order, each press carrying the state of those before it. With Control_L
// then Shift_L, the Control press has state 0, the Shift press ControlMask, and the key
// ControlMask|ShiftMask. Releases go in reverse with the full state. Other modifier keysyms are
// pressed but add no mask bit.
void X11WindowDriver::PressKey(Window window, unsigned long keySym,
                               const std::vector<unsigned long>& modifiers)
{
    unsigned state = 0;
    for (const unsigned long modifier : modifiers) {
        const unsigned code = XKeysymToKeycode(mDisplay, modifier);
        SendKeyEvent(window, KeyPress, code, state);
        if (modifier == XK_Control_L || modifier == XK_Control_R) {
            state |= ControlMask;
        } else if (modifier == XK_Shift_L || modifier == XK_Shift_R) {
            state |= ShiftMask;
        } else if (modifier == XK_Alt_L || modifier == XK_Alt_R) {
            state |= Mod1Mask;
        }
    }
    const unsigned code = XKeysymToKeycode(mDisplay, keySym);
    SendKeyEvent(window, KeyPress, code, state);
    SendKeyEvent(window, KeyRelease, code, state);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
        SendKeyEvent(window, KeyRelease, XKeysymToKeycode(mDisplay, *modifier), state);
    }
    // One sync at the end sends out all the events queued by SendKeyEvent.
    XSync(mDisplay, False);
}

// Builds a synthetic key event for window: it skips the server's input path and the focus, and the
// receiver can tell it was sent.
void X11WindowDriver::SendKeyEvent(Window window, int type, unsigned keyCode, unsigned state)
{
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = mDisplay;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(mDisplay);
    event.xkey.time = CurrentTime;
    event.xkey.keycode = keyCode;
    event.xkey.state = state;
    event.xkey.same_screen = True;
    // No event mask: the event goes to the program that made the window.
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
}

void X11WindowDriver::Focus(Window window)
{
    // RevertToPointerRoot: if the window stops being viewable, focus goes to whatever root the
    // pointer is on.
    XSetInputFocus(mDisplay, window, RevertToPointerRoot, CurrentTime);
    XSync(mDisplay, False);
}

// Asks the program to close the window through WM_DELETE_WINDOW, as a window manager does. The
// program may decline and nothing here waits for it, so WaitUntilGone is the way to see the
// result.
void X11WindowDriver::Close(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    // Format 32 makes data.l carry the protocol atom and the time.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
    XSync(mDisplay, False);
}

// Returns width*height values row by row, top row first. A 2 by 2 area gives (0,0), (1,0), (0,1),
// (1,1). The result is empty when XGetImage fails, for example when the window is not viewable or
// the area leaves it.
std::vector<uint32_t> X11WindowDriver::Capture(Window window, int32_t x, int32_t y, int32_t width,
                                               int32_t height)
{
    // A part that another window covers reads as that window's pixels: ours goes on top first.
    XRaiseWindow(mDisplay, window);
    XSync(mDisplay, False);
    XImage* image = XGetImage(mDisplay, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            // The mask keeps the low 24 bits of the pixel value, dropping anything above them such
            // as alpha on 32-bit visuals.
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return pixels;
}

// Unlike PressKey, this is real input through XTest: it goes to whichever window holds the focus,
// not to a given window.
void X11WindowDriver::TypeKey(unsigned long keySym)
{
    const unsigned code = XKeysymToKeycode(mDisplay, keySym);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XSync(mDisplay, False);
    std::this_thread::sleep_for(kPressLength);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XSync(mDisplay, False);
}

Window X11WindowDriver::GetFocus()
{
    Window focus = 0;
    int revert = 0;
    // The result may be None or PointerRoot rather than a window.
    XGetInputFocus(mDisplay, &focus, &revert);
    return focus;
}

std::string X11WindowDriver::GetUtf8Property(Window window, const char* property)
{
    const std::vector<char> text = svtest::ReadWindowProperty<char>(
        mDisplay, window, property, XInternAtom(mDisplay, "UTF8_STRING", False));
    // The property bytes are taken as UTF-8 text, and the string is built from the range, so no
    // terminator is needed.
    return std::string(text.begin(), text.end());
}

std::vector<std::string> X11WindowDriver::GetAtomNames(Window window, const char* property)
{
    std::vector<std::string> names;
    // Xlib hands format-32 data back in longs, hence long for atoms. An atom without a name gives
    // "", so the result keeps one entry per atom.
    for (const long atom : svtest::ReadWindowProperty<long>(mDisplay, window, property, XA_ATOM)) {
        char* name = XGetAtomName(mDisplay, static_cast<Atom>(atom));
        const std::unique_ptr<char, XFreeDeleter> owned(name);
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

std::vector<long> X11WindowDriver::GetCardinals(Window window, const char* property,
                                                const char* type)
{
    // type names the expected property type, for example "CARDINAL".
    return svtest::ReadWindowProperty<long>(mDisplay, window, property,
                                            XInternAtom(mDisplay, type, False));
}

Window X11WindowDriver::GetTransientFor(Window window)
{
    Window owner = 0;
    // With no hint the result is 0, the same value as None.
    return XGetTransientForHint(mDisplay, window, &owner) != 0 ? owner : 0;
}

X11WindowDriver::SizeLimits X11WindowDriver::GetSizeLimits(Window window)
{
    SizeLimits limits;
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(mDisplay, window, &hints, &supplied) == 0) {
        return limits;
    }
    // The sizes are copied even when their flags are unset: only hasMinimum and hasMaximum tell
    // whether they were supplied.
    limits.hasMinimum = (hints.flags & PMinSize) != 0;
    limits.hasMaximum = (hints.flags & PMaxSize) != 0;
    limits.minWidth = hints.min_width;
    limits.minHeight = hints.min_height;
    limits.maxWidth = hints.max_width;
    limits.maxHeight = hints.max_height;
    return limits;
}

void X11WindowDriver::Destroy(Window window)
{
    XDestroyWindow(mDisplay, window);
    XSync(mDisplay, False);
}

// Unmaps the window and writes WM_STATE as IconicState itself, with 0 as the icon window, instead
// of asking a window manager.
void X11WindowDriver::Minimize(Window window)
{
    XUnmapWindow(mDisplay, window);
    const Atom state = XInternAtom(mDisplay, "WM_STATE", False);
    const long iconic[2] = {IconicState, 0};
    XChangeProperty(mDisplay, window, state, state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XSync(mDisplay, False);
}

void X11WindowDriver::WatchRootMessages()
{
    // Requests for the window manager are sent to the root window with the substructure masks:
    // a client that selects one of them receives them too.
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
    XSync(mDisplay, False);
}

// Reads every queued event, keeps the ClientMessages and drops the rest. It returns as soon as a
// pass has found any, or returns empty at the deadline.
std::vector<X11WindowDriver::RootMessage>
X11WindowDriver::TakeRootMessages(std::chrono::milliseconds timeout)
{
    std::vector<RootMessage> messages;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type != ClientMessage) {
                continue;
            }
            RootMessage message;
            char* name = XGetAtomName(mDisplay, event.xclient.message_type);
            const std::unique_ptr<char, XFreeDeleter> owned(name);
            message.type = name != nullptr ? name : "";
            message.window = event.xclient.window;
            // All five longs are copied, whatever the message's format.
            std::copy(event.xclient.data.l, event.xclient.data.l + 5, message.data);
            messages.push_back(message);
        }
        if (!messages.empty() || Clock::now() >= deadline) {
            return messages;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

} // namespace svtest
