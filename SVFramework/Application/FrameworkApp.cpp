/*
 * The application object's shared behaviour. The constructor installs this object as the
 * process-wide application for windows, clipboard and controls, and points the font and OpenGL
 * services at it through CurrentApplication; the destructor resets each of those hooks.
 * RunApplicationStartup registers control types, loads hot keys, initialises the clipboard and
 * applies the saved skin. RunMainLoop runs the message loop with an idle pass before and after it,
 * and Shutdown drops the factory, the hot keys and the clipboard. Root windows sit in an ordered
 * list whose index 0 is the main window; closing, skinning, idle and active-window walks all
 * tolerate windows leaving that list mid-walk.
 */
#include "Application/FrameworkApp.h"

#include "Application/BusyTextScope.h"
#include "Application/MainWindowPlacement.h"
#include "ControlBase/Control.h"
#include "ControlBase/ControlFactory.h"
#include "Controls/ControlTypes.h"
#include "MessageBoxStyles.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "Renderer/FontRenderer/FontFileInfo.h"
#include "Renderer/OpenGL/GLErrorBox.h"
#include "Renderer/Renderer.h"
#include "ResultCodes.h"
#include "System/GlobalHotKeyManager.h"
#include "System/IniFileManager.h"
#include "Utilities/Storage/StringTable.h"
#include "VirtualKeys.h"
#include "WindowClipboard.h"
#include "Windows/CursorNames.h"
#include "Windows/OSWindowContext.h"
#include "Windows/RootWindow.h"
#include "Windows/WindowOSServices.h"

#include <algorithm>

namespace SV {

// Read by the lambdas installed in the constructor, which may run outside this object's lifetime,
// so each of them checks it for null.
LFrameworkApp* CurrentApplication = nullptr;

namespace {

constexpr const char16_t* kSkinIndexKey = u"CurrentSkinIndex";
// Passed to GetSettingsFile; a handle of 0 back means there is no such file, and the skin index is
// then neither read nor saved.
constexpr int32_t kUserSettings = 1;

// True only for a non-null window whose OS services exist and report it active; a window without
// services counts as inactive.
bool IsActiveWindow(const RCPtr<IRootWindow>& rootWindow)
{
    IWindowOSServices* services = rootWindow ? rootWindow->GetWindowServices() : nullptr;
    return services != nullptr && services->IsActive();
}

} // namespace

LFrameworkApp::LFrameworkApp(const RCPtr<LControlFactory>& factory,
                             const ConstRCPtr<LStringTable>& frameworkStrings,
                             const NarrowString& commandLine)
    : mControlFactory(factory), mCommandLine(commandLine), mFrameworkStrings(frameworkStrings)
{
    CurrentApplication = this;
    SetWindowApplication(this);
    SetClipboardHost(this);
    SetControlApplication(&mControlServices);
    // The hot key manager is given the centre's posting receiver; without a centre it gets null.
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    mHotKeyManager = CreateGlobalHotKeyManager(
        center ? RCPtr<LNotificationReceiver>(center->GetPostingReceiver()) : nullptr);
    // The display's clipboard, once the program has one. Another program taking it over needs
    // no call: the service reads the clipboard again when it asks next.
    if (OSWindowContext* context = OSWindowContext::Current()) {
        mClipboardBackend = svp::CreateWindowClipboard(context->GetWindows());
        // LClipboard takes a reference to the backend, so the destructor releases mClipboard
        // before resetting mClipboardBackend.
        mClipboard = RCPtr<LClipboard>(new LClipboard(*mClipboardBackend));
    }
    if (mControlFactory) {
        mAppStrings = mControlFactory->GetApplicationStringTable();
    }
    // The OpenGL back end's set-up boxes speak the user's language and look like every other
    // box of the program.
    SetGLErrorServices(
        [](const char* key) {
            WideString text;
            // With no application or no framework table, the text stays empty; the lookup's own
            // result is ignored.
            if (CurrentApplication != nullptr) {
                if (const ConstRCPtr<LStringTable>& table =
                        CurrentApplication->GetFrameworkStringTable()) {
                    (void)table->GetString(WideString(key), text);
                }
            }
            return text;
        },
        [](const WideString& caption, const WideString& text, uint32_t style) {
            if (CurrentApplication != nullptr) {
                (void)CurrentApplication->ShowMessageBox(text, caption, style);
            }
        });
    LFont::SetMeasurementRendererSource([] {
        // Measurement uses the main window's renderer, so it yields null before any root window
        // exists.
        return CurrentApplication != nullptr ? CurrentApplication->GetMeasurementRenderer()
                                             : RCPtr<LMeasurementRenderer>();
    });
    // A skin font whose family has no file falls back to the desktop's font (only its family
    // counts) when the OpenGL back end looks for the file to draw it with.
    LFontFileInfo::SetDefaultFontSource([]() -> ConstRCPtr<LFont> {
        WideString face;
        float size = 0.0f;
        int32_t style = 0;
        // With no application, a failed default-font query or an empty face there is no fallback,
        // and null is returned.
        if (CurrentApplication == nullptr ||
            CurrentApplication->GetDefaultFont(face, size, style) < 0 || face.IsEmpty()) {
            return nullptr;
        }
        return LFont::GetFont(face, size, style);
    });
}

LFrameworkApp::~LFrameworkApp()
{
    UnregisterAll();
    {
        // The block limits the local holder's life, so its reference to the manager goes before
        // notification recycling is switched off.
        RCPtr<LNotificationCenterManager> manager = std::move(GetNotificationCenterManager());
    }
    SetNotificationRecycling(false);
    LFont::SetMeasurementRendererSource(nullptr);
    LFontFileInfo::SetDefaultFontSource(nullptr);
    SetGLErrorServices(nullptr, nullptr);
    // Cleared only while it is still this object's services, so a registration made by another
    // object stays.
    if (GetControlApplication() == &mControlServices) {
        SetControlApplication(nullptr);
    }
    CurrentApplication = nullptr;
    SetWindowApplication(nullptr);
    SetClipboardHost(nullptr);
    // Shutdown may already have cleared mClipboard, in which case this step is skipped.
    if (mClipboard) {
        mClipboard->UnregisterAll();
    }
    mClipboard = nullptr;
    mClipboardBackend.reset();
    mHotKeyManager = nullptr;
    mDefaultFont = nullptr;
    mAppStrings = nullptr;
    mFrameworkStrings = nullptr;
    mRootWindows.RemoveAll();
    mControlFactory = nullptr;
}

// Only the exit request is handled: it sets the flag and asks every window except the main one to
// close, highest index first.
void LFrameworkApp::Receive(const ConstRCPtr<LNotificationDistributor>&,
                            const ConstRCPtr<LNotification>& notification)
{
    if (!notification || notification->GetId() != GetNotificationID(kNidAppExitRequest)) {
        return;
    }
    SetExitRequested();
    // The main window (index 0) goes last, with the message loop.
    for (int32_t i = mRootWindows.GetCount() - 1; i >= 1; --i) {
        // RequestClose may remove windows from the list, so each index is checked against the
        // current count; the local copy keeps the window alive during its call.
        if (i < mRootWindows.GetCount()) {
            const RCPtr<IRootWindow> rootWindow = *mRootWindows.At(i);
            rootWindow->RequestClose(0);
        }
    }
}

void LFrameworkApp::PostExitRequest()
{
    // Without a notification centre the exit request is dropped.
    if (const RCPtr<LNotificationCenter> center = GetNotificationCenter()) {
        center->Post(CreateNotification(kNidAppExitRequest));
    }
}

// Any std::exception, including the clipboard failure thrown here and SetSkin's font failure
// reached through SelectSavedSkin, becomes E_FAIL.
int32_t LFrameworkApp::RunApplicationStartup()
{
    try {
        SetNotificationRecycling(true);
        if (mControlFactory) {
            RegisterFrameworkControlTypes(*mControlFactory);
        }
        // Unbound keys are no failure: the program runs without them.
        if (mHotKeyManager && mAppStrings) {
            mHotKeyManager->GetTable().LoadFromStringTable(mAppStrings, WideString(u"GHK"));
        }
        if (mClipboard && mClipboard->Initialize() < 0) {
            throw Exception<FailedResultException>(
                FormatFailedResult(E_FAIL, "SV::LClipboard::Initialize", "System\\ClipBoard", 41));
        }
        // A skin file without a skin leaves nothing to show.
        if (SelectSavedSkin() < 0) {
            return E_FAIL;
        }
    } catch (const std::exception&) {
        return E_FAIL;
    }
    return S_OK;
}

// A Shutdown before destruction leaves mClipboard null, so the destructor then skips its own
// UnregisterAll.
int32_t LFrameworkApp::Shutdown()
{
    // Each pointer is cleared before its object goes, so that nothing reaches it half destroyed.
    RCPtr<LControlFactory> factory = mControlFactory;
    mControlFactory = nullptr;
    factory = nullptr;
    RCPtr<LGlobalHotKeyManager> hotKeys = mHotKeyManager;
    mHotKeyManager = nullptr;
    hotKeys = nullptr;
    RCPtr<LClipboard> clipboard = mClipboard;
    mClipboard = nullptr;
    if (clipboard) {
        clipboard->UnregisterAll();
    }
    clipboard = nullptr;
    return S_OK;
}

RCPtr<LControl>& LFrameworkApp::CreateRootControl(RCPtr<LControl>& control, const WideString& name)
{
    // The caller's reference is filled and returned; it is null when there is no factory.
    control = mControlFactory ? mControlFactory->CreateRootControl(name, nullptr) : nullptr;
    return control;
}

// The three command-line hooks do nothing here and report S_OK.
int32_t LFrameworkApp::OnCommandLineBeforeStartup(const WideString&)
{
    return S_OK;
}

int32_t LFrameworkApp::OnCommandLineAfterStartup(const WideString&)
{
    return S_OK;
}

int32_t LFrameworkApp::OnForwardedCommandLine(const WideString&)
{
    return S_OK;
}

void LFrameworkApp::RunMainLoop()
{
    if (mRootWindows.GetCount() > 0) {
        const RCPtr<IRootWindow> mainWindow = *mRootWindows.At(0);
        mainWindow->RedrawAll();
    }
    OnBeforeMainLoop();
    // The pass before the loop handles notifications and window idle work queued during start-up;
    // the pass after handles what the loop left.
    IdlePass(true);
    try {
        RunMessageLoop();
    } catch (...) {
        WideString text;
        WideString caption;
        if (mFrameworkStrings) {
            mFrameworkStrings->GetString(WideString(u"STARTUP_ERROR"), text);
            mFrameworkStrings->GetString(WideString(u"STARTUP_ERROR_CAPTION"), caption);
        }
        // Without a framework table the box shows an empty text and caption.
        ShowMessageBox(text, caption, MB_ICONHAND);
        PostExitRequest();
    }
    IdlePass(true);
}

RCPtr<IStatusBarText> LFrameworkApp::GetStatusBar()
{
    // Without a status bar, ShowBusyText and ClearBusyText both answer E_FAIL.
    return nullptr;
}

RCPtr<LMeasurementRenderer> LFrameworkApp::GetMeasurementRenderer()
{
    if (mRootWindows.GetCount() == 0) {
        return nullptr;
    }
    return RCPtr<LMeasurementRenderer>((*mRootWindows.At(0))->GetRenderer());
}

int32_t LFrameworkApp::GetSavedSkinIndex()
{
    // Without a settings file the first skin is assumed; the stored value is not range-checked
    // here, so callers clamp it.
    const int32_t handle = GetSettingsFile(kUserSettings);
    if (handle == 0) {
        return 0;
    }
    int32_t index = 0;
    // A failed read leaves the default.
    GetSettings()->GetIniValueInt(handle, WideString(kSkinIndexKey), 0, index);
    return index;
}

int32_t LFrameworkApp::SetSkin(int32_t skinIndex)
{
    WideString faceName;
    float size = 0.0f;
    int32_t style = 0;
    // The font query comes first, so a failure throws before the skin index or any window changes.
    const int32_t fontResult = GetDefaultFont(faceName, size, style);
    if (fontResult < 0) {
        throw Exception<FailedResultException>(FormatFailedResult(
            fontResult, "SV::LFrameworkApp::SetSkin", "Application\\FrameworkApp", 227));
    }
    // An index outside the skin list selects the nearest skin there is.
    const int32_t skinCount = mControlFactory ? mControlFactory->GetSkinCount() : 0;
    if (skinCount > 0) {
        skinIndex = std::clamp(skinIndex, 0, skinCount - 1);
    }
    if (mControlFactory) {
        mControlFactory->SetCurrentSkinIndex(skinIndex);
        // The factory may replace the face, size and style that GetDefaultFont reported before the
        // font is made.
        mControlFactory->GetSkinFontOverrides(faceName, size, style);
    }
    mDefaultFont = LFont::GetFont(faceName, size, style);

    // The busy message's idle pass may close windows: each window of the list as it was is
    // visited only while it is still open.
    RootWindows snapshot;
    snapshot.Append(mRootWindows);
    for (int32_t i = 0; i < snapshot.GetCount(); ++i) {
        const RCPtr<IRootWindow> rootWindow = *snapshot.At(i);
        BusyTextScope busy(WideString(u"Loading Skin..."));
        // A window closed by an earlier turn's busy text is no longer in the list and is skipped.
        if (IndexOfRootWindow(rootWindow.Get()) < 0) {
            continue;
        }
        const bool wasActive = IsActiveWindow(rootWindow);
        // Focus is taken away before the reskin and given back after it, and only on the window
        // that was active, so that window's focus handling sees the new controls.
        if (wasActive) {
            rootWindow->OnFocusLost();
        }
        if (mControlFactory) {
            rootWindow->ReapplySkin(*mControlFactory);
        }
        // Refreshes the cached client rectangle from the native window.
        const RectT<int32_t> client = rootWindow->GetScreenClientRect();
        // The rectangle is in client coordinates: a client area of 800 by 600 at screen (100, 50)
        // invalidates {0, 0, 800, 600}.
        rootWindow->Invalidate(RectT<int32_t>{0, 0, client.width, client.height});
        if (wasActive) {
            rootWindow->OnFocusGained();
        }
    }

    const int32_t handle = GetSettingsFile(kUserSettings);
    if (handle != 0) {
        // The saved value is the clamped index, or the given one when there are no skins.
        GetSettings()->SetIniValueInt(handle, WideString(kSkinIndexKey), skinIndex);
    }
    return S_OK;
}

int32_t LFrameworkApp::SelectSavedSkin()
{
    const int32_t skinCount = mControlFactory ? mControlFactory->GetSkinCount() : 0;
    // Without skins nothing is applied, and start-up fails.
    if (skinCount <= 0) {
        return E_FAIL;
    }
    const int32_t saved = GetSavedSkinIndex();
    // With 4 skins, a saved 7 selects skin 3. SetSkin's failures arrive as exceptions, so its
    // return value is not checked.
    SetSkin(std::clamp(saved, 0, skinCount - 1));
    return S_OK;
}

int32_t LFrameworkApp::AddRootWindow(const RCPtr<IRootWindow>& rootWindow)
{
    // Adding a window twice gives back its existing index and creates no duplicate; the first
    // window added is the main window at index 0.
    const int32_t index = IndexOfRootWindow(rootWindow.Get());
    if (index >= 0) {
        return index;
    }
    return mRootWindows.Add(rootWindow);
}

int32_t LFrameworkApp::RemoveRootWindow(const RCPtr<IRootWindow>& rootWindow)
{
    const int32_t index = IndexOfRootWindow(rootWindow.Get());
    if (index < 0) {
        // A window that is not in the list is reported as E_INVALIDARG.
        return E_INVALIDARG;
    }
    return mRootWindows.RemoveAt(index, 1);
}

int32_t LFrameworkApp::IndexOfRootWindow(const IRootWindow* rootWindow) const
{
    // Windows are matched by raw pointer, searching from the end; -1 when the window is absent.
    for (int32_t i = mRootWindows.GetCount() - 1; i >= 0; --i) {
        if (mRootWindows.At(i)->Get() == rootWindow) {
            return i;
        }
    }
    return -1;
}

const RCPtr<IRootWindow>& LFrameworkApp::GetActiveRootWindow() const
{
    // The static empty pointer gives callers a reference that stays valid when no window is
    // active; otherwise the window with the highest active index wins.
    static const RCPtr<IRootWindow> kNone;
    for (int32_t i = mRootWindows.GetCount() - 1; i >= 0; --i) {
        if (IsActiveWindow(*mRootWindows.At(i))) {
            return *mRootWindows.At(i);
        }
    }
    return kNone;
}

RCPtr<LIniFileManager> LFrameworkApp::GetSettings()
{
    return GetIniFileManager();
}

PointT<int32_t> LFrameworkApp::GetCursorPosition()
{
    const RCPtr<IRootWindow>& active = GetActiveRootWindow();
    if (active) {
        // Either branch yields screen coordinates: the active window's client position is
        // converted, otherwise the desktop's cursor position is read, and (0, 0) is used when that
        // read fails.
        return active->GetWindowServices()->ClientToScreen(active->GetCursorPosition());
    }
    PointT<int32_t> point;
    if (!svp::GetDesktop().GetCursorPos(point.x, point.y)) {
        return PointT<int32_t>{};
    }
    return point;
}

int32_t LFrameworkApp::GetMouseButtons()
{
    const RCPtr<IRootWindow>& active = GetActiveRootWindow();
    if (active) {
        return active->GetMouseButtons();
    }
    // Bits are left 1, middle 2 and right 4, so left and right held together give 5.
    int32_t buttons = 0;
    const struct
    {
        uint32_t key;
        int32_t bit;
    } kButtons[] = {{VK_LBUTTON, 1}, {VK_MBUTTON, 2}, {VK_RBUTTON, 4}};
    for (const auto& button : kButtons) {
        uint8_t down = 0;
        uint8_t toggled = 0;
        // Only the down state is used; the toggled state is read and ignored.
        GetKeyState(button.key, down, toggled);
        buttons |= down != 0 ? button.bit : 0;
    }
    return buttons;
}

bool LFrameworkApp::IdlePass(bool first)
{
    // Notifications are processed before any window's idle work. MFCFrameworkApp::OnIdle passes
    // first as true on the first call of an idle period and asks again while this returns true.
    bool workRemains = GetNotificationCenterManager()->ProcessAll(first);
    for (int32_t i = mRootWindows.GetCount() - 1; i >= 0; --i) {
        // A window that closes during its turn takes only its own place: the lower indices
        // stay as they were. Should a turn close several, the walk goes on below them.
        if (i >= mRootWindows.GetCount()) {
            continue;
        }
        const RCPtr<IRootWindow> rootWindow = *mRootWindows.At(i);
        if (rootWindow->OnIdle(first)) {
            workRemains = true;
        }
    }
    return workRemains;
}

RCPtr<LNotificationCenter> LFrameworkApp::GetNotificationCenter() const
{
    const RCPtr<LNotificationCenterManager>& manager = GetNotificationCenterManager();
    // Without a notification center manager there is no centre, and null is returned.
    return manager ? manager->GetCenter(GetApplicationCenterName()) : nullptr;
}

int32_t LFrameworkApp::ShowBusyText(const WideString& text, bool immediate)
{
    const RCPtr<IStatusBarText> statusBar = GetStatusBar();
    if (mRootWindows.GetCount() == 0 || !statusBar) {
        return E_FAIL;
    }
    // With immediate the text is set now; otherwise it is posted.
    return immediate ? statusBar->SetStatusText(text) : statusBar->PostStatusText(text);
}

int32_t LFrameworkApp::ClearBusyText(bool immediate)
{
    const RCPtr<IStatusBarText> statusBar = GetStatusBar();
    if (mRootWindows.GetCount() == 0 || !statusBar) {
        return E_FAIL;
    }
    // The status bar is set to the text that GetStatusText reports, not to an empty one.
    const WideString text = statusBar->GetStatusText();
    return immediate ? statusBar->SetStatusText(text) : statusBar->PostStatusText(text);
}

bool LFrameworkApp::SaveMainWindowPlacement(const svp::WindowPlacement& placement)
{
    return SV::SaveMainWindowPlacement(placement);
}

RCPtr<LControl> LFrameworkApp::FindEditControl() const
{
    // Only an active window that is an LRootWindow and has a focused control can receive edit
    // commands.
    const auto* window = dynamic_cast<const LRootWindow*>(GetActiveRootWindow().Get());
    if (window == nullptr || !window->GetFocusedControl()) {
        return nullptr;
    }
    const RCPtr<LControl> holder = window->GetFocusedControl();
    // The focused control's edit target takes the command when it has one; otherwise the control
    // itself does, provided it supports editing.
    RCPtr<LControl> target = holder->GetEditTarget();
    if (!target) {
        target = holder;
    }
    return target->SupportsEdit() ? target : nullptr;
}

int32_t LFrameworkApp::PerformEditOperation(EditOperation operation)
{
    const RCPtr<LControl> target = FindEditControl();
    if (!target || !target->CanPerformEdit(operation)) {
        // S_FALSE means nothing took the command: no edit control, or the operation is not
        // possible now.
        return S_FALSE;
    }
    return target->PerformEdit(operation);
}

bool LFrameworkApp::CanPerformEditOperation(EditOperation operation)
{
    const RCPtr<LControl> target = FindEditControl();
    return target && target->CanPerformEdit(operation);
}

svp::HWND LFrameworkApp::GetClipboardOwnerWindow() const
{
    // The clipboard owner is the main window's native handle, or null when there is no window or
    // it has no services.
    if (mRootWindows.GetCount() == 0) {
        return nullptr;
    }
    const RCPtr<IRootWindow> main = *mRootWindows.At(0);
    IWindowOSServices* services = main ? main->GetWindowServices() : nullptr;
    return services != nullptr ? services->GetWindowHandle() : nullptr;
}

} // namespace SV
