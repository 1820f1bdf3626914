// The application's main window on the test's X server: made from the skin's main control, its
// placement restored only from a whole record, and saved even when the main loop failed; it and
// the windows opened over it carry the program's icon.
#include "Application/MainWindowPlacement.h"
#include "ControlBase/Control.h"
#include "ControlBase/ControlFactory.h"
#include "Controls/ControlTypes.h"
#include "ExceptionText.h"
#include "FakeDesktop.h"
#include "MainWindowSetUp.h"
#include "PrivateXServer.h"
#include "ProfileFile.h"
#include "TestFrameworkApp.h"
#include "Utilities/Storage/StringTable.h"
#include "Windows/OSWindow.h"
#include "Windows/OSWindowContext.h"
#include "Windows/RootWindow.h"
#include "Windows/WindowOSServices.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// After gtest: Xlib defines None, which gtest uses as a name.
#include "X11WindowProperty.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The test application with the platform layer's own main window.
class WindowedTestApp : public svtest::TestFrameworkApp
{
public:
    using svtest::TestFrameworkApp::TestFrameworkApp;
    int32_t CreateMainWindow(int32_t rendererType) override
    {
        return SV::LApplicationBase<svtest::TestFrameworkApp>::CreateMainWindow(rendererType);
    }
};

constexpr const char* kSkin = R"(<Skin_Definitions>
  <Application Name="PresetEditor"/>
  <Looks><Look Name="Plain"/></Looks>
  <LookLists><LookList Name="Plain" NumLooks="1"><Look Name="Plain" Index="0"/></LookList></LookLists>
  <Skins>
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="mainControl"
                  XPositionToControl="Screen" XPositionAbs="20" YPositionToControl="Screen" YPositionAbs="30"
                  XSizeToControl="Self" XSizeAbs="300" YSizeToControl="Self" YSizeAbs="200"
                  XMinSizeToControl="Self" XMinSizeAbs="300" YMinSizeToControl="Self" YMinSizeAbs="200"
                  XMaxSizeToControl="Self" XMaxSizeAbs="300" YMaxSizeToControl="Self" YMaxSizeAbs="200">
        <Skin Name="mainControl" LookList="Plain"/>
      </SubControl>
    </Skin>
  </Skins>
</Skin_Definitions>
)";

TEST(MainWindowX11, ADamagedPlacementIsIgnoredAndTheWindowIsSavedAfterALoopFailure)
{
    svtest::MainWindowSetUp setUp;
    if (!setUp.context) {
        GTEST_SKIP() << "no X display";
    }
    svtest::FakeDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(setUp.LoadSkin(kSkin));
    SV::SetMainWindowClassName("MainWindowTestClass");

    SV::RCPtr<WindowedTestApp> app(new WindowedTestApp(
        setUp.factory, SV::RCPtr<SV::LStringTable>(new SV::LStringTable(SV::LStringTable::Strings{
                           {u"STARTUP_ERROR", u"Lost."}, {u"STARTUP_ERROR_CAPTION", u"Error"}}))));
    // One byte short of a whole record: a damaged value that must not place the window.
    std::filesystem::create_directories(std::filesystem::path(SV::GetProfilePath()).parent_path());
    const std::vector<uint8_t> damaged(43, 0x10);
    ASSERT_TRUE(
        svp::ProfileFile(SV::GetProfilePath()).WriteBinary("MainWindowTestClass", "WP", damaged));

    ASSERT_EQ(app->CreateMainWindow(1), 0);
    ASSERT_EQ(app->GetRootWindows().GetCount(), 1);
    app->messageLoop = [] { throw std::runtime_error("lost"); };
    app->RunMainLoop();
    ASSERT_EQ(desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes[0].text, "Lost.");
    // The window system settles what the window was asked to be.
    setUp.context->GetWindows().Sync();
    while (setUp.context->GetLoop().PumpOne(0)) {
    }

    app->Shutdown();
    EXPECT_EQ(app->GetRootWindows().GetCount(), 0);
    const auto saved = SV::LoadMainWindowPlacement();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->left, 20);
    EXPECT_EQ(saved->top, 30);
    EXPECT_EQ(saved->right, 320);
    EXPECT_EQ(saved->bottom, 230);
    app = nullptr;
}

// Runs a case and ends the process: with status 0 when it found nothing, else with 1 once each
// failure is written to standard error. A test that runs a case in a process of its own reports
// nothing of its failures otherwise.
[[noreturn]] void RunAndExitWithItsResult(void (*runCase)())
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        runCase();
    }
    bool failed = false;
    for (int index = 0; index < results.size(); ++index) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(index);
        if (result.failed()) {
            failed = true;
            std::fprintf(stderr, "%s:%d: %s\n",
                         result.file_name() != nullptr ? result.file_name() : "",
                         result.line_number(), result.message());
        }
    }
    std::exit(failed ? 1 : 0);
}

// A display without GL: the OpenGL back end cannot choose a pixel format for the main window. The
// user is told so in their language, in the program's own box, before the window is given up.
void ShowsTheFrameworkTablesBoxThenFailsWithoutGL()
{
    svtest::PrivateXServer server({"-extension", "GLX"});
    if (!server.IsRunning()) {
        ADD_FAILURE() << server.GetProblem();
        return;
    }
    svtest::MainWindowSetUp setUp;
    ASSERT_TRUE(setUp.context);
    svtest::FakeDesktop desktop;
    // The program's framework strings for a German user, beside an application table that has
    // German too (the program's own has English only, which makes every table English).
    setUp.folder.WriteFile("StringTables.xml", R"(<R><Application Name="PresetEditor">
        <StringTable ID="|PresetEditor"><String ID="A"><Locale LCID="0x0007">Anwendung</Locale>
        </String></StringTable></Application></R>)");
    constexpr int32_t kGerman = 0x0407;
    ASSERT_EQ(setUp.factory->LoadStringTables(
                  SV::WideString(setUp.folder.Join("StringTables.xml").c_str()),
                  u"::FRAMEWORK_STRINGS", kGerman),
              0);
    ASSERT_NO_FATAL_FAILURE(setUp.LoadSkin(kSkin));
    SV::RCPtr<WindowedTestApp> app(
        new WindowedTestApp(setUp.factory, setUp.factory->GetFrameworkStringTable()));

    EXPECT_EQ(svtest::ExceptionTextOf<SV::Exception<std::runtime_error>>(
                  [&] { (void)app->CreateMainWindow(0); }),
              "Runtime Error : SV::LGLRenderer::LGLRenderer : Renderer\\OpenGL\\GLRenderer : "
              "Line 144");
    ASSERT_EQ(desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes[0].caption, "OpenGL-Fehler");
    EXPECT_EQ(desktop.messageBoxes[0].text,
              "ChoosePixelFormat ist fehlgeschlagen.Das Problem lässt sich möglicherweise beheben, "
              "indem Sie den neuesten Treiber vom Hersteller Ihrer Grafikkarte installieren.");
    EXPECT_EQ(desktop.messageBoxes[0].style, 0x30u);
    app->Shutdown();
    app = nullptr;
}

// The GL connection is the process's, made on first use, and earlier tests of this executable
// may have made it on another display: the case runs in a fresh run of the executable, whose
// first display is the one without GL.
TEST(MainWindowX11, WithoutGLTheOpenGLMainWindowShowsTheFrameworkTablesBoxThenFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndExitWithItsResult(&ShowsTheFrameworkTablesBoxThenFailsWithoutGL),
                ::testing::ExitedWithCode(0), "");
}

TEST(MainWindowX11, AModalWindowOverTheMainOneEndsWithItsCloseResult)
{
    svtest::MainWindowSetUp setUp;
    if (!setUp.context) {
        GTEST_SKIP() << "no X display";
    }
    ASSERT_NO_FATAL_FAILURE(setUp.LoadSkin(kSkin));
    SV::RCPtr<WindowedTestApp> app(new WindowedTestApp(setUp.factory));
    ASSERT_EQ(app->CreateMainWindow(1), 0);

    SV::RCPtr<SV::LControl> dialog(new SV::LControl(nullptr, u"dialog"));
    SV::RCPtr<SV::LLayoutDescriptor> layout(new SV::LLayoutDescriptor());
    layout->axes[0].size.absolute = 120;
    layout->axes[1].size.absolute = 60;
    dialog->SetLayout(layout);
    dialog->UpdateLayout();
    // A modeless window needs the control's descriptor; a modal one does not.
    EXPECT_THROW(app->OpenRootWindow(dialog, true, false, false), std::runtime_error);
    setUp.context->GetLoop().Post([&app] {
        ASSERT_EQ(app->GetRootWindows().GetCount(), 2);
        (*app->GetRootWindows().At(1))->RequestClose(3);
    });
    EXPECT_EQ(app->RunModal(dialog, true), 3);
    EXPECT_EQ(app->GetRootWindows().GetCount(), 1);
    app->Shutdown();
    app = nullptr;
}

// The width and height of the window's _NET_WM_ICON as another client reads them; 0, 0 without
// one.
std::pair<unsigned long, unsigned long> IconSize(SV::OSWindowContext& context, svp::HWND window)
{
    context.GetWindows().Sync();
    Display* observer = XOpenDisplay(nullptr);
    if (observer == nullptr) {
        return {0, 0};
    }
    const std::vector<unsigned long> icon = svtest::ReadWindowProperty<unsigned long>(
        observer, static_cast<Window>(context.GetWindows().GetSystemId(window)), "_NET_WM_ICON",
        XA_CARDINAL);
    XCloseDisplay(observer);
    if (icon.size() < 2) {
        return {0, 0};
    }
    return {icon[0], icon[1]};
}

TEST(MainWindowX11, TheMainWindowAndAModalOneOverItCarryTheProgramIcon)
{
    svtest::MainWindowSetUp setUp;
    if (!setUp.context) {
        GTEST_SKIP() << "no X display";
    }
    ASSERT_NO_FATAL_FAILURE(setUp.LoadSkin(kSkin));
    SV::RCPtr<WindowedTestApp> app(new WindowedTestApp(setUp.factory));
    ASSERT_EQ(app->CreateMainWindow(1), 0);
    const auto handleOf = [&app](int32_t index) {
        return (*app->GetRootWindows().At(index))->GetWindowServices()->GetWindowHandle();
    };
    EXPECT_EQ(IconSize(*setUp.context, handleOf(0)), std::make_pair(64ul, 64ul));

    SV::RCPtr<SV::LControl> dialog(new SV::LControl(nullptr, u"dialog"));
    SV::RCPtr<SV::LLayoutDescriptor> layout(new SV::LLayoutDescriptor());
    layout->axes[0].size.absolute = 120;
    layout->axes[1].size.absolute = 60;
    dialog->SetLayout(layout);
    dialog->UpdateLayout();
    std::pair<unsigned long, unsigned long> dialogIcon{0, 0};
    setUp.context->GetLoop().Post([&] {
        ASSERT_EQ(app->GetRootWindows().GetCount(), 2);
        dialogIcon = IconSize(*setUp.context, handleOf(1));
        (*app->GetRootWindows().At(1))->RequestClose(0);
    });
    EXPECT_EQ(app->RunModal(dialog, true), 0);
    EXPECT_EQ(dialogIcon, std::make_pair(64ul, 64ul));
    app->Shutdown();
    app = nullptr;
}

// A window whose main control may change its size tells a window manager the limits it keeps
// while the user drags its frame, and offers a maximise box only where it may grow without end.
TEST(MainWindowX11, AResizableWindowTellsTheWindowManagerItsSizeLimits)
{
    svtest::MainWindowSetUp setUp;
    if (!setUp.context) {
        GTEST_SKIP() << "no X display";
    }
    std::string skin = kSkin;
    const auto replace = [&skin](const std::string& from, const std::string& to) {
        skin.replace(skin.find(from), from.size(), to);
    };
    replace(R"(XSizeAbs="300")", R"(XSizeAbs="400")");
    replace(R"(XMaxSizeAbs="300" YMaxSizeToControl="Self" YMaxSizeAbs="200")",
            R"(XMaxSizeAbs="640" YMaxSizeToControl="Self" YMaxSizeAbs="480")");
    ASSERT_GE(SV::RegisterFrameworkControlTypes(*setUp.factory), 0);
    ASSERT_NO_FATAL_FAILURE(setUp.LoadSkin(skin));
    SV::RCPtr<WindowedTestApp> app(new WindowedTestApp(setUp.factory));
    ASSERT_EQ(app->CreateMainWindow(1), 0);
    const SV::RCPtr<SV::IRootWindow> root = *app->GetRootWindows().At(0);
    auto* rootWindow = dynamic_cast<SV::LRootWindow*>(root.Get());
    ASSERT_NE(rootWindow, nullptr);
    ASSERT_EQ(rootWindow->SetMainControlByName(u"mainControl"), 0);
    const svp::HWND handle = root->GetWindowServices()->GetWindowHandle();
    SV::OSWindow::FromHandle(handle)->OfferSizeLimits();
    setUp.context->GetWindows().Sync();

    Display* observer = XOpenDisplay(nullptr);
    ASSERT_NE(observer, nullptr);
    const auto window = static_cast<Window>(setUp.context->GetWindows().GetSystemId(handle));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(observer, window, &hints, &supplied));
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    EXPECT_EQ(hints.min_width, 300);
    EXPECT_EQ(hints.min_height, 200);
    EXPECT_EQ(hints.max_width, 640);
    EXPECT_EQ(hints.max_height, 480);
    XCloseDisplay(observer);
    app->Shutdown();
    app = nullptr;
}

} // namespace
