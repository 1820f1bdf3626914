/*
 * Tests the scroll bar's thumb sizing, thumb dragging, channel paging, arrow and key steps, range
 * changes and its link to a scroll view. The skin gives two bars and a scrolling panel. SetUp
 * mounts the skin's window panel in a root window on recording services and looks up both bars.
 * The control tree owns the bars, and the fixture keeps only raw pointers to them. Mouse events go
 * straight to the bar's parts as hand-built params, and paging reads the pointer from
 * services.cursor. Timed repeats are driven by setting app.mTime and calling OnIdle by hand.
 */
#include "ControlSkinFixture.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"
#include "RecordingWindowServices.h"

#include "ControlBase/KeyParam.h"
#include "Controls/ScrollBar.h"
#include "Controls/ScrollView.h"
#include "Windows/MouseParams.h"

using namespace SV;

namespace {

// A vertical bar (arrows one above the other, an 18-pixel-wide thumb in a 160-pixel channel)
// and a horizontal one (arrows side by side), each in a host panel of its own, and a scrolling
// panel with a vertical bar.
const char* const kBarSkin = R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window">
          <SubControl Class="Framework.Panel" Name="vHost" XSizeAbs="40" YSizeAbs="200">
            <Skin Name="vHost">
              <SubControl Class="Framework.ScrollBar" Name="bar" XSizeAbs="20" YSizeAbs="200">
                <Skin Name="bar">
                  <SubControl Class="Framework.Button" Name="dec" XSizeAbs="20" YSizeAbs="20"/>
                  <SubControl Class="Framework.ScrollChannel" Name="channel" YPositionAbs="20" XSizeAbs="20" YSizeAbs="160">
                    <Skin Name="channel" LookList="Channel">
                      <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="18" YSizeAbs="10"/>
                    </Skin>
                  </SubControl>
                  <SubControl Class="Framework.Button" Name="inc" YPositionAbs="180" XSizeAbs="20" YSizeAbs="20"/>
                </Skin>
              </SubControl>
            </Skin>
          </SubControl>
          <SubControl Class="Framework.Panel" Name="hHost" XPositionAbs="50" XSizeAbs="200" YSizeAbs="40">
            <Skin Name="hHost">
              <SubControl Class="Framework.ScrollBar" Name="bar" XSizeAbs="200" YSizeAbs="20">
                <Skin Name="bar">
                  <SubControl Class="Framework.Button" Name="dec" XSizeAbs="20" YSizeAbs="20"/>
                  <SubControl Class="Framework.ScrollChannel" Name="channel" XPositionAbs="20" XSizeAbs="160" YSizeAbs="20">
                    <Skin Name="channel" LookList="Channel">
                      <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="10" YSizeAbs="16"/>
                    </Skin>
                  </SubControl>
                  <SubControl Class="Framework.Button" Name="inc" XPositionAbs="180" XSizeAbs="20" YSizeAbs="20"/>
                </Skin>
              </SubControl>
            </Skin>
          </SubControl>
          <SubControl Class="Framework.Panel" Name="view" XPositionAbs="300" XSizeAbs="100" YSizeAbs="100">
            <Skin Name="view">
              <SubControl Class="Framework.ScrollBar" Name="vBar" XPositionAbs="80" XSizeAbs="20" YSizeAbs="100">
                <Skin Name="vBar">
                  <SubControl Class="Framework.Button" Name="dec" XSizeAbs="20" YSizeAbs="20"/>
                  <SubControl Class="Framework.ScrollChannel" Name="channel" YPositionAbs="20" XSizeAbs="20" YSizeAbs="60">
                    <Skin Name="channel">
                      <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="20" YSizeAbs="10"/>
                    </Skin>
                  </SubControl>
                  <SubControl Class="Framework.Button" Name="inc" YPositionAbs="80" XSizeAbs="20" YSizeAbs="20"/>
                </Skin>
              </SubControl>
            </Skin>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>)";

// The channel's two looks. The tests read look 1's alpha as the paging highlight and look 0's as
// the resting look.
const char* const kChannelLooks = R"(
    <LookList Name="Channel" NumLooks="2">
      <Look Name="Plain" Index="0"/><Look Name="Plain" Index="1"/>
    </LookList>)";

// Mouse button param at (x, y) in the receiving control's coordinates, with the given button mask;
// the tests pass 1 for a press and 0 for a release.
RCPtr<LMouseButtonParam> Button(int32_t x, int32_t y, int32_t buttons)
{
    return RCPtr<LMouseButtonParam>(new LMouseButtonParam(1, x, y, 0, 0, buttons, 0));
}

// Pointer move param at (x, y), used for thumb drags.
RCPtr<LPointWithModifiersParam> Point(int32_t x, int32_t y)
{
    return RCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(x, y, 0, 0));
}

class ScrollBarTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        LoadSkin(kBarSkin, kChannelLooks);
        // An active window with a pointer, for the paging that follows the pointer.
        services.active = true;
        // The user holds the left button through every press the tests make.
        services.buttons = 1;
        window = RCPtr<LRootWindow>(new LRootWindow(nullptr, &services));
        window->SetWindowRect({0, 0, 400, 300});
        app.mActive = window;
        // The root is created from the "window" descriptor and mounted; TearDown releases it only
        // after the base teardown.
        root = app.mFactory->CreateRootControl(u"window", window);
        ASSERT_TRUE(root);
        window->SetMainControl(root);
        vertical = Bar(u"vHost");
        horizontal = Bar(u"hHost");
        ASSERT_TRUE(vertical && horizontal);
    }

    // Finds the child "bar" in a host panel and casts it, giving null for any other class. The
    // pointer is not owned.
    LScrollbar* Bar(const char16_t* host) const
    {
        return dynamic_cast<LScrollbar*>(
            root->FindChildControl(host)->FindChildControl(u"bar").Get());
    }

    static LControl& Channel(LScrollbar* bar) { return *bar->FindChildControl(u"channel"); }

    // The thumb's y in channel coordinates. With value v and thumb length L in the 160-pixel
    // channel, it equals v x (160 - L).
    static double ThumbY(LScrollbar* bar) { return bar->GetThumb()->GetRect().y; }

    // A press on the thumb and a drag of dy pixels (thumb coordinates).
    static void DragThumb(LScrollbar* bar, int32_t dy)
    {
        // Pressing at (5, 5) and moving to (5, 5 + dy) moves the pointer dy from the grab point,
        // and the bar applies that as the drag distance.
        LControl& thumb = *bar->GetThumb();
        thumb.OnMouseDown(Button(5, 5, 1));
        thumb.OnMouseMove(Point(5, 5 + dy));
    }

    // A release with no buttons held ends the drag and applies any value set from outside during
    // it.
    static void ReleaseThumb(LScrollbar* bar) { bar->GetThumb()->OnMouseUp(Button(5, 5, 0)); }

    // A bare key press offered by the bar's host to its children.
    int32_t SendKey(LScrollbar* bar, uint32_t virtualKey, uint32_t modifiers = 0)
    {
        // The key goes through the host's SendSiblingKey, so the bar receives it as one of the
        // host's children. The result is S_OK when the bar used the key.
        return bar->GetParent()->SendSiblingKey(
            CreateKeyParam(KeyCode(virtualKey, true, 0, modifiers), 1));
    }

    void TearDown() override
    {
        // The base teardown runs first, while root and window still exist.
        svtest::ControlSkinFixture::TearDown();
        root = nullptr;
        app.mActive = nullptr;
        window = nullptr;
    }

    svtest::RecordingWindowServices services;
    // Raw pointers into the tree that root holds; they are valid only until TearDown releases
    // root.
    LScrollbar* vertical = nullptr;
    LScrollbar* horizontal = nullptr;
};

TEST_F(ScrollBarTest, OrientationComesFromTheArrowsAndTheThumbIsNeverThinnerThanTheSkinMadeIt)
{
    EXPECT_EQ(vertical->GetOrientation(), 1);
    EXPECT_EQ(horizontal->GetOrientation(), 0);
    // The default range ends at 100, so normalized 1.0 maps to 100.
    EXPECT_EQ(vertical->NormalizedToValue(1.0), 100.0);
    // The thumb's thickness is the least length: 160 x 0.1 is below the 18 pixels.
    EXPECT_EQ(vertical->GetMinimumThumbLength(), 18.0);
    EXPECT_EQ(vertical->GetThumbLength(), 18.0);
    EXPECT_EQ(vertical->GetThumb()->GetRect().height, 18.0);
    // The horizontal thumb's 16-pixel height sets its least length the same way.
    EXPECT_EQ(horizontal->GetMinimumThumbLength(), 16.0);
    EXPECT_EQ(horizontal->GetThumb()->GetRect().width, 16.0);
    for (const char16_t* part : {u"dec", u"inc", u"channel"}) {
        EXPECT_TRUE(vertical->FindChildControl(part)->IsNotFocusable())
            << NarrowString(part).GetText();
    }
    EXPECT_TRUE(vertical->IsNotFocusable());
    EXPECT_TRUE(vertical->GetThumb()->IsNotFocusable());

    // Half of the 160-pixel channel gives an 80-pixel thumb with 80 pixels of travel. Value 0.25
    // puts it at y 20, and 7.0 is clamped to 1.0, which puts it at 80.
    vertical->SetThumbProportion(0.5);
    vertical->UpdateThumb();
    EXPECT_EQ(vertical->GetThumb()->GetRect().height, 80.0);
    vertical->SetNormalizedValue(0.25);
    EXPECT_EQ(ThumbY(vertical), 20.0);
    vertical->SetNormalizedValue(7.0);
    EXPECT_EQ(vertical->GetNormalizedValue(), 1.0);
    EXPECT_EQ(ThumbY(vertical), 80.0);
}

TEST_F(ScrollBarTest, DraggedThumbSetsTheValueAndAValueFromOutsideWaitsForTheRelease)
{
    vertical->SetThumbProportion(0.5);
    vertical->UpdateThumb();
    const RCPtr<svtest::NotificationRecorder> changes(new svtest::NotificationRecorder());
    changes->Register(RCPtr<LNotificationDistributor>(vertical), kNidValueChange);

    // A 40-pixel drag over 80 pixels of travel gives 40 / 80 = 0.5 and sends one value-change
    // notification.
    DragThumb(vertical, 40);
    ASSERT_TRUE(vertical->IsThumbDragged());
    EXPECT_EQ(ThumbY(vertical), 40.0);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.5);
    EXPECT_EQ(changes->names.size(), 1u);

    // The view moves the content meanwhile: the thumb stays under the pointer.
    EXPECT_DOUBLE_EQ(vertical->SetNormalizedValue(0.1), 0.5);
    // SetNormalizedValue returned the dragged 0.5, not 0.1: during a drag the value from outside
    // is held as pending.
    EXPECT_EQ(ThumbY(vertical), 40.0);
    vertical->GetThumb()->OnMouseMove(Point(5, 500));
    EXPECT_EQ(ThumbY(vertical), 80.0) << "pinned at the channel's end";
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 1.0);

    // On release the pending 0.1 is applied and the thumb moves to 0.1 x 80 = 8. The pending value
    // goes back to -1.
    ReleaseThumb(vertical);
    EXPECT_FALSE(vertical->IsThumbDragged());
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.1) << "the last outside value wins";
    EXPECT_EQ(ThumbY(vertical), 8.0);
    EXPECT_EQ(vertical->GetPendingValue(), -1.0);
    changes->UnregisterAll();
}

TEST_F(ScrollBarTest, AThumbThatFillsTheChannelCannotBeDraggedAndKeepsTheValue)
{
    // A proportion of 1.0 makes the thumb as long as the 160-pixel channel, so there is no travel.
    // The drag neither moves the thumb nor changes 0.3, and the release keeps 0.3.
    vertical->SetThumbProportion(1.0);
    vertical->UpdateThumb();
    vertical->SetNormalizedValue(0.3);
    EXPECT_EQ(vertical->GetThumb()->GetRect().height, 160.0);
    DragThumb(vertical, 30);
    EXPECT_EQ(ThumbY(vertical), 0.0);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.3);
    ReleaseThumb(vertical);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.3);

    // A thumb longer than its channel has no travel to measure a value along either.
    vertical->SetThumbProportion(1.5);
    // 1.5 gives a 240-pixel thumb, longer than the channel, and the value still stays at 0.3.
    vertical->UpdateThumb();
    EXPECT_EQ(vertical->GetThumb()->GetRect().height, 240.0);
    DragThumb(vertical, 30);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.3);
    ReleaseThumb(vertical);
}

TEST_F(ScrollBarTest, HoldingTheChannelPagesAtOnceThenOnTheClockWhileThePointerStaysOnThatSide)
{
    LControl& channel = Channel(vertical);
    // The channel's client area starts at y 20 of the window.
    services.cursor = {10, 150};
    // The pointer is at window y 150, which is channel y 130. That is below the thumb, which spans
    // 0 to 18 at value 0.
    channel.OnMouseEnter();
    app.mTime = 10.0;
    // The press pages right away, 0 + 0.2 = 0.2, and one idle request keeps the repeats coming.
    channel.OnMouseDown(Button(10, 130, 1));
    EXPECT_EQ(vertical->GetPageState(), LScrollbar::kPagingToEnd);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.2);
    EXPECT_EQ(vertical->GetIdleRequests(), 1);
    EXPECT_EQ(channel.GetLookAlpha(1), 1.0f) << "the paged side is highlighted";

    // One idle pass: the clock time and the value expected after it.
    struct Pass
    {
        double time;
        double value;
    };
    // 0.4 s to the first repeat, then every 0.2 s.
    for (const Pass& pass :
         {Pass{10.3, 0.2}, Pass{10.41, 0.4}, Pass{10.6, 0.4}, Pass{10.62, 0.6}}) {
        // Traced: 10.3 is under 0.4 s after the press, so no page. 10.41 pages to 0.4. 10.6 is
        // under 0.2 s after 10.41, so no page. 10.62 pages to 0.6.
        app.mTime = pass.time;
        vertical->OnIdle();
        EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), pass.value) << pass.time;
    }

    // Off the channel the highlight goes and the countdown stands still; the time away is not
    // counted when the pointer comes back.
    channel.OnMouseLeave();
    EXPECT_EQ(channel.GetLookAlpha(1), 0.0f);
    // The leave came at 10.62 with 0.2 s left before the next repeat; this idle at 11.0 pages
    // nothing while the pointer is off the channel.
    app.mTime = 11.0;
    vertical->OnIdle();
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.6);
    services.cursor = {10, 170};
    app.mTime = 11.5;
    // Re-entering at 11.5 resumes the remaining 0.2 s, so 11.6 pages nothing and 11.71 pages to
    // 0.8.
    channel.OnMouseEnter();
    EXPECT_EQ(channel.GetLookAlpha(1), 1.0f);
    app.mTime = 11.6;
    vertical->OnIdle();
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.6);
    app.mTime = 11.71;
    vertical->OnIdle();
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.8);

    // With the pointer on the thumb the repeat pauses and the highlight goes.
    services.cursor = {10, 20 + 120};
    // At value 0.8 the 18-pixel thumb spans 0.8 x 142 = 113.6 to 131.6 in the channel. Channel y
    // 120 falls inside it, so no page follows, even at 12.5.
    app.mTime = 12.5;
    vertical->OnIdle();
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.8);

    // The release stops paging, drops the idle request and moves the highlight from look 1 back to
    // look 0.
    channel.OnMouseUp(Button(10, 170, 0));
    EXPECT_EQ(vertical->GetPageState(), LScrollbar::kNotPaging);
    EXPECT_EQ(vertical->GetIdleRequests(), 0);
    EXPECT_EQ(channel.GetLookAlpha(1), 0.0f);
    EXPECT_EQ(channel.GetLookAlpha(0), 1.0f);
}

TEST_F(ScrollBarTest, PagingStopsAtTheStartAndAPressOnTheThumbDoesNotPage)
{
    LControl& channel = Channel(vertical);
    // At 0.1 the thumb spans 14.2 to 32.2 (0.1 x 142). Channel y 1 lies above it, so the press
    // pages toward the start, and 0.1 - 0.2 is clamped to 0.
    vertical->SetNormalizedValue(0.1);
    services.cursor = {10, 21};
    channel.OnMouseEnter();
    channel.OnMouseDown(Button(10, 1, 1));
    EXPECT_EQ(vertical->GetPageState(), LScrollbar::kPagingToStart);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.0);
    channel.OnMouseUp(Button(10, 1, 0));

    // The thumb is at 0..18 now: its near edge still pages, its inside does not.
    channel.OnMouseDown(Button(10, 0, 1));
    EXPECT_EQ(vertical->GetPageState(), LScrollbar::kPagingToStart);
    channel.OnMouseUp(Button(10, 0, 0));
    // y 10 lies inside the 0 to 18 thumb, so the press neither pages nor asks for idle time.
    channel.OnMouseDown(Button(10, 10, 1));
    EXPECT_EQ(vertical->GetPageState(), LScrollbar::kNotPaging);
    EXPECT_EQ(vertical->GetIdleRequests(), 0);
    channel.OnMouseUp(Button(10, 10, 0));
}

TEST_F(ScrollBarTest, ArrowsStepByALine)
{
    // Line step 0.05 and page step 0.5. Each arrow press steps once when pressed: 0.5 + 0.05 =
    // 0.55, then two presses on dec give 0.45.
    vertical->SetSteps(0.05, 0.5);
    vertical->SetNormalizedValue(0.5);
    LControl& inc = *vertical->FindChildControl(u"inc");
    LControl& dec = *vertical->FindChildControl(u"dec");
    inc.OnMouseDown(Button(5, 5, 1));
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.55);
    inc.OnMouseUp(Button(5, 5, 0));
    dec.OnMouseDown(Button(5, 5, 1));
    dec.OnMouseUp(Button(5, 5, 0));
    dec.OnMouseDown(Button(5, 5, 1));
    dec.OnMouseUp(Button(5, 5, 0));
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.45);
}

TEST_F(ScrollBarTest, KeysOfTheHostStepPageAndJumpByOrientation)
{
    // One key case: the bar, the key, its modifiers, the value expected from 0.5, and whether the
    // bar reports the key as used.
    struct Case
    {
        bool isVertical;
        uint32_t virtualKey;
        uint32_t modifiers;
        double expected; // from 0.5, line 0.1, page 0.3
        bool used;
    };
    // Traced from 0.5 on the vertical bar: 0x26 and 0x28 move a line (0.4, 0.6), 0x21 and 0x22
    // move a page (0.2, 0.8), and 0x24 and 0x23 jump to 0 and 1. On the horizontal bar, 0x25 and
    // 0x27 move a line and 0x24 and 0x23 jump. The other keys, and 0x28 with left shift, leave 0.5
    // and are not used.
    const Case cases[] = {
        {true, 0x26, 0, 0.4, true},   {true, 0x28, 0, 0.6, true},
        {true, 0x21, 0, 0.2, true},   {true, 0x22, 0, 0.8, true},
        {true, 0x24, 0, 0.0, true},   {true, 0x23, 0, 1.0, true},
        {true, 0x25, 0, 0.5, false},  {true, 0x28, KeyCode::kLeftShift, 0.5, false},
        {false, 0x25, 0, 0.4, true},  {false, 0x27, 0, 0.6, true},
        {false, 0x24, 0, 0.0, true},  {false, 0x23, 0, 1.0, true},
        {false, 0x21, 0, 0.5, false}, {false, 0x22, 0, 0.5, false},
        {false, 0x26, 0, 0.5, false},
    };
    for (const Case& c : cases) {
        LScrollbar* bar = c.isVertical ? vertical : horizontal;
        // Steps and value are reset for each case, so every case starts from 0.5 whatever the
        // previous one did.
        bar->SetSteps(0.1, 0.3);
        bar->SetNormalizedValue(0.5);
        const int32_t result = SendKey(bar, c.virtualKey, c.modifiers);
        EXPECT_EQ(result == S_OK, c.used) << c.isVertical << " key " << c.virtualKey;
        EXPECT_DOUBLE_EQ(bar->GetNormalizedValue(), c.expected)
            << c.isVertical << " key " << c.virtualKey;
    }

    // A hidden bar takes no keys; a mask without the bit neither.
    vertical->SetNormalizedValue(0.5);
    // While hidden, the bar returns S_FALSE for a key it would otherwise use.
    vertical->SetVisible(false);
    EXPECT_EQ(SendKey(vertical, 0x28), S_FALSE);
    vertical->SetVisible(true);
    // 0x1FD has a bit above the low eight and is reported invalid, yet the mask then reads 0xFD.
    // With that mask, 0x28 is refused and 0x26 is still taken.
    EXPECT_EQ(vertical->SetKeyMask(0x1FD), E_INVALIDARG);
    EXPECT_EQ(vertical->GetKeyMask(), 0xFD);
    EXPECT_EQ(SendKey(vertical, 0x28), S_FALSE);
    EXPECT_EQ(SendKey(vertical, 0x26), S_OK);
}

TEST_F(ScrollBarTest, ARangeChangeKeepsThePositionWhereItCan)
{
    const RCPtr<svtest::NotificationRecorder> changes(new svtest::NotificationRecorder());
    changes->Register(RCPtr<LNotificationDistributor>(vertical), kNidValueChange);
    // Value 0.8 of the default 0 to 100 range is 80.
    vertical->SetNormalizedValue(0.8);
    changes->Clear();
    // Shrinking the range to 0..50 clamps 80 to 50, which is normalized 1.0, and sends one
    // value-change notification.
    EXPECT_EQ(vertical->SetValueRange(0.0, 50.0, 0), S_OK);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 1.0);
    EXPECT_DOUBLE_EQ(vertical->NormalizedToValue(vertical->GetNormalizedValue()), 50.0);
    EXPECT_EQ(changes->names.size(), 1u);

    // Widening the range to 0..200 keeps the value 50, now 50 / 200 = 0.25.
    EXPECT_EQ(vertical->SetValueRange(0.0, 200.0, 0), S_OK);
    EXPECT_DOUBLE_EQ(vertical->GetNormalizedValue(), 0.25);
    // The rejected call keeps the old range and sends no notification, so the count stays at two.
    EXPECT_EQ(vertical->SetValueRange(0.0, 10.0, 1), E_INVALIDARG);
    EXPECT_DOUBLE_EQ(vertical->NormalizedToValue(1.0), 200.0) << "the old range stays";
    EXPECT_EQ(changes->names.size(), 2u);
    changes->UnregisterAll();
}

TEST_F(ScrollBarTest, AScrollViewDrivesItsBarAndFollowsIt)
{
    auto* view = dynamic_cast<LScrollView*>(root->FindChildControl(u"view").Get());
    ASSERT_TRUE(view);
    auto* bar = dynamic_cast<LScrollbar*>(view->FindChildControl(u"vBar").Get());
    ASSERT_TRUE(bar);
    // With the view 100 pixels high and content 400 high, the bar's range ends at 400 - 100 = 300,
    // and the thumb fraction is 100 / 400 = 0.25.
    view->SetClientExtent(80.0, 400.0);
    EXPECT_DOUBLE_EQ(bar->NormalizedToValue(1.0), 300.0);
    EXPECT_DOUBLE_EQ(bar->GetThumbFraction(), 0.25);
    EXPECT_EQ(bar->GetThumb()->GetRect().height, 20.0) << "60 x 0.25 is below the thumb's width";

    // The view passes the key to its bar, which jumps to its end, and the view follows with offset
    // 300.
    EXPECT_EQ(view->SendSiblingKey(CreateKeyParam(KeyCode(0x23, true, 0, 0), 1)), S_OK);
    EXPECT_EQ(view->GetScrollOffset().y, 300.0);
    // Setting the offset moves the bar: 150 / 300 = 0.5, and the 20-pixel thumb in the 60-pixel
    // channel sits at 0.5 x 40 = 20.
    view->SetScrollOffset({0.0, 150.0});
    EXPECT_DOUBLE_EQ(bar->GetNormalizedValue(), 0.5);
    EXPECT_EQ(bar->GetThumb()->GetRect().y, 20.0);
}

} // namespace
