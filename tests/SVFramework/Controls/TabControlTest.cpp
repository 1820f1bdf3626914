/*
 * Tests the tab control on a skin whose tab buttons sit in a button holder and whose pages sit in
 * a page holder. The tab at a given child index shows the page at the same index. TabSkin builds
 * the skin with a chosen number of pages. Create loads it, finds the control and records its
 * tab-selected notifications, and Shown lists which tab's page is visible. The tests cover the
 * first selection by tab order, clicks, out-of-range and unknown selections, re-applied
 * descriptors and tabs without a page.
 */
#include "ControlSkinFixture.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"

#include "Controls/Button.h"
#include "Controls/TabControl.h"
#include "Notification/Notification.h"
#include "Windows/MouseParams.h"

#include <string>
#include <vector>

using namespace SV;

namespace {

// Three tabs whose tab order (TabStop) differs from their child order: "second" comes first.
std::string TabSkin(int32_t pages)
{
    // Pages are named page1 to pageN, counting from 1, in the order they are added to the page
    // holder.
    std::string pageControls;
    for (int32_t page = 1; page <= pages; ++page) {
        pageControls += "<SubControl Class=\"Framework.Panel\" Name=\"page" + std::to_string(page) +
                        "\" XSizeAbs=\"300\" YSizeAbs=\"200\"/>";
    }
    // The generated page list is spliced between two raw strings, inside the page holder's skin.
    return R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window">
          <SubControl Class="Framework.TabControl" Name="tabs" XSizeAbs="300" YSizeAbs="250">
            <Skin Name="tabs">
              <SubControl Class="Framework.Panel" Name="buttonHolder" XSizeAbs="300" YSizeAbs="20">
                <Skin Name="buttonHolder">
                  <SubControl Class="Framework.Button" Name="first" TabStop="2" XSizeAbs="50" YSizeAbs="20"/>
                  <SubControl Class="Framework.Button" Name="second" TabStop="1" XPositionAbs="50" XSizeAbs="50" YSizeAbs="20"/>
                  <SubControl Class="Framework.Button" Name="third" TabStop="3" XPositionAbs="100" XSizeAbs="50" YSizeAbs="20"/>
                </Skin>
              </SubControl>
              <SubControl Class="Framework.Panel" Name="pageHolder" YPositionAbs="20" XSizeAbs="300" YSizeAbs="230">
                <Skin Name="pageHolder">)" +
           pageControls + R"(</Skin>
              </SubControl>
            </Skin>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>)";
}

class TabControlTest : public svtest::ControlSkinFixture
{
protected:
    void Create(int32_t pages)
    {
        LoadSkin(TabSkin(pages));
        ASSERT_TRUE(CreateWindow(u"window"));
        tabs = dynamic_cast<LTabControl*>(root->FindChildControl(u"tabs").Get());
        ASSERT_TRUE(tabs);
        recorder = RCPtr<svtest::NotificationRecorder>(new svtest::NotificationRecorder());
        // Only tab-selected notifications are recorded; each payload is the page that became
        // visible, or null.
        recorder->Register(RCPtr<LNotificationDistributor>(tabs), kNidTabSelected);
    }
    void TearDown() override
    {
        // `recorder` stays null in a test that never reaches Create, so it is only unregistered
        // when set.
        if (recorder) {
            recorder->UnregisterAll();
        }
        svtest::ControlSkinFixture::TearDown();
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (uint32_t index = 0; index < tabs->GetTabCount(); ++index) {
            const RCPtr<LControl> page = tabs->GetPageAt(index);
            // A tab whose page is missing counts as not shown.
            shown.push_back(page && page->IsVisible(false));
        }
        return shown;
    }

    LTabControl* tabs = nullptr;
    RCPtr<svtest::NotificationRecorder> recorder;
};

// "second" has TabStop 1, so it is selected first, although index 0 in child order is still
// "first".
TEST_F(TabControlTest, TheFirstTabOfTheTabOrderIsSelectedAndAClickShowsItsPage)
{
    Create(3);
    EXPECT_EQ(tabs->GetSelectedTabName(), WideString(u"second"));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(tabs->GetTabButtonAt(0)->GetName(), WideString(u"first"));

    // Clicking a tab button selects its tab, shows its page and sends one notification carrying
    // that page.
    tabs->GetTabButton(WideString(u"third"))
        ->OnLeftClick(ConstRCPtr<LMouseButtonParam>(new LMouseButtonParam(1, 1, 1, 0, 0, 0, 0)));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    ASSERT_EQ(recorder->payloads.size(), 1u);
    EXPECT_EQ(recorder->payloads[0].Get(), tabs->GetPageAt(2).Get());
    EXPECT_EQ(tabs->GetSelectedTabIndex(), 2);

    // Only button names are tab names, so a page name gives −1.
    EXPECT_EQ(tabs->GetTabIndex(WideString(u"page1")), -1) << "pages are not tabs";
    // Index 3 is past the three tabs; the call fails and the selection is kept.
    EXPECT_EQ(tabs->SelectTabAt(3), E_FAIL);
    EXPECT_EQ(tabs->GetSelectedTabIndex(), 2);
}

TEST_F(TabControlTest, AnUnknownNameHidesEveryPageAndANewSkinKeepsThePage)
{
    Create(3);
    EXPECT_EQ(tabs->SelectTab(WideString(u"first")), S_OK);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    // Re-applying the control's own descriptor keeps the selected page.
    tabs->ApplyDescriptor(tabs->GetControlDescriptor());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));

    // An unknown name still returns S_OK. It hides every page, notifies with a null payload and
    // leaves no selected page.
    EXPECT_EQ(tabs->SelectTab(WideString(u"nothing")), S_OK);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(recorder->payloads.back()) << "no page";
    EXPECT_FALSE(tabs->GetSelectedPage());
}

TEST_F(TabControlTest, FewerPagesThanTabsLeaveTheTabWithoutAPageEmpty)
{
    // With two pages, the third tab has no page, and selecting it shows nothing.
    Create(2);
    EXPECT_EQ(tabs->SelectTab(WideString(u"third")), S_OK);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(tabs->GetPage(WideString(u"third")));
    EXPECT_FALSE(tabs->GetPageAt(2));
}

} // namespace
