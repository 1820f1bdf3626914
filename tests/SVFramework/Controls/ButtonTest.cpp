/*
 * Checks how a skinned button picks its state look, how it behaves when disabled, as a toggle and
 * as a radio button, how auto-repeat is timed, and how Return presses it. The fixture loads a
 * window holding a plain button, a toggle and a panel named "group" with three buttons. Every
 * button uses one fourteen-entry look list whose looks are all identical, so tests compare look
 * indexes, not pictures. A NotificationRecorder keeps the names a listened button sends, in order.
 * Tests move time by setting app.mTime and let timed behaviour run by calling OnIdle.
 */
#include "ControlSkinFixture.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"

#include "ControlBase/KeyParam.h"
#include "Controls/Button.h"
#include "Notification/Notification.h"
#include "Notification/NotificationId.h"
#include "Windows/MouseParams.h"

#include <string>
#include <vector>

using namespace SV;

namespace {

// The LOOKS placeholder is replaced in SetUp by fourteen looks, to match NumLooks="14".
const char* const kLookLists = R"(<LookList Name="States" NumLooks="14">LOOKS</LookList>)";

// The toggle's uppercase TRUE still turns AUTO_VALUE_SET on, as the toggle test expects. The
// "other" button's IS_RADIO text "yes" leaves it off. The radio buttons sit 50 pixels apart inside
// "group".
const char* const kButtonSkin = R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window">
          <SubControl Class="Framework.Button" Name="plain" XSizeAbs="40" YSizeAbs="20">
            <Skin Name="plain" LookList="States"/>
          </SubControl>
          <SubControl Class="Framework.Button" Name="toggle" YPositionAbs="30" XSizeAbs="40" YSizeAbs="20">
            <Skin Name="toggle" LookList="States"/>
            <CreateParamList><CreateParam ID="AUTO_VALUE_SET">TRUE</CreateParam></CreateParamList>
          </SubControl>
          <SubControl Class="Framework.Panel" Name="group" YPositionAbs="60" XSizeAbs="200" YSizeAbs="40">
            <Skin Name="group">
              <SubControl Class="Framework.Button" Name="a" XSizeAbs="40" YSizeAbs="20">
                <Skin Name="a" LookList="States"/>
                <CreateParamList><CreateParam ID="AUTO_VALUE_SET">true</CreateParam>
                  <CreateParam ID="IS_RADIO">true</CreateParam></CreateParamList>
              </SubControl>
              <SubControl Class="Framework.Button" Name="b" XPositionAbs="50" XSizeAbs="40" YSizeAbs="20">
                <Skin Name="b" LookList="States"/>
                <CreateParamList><CreateParam ID="AUTO_VALUE_SET">true</CreateParam>
                  <CreateParam ID="IS_RADIO">true</CreateParam></CreateParamList>
              </SubControl>
              <SubControl Class="Framework.Button" Name="other" XPositionAbs="100" XSizeAbs="40" YSizeAbs="20">
                <Skin Name="other" LookList="States"/>
                <CreateParamList><CreateParam ID="IS_RADIO">yes</CreateParam></CreateParamList>
              </SubControl>
            </Skin>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>
)";

// Opens the condition flags of a button so that each look can be asked for directly.
class ProbeButton : public LButton
{
public:
    // Built with no parent and outside any skin, so ComputeStateLook can be asked without a
    // window.
    ProbeButton() : LButton(nullptr, u"probe") {}
    // Only the first entry of mDragging is set; each call overwrites all four flags, so no case
    // inherits the previous case's state.
    void Set(bool over, bool capture, bool dragging, bool focus)
    {
        mPointerOver = over;
        mCapture = capture;
        mDragging[0] = dragging;
        mHasFocus = focus;
    }
};

class ButtonTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        std::string lists(kLookLists);
        // The 5 is the length of "LOOKS". The text swapped in holds looks with Index 0 through 13,
        // all named Plain.
        lists.replace(lists.find("LOOKS"), 5,
                      "<Look Name=\"Plain\" Index=\"0\"/><Look Name=\"Plain\" Index=\"1\"/><Look "
                      "Name=\"Plain\" Index=\"2\"/><Look Name=\"Plain\" Index=\"3\"/><Look "
                      "Name=\"Plain\" Index=\"4\"/><Look Name=\"Plain\" Index=\"5\"/><Look "
                      "Name=\"Plain\" Index=\"6\"/><Look Name=\"Plain\" Index=\"7\"/><Look "
                      "Name=\"Plain\" Index=\"8\"/><Look Name=\"Plain\" Index=\"9\"/><Look "
                      "Name=\"Plain\" Index=\"10\"/><Look Name=\"Plain\" Index=\"11\"/><Look "
                      "Name=\"Plain\" Index=\"12\"/><Look Name=\"Plain\" Index=\"13\"/>");
        // The look lists go in with the skin, so LookList="States" resolves when the buttons are
        // created.
        LoadSkin(kButtonSkin, lists);
        ASSERT_TRUE(CreateWindow(u"window"));
        recorder = RCPtr<svtest::NotificationRecorder>(new svtest::NotificationRecorder());
    }
    void TearDown() override
    {
        // Unregistering comes before the base fixture's teardown.
        recorder->UnregisterAll();
        svtest::ControlSkinFixture::TearDown();
    }

    // With a group, the name is looked up inside that panel instead of the root. The cast result
    // is dereferenced unchecked, so the name must exist and must be a button.
    LButton& Button(const char16_t* name, const char16_t* group = nullptr)
    {
        LControl* parent = group ? root->FindChildControl(group).Get() : root.Get();
        return *dynamic_cast<LButton*>(parent->FindChildControl(name).Get());
    }
    void Listen(LButton& button)
    {
        // The recorder keeps the names of these three ids, such as "NID_LEFT_CLICK", in the order
        // they arrive.
        recorder->Listen(&button, {kNidButtonAutoRepeat, kNidLeftClick, kNidValueChange});
    }
    static ConstRCPtr<LMouseButtonParam> Left(int32_t buttons)
    {
        // Tests pass 1 as the buttons value for a press and 0 for releases and clicks; the other
        // arguments never change.
        return ConstRCPtr<LMouseButtonParam>(new LMouseButtonParam(1, 5, 5, 0, 0, buttons, 0));
    }
    static ConstRCPtr<LKeyParam> Return()
    {
        // Return() and the key in the last assertion of the Return test differ only in their final
        // KeyCode argument.
        return ConstRCPtr<LKeyParam>(new LKeyParam(KeyCode(0x0D, true, 0, 0), 1));
    }

    RCPtr<svtest::NotificationRecorder> recorder;
};

TEST(ButtonLooks, TheStateChoosesOneOfFourteenLooks)
{
    const RCPtr<ProbeButton> button(new ProbeButton());
    // The expected looks follow a pattern. Hover gives 1, a moved press gives 2, and focus adds 3,
    // giving 3, 4 and 5. Being checked adds 7, giving 7 to 12. Look 6 and look 13 are the disabled
    // ones, tested below.
    const struct
    {
        bool over, capture, dragging, focus, checked, keepPressed;
        int32_t look;
    } cases[] = {
        {false, false, false, false, false, false, 0},
        {true, false, false, false, false, false, 1},
        {true, true, false, false, false, false, 0}, // pressed but not yet moved
        {true, true, true, false, false, false, 2},
        {false, true, true, false, false, false, 1}, // dragged off
        {false, true, true, false, false, true, 2},  // a thumb keeps its pressed look
        {false, false, false, true, false, false, 3},
        {true, false, false, true, false, false, 4},
        {true, true, true, true, false, false, 5},
        {false, false, false, false, true, false, 7},
        {true, false, false, false, true, false, 8},
        {true, true, true, false, true, false, 9},
        {false, false, false, true, true, false, 10},
        {true, false, false, true, true, false, 11},
        {true, true, true, true, true, false, 12},
    };
    // Each case also sets the keep-pressed flag and the value, so nothing carries over between
    // rows.
    for (const auto& c : cases) {
        button->Set(c.over, c.capture, c.dragging, c.focus);
        button->SetKeepPressed(c.keepPressed);
        // A value of 1.0 makes the button checked, which moves the look up by 7; for example,
        // hover gives 1 and checked hover gives 8.
        button->SetNormalizedValue(c.checked ? 1.0 : 0.0);
        EXPECT_EQ(button->ComputeStateLook(), c.look) << "case for look " << c.look;
    }
    // With pass-through on, the test expects no look (-1) and no hit, even at the corner point.
    button->SetPassThrough(true);
    EXPECT_EQ(button->ComputeStateLook(), -1);
    EXPECT_FALSE(button->ContainsPoint({0, 0}));
}

TEST_F(ButtonTest, DisabledLooksAndNoSimulatedClickWhileDisabled)
{
    LButton& plain = Button(u"plain");
    Listen(plain);
    plain.SetEnabled(false);
    // Disabled and unchecked gives look 6. Checked gives 13, which is 6 + 7, the same checked
    // offset as the state table.
    EXPECT_EQ(plain.GetFirstActiveLookIndex(), 6);
    plain.SetChecked(true);
    EXPECT_EQ(plain.GetFirstActiveLookIndex(), 13);
    // The simulated click is sent while disabled; the test expects it not to be queued.
    LControl::SendNotificationToReceiver(&plain, kNidSimulateClick, nullptr);
    EXPECT_FALSE(plain.IsSimulatedClickPending());
}

TEST_F(ButtonTest, ToggleClicksFlipAtHalfAndRadioButtonsCheckOnlyOneOfTheirGroup)
{
    LButton& toggle = Button(u"toggle");
    EXPECT_TRUE(toggle.IsAutoValueSet());
    // A toggle click flips its value around 0.5. From 0.5 a click gives 0.0, and from 0.49 it
    // gives 1.0, so 0.5 already counts as on.
    toggle.SetNormalizedValue(0.5);
    toggle.OnLeftClick(Left(0));
    EXPECT_EQ(toggle.GetNormalizedValue(), 0.0);
    toggle.SetNormalizedValue(0.49);
    toggle.OnLeftClick(Left(0));
    EXPECT_EQ(toggle.GetNormalizedValue(), 1.0);

    LButton& a = Button(u"a", u"group");
    LButton& b = Button(u"b", u"group");
    LButton& other = Button(u"other", u"group");
    EXPECT_TRUE(a.IsRadio());
    EXPECT_FALSE(other.IsRadio()) << "only the text true switches a flag on";
    // "other" is checked before the radio clicks, to show later that the radio group leaves it
    // alone.
    other.SetChecked(true);
    Listen(a);
    a.OnLeftClick(Left(0));
    EXPECT_TRUE(a.IsChecked());
    a.OnLeftClick(Left(0));
    EXPECT_TRUE(a.IsChecked()) << "a radio button is not unchecked by clicking it";
    // The first click sends a value change before the click. The second click changes no value, so
    // it adds only NID_LEFT_CLICK.
    EXPECT_EQ(recorder->names,
              (std::vector<std::string>{"NID_VALUE_CHANGE", "NID_LEFT_CLICK", "NID_LEFT_CLICK"}));
    // SetChecked returns true here. Checking b unchecks a, its radio partner, but not "other",
    // which is no radio button.
    EXPECT_TRUE(b.SetChecked(true));
    EXPECT_FALSE(a.IsChecked());
    EXPECT_TRUE(other.IsChecked()) << "a button that is no radio button keeps its value";
}

TEST_F(ButtonTest, AutoRepeatStepsAtThePressThenAfterTheDelayThenEveryInterval)
{
    LButton& arrow = Button(u"plain");
    arrow.SetAutoRepeat(true);
    Listen(arrow);
    app.mTime = 10.0;
    arrow.OnMouseEnter();
    arrow.OnMouseDown(Left(1));
    EXPECT_TRUE(arrow.IsHeld());
    // The press sends the first step at once, at time 10.0.
    EXPECT_EQ(recorder->names.size(), 1u);
    const struct
    {
        double time;
        size_t repeats;
    } passes[] = {{10.29, 1}, {10.31, 2}, {10.40, 2}, {10.42, 3}, {10.53, 4}};
    for (const auto& pass : passes) {
        app.mTime = pass.time;
        arrow.OnIdle();
        EXPECT_EQ(recorder->names.size(), pass.repeats) << pass.time;
    }
    // Off the button the count pauses, and resumes where it stopped.
    arrow.OnMouseLeave();
    app.mTime = 11.0;
    arrow.OnIdle();
    EXPECT_EQ(recorder->names.size(), 4u);
    arrow.OnMouseEnter();
    // The last step came at 10.53 and the pointer was away from 10.53 to 11.0. Stepping resumes
    // 0.11 s after re-entering, not at once, so the time away does not count toward the interval.
    app.mTime = 11.05;
    arrow.OnIdle();
    EXPECT_EQ(recorder->names.size(), 4u);
    app.mTime = 11.11;
    arrow.OnIdle();
    EXPECT_EQ(recorder->names.size(), 5u);

    // Release ends the hold and sends one NID_LEFT_CLICK, bringing the count to 6. The idle pass
    // at 12.0 adds nothing, so repeating stops with the release.
    arrow.OnMouseUp(Left(0));
    EXPECT_FALSE(arrow.IsHeld());
    EXPECT_EQ(recorder->names.back(), "NID_LEFT_CLICK");
    app.mTime = 12.0;
    arrow.OnIdle();
    EXPECT_EQ(recorder->names.size(), 6u);
}

TEST_F(ButtonTest, ReturnPressesForAMomentAndASecondReturnClicksTheFirstAtOnce)
{
    LButton& plain = Button(u"plain");
    Listen(plain);
    app.mTime = 1.0;
    // HandleKey returns 0 when the button takes the key. The button shows pressed look 2 and sends
    // nothing yet; the click waits for the press to end.
    EXPECT_EQ(plain.HandleKey(Return()), 0);
    EXPECT_EQ(plain.GetFirstActiveLookIndex(), 2);
    EXPECT_TRUE(recorder->names.empty());
    app.mTime = 1.1;
    plain.OnIdle();
    EXPECT_TRUE(recorder->names.empty());
    // A second Return ends the first press at once and sends its click. It then starts a new
    // press.
    EXPECT_EQ(plain.HandleKey(Return()), 0);
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"NID_LEFT_CLICK"}));
    app.mTime = 1.2;
    plain.OnIdle();
    EXPECT_EQ(recorder->names.size(), 1u);
    // The second press sent nothing 0.1 s after it began (at 1.2) and its click by 0.16 s (at
    // 1.26). After that no simulated click is pending and the pressed look is gone.
    app.mTime = 1.26;
    plain.OnIdle();
    EXPECT_EQ(recorder->names.size(), 2u);
    EXPECT_FALSE(plain.IsSimulatedClickPending());
    EXPECT_NE(plain.GetFirstActiveLookIndex(), 2);
    // A return value of 1 means the key is left to others.
    EXPECT_EQ(plain.HandleKey(ConstRCPtr<LKeyParam>(new LKeyParam(KeyCode(0x0D, true, 0, 1), 1))),
              1)
        << "Ctrl+Return is not the button's";
}

} // namespace
