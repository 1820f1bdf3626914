/*
 * Tests the slider control on three skinned sliders: a horizontal track, a diagonal track and one
 * of length zero. The fixture loads the skin, builds a root window over recording window services
 * and looks up each slider by name. A notification recorder listens only on the horizontal slider,
 * for capture and key-step notifications. Helpers drive the thumb through its own mouse handlers
 * and send keys to the horizontal slider. The tests check thumb placement from the value, dragging
 * and projection onto the track, timed paging on idle passes, arrow-key and wheel steps, and
 * sliders with a degenerate track or no parts at all.
 */
#include "ControlSkinFixture.h"
#include "ControlSkins.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"
#include "RecordingWindowServices.h"

#include "ControlBase/KeyParam.h"
#include "Controls/Button.h"
#include "Controls/Slider.h"
#include "Notification/Notification.h"
#include "Notification/NotificationId.h"
#include "ObjectBase/Holder.h"
#include "Windows/MouseParams.h"

#include <cmath>
#include <string>
#include <vector>

using namespace SV;

namespace {

// A horizontal track from x 10 to x 110, a diagonal one from (0, 0) to (100, 50) and a
// zero-size slider whose markers coincide, as the editor's up-downs hold them.
const std::string kSliderSkin = svtest::WindowSkin(R"(
          <SubControl Class="Framework.Slider" Name="horizontal" XPositionAbs="10" YPositionAbs="10" XSizeAbs="140" YSizeAbs="30">
            <Skin Name="horizontal" LookList="Slider">
              <SubControl Class="Framework.Button" Name="thumbStart" XPositionAbs="10" YPositionAbs="5" XSizeAbs="10" YSizeAbs="20"/>
              <SubControl Class="Framework.Button" Name="thumbEnd" XPositionAbs="110" YPositionAbs="5" XSizeAbs="10" YSizeAbs="20"/>
            </Skin>
          </SubControl>
          <SubControl Class="Framework.Slider" Name="diagonal" YPositionAbs="100" XSizeAbs="120" YSizeAbs="70">
            <Skin Name="diagonal">
              <SubControl Class="Framework.Button" Name="thumbStart" XSizeAbs="10" YSizeAbs="10"/>
              <SubControl Class="Framework.Button" Name="thumbEnd" XPositionAbs="100" YPositionAbs="50" XSizeAbs="10" YSizeAbs="10"/>
            </Skin>
          </SubControl>
          <SubControl Class="Framework.Slider" Name="zero" XPositionAbs="200" XSizeAbs="0" YSizeAbs="0">
            <Skin Name="zero">
              <SubControl Class="Framework.Button" Name="thumbStart" XSizeAbs="0" YSizeAbs="0"/>
              <SubControl Class="Framework.Button" Name="thumbEnd" XSizeAbs="0" YSizeAbs="0"/>
            </Skin>
          </SubControl>
)");

// Wraps a new mouse-button parameter at (x, y) with the held-button mask `buttons`; the tests pass
// 1 for a press and 0 for a release.
RCPtr<LMouseButtonParam> Button(int32_t x, int32_t y, int32_t buttons)
{
    return RCPtr<LMouseButtonParam>(new LMouseButtonParam(1, x, y, 0, 0, buttons, 0));
}

// The coordinates are truncated toward zero by static_cast, so 4.9 arrives as 4; the tests pass
// whole numbers, so the thumb lands exactly.
RCPtr<LPointWithModifiersParam> Point(double x, double y)
{
    return RCPtr<LPointWithModifiersParam>(
        new LPointWithModifiersParam(static_cast<int32_t>(x), static_cast<int32_t>(y), 0, 0));
}

class SliderTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        LoadSkin(kSliderSkin, svtest::RepeatedLookList("Slider", 3));
        services.active = true;
        // The user holds the left button through every press the tests make.
        services.buttons = 1;
        // The window reads the `services` object set up above, so the activity, button and cursor
        // fields the tests set are what the slider sees.
        window = RCPtr<LRootWindow>(new LRootWindow(nullptr, &services));
        window->SetWindowRect({0, 0, 400, 300});
        // The window is made active before the root control is created on it; TearDown clears it
        // again before releasing the window.
        app.mActive = window;
        root = app.mFactory->CreateRootControl(u"window", window);
        ASSERT_TRUE(root);
        window->SetMainControl(root);
        horizontal = Find(u"horizontal");
        diagonal = Find(u"diagonal");
        zero = Find(u"zero");
        // A fatal assertion in SetUp skips the test body, so no test runs with a null slider
        // pointer.
        ASSERT_TRUE(horizontal && diagonal && zero);
        recorder = RCPtr<svtest::NotificationRecorder>(new svtest::NotificationRecorder());
        // Only the horizontal slider is recorded, so NamesWithFlags never shows notifications from
        // the diagonal or zero slider.
        recorder->Listen(horizontal,
                         {kNidValueChangeCapture, kNidValueChangeKeyDown, kNidValueChangeKeyUp});
    }

    void TearDown() override
    {
        // The recorder stops listening before the fixture tears the controls down. The root
        // control is then released before the window it was attached to.
        recorder->UnregisterAll();
        svtest::ControlSkinFixture::TearDown();
        root = nullptr;
        app.mActive = nullptr;
        window = nullptr;
    }

    LSlider* Find(const char16_t* name) const
    {
        // Returns nullptr when no child has the name or the child is no LSlider. The raw pointer
        // stays valid only while `root` holds the control.
        return dynamic_cast<LSlider*>(root->FindChildControl(name).Get());
    }

    static PointT<double> ThumbAt(LSlider* slider)
    {
        // The thumb's top-left corner, read from its rectangle in slider coordinates; the tests
        // compare it with marker positions such as x 10 and x 110.
        const RectT<double>& rect = slider->GetThumb()->GetRect();
        return {rect.x, rect.y};
    }

    // Presses the thumb at (5, 5) of its own and drags it so that its corner would go to `to`
    // (slider coordinates).
    static void DragThumbTo(LSlider* slider, const PointT<double>& to)
    {
        LControl& thumb = *slider->GetThumb();
        // A thumb already being dragged is not pressed again, so successive calls continue one
        // drag and the release stays with the test.
        if (!slider->IsThumbDragged()) {
            thumb.OnMouseDown(Button(5, 5, 1));
        }
        const PointT<double> at = ThumbAt(slider);
        // The move is given in the thumb's own coordinates and keeps the grab offset (5, 5).
        // Example: with the corner at x 10 and `to` at x 60, the pointer goes to 60 − 10 + 5 = 55.
        thumb.OnMouseMove(Point(to.x - at.x + 5, to.y - at.y + 5));
    }

    int32_t Key(uint32_t virtualKey, bool pressed, uint32_t modifiers = 0)
    {
        // A press carries 0 in the third KeyCode argument and a release 1. The result is
        // HandleKey's: 0 when the slider used the key, 1 when it passed the key on.
        return horizontal->HandleKey(ConstRCPtr<LKeyParam>(
            new LKeyParam(KeyCode(virtualKey, pressed, pressed ? 0 : 1, modifiers), 1)));
    }

    double Value(LSlider* slider) const
    {
        // Converts the normalized position into value units, where the horizontal slider's full
        // range reaches 127.
        return slider->NormalizedToValue(slider->GetNormalizedValue());
    }

    svtest::RecordingWindowServices services;
    LSlider* horizontal = nullptr;
    LSlider* diagonal = nullptr;
    LSlider* zero = nullptr;
    RCPtr<svtest::NotificationRecorder> recorder;
};

// The thumb copies the start marker's size (10 × 20) and both markers are hidden. The hot spot (5,
// 10) is the thumb's centre. A value of 0.25 puts the corner at 10 + 0.25 × 100 = 35, and y stays
// at the markers' 5. On the diagonal, 0.5 lies halfway from (0, 0) to (100, 50).
TEST_F(SliderTest, TheThumbLooksLikeTheStartMarkerAndStandsWhereTheValueSays)
{
    auto* thumb = dynamic_cast<LButton*>(horizontal->GetThumb().Get());
    ASSERT_TRUE(thumb);
    EXPECT_TRUE(thumb->IsVisible(false));
    EXPECT_EQ(thumb->GetRect().width, 10.0);
    EXPECT_EQ(thumb->GetRect().height, 20.0);
    EXPECT_FALSE(horizontal->FindChildControl(u"thumbStart")->IsVisible(false));
    EXPECT_FALSE(horizontal->FindChildControl(u"thumbEnd")->IsVisible(false));
    EXPECT_EQ(horizontal->NormalizedToValue(1.0), 127.0);
    EXPECT_EQ(horizontal->GetHotSpot().x, 5);
    EXPECT_EQ(horizontal->GetHotSpot().y, 10);

    EXPECT_EQ(ThumbAt(horizontal).x, 10.0);
    horizontal->SetNormalizedValue(0.25);
    EXPECT_EQ(ThumbAt(horizontal).x, 35.0);
    EXPECT_EQ(ThumbAt(horizontal).y, 5.0);
    diagonal->SetNormalizedValue(0.5);
    EXPECT_EQ(ThumbAt(diagonal).x, 50.0);
    EXPECT_EQ(ThumbAt(diagonal).y, 25.0);
}

// Dragging to x 60 gives (60 − 10) / 100 = 0.5. A pointer past the end pins the thumb at 110 with
// value 1.0.
TEST_F(SliderTest, ADraggedThumbFollowsThePointerAndAnOutsideValueWinsAtTheRelease)
{
    DragThumbTo(horizontal, {60.0, 5.0});
    ASSERT_TRUE(horizontal->IsThumbDragged());
    EXPECT_EQ(ThumbAt(horizontal).x, 60.0);
    EXPECT_DOUBLE_EQ(horizontal->GetNormalizedValue(), 0.5);

    DragThumbTo(horizontal, {200.0, 40.0});
    EXPECT_EQ(ThumbAt(horizontal).x, 110.0) << "pinned at the end marker";
    EXPECT_EQ(ThumbAt(horizontal).y, 5.0) << "a horizontal track keeps the thumb's y";
    EXPECT_DOUBLE_EQ(horizontal->GetNormalizedValue(), 1.0);

    // During a drag, SetNormalizedValue returns the dragged value and leaves the thumb where it
    // is. The last requested value, 0.3, is applied at the release: x 10 + 30 = 40.
    EXPECT_DOUBLE_EQ(horizontal->SetNormalizedValue(0.2), 1.0);
    EXPECT_DOUBLE_EQ(horizontal->SetNormalizedValue(0.3), 1.0);
    EXPECT_EQ(ThumbAt(horizontal).x, 110.0);
    horizontal->GetThumb()->OnMouseUp(Button(5, 5, 0));
    EXPECT_FALSE(horizontal->IsThumbDragged());
    EXPECT_DOUBLE_EQ(horizontal->GetNormalizedValue(), 0.3);
    EXPECT_EQ(ThumbAt(horizontal).x, 40.0);
    // One drag yields exactly one capture-begin and one capture-end notification, though the drag
    // moved twice and the value was set twice.
    EXPECT_EQ(recorder->NamesWithFlags(),
              (std::vector<std::string>{"NID_VALUE_CHANGE_CAPTURE(true)",
                                        "NID_VALUE_CHANGE_CAPTURE(false)"}));
}

// The projection onto (0, 0)–(100, 50) is t = (p · d) / |d|², clamped to [0, 1]. For (50, 0): 5000
// / 12500 = 0.4, giving (40, 20). For (0, 50): 0.2, giving (20, 10). For (200, −50): 1.4, clamped
// to the end marker. For (−40, −40): t is negative, clamped to the start.
TEST_F(SliderTest, ADiagonalTrackTakesTheFootOfThePerpendicularWithinTheMarkers)
{
    struct Case
    {
        PointT<double> pointer;
        PointT<double> thumb;
    };
    const Case cases[] = {
        {{50.0, 0.0}, {40.0, 20.0}},
        {{0.0, 50.0}, {20.0, 10.0}},
        {{200.0, -50.0}, {100.0, 50.0}},
        {{-40.0, -40.0}, {0.0, 0.0}},
    };
    for (const Case& c : cases) {
        const PointT<double> projected = diagonal->ProjectOntoTrack(c.pointer);
        EXPECT_EQ(projected.x, c.thumb.x) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(projected.y, c.thumb.y) << c.pointer.x << "," << c.pointer.y;
    }
    DragThumbTo(diagonal, {50.0, 0.0});
    EXPECT_EQ(ThumbAt(diagonal).x, 40.0);
    EXPECT_EQ(ThumbAt(diagonal).y, 20.0);
    EXPECT_NEAR(diagonal->GetNormalizedValue(), 0.4, 1e-12);
    // Releasing ends the drag, so the slider is not left capturing when the fixture tears down.
    diagonal->GetThumb()->OnMouseUp(Button(5, 5, 0));
}

// The pointer aims at slider x 65 − 5 = 60, which is normalized 0.5. The press starts paging and
// asks for idle time but does not move the value. Each idle pass compares app.mTime with the time
// of the press.
TEST_F(SliderTest, HoldingTheTrackPagesTowardsThePointerAndStopsThere)
{
    // The pointer 50 pixels beyond the thumb's corner, aimed with the hot spot (5, 10).
    services.cursor = {10 + 65, 10 + 15};
    horizontal->OnMouseEnter();
    app.mTime = 5.0;
    horizontal->OnMouseDown(Button(65, 15, 1));
    ASSERT_TRUE(horizontal->IsPaging());
    EXPECT_EQ(horizontal->GetIdleRequests(), 1);
    EXPECT_DOUBLE_EQ(horizontal->GetNormalizedValue(), 0.0) << "the press alone does not page";

    struct Pass
    {
        double time;
        double value;
    };
    // 0.3 s to the first page, then one every 0.1 s, up to the pointer at 0.5.
    for (const Pass& pass : {Pass{5.29, 0.0}, Pass{5.31, 0.1}, Pass{5.42, 0.2}, Pass{5.53, 0.3},
                             Pass{5.64, 0.4}, Pass{5.75, 0.5}, Pass{5.86, 0.5}}) {
        // After 0.29 s no page has been taken. From 0.3 s one page of 0.1 is taken per 0.1 s, and
        // paging stops once the thumb reaches the pointer, so 5.86 still reads 0.5.
        app.mTime = pass.time;
        horizontal->OnIdle();
        EXPECT_NEAR(horizontal->GetNormalizedValue(), pass.value, 1e-12) << pass.time;
    }
    // The release ends paging and withdraws the idle request. The value stays where paging
    // stopped.
    horizontal->OnMouseUp(Button(65, 15, 0));
    EXPECT_FALSE(horizontal->IsPaging());
    EXPECT_EQ(horizontal->GetIdleRequests(), 0);
    EXPECT_DOUBLE_EQ(horizontal->GetNormalizedValue(), 0.5) << "the click reaches no further";

    // A click before the thumb pages back by one page.
    horizontal->OnMouseDown(Button(15, 15, 1));
    horizontal->OnMouseUp(Button(15, 15, 0));
    // Here no idle pass runs, yet a press and release before the thumb still take one page back:
    // 0.5 − 0.1.
    EXPECT_NEAR(horizontal->GetNormalizedValue(), 0.4, 1e-12);
}

// The codes are the arrow keys the text box test names kVkRight, kVkUp and kVkDown. Right, Right,
// Up step three times from 0 to 3, and Down then steps back to 2. The recorder shows one KEY_DOWN
// per stretch of held keys. It ends with KEY_UP at the release, or, if a key is still held, when
// the focus is lost.
TEST_F(SliderTest, ArrowKeysStepByOneAndReportTheirUseOnce)
{
    // The slider itself is made unfocusable; the next test shows SetFocus then lands on the thumb,
    // while the slider still shows its focused look.
    horizontal->SetFocusable(false);
    ASSERT_GE(horizontal->SetFocus(true), 0);
    EXPECT_EQ(horizontal->GetLookAlpha(LSlider::kLookFocused), 1.0f);

    EXPECT_EQ(Key(0x27, true), 0);
    EXPECT_EQ(Key(0x27, true), 0);
    EXPECT_EQ(Key(0x26, true), 0);
    EXPECT_DOUBLE_EQ(Value(horizontal), 3.0);
    EXPECT_EQ(Key(0x27, false), 0);
    EXPECT_EQ(Key(0x28, true), 0);
    EXPECT_DOUBLE_EQ(Value(horizontal), 2.0);
    // Keys other than bare arrows return 1 and leave the value alone.
    EXPECT_EQ(Key(0x28, true, KeyCode::kLeftShift), 1) << "only bare arrows step";
    EXPECT_EQ(Key(0x41, true), 1);
    // One key step moves the thumb by 1/127 of the track.
    EXPECT_EQ(ThumbAt(horizontal).x, 10.0 + std::round(100.0 * 2.0 / 127.0));

    horizontal->OnFocusLost();
    EXPECT_EQ(horizontal->GetLookAlpha(LSlider::kLookNormal), 1.0f);
    EXPECT_FALSE(horizontal->IsKeyHeld());
    EXPECT_EQ(recorder->NamesWithFlags(),
              (std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE_KEY_UP",
                                        "NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE_KEY_UP()"}));

    horizontal->SetEnabled(false);
    EXPECT_EQ(horizontal->GetLookAlpha(LSlider::kLookDisabled), 1.0f);
}

// The window sends keys to the focused thumb, and the slider handles them from there; one press
// and release steps once and reports one down/up pair.
TEST_F(SliderTest, KeysReachTheSliderThroughTheWindowWhileItsThumbHoldsTheFocus)
{
    horizontal->SetFocusable(false);
    ASSERT_GE(horizontal->SetFocus(true), 0);
    ASSERT_EQ(window->GetFocusedControl().Get(), horizontal->GetThumb().Get());
    EXPECT_EQ(horizontal->GetLookAlpha(LSlider::kLookFocused), 1.0f) << "the focus is within";
    window->OnKey(CreateKeyParam(KeyCode(0x27, true, 0, 0), 1));
    window->OnKey(CreateKeyParam(KeyCode(0x27, false, 1, 0), 1));
    EXPECT_DOUBLE_EQ(Value(horizontal), 1.0);
    EXPECT_EQ(recorder->NamesWithFlags(),
              (std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE_KEY_UP"}));
}

// The value starts at 10. Directions 1 and 3 step up, 0 and 2 step down. Directions below 2 go to
// the vertical wheel handler and the rest to the horizontal one; both report the wheel as used.
TEST_F(SliderTest, TheWheelStepsByOneInValueUnits)
{
    struct Case
    {
        int32_t direction;
        double value;
    };
    horizontal->SetNormalizedValue(horizontal->ValueToNormalized(10.0));
    for (const Case& c : {Case{1, 11.0}, Case{0, 10.0}, Case{3, 11.0}, Case{2, 10.0}}) {
        const RCPtr<LMouseWheelParam> wheel(new LMouseWheelParam(0, 0, 0, c.direction));
        const int32_t used = c.direction < 2 ? horizontal->HandleVerticalWheel(wheel)
                                             : horizontal->HandleHorizontalWheel(wheel);
        EXPECT_EQ(used, 0);
        EXPECT_DOUBLE_EQ(Value(horizontal), c.value) << c.direction;
    }
}

// With both markers at one point, the track length is 0. Setting a value keeps the thumb at the
// markers. Dragging or paging leaves 0.5 untouched, and no division by the zero length turns it
// into NaN.
TEST_F(SliderTest, ATrackOfLengthZeroMapsNoPositionToAValue)
{
    EXPECT_EQ(zero->GetTrackLength(), 0.0);
    zero->SetNormalizedValue(0.5);
    EXPECT_EQ(ThumbAt(zero).x, 0.0);
    DragThumbTo(zero, {3.0, 3.0});
    zero->GetThumb()->OnMouseUp(Button(5, 5, 0));
    zero->PageTowards({50.0, 0.0});
    EXPECT_DOUBLE_EQ(zero->GetNormalizedValue(), 0.5);
    EXPECT_FALSE(std::isnan(zero->GetNormalizedValue()));
}

// A child without a description is refused unless it takes the thumb's place.
TEST_F(SliderTest, OnlyTheThumbMayBeAttachedWithoutADescription)
{
    const RCPtr<LControl> stranger(new LButton(nullptr, u"stranger"));
    // E_FAIL, and the control is not attached.
    EXPECT_EQ(horizontal->AttachChild(stranger, nullptr), E_FAIL);
    EXPECT_FALSE(horizontal->FindChildControl(u"stranger"));

    // A thumb given back takes the start marker's description again.
    horizontal->GetThumb()->Detach();
    const RCPtr<LControl> thumb(new LButton(nullptr, u"thumb"));
    EXPECT_GE(horizontal->AttachChild(thumb, nullptr), 0);
    EXPECT_EQ(thumb->GetParent().Get(), static_cast<LControl*>(horizontal));
    EXPECT_TRUE(thumb->IsVisible(false));
    EXPECT_EQ(thumb->GetRect().width, 10.0);
    EXPECT_EQ(thumb->GetRect().height, 20.0);
}

using SliderPartsTest = svtest::ControlSkinFixture;

TEST_F(SliderPartsTest, AMissingMarkerIsReportedAndASliderWithoutPartsStaysInert)
{
    // The skin gives the slider a start marker but no end marker, so creating the window fails.
    LoadSkin(svtest::WindowSkin(svtest::SubControl(
        "Framework.Slider", "slider", R"(XSizeAbs="100" YSizeAbs="20")",
        svtest::SubControl("Framework.Button", "thumbStart", R"(XSizeAbs="10" YSizeAbs="20")"))));
    // rfind at position 0 only matches at the very start, so this checks that the error text
    // begins with the expected message.
    EXPECT_EQ(
        WindowCreationError().rfind("Runtime Error : Null Pointer : Can not find child thumbEnd : "
                                    "SV::LSlider::Initialize : Controls\\Slider : Line ",
                                    0),
        0u);

    // A slider built without a skin has no thumb or markers. Paging, thumb updates and idle passes
    // do nothing on it, yet it still keeps its value and steps on keys.
    const RCPtr<LSlider> bare(new LSlider(nullptr, u"bare"));
    bare->SetValueRange(0.0, 127.0, 0);
    EXPECT_DOUBLE_EQ(bare->SetNormalizedValue(0.5), 0.5);
    bare->PageTowards({10.0, 10.0});
    bare->UpdateThumb();
    bare->OnIdle();
    EXPECT_EQ(bare->HandleKey(ConstRCPtr<LKeyParam>(new LKeyParam(KeyCode(0x27, true, 0, 0), 1))),
              0);
    // 0.5 of the 0–127 range is 63.5, and one Right step adds 1.
    EXPECT_DOUBLE_EQ(bare->GetNormalizedValue(), bare->ValueToNormalized(64.5));
}

} // namespace
