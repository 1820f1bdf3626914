/*
 * Creates and runs the application's native windows through the current OSWindowContext, and each
 * function returns E_FAIL or does nothing when there is no context. The main window takes its
 * geometry from the layout of the main control's root descriptor, gets the application icon, is
 * set up as a root window for the chosen renderer, and is then placed from a saved placement or
 * its own client area. A further root window takes its position from the control's rectangle,
 * converted through the parent window's services and kept inside the work area. It shares the
 * parent's renderer and is a dialog of the parent when modal. The message loop runs idle passes
 * until exit is requested, and PostApplicationExit queues the close and the quit.
 */
#include "Application/NativeWindowServices.h"

#include "Application/FrameworkApp.h"
#include "Application/MainWindowPlacement.h"
#include "Application/WindowSizing.h"
#include "ControlBase/Control.h"
#include "ControlBase/ControlFactory.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"
#include "Windows/OSWindow.h"
#include "Windows/OSWindowContext.h"

#include <cmath>
#include <stdexcept>

namespace SV {

namespace {

constexpr int32_t kShowNormal = 1;

// Cuts toward zero, then clamps to ±32767, and gives 0 for NaN or infinity: -1.9 becomes -1, and
// 40000.5 becomes 32767.
int32_t Truncate(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(value), -32767.0, 32767.0));
}

int32_t Round(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::round(value), -32767.0, 32767.0));
}

// A window that cannot grow or shrink gets its size as both limits.
void ApplySizing(const WindowSizing& sizing, svp::WindowCreateParams& params)
{
    if (!sizing.resizable) {
        params.minWidth = params.maxWidth = params.width;
        params.minHeight = params.maxHeight = params.height;
    }
}

} // namespace

int32_t CreateMainNativeWindow(LFrameworkApp& application, int32_t rendererType,
                               const std::string& function, svp::HWND& mainWindow)
{
    // Cleared first, so every early return and every throw below leaves the caller with a null
    // handle.
    mainWindow = nullptr;
    OSWindowContext* context = OSWindowContext::Current();
    if (context == nullptr) {
        return E_FAIL;
    }
    const RCPtr<LControlFactory>& factory = application.GetControlFactory();
    // Without a factory the descriptor stays empty and ends in the throw below.
    const RCPtr<LControlDescriptor> descriptor =
        factory ? factory->FindRootDescriptor(application.GetMainControlName()) : nullptr;
    if (!descriptor) {
        throw Exception<std::runtime_error>(
            FormatExceptionText(kRuntimeError, "Null Pointer : Invalid Control Name", function,
                                "ApplicationBaseWin", 1234));
    }
    // A descriptor without a layout gets a default-constructed record, so position and size come
    // from its defaults.
    const RCPtr<LLayoutDescriptor> layout = descriptor->GetLayout()
                                                ? descriptor->GetLayout()
                                                : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    const auto& x = layout->axes[LLayoutDescriptor::kAxisX];
    const auto& y = layout->axes[LLayoutDescriptor::kAxisY];
    svp::WindowCreateParams params;
    params.title = application.GetCompanyName().ToNarrow().GetText();
    params.className = GetMainWindowClassName();
    params.x = Truncate(x.position.absolute);
    params.y = Truncate(y.position.absolute);
    // A zero or negative layout size still gives a window at least one pixel wide and high.
    params.width = std::max(1, Truncate(x.size.absolute));
    params.height = std::max(1, Truncate(y.size.absolute));
    const WindowSizing sizing = ChooseWindowSizing(*layout);
    ApplySizing(sizing, params);
    params.maximizeBox = sizing.maximizable;

    auto* window = new OSWindow(context->GetWindows(), context->GetLoop());
    // On failure Close disposes of the new object, and mainWindow stays null.
    if (window->Create(params) < 0) {
        window->Close();
        return E_FAIL;
    }
    // One picture serves as the window's small and big icon.
    context->GetWindows().SetWindowIcon(window->GetWindowHandle(),
                                        application.GetApplicationIcon());
    int32_t result = E_FAIL;
    try {
        result = window->InitRootWindow(rendererType);
    } catch (...) {
        // A renderer that cannot draw in the window, after its box, leaves no window behind.
        window->Close();
        throw;
    }
    // The handle is published and placement restored whatever InitRootWindow answered; its result
    // goes back unchanged.
    mainWindow = window->GetWindowHandle();
    RestoreMainWindowPlacement(mainWindow);
    return result;
}

void RestoreMainWindowPlacement(svp::HWND mainWindow)
{
    OSWindow* window = OSWindow::FromHandle(mainWindow);
    // An unknown handle or a missing application leaves the window where it is.
    if (window == nullptr || CurrentApplication == nullptr) {
        return;
    }
    RectT<int32_t> client{};
    window->GetClientRect(client);
    const PointT<int32_t> origin = window->ClientToScreen({0, 0});
    // The fallback is the current client area in screen terms: origin (100,50) with 800x600 gives
    // {100,50,900,650}.
    svp::ScreenRect rect{origin.x, origin.y, origin.x + client.width, origin.y + client.height};
    if (const auto placement = LoadMainWindowPlacement()) {
        rect = {placement->left, placement->top, placement->right, placement->bottom};
    }
    const RectT<int32_t> work = CurrentApplication->GetWorkArea();
    // Takes the work area's right and bottom edges, so {0,0,1920,1040} passes 1920 and 1040, and
    // the window may shrink the rectangle to its own size limits.
    rect = PlaceOnDesktop(rect, work.x + work.width, work.y + work.height,
                          [window](svp::ScreenRect& r) { window->ConstrainSizingRect(r); });
    // Turns the edges back into origin plus width and height.
    window->SetClientRect({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
}

int32_t CreateFurtherRootWindow(LFrameworkApp& application, const RCPtr<LControl>& control,
                                bool modeless, bool systemMenu, bool minimizeBox, bool maximizeBox,
                                const std::string& function)
{
    OSWindowContext* context = OSWindowContext::Current();
    if (context == nullptr || !control) {
        return E_FAIL;
    }
    // The count before creation is both the index the new window will have and the check that
    // exactly one window was added.
    const int32_t count = application.GetRootWindows().GetCount();
    WindowSizing sizing;
    // A modal window keeps the default WindowSizing, while a modeless one without a layout is made
    // resizable.
    if (modeless) {
        const ConstRCPtr<LControlDescriptor>& descriptor = control->GetControlDescriptor();
        if (!descriptor) {
            throw Exception<std::runtime_error>(
                FormatExceptionText(kRuntimeError, "Null Pointer : Control descriptor is null",
                                    function, "ApplicationBaseWin", 943));
        }
        if (descriptor->GetLayout()) {
            sizing = ChooseWindowSizing(*descriptor->GetLayout());
        } else {
            sizing.resizable = true;
        }
    }
    // The window's buttons belong to the window manager's frame: it is told which to offer. A
    // modal window is a dialog of its parent.
    (void)systemMenu;

    // Falls back to the first root window when none is active; with no parent the call fails
    // before any window exists.
    RCPtr<IRootWindow> parent = application.GetActiveRootWindow();
    if (!parent && count > 0) {
        parent = *application.GetRootWindows().At(0);
    }
    IWindowOSServices* parentServices = parent ? parent->GetWindowServices() : nullptr;
    if (parentServices == nullptr) {
        return E_FAIL;
    }
    const RectT<double>& rect = control->GetRect();
    // The control's rectangle is in the parent window's client coordinates, rounded before
    // conversion to the screen.
    const PointT<int32_t> position = parentServices->ClientToScreen({Round(rect.x), Round(rect.y)});
    svp::WindowCreateParams params;
    params.title = control->GetText().ToNarrow().GetText();
    params.className = "SVFrameworkWindow";
    params.width = std::max(1, Round(rect.width));
    params.height = std::max(1, Round(rect.height));
    // Kept inside the work area: the far edges first, so a window larger than the area shows
    // its top left corner.
    const RectT<int32_t> work = application.GetWorkArea();
    // With work {0,0,1920,1080}, width 800 and x 1500, min gives 1120 and max keeps it; with width
    // 2000, min gives -80 and max lifts it to 0.
    params.x = std::max(work.x, std::min(position.x, work.x + work.width - params.width));
    params.y = std::max(work.y, std::min(position.y, work.y + work.height - params.height));
    ApplySizing(sizing, params);
    params.dialog = !modeless;
    params.minimizeBox = minimizeBox;
    params.maximizeBox = maximizeBox && sizing.maximizable;

    auto* window = new OSWindow(context->GetWindows(), context->GetLoop());
    // Only a modal window is created with the parent's handle as its owner.
    if (window->Create(params, modeless ? nullptr : parentServices->GetWindowHandle()) < 0) {
        window->Close();
        return E_FAIL;
    }
    context->GetWindows().SetWindowIcon(window->GetWindowHandle(),
                                        application.GetApplicationIcon());
    window->CreateRootWindow(parent->GetRenderer());
    // Unless exactly one root window was registered, the new window is closed and the call fails.
    if (application.GetRootWindows().GetCount() != count + 1) {
        window->Close();
        return E_FAIL;
    }
    window->GetRootWindow()->SetMainControl(control);
    window->OfferSizeLimits();
    // The new window's index among the application's root windows.
    return count;
}

int32_t RunRootWindowModal(LFrameworkApp& application, int32_t index)
{
    // An index outside the root windows fails without touching any window.
    if (index < 0 || index >= application.GetRootWindows().GetCount()) {
        return E_FAIL;
    }
    IWindowOSServices* services = (*application.GetRootWindows().At(index))->GetWindowServices();
    return services != nullptr ? services->RunModalLoop() : E_FAIL;
}

void RunApplicationMessageLoop(LFrameworkApp& application)
{
    OSWindowContext* context = OSWindowContext::Current();
    if (context == nullptr) {
        return;
    }
    // The callback answers false once exit is requested. Otherwise it runs an idle pass, the first
    // with count 0 flagged, and answers true only while IdlePass does and count is below 2.
    context->GetLoop().Run([&application](int32_t count) {
        if (application.IsExitRequested()) {
            return false;
        }
        return application.IdlePass(count == 0) && count < 2;
    });
}

void PostApplicationExit(svp::HWND mainWindow)
{
    OSWindowContext* context = OSWindowContext::Current();
    if (context == nullptr) {
        return;
    }
    // The window is looked up when the close runs: it may be gone by then.
    context->GetLoop().Post([mainWindow] { CloseMainWindow(mainWindow); });
    // Posted after the close, so the close is queued ahead of the quit.
    context->GetLoop().PostQuit(0);
}

void CloseMainWindow(svp::HWND mainWindow)
{
    // A handle that no longer maps to a window does nothing.
    if (OSWindow* window = OSWindow::FromHandle(mainWindow)) {
        window->Close();
    }
}

} // namespace SV
