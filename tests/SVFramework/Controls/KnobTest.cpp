/*
 * Drives an LKnob, built from a small generated skin, through its create parameters, linear and
 * radial gestures, frame choice, keys and wheel, and checks the value and notifications that
 * result. Create builds the window, finds the knob and attaches a NotificationRecorder, and every
 * KnobTest test calls it first. Press, Move and Release then simulate one drag, in that order.
 * Value reads the knob on its 0 to 127 scale, rounded to a whole step. The last test builds a knob
 * with no skin or parent to check the defaults it keeps.
 */
#include "ControlSkinFixture.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"

#include "ControlBase/KeyParam.h"
#include "Controls/Knob.h"
#include "Notification/Notification.h"
#include "Notification/NotificationId.h"
#include "ObjectBase/Holder.h"
#include "System/ModifierKeys.h"
#include "Windows/MouseParams.h"

#include <string>
#include <vector>

using namespace SV;

namespace {

// Four frame looks, then the empty slot that ends them.
const char* const kFrameLooks = R"(
    <LookList Name="Frames" NumLooks="5">
      <Look Name="Plain" Index="0"/><Look Name="Plain" Index="1"/>
      <Look Name="Plain" Index="2"/><Look Name="Plain" Index="3"/>
    </LookList>)";

// Only params and lookList vary, and both are pasted raw into the markup, so they must be valid
// skin text. The knob is 40 by 40, which puts its centre at (20, 20) in its own coordinates.
std::string KnobSkin(const std::string& params, const std::string& lookList)
{
    return R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window">
          <SubControl Class="Framework.Knob" Name="knob" XPositionAbs="100" YPositionAbs="50" XSizeAbs="40" YSizeAbs="40">
            <Skin Name="knob" LookList=")" +
           lookList + R"("/>
            <CreateParamList>)" +
           params + R"(</CreateParamList>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>)";
}

class KnobTest : public svtest::ControlSkinFixture
{
protected:
    // An empty lookLists gives the knob the Plain list. Any other text makes it name Frames, so
    // that text must define a list called Frames, as kFrameLooks does.
    void Create(const std::string& params = "", const std::string& lookLists = "")
    {
        LoadSkin(KnobSkin(params, lookLists.empty() ? "Plain" : "Frames"), lookLists);
        ASSERT_TRUE(CreateWindow(u"window"));
        knob = dynamic_cast<LKnob*>(root->FindChildControl(u"knob").Get());
        ASSERT_TRUE(knob);
        recorder = RCPtr<svtest::NotificationRecorder>(new svtest::NotificationRecorder());
        recorder->Listen(knob,
                         {kNidValueChangeCapture, kNidValueChangeKeyDown, kNidValueChangeKeyUp});
    }

    void TearDown() override
    {
        if (recorder) {
            recorder->UnregisterAll();
        }
        svtest::ControlSkinFixture::TearDown();
    }

    int32_t Value() const
    {
        // Adding 0.5 before the cast rounds a non-negative value to the nearest step: 83.6 reads
        // as 84.
        return static_cast<int32_t>(knob->NormalizedToValue(knob->GetNormalizedValue()) + 0.5);
    }

    // A left press that turns into a drag at once, at knob coordinates.
    void Press(int32_t x, int32_t y)
    {
        // A threshold of 0 lets the press itself start the drag, so the assertion holds and later
        // moves are measured from the press point.
        knob->SetDragThreshold(0);
        knob->OnMouseDown(
            ConstRCPtr<LMouseButtonParam>(new LMouseButtonParam(1, x, y, 0, 0, 1, 0)));
        ASSERT_TRUE(knob->IsDragging(0));
    }
    void Move(int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        knob->OnMouseMove(
            ConstRCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(x, y, modifiers, 0)));
    }
    void Release(int32_t x, int32_t y)
    {
        knob->OnMouseUp(ConstRCPtr<LMouseButtonParam>(new LMouseButtonParam(1, x, y, 0, 0, 0, 0)));
    }
    int32_t Key(uint32_t virtualKey, bool pressed, uint32_t modifiers = 0)
    {
        return knob->HandleKey(ConstRCPtr<LKeyParam>(
            new LKeyParam(KeyCode(virtualKey, pressed, pressed ? 0 : 1, modifiers), 1)));
    }

    LKnob* knob = nullptr;
    RCPtr<svtest::NotificationRecorder> recorder;
};

TEST_F(KnobTest, CreateParametersChooseTheGestureAndTheFineMultiplier)
{
    Create(R"(<CreateParam ID="FINE_ADJUST_MULTIPLIER">0.5</CreateParam>)");
    EXPECT_FALSE(knob->IsRadial());
    EXPECT_EQ(knob->GetFineAdjustMultiplier(), 0.5);
    EXPECT_EQ(knob->NormalizedToValue(1.0), 127.0);
}

TEST_F(KnobTest, AZeroMultiplierMeansAQuarterAndAnglesMakeItRadial)
{
    Create(R"(<CreateParam ID="FINE_ADJUST_MULTIPLIER">0</CreateParam>
              <CreateParam ID="RADIAL_GESTURE_START_ANGLE">-135</CreateParam>
              <CreateParam ID="RADIAL_GESTURE_END_ANGLE">135</CreateParam>)");
    EXPECT_EQ(knob->GetFineAdjustMultiplier(), 0.25);
    EXPECT_TRUE(knob->IsRadial());
}

TEST_F(KnobTest, RadialGestureFollowsTheAngleAndSplitsTheGapBetweenTheEnds)
{
    // Start 225 and end 135 leave a 90-degree gap, and straight up lies half way along the sweep,
    // hence 0.5. In the gap a point takes the nearer end: (20, 35), directly below the centre at
    // the gap's middle, reads 1.0, and one pixel left of it reads 0.0. The centre gives no angle,
    // so the last value stays.
    Create(R"(<CreateParam ID="RADIAL_GESTURE_START_ANGLE">225</CreateParam>
              <CreateParam ID="RADIAL_GESTURE_END_ANGLE">135</CreateParam>)");
    // One look covering the knob: the centre is (20, 20).
    knob->ApplyRadialGesture(20, 5);
    EXPECT_DOUBLE_EQ(knob->GetNormalizedValue(), 0.5) << "straight above";
    knob->ApplyRadialGesture(20, 35);
    EXPECT_DOUBLE_EQ(knob->GetNormalizedValue(), 1.0) << "the middle of the gap";
    knob->ApplyRadialGesture(19, 35);
    EXPECT_DOUBLE_EQ(knob->GetNormalizedValue(), 0.0) << "the start's half of the gap";
    knob->ApplyRadialGesture(20, 20);
    EXPECT_DOUBLE_EQ(knob->GetNormalizedValue(), 0.0) << "the centre changes nothing";
}

TEST_F(KnobTest, LinearGestureCancelsTheDiagonalAgainstTheDirectionAlreadyTaken)
{
    // The default range is 128 pixels for the 0 to 127 scale, one step per pixel: 20 pixels right
    // from 64 gives 84.
    Create();
    EXPECT_EQ(knob->GetLinearGestureRange(), 128);
    knob->SetNormalizedValue(knob->ValueToNormalized(64));
    Press(10, 10);
    Move(30, 10);
    EXPECT_EQ(Value(), 84);
    // From (30, 10) to (33, 20) is 3 right and 10 down; only the 3 counts, so 84 becomes 87.
    Move(33, 20);
    EXPECT_EQ(Value(), 87) << "after a move right, a down-right step counts as right";
    Release(33, 20);

    knob->SetNormalizedValue(knob->ValueToNormalized(64));
    Press(10, 10);
    // In a new drag the same step cancels 3 of the 10 pixels down, so 64 minus 7 is 57.
    Move(13, 20);
    EXPECT_EQ(Value(), 57) << "without it, the step counts as 7 pixels down";
    // Ctrl makes the grid four times finer: four pixels to one step.
    Move(21, 20, kModifierCtrl);
    // (13, 20) to (21, 20) is 8 pixels; with Ctrl that is 2 steps, so 57 becomes 59.
    EXPECT_EQ(Value(), 59);
    Release(21, 20);
    EXPECT_EQ(recorder->NamesWithFlags(),
              (std::vector<std::string>{
                  "NID_VALUE_CHANGE_CAPTURE(true)", "NID_VALUE_CHANGE_CAPTURE(false)",
                  "NID_VALUE_CHANGE_CAPTURE(true)", "NID_VALUE_CHANGE_CAPTURE(false)"}));
}

TEST_F(KnobTest, TheValueChoosesTheFrameAndTheFramesFitTheDefaultRange)
{
    Create("", kFrameLooks);
    // Five slots hold four frame looks and the range stays 128; the value picks a frame across it,
    // so 0 shows frame 0, 64 frame 2 and 127 frame 3.
    EXPECT_EQ(knob->GetFrameLookCount(), 4u);
    EXPECT_EQ(knob->GetLinearGestureRange(), 128);
    knob->SetNormalizedValue(1.0);
    EXPECT_EQ(knob->GetFirstActiveLookIndex(), 3);
    knob->SetNormalizedValue(knob->ValueToNormalized(64));
    EXPECT_EQ(knob->GetFirstActiveLookIndex(), 2);
    knob->SetNormalizedValue(0.0);
    EXPECT_EQ(knob->GetFirstActiveLookIndex(), 0);
}

TEST_F(KnobTest, AValueSetDuringADragWaitsForTheRelease)
{
    Create();
    Press(10, 10);
    Move(20, 10);
    const double dragged = knob->GetNormalizedValue();
    // During the drag SetNormalizedValue hands back the dragged value and holds 0.75 until Release
    // applies it.
    EXPECT_EQ(knob->SetNormalizedValue(0.75), dragged);
    EXPECT_EQ(knob->GetNormalizedValue(), dragged);
    Release(20, 10);
    EXPECT_EQ(knob->GetNormalizedValue(), 0.75);
}

TEST_F(KnobTest, ArrowKeysStepAndReportThePressOnceAndTheRelease)
{
    Create();
    knob->SetNormalizedValue(knob->ValueToNormalized(10));
    // Repeated presses without a release each step the value, 10 to 13, but only the first sends
    // KEY_DOWN; the later Down press starts a new one.
    EXPECT_EQ(Key(0x26, true), 0);
    EXPECT_EQ(Key(0x26, true), 0);
    EXPECT_EQ(Key(0x26, true), 0);
    EXPECT_EQ(Value(), 13);
    EXPECT_EQ(Key(0x26, false), 0);
    EXPECT_EQ(Key(0x26, true, kModifierShift), 1) << "Shift+Up is not the knob's";
    EXPECT_EQ(Key(0x28, true), 0);
    EXPECT_EQ(Value(), 12);
    EXPECT_EQ(Key(0x41, true), 1);
    EXPECT_EQ(recorder->NamesWithFlags(),
              (std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE_KEY_UP",
                                        "NID_VALUE_CHANGE_KEY_DOWN"}));

    // The wheel steps by one; the ends of the range hold.
    knob->HandleVerticalWheel(ConstRCPtr<LMouseWheelParam>(new LMouseWheelParam(0, 0, 0, 1)));
    EXPECT_EQ(Value(), 13);
    knob->SetNormalizedValue(1.0);
    knob->HandleVerticalWheel(ConstRCPtr<LMouseWheelParam>(new LMouseWheelParam(0, 0, 0, 1)));
    EXPECT_EQ(knob->GetNormalizedValue(), 1.0);
}

} // namespace

namespace {

TEST(KnobWithoutFrames, AKnobWithoutFrameLooksKeepsAWorkingRangeInsteadOfDividingByZero)
{
    // Made with no parent or skin, Initialize and FinishCreate alone must leave no frame looks and
    // the 128 range, and one Up press must move 0 by a single step, 1/127.
    const RCPtr<LKnob> knob(new LKnob(nullptr, u"bare"));
    ASSERT_GE(knob->Initialize(), 0);
    ASSERT_EQ(knob->FinishCreate(), S_OK);
    EXPECT_EQ(knob->GetFrameLookCount(), 0u);
    EXPECT_EQ(knob->GetLinearGestureRange(), 128);
    EXPECT_EQ(knob->HandleKey(ConstRCPtr<LKeyParam>(new LKeyParam(KeyCode(0x26, true, 0, 0), 1))),
              0);
    EXPECT_DOUBLE_EQ(knob->GetNormalizedValue(), 1.0 / 127.0);
}

} // namespace
