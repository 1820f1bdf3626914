/*
 * Turns X input events for the window system's top-level windows into Windows-style messages sent
 * through Deliver. Shared state ties the handlers together: mKeysDown holds one flag per virtual
 * key code 0 to 255, mFocus holds the focused window, mLastPress holds the last press for
 * double-clicks, and the mLastMotion fields hold the pointer's last place. A delivered message may
 * destroy its window, so handlers that go on afterwards first check that Find still returns the
 * same window. The input method opens only in a task posted to the loop, and each window's input
 * context is created then.
 */
#include "X11WindowSystem.h"

#include "EventLoop.h"
#include "VirtualKeys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace svp {

namespace {

// A second press of the same button within this time and distance is a double-click.
constexpr Time kDoubleClickMs = 500;
// The distance is checked on each axis separately, in window pixels.
constexpr int kDoubleClickDistance = 4;

// Decodes UTF-8 into UTF-16 code units. A byte that cannot start a sequence is skipped on its own.
// Code points above 0xFFFF become surrogate pairs; for example, U+1F600 leaves 0xF600 after the
// subtraction and gives 0xD83D, 0xDE00.
std::u16string Utf16Units(const char* utf8, int length)
{
    std::u16string units;
    for (int i = 0; i < length;) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        uint32_t code = 0;
        int extra = 0;
        if (byte < 0x80) {
            code = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            code = byte & 0x1F;
            extra = 1;
        } else if ((byte & 0xF0) == 0xE0) {
            code = byte & 0x0F;
            extra = 2;
        } else if ((byte & 0xF8) == 0xF0) {
            code = byte & 0x07;
            extra = 3;
        } else {
            ++i;
            continue;
        }
        // The sequence's last byte would fall at or past the end. For example, a three-byte lead
        // at index 0 with length 2 gives 0 + 2 >= 2.
        if (i + extra >= length && extra > 0) {
            break; // a cut-off sequence gives no character
        }
        for (int k = 1; k <= extra; ++k) {
            code = code << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        }
        i += extra + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

} // namespace

void X11WindowSystem::SetFocus(HWND window)
{
    TopLevel* top = Find(window);
    // Unknown or hidden windows are not given the focus.
    if (top == nullptr || !top->visible) {
        return;
    }
    XSetInputFocus(mDisplay, top->window, RevertToParent, CurrentTime);
    XFlush(mDisplay);
}

HWND X11WindowSystem::GetFocusWindow() const
{
    return mFocus;
}

uint16_t X11WindowSystem::GetKeyState(uint32_t virtualKey) const
{
    // The high bit marks a key as down, in the form of Windows' GetKeyState; any code is masked
    // into the table's 0 to 255.
    return mKeysDown[virtualKey & 0xFF] ? 0x8000 : 0;
}

bool X11WindowSystem::GetPointerPosition(int32_t& x, int32_t& y) const
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &rootX, &rootY,
                       &windowX, &windowY, &mask)) {
        return false;
    }
    x = rootX;
    y = rootY;
    return true;
}

bool X11WindowSystem::SetPointerPosition(int32_t x, int32_t y)
{
    // The position is absolute on the root window; the call always reports success.
    XWarpPointer(mDisplay, None, DefaultRootWindow(mDisplay), 0, 0, 0, 0, x, y);
    XFlush(mDisplay);
    return true;
}

// Opening the input method reads the locale's whole compose table, a good part of the
// start-up's work: it waits until the first frame is painted. A key pressed before then
// still gives its character, only without composing.
void X11WindowSystem::ScheduleInputMethod()
{
    if (mInputMethodScheduled) {
        return;
    }
    mInputMethodScheduled = true;
    // The weak_ptr tells the task whether the window system was destroyed before the task ran. It
    // must be checked before the raw this is used.
    mLoop.Post([alive = std::weak_ptr<bool>(mAlive), this] {
        if (alive.expired()) {
            return;
        }
        mInputMethod = XOpenIM(mDisplay, nullptr, nullptr, nullptr);
        // Windows created before the method opened get their contexts here. The focused window
        // also gets input-context focus, so that its next key is composed.
        for (const auto& [window, top] : mWindows) {
            CreateInputContext(*top);
            if (top->inputContext != nullptr && mFocus == top.get()) {
                XSetICFocus(top->inputContext);
            }
        }
    });
}

void X11WindowSystem::CreateInputContext(TopLevel& top)
{
    // Without an input method no context is made, and OnKey falls back to XLookupString. A window
    // that already has a context keeps it.
    if (mInputMethod != nullptr && top.inputContext == nullptr) {
        top.inputContext =
            XCreateIC(mInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                      XNClientWindow, top.window, XNFocusWindow, top.window, nullptr);
    }
}

// Only the three main buttons, Shift and Control are mapped; Alt is carried separately in the
// messages.
uint32_t X11WindowSystem::ButtonFlags(unsigned state) const
{
    uint32_t flags = 0;
    flags |= (state & Button1Mask) ? MK_LBUTTON : 0;
    flags |= (state & Button2Mask) ? MK_MBUTTON : 0;
    flags |= (state & Button3Mask) ? MK_RBUTTON : 0;
    flags |= (state & ShiftMask) ? MK_SHIFT : 0;
    flags |= (state & ControlMask) ? MK_CONTROL : 0;
    return flags;
}

void X11WindowSystem::OnFocus(TopLevel& top, const XFocusChangeEvent& focus)
{
    // These details mark focus moves that involve the pointer or a child window, not the top-level
    // window's own focus, so they are ignored.
    if (focus.detail == NotifyPointer || focus.detail == NotifyInferior) {
        return;
    }
    WindowMessage message;
    if (focus.type == FocusIn && !top.enabled) {
        // A window under a modal box cannot take the keyboard, whoever gave it the focus (a
        // window manager after a click, a pager): the box standing over it keeps it.
        TopLevel* front = FrontOf(top);
        // Only a different, shown window takes the focus away; otherwise the disabled window is
        // treated as focused.
        if (front != &top && front->visible) {
            XSetInputFocus(mDisplay, front->window, RevertToParent, CurrentTime);
            XFlush(mDisplay);
            return;
        }
    }
    if (focus.type == FocusIn) {
        mFocus = &top;
        if (top.inputContext != nullptr) {
            XSetICFocus(top.inputContext);
        }
        message.message = WM_SETFOCUS;
    } else {
        // The pointer is cleared only if this window held the focus, so a late FocusOut cannot
        // erase another window's focus.
        if (mFocus == &top) {
            mFocus = nullptr;
        }
        if (top.inputContext != nullptr) {
            XUnsetICFocus(top.inputContext);
        }
        // Keys released while another window has the focus are never reported.
        mKeysDown.fill(false);
        message.message = WM_KILLFOCUS;
    }
    Deliver(top, message);
}

void X11WindowSystem::OnKey(TopLevel& top, XKeyEvent& key)
{
    const bool press = key.type == KeyPress;
    // Index 0 ignores Shift, so both cases of a letter map to one virtual key.
    const KeySym unshifted = XLookupKeysym(&key, 0);
    const VirtualKey virtualKey = VirtualKeyFromKeySym(static_cast<uint32_t>(unshifted));
    // This is read before SetKeyDown changes the flag: a press on a key already down is an
    // auto-repeat.
    const bool repeat = press && virtualKey.code != 0 && mKeysDown[virtualKey.code];
    if (virtualKey.code != 0) {
        // Key state is kept even for disabled windows, so a key released over them is not left
        // marked as down.
        SetKeyDown(virtualKey, press);
    }
    if (!top.enabled) {
        return;
    }
    const bool alt = (key.state & Mod1Mask) != 0 || mKeysDown[VK_MENU];
    WindowMessage message;
    message.key = virtualKey;
    message.repeat = repeat;
    message.altHeld = alt;
    // Alt, or F10, makes a key a system key, as it does on Windows.
    const bool system = alt || virtualKey.code == VK_F1 + 9;
    message.message =
        press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Deliver(top, message);
    // Releases give no characters. A window destroyed by its key message gets nothing more.
    if (!press || Find(top.window) != &top) {
        return;
    }
    // No characters while a Windows (Super) key is held.
    if ((key.state & Mod4Mask) != 0 || mKeysDown[VK_LWIN] || mKeysDown[VK_RWIN]) {
        return;
    }
    char buffer[64];
    KeySym symbol = 0;
    Status status = 0;
    int length = 0;
    if (top.inputContext != nullptr) {
        length =
            Xutf8LookupString(top.inputContext, &key, buffer, sizeof buffer - 1, &symbol, &status);
        // Only these statuses carry text. A keysym-only result or a buffer overflow yields no
        // characters.
        if (status != XLookupChars && status != XLookupBoth) {
            length = 0;
        }
    } else {
        length = XLookupString(&key, buffer, sizeof buffer - 1, &symbol, nullptr);
    }
    // A negative length counts as none. Each UTF-16 unit becomes its own WM_CHAR, so a surrogate
    // pair sends two messages.
    for (const char16_t unit : Utf16Units(buffer, std::max(0, length))) {
        WindowMessage character;
        character.message = WM_CHAR;
        character.character = unit;
        character.altHeld = alt;
        character.key = virtualKey;
        character.repeat = repeat;
        Deliver(top, character);
        if (Find(top.window) != &top) {
            return;
        }
    }
}

void X11WindowSystem::SetKeyDown(const VirtualKey& key, bool down)
{
    mKeysDown[key.code & 0xFF] = down;
    // The generic key stays down while either side is down. For example, press left Shift, press
    // right Shift, then release left: VK_SHIFT stays set.
    const auto sided = [&](uint32_t left, uint32_t right) {
        if (key.side == KeySide::kLeft) {
            mKeysDown[left] = down;
        } else if (key.side == KeySide::kRight) {
            mKeysDown[right] = down;
        }
        mKeysDown[key.code] = mKeysDown[left] || mKeysDown[right];
    };
    if (key.code == VK_SHIFT) {
        sided(VK_LSHIFT, VK_RSHIFT);
    } else if (key.code == VK_CONTROL) {
        sided(VK_LCONTROL, VK_RCONTROL);
    } else if (key.code == VK_MENU) {
        sided(VK_LMENU, VK_RMENU);
    }
}

void X11WindowSystem::OnButton(TopLevel& top, const XButtonEvent& button)
{
    const bool press = button.type == ButtonPress;
    // Buttons 4 to 7 are the wheel: 4 and 5 are vertical, 6 and 7 horizontal, and 4 and 7 give a
    // positive delta. Only the press counts, and wheel coordinates are screen-relative, while
    // clicks are window-relative.
    if (button.button >= 4 && button.button <= 7) {
        if (!press || !top.enabled) {
            return;
        }
        WindowMessage message;
        message.message = button.button <= 5 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        message.wheelDelta =
            (button.button == 4 || button.button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
        message.x = button.x_root;
        message.y = button.y_root;
        message.buttonFlags = ButtonFlags(button.state);
        Deliver(top, message);
        return;
    }
    static constexpr uint32_t kVirtualKeys[] = {0, VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
    static constexpr uint32_t kDown[] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static constexpr uint32_t kUp[] = {0, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    static constexpr uint32_t kDouble[] = {0, WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
    if (button.button < 1 || button.button > 3) {
        return;
    }
    // The button's key state is recorded before the enabled check, so GetKeyState stays correct
    // for disabled windows.
    mKeysDown[kVirtualKeys[button.button]] = press;
    if (!top.enabled) {
        return;
    }
    WindowMessage message;
    message.x = button.x;
    message.y = button.y;
    // The state is from before the event: the flags show the button as it is after it.
    static constexpr unsigned kMasks[] = {0, Button1Mask, Button2Mask, Button3Mask};
    // For example, a left press with state 0 reports MK_LBUTTON, and a left release with
    // Button1Mask set reports no button.
    const unsigned state =
        press ? button.state | kMasks[button.button] : button.state & ~kMasks[button.button];
    message.buttonFlags = ButtonFlags(state);
    if (!press) {
        message.message = kUp[button.button];
        Deliver(top, message);
        return;
    }
    // For example, a press at time 1000 at (10,10) and a second at time 1400 at (12,13), with the
    // same button and window, is a double-click: 400 <= 500, and both offsets are within 4.
    const bool isDouble = mLastPress.button == button.button && mLastPress.window == top.window &&
                          button.time - mLastPress.time <= kDoubleClickMs &&
                          std::abs(button.x - mLastPress.x) <= kDoubleClickDistance &&
                          std::abs(button.y - mLastPress.y) <= kDoubleClickDistance;
    message.message = isDouble ? kDouble[button.button] : kDown[button.button];
    // A third press starts over: it is a press, not another double-click.
    mLastPress = isDouble ? LastPress{}
                          : LastPress{button.button, top.window, button.time, button.x, button.y};
    Deliver(top, message);
}

bool X11WindowSystem::OnMotion(TopLevel& top, const XMotionEvent& motion)
{
    if (!top.enabled) {
        return false;
    }
    // A repeated event at the same place in the same window is still delivered, but it reports no
    // movement.
    const bool moved =
        motion.x != mLastMotionX || motion.y != mLastMotionY || mLastMotionWindow != top.window;
    mLastMotionX = motion.x;
    mLastMotionY = motion.y;
    mLastMotionWindow = top.window;
    DeliverPointerMove(top, motion.x, motion.y, motion.state);
    return moved;
}

void X11WindowSystem::DeliverPointerMove(TopLevel& top, int x, int y, unsigned state)
{
    WindowMessage message;
    message.message = WM_MOUSEMOVE;
    message.x = x;
    message.y = y;
    message.buttonFlags = ButtonFlags(state);
    Deliver(top, message);
}

void X11WindowSystem::OnLeave(TopLevel& top, const XCrossingEvent& crossing)
{
    // Forgetting the window makes the next motion count as movement, even at the same coordinates.
    mLastMotionWindow = 0;
    // Entering a child window is not leaving the top-level window.
    if (crossing.detail == NotifyInferior) {
        return;
    }
    const bool buttonsDown = (crossing.state & (Button1Mask | Button2Mask | Button3Mask)) != 0;
    if (crossing.mode == NotifyNormal && !buttonsDown && top.enabled) {
        // The pointer's last place is at the leave point; a move there lets the window clear
        // its hover state before it learns the pointer is gone.
        DeliverPointerMove(top, crossing.x, crossing.y, crossing.state);
        if (Find(top.window) != &top) {
            return;
        }
    }
    if (crossing.mode == NotifyNormal && buttonsDown) {
        return; // a drag goes on outside: the implicit grab keeps the pointer's events
    }
    // Any other leave tells the window it has lost the pointer, including leaves caused by a grab
    // or an ungrab.
    WindowMessage lost;
    lost.message = WM_CAPTURECHANGED;
    Deliver(top, lost);
}

} // namespace svp
