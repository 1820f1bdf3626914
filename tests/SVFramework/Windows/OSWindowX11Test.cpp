// The native window on the test's X server: messages of the window system become root-window
// calls (wheel steps, key codes, capture, close), and modal loops and hand-overs behave as the
// program relies on.
#include "ControlBase/KeyParam.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"
#include "RootWindowFixture.h"
#include "System/ModifierKeys.h"
#include "TestFrameworkApp.h"
#include "Windows/OSWindow.h"
#include "Windows/OSWindowContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records every key it is handed in arrival order and counts the vertical and horizontal wheel
// calls separately; the tests only read these members, never the return values.
class KeyRecordingControl : public svtest::InputControl
{
public:
    using svtest::InputControl::InputControl;

    int32_t HandleKey(const SV::ConstRCPtr<SV::LKeyParam>& key) override
    {
        keys.push_back(key->mKey);
        return 1;
    }
    int32_t HandleVerticalWheel(const SV::ConstRCPtr<SV::LMouseWheelParam>&) override
    {
        ++verticalWheels;
        return 0;
    }
    int32_t HandleHorizontalWheel(const SV::ConstRCPtr<SV::LMouseWheelParam>&) override
    {
        ++horizontalWheels;
        return 0;
    }

    std::vector<SV::KeyCode> keys;
    int verticalWheels = 0;
    int horizontalWheels = 0;
};

// Each test gets a fresh 200 by 100 native window at (40, 30) on the X server, with one recording
// control as its main and focused control, so key and wheel messages end in that control.
class OSWindowX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When no display can be opened the context stays null and the test is skipped rather than
        // failed; the null context is what TearDown checks.
        context = SV::OSWindowContext::Open([](int32_t) { return false; });
        if (!context) {
            GTEST_SKIP() << "no X display";
        }
        // The application object is made before any window; the modal test relies on it counting
        // root windows, two with the dialog and one after it closes.
        app = SV::RCPtr<svtest::TestFrameworkApp>(new svtest::TestFrameworkApp());
        window = new SV::OSWindow(context->GetWindows(), context->GetLoop());
        svp::WindowCreateParams params;
        params.className = "OSWindowTest";
        params.x = 40;
        params.y = 30;
        params.width = 200;
        params.height = 100;
        ASSERT_EQ(window->Create(params), 0);
        ASSERT_EQ(window->InitRootWindow(1), 0);
        // The handle outlives the OSWindow pointer: TearDown looks the window up through it,
        // because a test may have closed the window already.
        handle = window->GetWindowHandle();

        control = SV::RCPtr<KeyRecordingControl>(new KeyRecordingControl(nullptr, u"main", log));
        SV::RCPtr<SV::LLayoutDescriptor> layout(new SV::LLayoutDescriptor());
        svtest::At(0, 0, 200, 100)(*layout);
        control->SetLayout(layout);
        control->UpdateLayout();
        control->SetCreated();
        window->GetRootWindow()->SetMainControl(control);
        // Focus is needed so that key messages reach HandleKey.
        window->GetRootWindow()->SetFocusedControl(control);
    }

    // TearDown still runs after a skip in SetUp, hence the early return when there is no context.
    void TearDown() override
    {
        if (!context) {
            return;
        }
        // FromHandle answers null once the window is gone. The main control is detached before
        // Close, and the context goes last because the windows and loop belong to it.
        if (SV::OSWindow* live = SV::OSWindow::FromHandle(handle)) {
            live->GetRootWindow()->SetMainControl(nullptr);
            live->Close();
        }
        control = nullptr;
        app = nullptr;
        context.reset();
    }

    // Only the message id is set; every other field keeps its default.
    svp::WindowMessage Message(uint32_t id) const
    {
        svp::WindowMessage message;
        message.message = id;
        return message;
    }

    svp::WindowMessage Wheel(uint32_t id, int32_t delta) const
    {
        svp::WindowMessage message = Message(id);
        message.wheelDelta = delta;
        // The pointer is placed at client point (20, 20), converted to screen coordinates, so the
        // wheel lands inside the main control.
        const SV::PointT<int32_t> screen = window->ClientToScreen({20, 20});
        message.x = screen.x;
        message.y = screen.y;
        return message;
    }

    svp::WindowMessage Key(uint32_t id, uint32_t virtualKey, bool repeat = false,
                           bool alt = false) const
    {
        svp::WindowMessage message = Message(id);
        message.key.code = virtualKey;
        message.repeat = repeat;
        message.altHeld = alt;
        return message;
    }

    svp::WindowMessage Button(uint32_t id, int32_t x, int32_t y) const
    {
        svp::WindowMessage message = Message(id);
        message.x = x;
        message.y = y;
        return message;
    }

    std::unique_ptr<SV::OSWindowContext> context;
    SV::RCPtr<svtest::TestFrameworkApp> app;
    SV::OSWindow* window = nullptr;
    svp::HWND handle = nullptr;
    std::vector<std::string> log;
    SV::RCPtr<KeyRecordingControl> control;
};

// Deltas add up in steps of 120. 360 gives one event with nothing left over, 60 then 60 gives one
// event on the second message, and -119 then -1 gives one on the -1. A horizontal message of 120
// or -120 adds one horizontal event each.
TEST_F(OSWindowX11, WheelDeltasAddUpToWholeStepsAndEachMessagePassesOnOneEventAtMost)
{
    const struct
    {
        uint32_t message;
        int32_t delta;
        int vertical;
        int horizontal;
    } kSteps[] = {
        {WM_MOUSEWHEEL, 360, 1, 0}, // three steps, one event, nothing left over
        {WM_MOUSEWHEEL, 60, 1, 0},  {WM_MOUSEWHEEL, 60, 2, 0},   {WM_MOUSEWHEEL, -119, 2, 0},
        {WM_MOUSEWHEEL, -1, 3, 0},  {WM_MOUSEHWHEEL, 120, 3, 1}, {WM_MOUSEHWHEEL, -120, 3, 2},
    };
    for (const auto& step : kSteps) {
        window->HandleMessage(Wheel(step.message, step.delta));
        EXPECT_EQ(control->verticalWheels, step.vertical) << step.delta;
        EXPECT_EQ(control->horizontalWheels, step.horizontal) << step.delta;
    }
}

// The virtual key sits in the upper 16 bits beside the down bit and the Alt bit. A repeat or a
// release reports previous state 1. A system key without a code still arrives as Alt alone, while
// a plain key without a code is dropped, which leaves five entries.
TEST_F(OSWindowX11, KeyMessagesBecomeKeyCodesWithDownBitAndPreviousState)
{
    constexpr uint32_t kA = 0x41;
    window->HandleMessage(Key(WM_KEYDOWN, kA));
    window->HandleMessage(Key(WM_KEYDOWN, kA, true));
    window->HandleMessage(Key(WM_KEYUP, kA));
    window->HandleMessage(Key(WM_SYSKEYDOWN, 0x46, false, true)); // Alt+F
    window->HandleMessage(Key(WM_SYSKEYDOWN, 0, false, true));    // a system key without code
    window->HandleMessage(Key(WM_KEYDOWN, 0));                    // dropped
    ASSERT_EQ(control->keys.size(), 5u);
    EXPECT_EQ(control->keys[0].GetCode(), (kA << 16) | SV::KeyCode::kKeyDown);
    EXPECT_EQ(control->keys[0].GetPreviousState(), 0);
    EXPECT_EQ(control->keys[1].GetPreviousState(), 1);
    EXPECT_EQ(control->keys[2].GetCode(), kA << 16);
    EXPECT_EQ(control->keys[2].GetPreviousState(), 1);
    EXPECT_EQ(control->keys[3].GetCode(),
              (0x46u << 16) | SV::KeyCode::kKeyDown | SV::KeyCode::kAlt);
    EXPECT_EQ(control->keys[4].GetCode(), SV::KeyCode::kAlt);
}

// A release at (12, 12), inside the client area, keeps the capture and the press count. A release
// at (-5, 300) lies outside the 200 by 100 area with no button held, so it ends the capture,
// resets the count to 0 and clears the left button bit.
TEST_F(OSWindowX11, AReleaseOutsideWithNothingHeldEndsTheCaptureAndOneInsideKeepsIt)
{
    window->HandleMessage(Button(WM_LBUTTONDOWN, 10, 10));
    EXPECT_TRUE(window->IsCaptured());
    EXPECT_EQ(window->GetPressCount(), 1);
    window->HandleMessage(Button(WM_LBUTTONUP, 12, 12));
    EXPECT_TRUE(window->IsCaptured());
    EXPECT_EQ(window->GetPressCount(), 1);

    window->HandleMessage(Button(WM_LBUTTONDOWN, 10, 10));
    window->HandleMessage(Button(WM_LBUTTONUP, -5, 300));
    EXPECT_FALSE(window->IsCaptured());
    EXPECT_EQ(window->GetPressCount(), 0);
    EXPECT_EQ(window->GetMouseButtons() & SV::kButtonLeft, 0);
}

// The exit request reaches the recorder only after an idle pass, and FromHandle still finds the
// same window afterwards.
TEST_F(OSWindowX11, TheMainWindowsCloseBoxAsksTheApplicationToExitAndStaysOpen)
{
    const SV::RCPtr<svtest::NotificationRecorder> recorder(new svtest::NotificationRecorder());
    recorder->Register(SV::RCPtr<SV::LNotificationDistributor>(app->GetNotificationCenter()),
                       SV::kNidAppExitRequest);
    svp::WindowMessage close = Message(WM_SYSCOMMAND);
    close.command = SC_CLOSE;
    window->HandleMessage(close);
    app->IdlePass(true);
    EXPECT_EQ(recorder->names.size(), 1u);
    EXPECT_EQ(SV::OSWindow::FromHandle(handle), window);
    recorder->UnregisterAll();
}

TEST_F(OSWindowX11, AModalLoopDisablesItsOwnerAndEndsWithTheCloseResult)
{
    auto* dialog = new SV::OSWindow(context->GetWindows(), context->GetLoop());
    svp::WindowCreateParams params;
    params.className = "OSWindowTestDialog";
    params.width = 80;
    params.height = 40;
    // The dialog is created with the main window's handle as its owner, and it shares the main
    // root window's renderer.
    ASSERT_EQ(dialog->Create(params, handle), 0);
    ASSERT_EQ(dialog->CreateRootWindow(window->GetRootWindow()->GetRenderer()), 0);
    EXPECT_EQ(app->GetRootWindows().GetCount(), 2);
    const svp::HWND dialogHandle = dialog->GetWindowHandle();
    bool ownerEnabledDuringLoop = true;
    // The posted task runs inside RunModalLoop. It sees whether the owner is disabled, then asks
    // the dialog to close with result 7.
    context->GetLoop().Post([&] {
        ownerEnabledDuringLoop = context->GetWindows().IsEnabled(handle);
        SV::OSWindow::FromHandle(dialogHandle)->GetRootWindow()->RequestClose(7);
    });
    EXPECT_EQ(dialog->RunModalLoop(), 7);
    EXPECT_FALSE(ownerEnabledDuringLoop);
    EXPECT_TRUE(context->GetWindows().IsEnabled(handle));
    // Once the loop has ended, the dialog window no longer exists, so only the main root window is
    // left.
    EXPECT_EQ(SV::OSWindow::FromHandle(dialogHandle), nullptr);
    EXPECT_EQ(app->GetRootWindows().GetCount(), 1);
}

TEST_F(OSWindowX11, AHandedOverCommandLineIsDroppedWhileAModalWindowDisablesTheWindow)
{
    // While the window is disabled, a forwarded command line is refused; once it is enabled again,
    // the same line is accepted.
    context->GetWindows().Enable(handle, false);
    EXPECT_FALSE(window->OnForwardedCommandLine("editor song.brv"));
    context->GetWindows().Enable(handle, true);
    EXPECT_TRUE(window->OnForwardedCommandLine("editor song.brv"));
}

} // namespace
