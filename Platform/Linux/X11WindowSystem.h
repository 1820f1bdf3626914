// The window system over an X display through Xlib. Each X event read from the connection is
// turned into the WindowMessage its window's handler takes, on the event loop's thread. The class
// is one, its work split by topic:
//   X11WindowSystem.cpp            the windows' life, the event pump (Dispatch, Handle), geometry
//   X11WindowInput.cpp             keys, characters, pointer buttons and motion, focus
//   X11WindowCursors.cpp           system and picture cursors
//   X11WindowPainting.cpp          pending paints, merged per window and delivered as WM_PAINT
//   X11WindowManagerProtocols.cpp  what the window manager reads and sends: titles, size hints,
//                                  window kinds, icons, WM_DELETE_WINDOW, _NET_ACTIVE_WINDOW,
//                                  the work area
// Only Platform/Linux sees this header; the rest of the program knows the WindowSystem interface.
#pragma once

#include "VirtualKeys.h"
#include "WindowSystem.h"
#include "X11NativeWindow.h"

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svp {

class X11Clipboard;

// A window icon as _NET_WM_ICON carries it: width, height, then the non-premultiplied ARGB
// pixels row by row, each in a long as Xlib passes 32-bit properties.
struct NativeIcon
{
    std::vector<unsigned long> property;
};

struct TopLevel : NativeWindow
{
    WindowSystem::MessageHandler handler;
    XIC inputContext = nullptr;
    bool enabled = true;
    // Destroyed by another program: no request may name the window any more.
    bool gone = false;
    // Shown by the program; `visible` tells whether it is mapped now (a window manager unmaps
    // the windows it minimises).
    bool shown = false;
    Window owner = 0;
    uint64_t serial = 0; // the order of creation
    bool visible = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The pending paint, as a bounding rectangle.
    bool dirty = false;
    int32_t dirtyLeft = 0;
    int32_t dirtyTop = 0;
    int32_t dirtyRight = 0;
    int32_t dirtyBottom = 0;
};

struct LastPress
{
    unsigned button = 0;
    Window window = 0;
    Time time = 0;
    int x = 0;
    int y = 0;
};

class X11WindowSystem final : public WindowSystem
{
public:
    X11WindowSystem(EventLoop& loop, Display* display);
    ~X11WindowSystem() override;

    // X11WindowSystem.cpp
    HWND CreateWindow(const WindowCreateParams& params, MessageHandler handler) override;
    void DestroyWindow(HWND window) override;
    void Show(HWND window, bool visible) override;
    bool IsVisible(HWND window) const override;
    void SetClientRect(HWND window, const ClientRect& rect) override;
    ClientRect GetClientRect(HWND window) const override;
    void Enable(HWND window, bool enabled) override;
    bool IsEnabled(HWND window) const override;
    bool SetClipboardText(const std::string& utf8) override;
    std::optional<std::string> GetClipboardText(int32_t waitMs) override;
    bool OwnsClipboard() const override;
    void SetClipboardLostHandler(std::function<void()> onLost) override;
    uint64_t GetSystemId(HWND window) const override;
    void Sync() override;

    // X11WindowInput.cpp
    void SetFocus(HWND window) override;
    HWND GetFocusWindow() const override;
    uint16_t GetKeyState(uint32_t virtualKey) const override;
    bool GetPointerPosition(int32_t& x, int32_t& y) const override;
    bool SetPointerPosition(int32_t x, int32_t y) override;

    // X11WindowCursors.cpp
    HCURSOR LoadSystemCursor(uint32_t id) override;
    HCURSOR CreateImageCursor(const DecodedImage& image, int32_t hotX, int32_t hotY) override;
    void SetWindowCursor(HWND window, HCURSOR cursor) override;

    // X11WindowPainting.cpp
    void InvalidateRect(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void UpdateNow(HWND window, bool whole) override;

    // X11WindowManagerProtocols.cpp
    void SetTitle(HWND window, const std::string& title) override;
    void SetSizeLimits(HWND window, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                       int32_t maxHeight) override;
    void Raise(HWND window) override;
    void BringForward(HWND window) override;
    ScreenRect GetWorkArea() const override;
    HICON CreateImageIcon(const DecodedImage& image) override;
    void SetWindowIcon(HWND window, HICON icon) override;

private:
    // X11WindowSystem.cpp
    TopLevel* Find(HWND window) const;
    TopLevel* Find(Window window) const;
    void Deliver(TopLevel& top, const WindowMessage& message);
    bool Dispatch();
    bool Handle(XEvent& event);
    void OnDestroyedElsewhere(TopLevel& top);
    void OnConfigure(TopLevel& top, const XConfigureEvent& configure);

    // X11WindowInput.cpp
    void ScheduleInputMethod();
    void CreateInputContext(TopLevel& top);
    uint32_t ButtonFlags(unsigned state) const;
    void OnFocus(TopLevel& top, const XFocusChangeEvent& focus);
    void OnKey(TopLevel& top, XKeyEvent& key);
    void SetKeyDown(const VirtualKey& key, bool down);
    void OnButton(TopLevel& top, const XButtonEvent& button);
    bool OnMotion(TopLevel& top, const XMotionEvent& motion);
    // A WM_MOUSEMOVE at the point, with the buttons and keys of the X state.
    void DeliverPointerMove(TopLevel& top, int x, int y, unsigned state);
    void OnLeave(TopLevel& top, const XCrossingEvent& crossing);

    // X11WindowCursors.cpp
    bool HasRenderCursors() const;

    // X11WindowPainting.cpp
    static void AddDirty(TopLevel& top, int32_t x, int32_t y, int32_t width, int32_t height);
    bool HasDirty() const;
    void PaintPending();
    void Paint(TopLevel& top);

    // X11WindowManagerProtocols.cpp
    void SetWindowKind(TopLevel& top, const WindowCreateParams& params);
    void OnClientMessage(TopLevel& top, const XClientMessageEvent& message);
    TopLevel* FrontOf(TopLevel& top) const;

    EventLoop& mLoop;
    Display* mDisplay;
    XIM mInputMethod = nullptr;
    bool mInputMethodScheduled = false;
    // A task posted to the loop may outlive the window system; it runs only while this lives.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::unique_ptr<X11Clipboard> mClipboard;
    std::map<uint32_t, Cursor> mCursors;
    std::deque<Cursor> mImageCursors;
    std::vector<std::unique_ptr<NativeIcon>> mIcons;
    uint32_t mWatch = 0;
    Atom mDeleteWindow = 0;
    Atom mProtocols = 0;
    Atom mNetWmName = 0;
    Atom mNetWmIcon = 0;
    Atom mUtf8String = 0;
    std::map<Window, std::unique_ptr<TopLevel>> mWindows;
    uint64_t mSerial = 0;
    TopLevel* mFocus = nullptr;
    std::array<bool, 256> mKeysDown{};
    LastPress mLastPress;
    int mLastMotionX = -1;
    int mLastMotionY = -1;
    Window mLastMotionWindow = 0;
};

} // namespace svp
