/*
 * Checks how LLevelMeter's skin parts respond as levels, peaks and clip states are set: the size
 * and visibility of the activeOverlay panel, where the peak mark sits between its two end panels,
 * and when the clip light is lit, with and without latching. The fixture builds one vertical and
 * one horizontal meter from kMeterSkin, and Part looks up a named child panel of a meter. A
 * separate fixture-only test checks the error reported for a missing part and the behaviour of a
 * meter built with none.
 */
#include "ControlSkinFixture.h"
#include "ControlSkins.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"

#include "Controls/LevelMeter.h"
#include "Notification/NotificationId.h"
#include "Windows/MouseParams.h"

#include <vector>

using namespace SV;

namespace {

// A vertical meter whose peak mark runs from y 90 (peak 0) up to y 10 (peak 1), and a
// horizontal one without a peak end (so without a peak mark).
const std::string kMeterSkin = svtest::WindowSkin(R"(
          <SubControl Class="Framework.LevelMeter" Name="vertical" XSizeAbs="20" YSizeAbs="100">
            <Skin Name="vertical">
              <SubControl Class="Framework.Panel" Name="activeOverlay" XSizeAbs="20" YSizeAbs="100"/>
              <SubControl Class="Framework.Panel" Name="clipButton" XSizeAbs="20" YSizeAbs="5"/>
              <SubControl Class="Framework.Panel" Name="peakLo" YPositionAbs="90" XSizeAbs="20" YSizeAbs="2"/>
              <SubControl Class="Framework.Panel" Name="peakHi" YPositionAbs="10" XSizeAbs="20" YSizeAbs="2"/>
            </Skin>
          </SubControl>
          <SubControl Class="Framework.LevelMeter" Name="horizontal" YPositionAbs="200" XSizeAbs="200" YSizeAbs="20">
            <Skin Name="horizontal">
              <SubControl Class="Framework.Panel" Name="activeOverlay" XSizeAbs="200" YSizeAbs="20"/>
              <SubControl Class="Framework.Panel" Name="clipButton" XSizeAbs="5" YSizeAbs="20"/>
              <SubControl Class="Framework.Panel" Name="peakLo" XSizeAbs="2" YSizeAbs="20"/>
            </Skin>
          </SubControl>
)");

class LevelMeterTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        LoadSkin(kMeterSkin);
        ASSERT_TRUE(CreateWindow(u"window"));
        vertical = dynamic_cast<LLevelMeter*>(root->FindChildControl(u"vertical").Get());
        horizontal = dynamic_cast<LLevelMeter*>(root->FindChildControl(u"horizontal").Get());
        ASSERT_TRUE(vertical && horizontal);
    }

    // Dereferences the lookup, so name must be a child that the meter's skin defines.
    static LControl& Part(LLevelMeter* meter, const char16_t* name)
    {
        return *meter->FindChildControl(name);
    }

    LLevelMeter* vertical = nullptr;
    LLevelMeter* horizontal = nullptr;
};

TEST_F(LevelMeterTest, OverlayCoversWhatTheLevelLeavesDarkAndHidesBelowOnePixel)
{
    LControl& overlay = Part(vertical, u"activeOverlay");
    // At level 0 the vertical overlay covers the whole meter; the horizontal one is empty.
    EXPECT_TRUE(overlay.IsVisible(false));
    EXPECT_EQ(overlay.GetRect().height, 100.0);
    EXPECT_FALSE(Part(horizontal, u"activeOverlay").IsVisible(false));
    vertical->SetLevel(0.25, 0.0);
    EXPECT_TRUE(overlay.IsVisible(false));
    // The vertical overlay covers the unlit part: at level 0.25 it is 100 × (1 - 0.25) = 75 pixels
    // high.
    EXPECT_EQ(overlay.GetRect().height, 75.0);
    vertical->SetLevel(1.0, 0.0);
    EXPECT_FALSE(overlay.IsVisible(false));

    LControl& bar = Part(horizontal, u"activeOverlay");
    horizontal->SetLevel(0.5, 0.0);
    EXPECT_TRUE(bar.IsVisible(false));
    // The horizontal overlay spans the lit part instead, 200 × 0.5 = 100 wide. At 0.002 it would
    // be 0.4 pixels, so it hides while the value is kept.
    EXPECT_EQ(bar.GetRect().width, 100.0);
    horizontal->SetLevel(0.002, 0.0);
    EXPECT_FALSE(bar.IsVisible(false));
    EXPECT_DOUBLE_EQ(horizontal->GetNormalizedValue(), 0.002);
}

TEST_F(LevelMeterTest, PeakMarkMovesBetweenItsEndsAndAValueFromOutsideHidesIt)
{
    LControl& peak = Part(vertical, u"peakLo");
    vertical->SetLevel(0.3, 0.5);
    EXPECT_TRUE(peak.IsVisible(false));
    // A peak of 0.5 lies half way from y 90 to y 10, an offset of -40 that the mark's layout
    // position holds.
    EXPECT_EQ(peak.GetLayout()->axes[1].position.absolute, -40.0);
    vertical->SetLevel(0.3, 0.0);
    EXPECT_FALSE(peak.IsVisible(false));

    vertical->SetLevel(0.3, 1.0);
    ASSERT_TRUE(peak.IsVisible(false));
    // A value set directly, not through SetLevel, hides the mark and still moves the overlay: 100
    // × (1 - 0.6) = 40.
    vertical->SetNormalizedValue(0.6);
    EXPECT_FALSE(peak.IsVisible(false));
    EXPECT_EQ(Part(vertical, u"activeOverlay").GetRect().height, 40.0);

    // Without "peakHi" the horizontal meter shows no peak at all.
    horizontal->SetLevel(0.5, 0.8);
    EXPECT_FALSE(Part(horizontal, u"peakLo").IsVisible(false));
}

TEST_F(LevelMeterTest, UnlatchedClipLightIsLitExactlyForCallsWithANewClipState)
{
    // The light is lit only on a call whose state differs from the previous call's. The first 1, 2
    // and 3 each light it, repeats do not, and the opening 0 does not light it.
    const int32_t states[] = {0, 1, 1, 2, 2, 2, 3};
    const bool lit[] = {false, true, false, true, false, false, true};
    for (size_t call = 0; call < std::size(states); ++call) {
        vertical->SetLevel(0.5, 0.0, states[call]);
        EXPECT_EQ(vertical->IsClipLit(), lit[call]) << "call " << call;
    }
    EXPECT_EQ(vertical->GetClipState(), 3);
}

TEST_F(LevelMeterTest, LatchedClipLightStaysLitUntilClickedAndReportsTheUnlatchOnce)
{
    const RCPtr<svtest::NotificationRecorder> unlatched(new svtest::NotificationRecorder());
    unlatched->Register(RCPtr<LNotificationDistributor>(vertical), kNidClipLightUnlatched);
    ASSERT_EQ(vertical->SetClipLatch(true), S_OK);
    // While latched, repeats of the same state leave the light lit.
    vertical->SetLevel(0.5, 0.0, 7);
    vertical->SetLevel(0.5, 0.0, 7);
    vertical->SetLevel(0.5, 0.0, 7);
    EXPECT_TRUE(vertical->IsClipLit());

    LControl& light = Part(vertical, u"clipButton");
    const ConstRCPtr<LMouseButtonParam> click(new LMouseButtonParam(1, 1, 1, 0, 0, 0, 0));
    light.OnLeftClick(click);
    EXPECT_FALSE(vertical->IsClipLit());
    EXPECT_EQ(unlatched->names.size(), 1u);
    light.OnLeftClick(click);
    EXPECT_EQ(unlatched->names.size(), 1u) << "a click on a dark light says nothing";

    // Unlatched again, clicks are no longer heard.
    vertical->SetLevel(0.5, 0.0, 8);
    // After state 8, switching the latch off leaves the light dark, and a click after state 9
    // sends nothing.
    ASSERT_EQ(vertical->SetClipLatch(false), S_OK);
    EXPECT_FALSE(vertical->IsClipLit());
    vertical->SetLevel(0.5, 0.0, 9);
    light.OnLeftClick(click);
    EXPECT_EQ(unlatched->names.size(), 1u);
    unlatched->UnregisterAll();
}

using LevelMeterPartsTest = svtest::ControlSkinFixture;

TEST_F(LevelMeterPartsTest, MissingRequiredPartIsReportedAndAMeterWithoutPartsStaysInert)
{
    LoadSkin(svtest::WindowSkin(
        svtest::SubControl("Framework.LevelMeter", "meter", R"(XSizeAbs="20" YSizeAbs="100")",
                           svtest::SubControl("Framework.Panel", "activeOverlay",
                                              R"(XSizeAbs="20" YSizeAbs="100")"))));
    // rfind from position 0 can only match at the start, so this checks that the message begins
    // with the text; the line number after it is not compared.
    EXPECT_EQ(WindowCreationError().rfind(
                  "Runtime Error : Null Pointer : Can not find child clipButton : "
                  "SV::LLevelMeter::Initialize : Controls\\LevelMeter : Line ",
                  0),
              0u);

    // A meter with no skin parts still accepts SetLevel, but latching fails with E_FAIL and the
    // light stays dark.
    const RCPtr<LLevelMeter> bare(new LLevelMeter(nullptr, u"bare"));
    EXPECT_EQ(bare->SetLevel(0.5, 0.5, 1), S_OK);
    EXPECT_EQ(bare->SetClipLatch(true), E_FAIL);
    EXPECT_FALSE(bare->IsClipLit());
}

} // namespace
