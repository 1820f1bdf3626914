/*
 * Tests the skinned combo box and its drop-down list through a root window driven by
 * FakeWindowServices. ComboBoxTest loads string tables and a skin with five combo boxes, shows
 * them in a 400 by 300 window, and records the selection change notifications that "top" sends.
 * The mouse helpers write the cursor and button state into the fake services before passing the
 * event to the window, so any state the controls query while handling it agrees with the event.
 * LongComboListTest builds one combo box with sixteen items and a list that carries a scroll bar,
 * and checks scrolling by wheel, thumb and keys.
 */
#include "ControlSkinFixture.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"

#include "ControlBase/KeyParam.h"
#include "Controls/ComboBox.h"
#include "Controls/TextBox.h"
#include "FakeRootWindow.h"
#include "Notification/Notification.h"
#include "Notification/NotificationId.h"
#include "System/ModifierKeys.h"
#include "Windows/RootWindow.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace SV;

namespace {

// Two combo boxes of the editor's kind: "top" near the window's top with room below, "low" near
// its bottom with more room above; rows 18 high, lists 80 high by the skin.
std::string ComboSkin(const char* name, int y, const char* params, const char* parts = "")
{
    // The y argument becomes the combo box's YPositionAbs. The list starts hidden at Z_Order 5, is
    // as wide as the combo box and sits at its bottom edge (YPositionRel 1). Parts go inside the
    // Skin after the list, and params go after the Skin. For example, ComboSkin("top", 20, "")
    // puts the combo box at y 20 with height 20, so its list opens at root y 40.
    return std::string(R"(<SubControl Class="Framework.ComboBox" Name=")") + name +
           R"(" XPositionAbs="20" YPositionAbs=")" + std::to_string(y) +
           R"(" XSizeAbs="100" YSizeAbs="20"><Skin Name=")" + name + R"(" LookList="Combo">
             <SubControl Class="Framework.ListBox" Name="listBox" Z_Order="5" IsVisible="False"
                 XPositionToControl="Parent" XSizeToControl="Parent" XSizeRel="1" XSizeAbs="0"
                 YPositionToControl="Parent" YPositionRel="1" YSizeAbs="80">
               <Skin Name="listBox" LookList="Solid">
                 <SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeAbs="100" YSizeAbs="18">
                   <Skin Name="templateItem" LookList="Solid"/>
                 </SubControl>
               </Skin>
             </SubControl>)" +
           parts + "</Skin>" + params + "</SubControl>";
}

// One look, "Solid", whose client part has zero offsets on every side.
const char* const kLooks = R"(<Look Name="Solid"><ClientPart Name="Black" OffsetLeft="0"
    OffsetTop="0" OffsetRight="0" OffsetBottom="0"/></Look>)";
// The "Combo" list has seven entries that all point to Solid, so whichever look index the combo
// box activates draws the same way. The tests check the index, not the drawing.
const char* const kLookLists = R"(<LookList Name="Solid" NumLooks="1"><Look Name="Solid"
    Index="0"/></LookList><LookList Name="Combo" NumLooks="7"><Look Name="Solid" Index="0"/>
    <Look Name="Solid" Index="1"/><Look Name="Solid" Index="2"/><Look Name="Solid" Index="3"/>
    <Look Name="Solid" Index="4"/><Look Name="Solid" Index="5"/><Look Name="Solid" Index="6"/>
    </LookList>)";

// Builds the table "Framework.Panel|<combo>" with entries ITEM.0 to ITEM.5, which become the combo
// box's six items. "Two" appears at both 2 and 4, so the tests can see which duplicate is picked.
std::string Items(const char* combo)
{
    std::string table = std::string("<StringTable ID=\"Framework.Panel|") + combo + "\">";
    const char* const texts[] = {"Zero", "One", "Two", "Three", "Two", "Five"};
    for (int i = 0; i < 6; ++i) {
        table += "<String ID=\"ITEM." + std::to_string(i) + "\"><Locale LCID=\"0x0009\">" +
                 texts[i] + "</Locale></String>";
    }
    return table + "</StringTable>";
}

// Converts a wide string to std::string so EXPECT_EQ can compare it with narrow literals.
std::string Narrow(const WideString& text)
{
    return text.ToNarrow().GetText();
}

// A combo box with a text box for typing an item.
const char* const kTextBoxPart = R"(<SubControl Class="Framework.TextBox" Name="textBox"
    XSizeAbs="80" YSizeAbs="20"><Skin Name="textBox" LookList="Solid"/></SubControl>)";

class ComboBoxTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        // All four item tables share one application entry and are loaded before the skin at
        // LoadSkin below.
        const std::string strings =
            "<Solvane_StringTable_Definitions><Application Name=\"PresetEditor\">" + Items("top") +
            Items("low") + Items("second") + Items("typed") +
            "</Application></Solvane_StringTable_Definitions>";
        ASSERT_EQ(app.mFactory->LoadStringTableTexts(strings, {}, 0x0009), S_OK);
        // Sets up five combo boxes. "low" sits at y 260, so only 20 of the 300 pixels lie below it
        // and its 80-high list has to open upward. "second" starts on item 3, "typed" adds a text
        // box, and "bare" has no skin and therefore no list.
        const std::string skin =
            R"(<Skin Name="Default"><SubControl Class="Framework.Panel" Name="window"
                XSizeAbs="400" YSizeAbs="300"><Skin Name="window" LookList="Solid">)" +
            ComboSkin("top", 20, "") + ComboSkin("low", 260, "") +
            ComboSkin(
                "second", 100,
                R"(<CreateParamList><CreateParam ID="INITIAL_SELECTED_INDEX">3</CreateParam></CreateParamList>)") +
            ComboSkin("typed", 140, "", kTextBoxPart) +
            R"(<SubControl Class="Framework.ComboBox" Name="bare" XPositionAbs="200" XSizeAbs="100" YSizeAbs="20"/>
            </Skin></SubControl></Skin>)";
        LoadSkin(skin, kLookLists, kLooks);
        services.active = true;
        // The screen client area matches the 400 by 300 window, and the combo boxes measure the
        // room below and above themselves against it.
        services.screenClient = {0, 0, 400, 300};
        window = RCPtr<LRootWindow>(new LRootWindow(nullptr, &services));
        app.mActive = window;
        ASSERT_EQ(window->SetMainControlByName(u"window"), S_OK);
        root = window->GetMainControl();
        top = Combo(u"top");
        low = Combo(u"low");
        selectionChanges = RCPtr<svtest::NotificationRecorder>(new svtest::NotificationRecorder());
        // Only "top" is recorded, so other combo boxes' selection changes never reach
        // selectionChanges.
        selectionChanges->Register(RCPtr<LNotificationDistributor>(top), kNidSelectionChange);
    }
    void TearDown() override
    {
        // Unregisters first, then detaches the main control and clears app.mActive before dropping
        // the last window reference.
        selectionChanges->UnregisterAll();
        window->SetMainControl(nullptr);
        root = nullptr;
        app.mActive = nullptr;
        window = nullptr;
    }
    // Returns a raw pointer owned by the control tree, or null if no child has that name or it is
    // not a combo box.
    LComboBox* Combo(const char16_t* name)
    {
        return dynamic_cast<LComboBox*>(root->FindChildControl(name).Get());
    }
    // The services are updated before OnMouseButton so that the cursor and button state read
    // during the event match the event itself.
    void Press(int32_t x, int32_t y)
    {
        services.cursor = {x, y};
        services.buttons = kButtonLeft;
        window->OnMouseButton(kButtonPress, kButtonLeft, 0, {x, y}, 0);
    }
    void Release(int32_t x, int32_t y)
    {
        services.cursor = {x, y};
        services.buttons = 0;
        window->OnMouseButton(kButtonRelease, kButtonLeft, 0, {x, y}, 0);
    }
    void MoveTo(int32_t x, int32_t y)
    {
        services.cursor = {x, y};
        window->OnMouseMove({x, y}, 0, 0);
    }
    // Builds a single key event whose other two key words are zero.
    static ConstRCPtr<LKeyParam> Key(uint32_t code)
    {
        return ConstRCPtr<LKeyParam>(new LKeyParam(KeyCode::FromWords(code, 0, 0), 1));
    }

    svtest::FakeWindowServices services;
    LComboBox* top = nullptr;
    LComboBox* low = nullptr;
    RCPtr<svtest::NotificationRecorder> selectionChanges;
};

TEST_F(ComboBoxTest, ItemsComeFromTheStringTableWithTheInitialItemShown)
{
    ASSERT_TRUE(top && low);
    // Six items because the table for "top" has ITEM.0 to ITEM.5.
    EXPECT_EQ(top->GetList()->GetItemCount(), 6u);
    EXPECT_EQ(top->GetSelectedIndex(), 0);
    EXPECT_EQ(Narrow(top->GetText()), "Zero");
    EXPECT_FALSE(top->IsDroppedDown());
    LComboBox* second = Combo(u"second");
    EXPECT_EQ(second->GetSelectedIndex(), 3);
    EXPECT_EQ(Narrow(second->GetText()), "Three");
    // Never narrower than the combo box nor lower than one row.
    EXPECT_EQ(top->GetList()->GetLayout()->axes[0].minimum.absolute, 100.0);
    EXPECT_EQ(top->GetList()->GetLayout()->axes[1].minimum.absolute, 18.0);

    LComboBox* bare = Combo(u"bare");
    // "bare" has no list, so selecting returns -1 and the list operations return E_FAIL, while a
    // null item is rejected with E_INVALIDARG.
    EXPECT_EQ(bare->SetSelectedIndex(1), -1);
    EXPECT_EQ(bare->SetItemCount(3), E_FAIL);
    EXPECT_EQ(bare->ShowDropDown(true), E_FAIL);
    EXPECT_EQ(bare->AddItem(u"x"), E_FAIL);
    EXPECT_EQ(bare->InsertItem(0, nullptr), E_INVALIDARG);
}

TEST_F(ComboBoxTest, SelectionChangeIsSentOnlyWhenTheSelectedItemChanges)
{
    // Selecting the item that is already selected returns its index and sends nothing.
    EXPECT_EQ(top->SetSelectedIndex(0), 0);
    EXPECT_EQ(selectionChanges->names.size(), 0u);
    // Index 9 is past the six items, so the call returns -1, keeps the text and sends no
    // notification.
    EXPECT_EQ(top->SetSelectedIndex(9), -1);
    EXPECT_EQ(Narrow(top->GetText()), "Zero") << "the text stays";
    EXPECT_EQ(selectionChanges->names.size(), 0u);
    // A text that matches an item selects that item and notifies once. Setting the same text again
    // returns S_FALSE and sends nothing.
    EXPECT_EQ(top->SetText(u"Three"), S_OK);
    EXPECT_EQ(top->GetSelectedIndex(), 3);
    EXPECT_EQ(selectionChanges->names.size(), 1u);
    EXPECT_EQ(top->SetText(u"Three"), S_FALSE);
    EXPECT_EQ(selectionChanges->names.size(), 1u);
    // A text that matches no item leaves no item selected in either the combo box or its list.
    top->SetText(u"nothing");
    EXPECT_EQ(top->GetSelectedIndex(), -1);
    EXPECT_EQ(top->GetList()->GetSelectedCount(), 0);

    // Inserting before the selection keeps naming the same item.
    top->SetSelectedIndex(2);
    // Inserting at 0 returns the new index 0 and moves the selection from 2 to 3, so it still
    // names "Two".
    EXPECT_EQ(top->InsertItem(0, LListBox::MakeTextLabel(u"New")), 0);
    EXPECT_EQ(top->GetSelectedIndex(), 3);
    // Shrinking to two items returns the new count and drops the selection, because item 3 no
    // longer exists.
    EXPECT_EQ(top->SetItemCount(2), 2);
    EXPECT_EQ(top->GetSelectedIndex(), -1);
}

TEST_F(ComboBoxTest, ListOpensWhereThereIsRoomSnappedToRowsWithTheCurrentItemMarked)
{
    // "Two" matches both item 2 and item 4.
    top->SetText(u"Two");
    ASSERT_EQ(top->ShowDropDown(true), S_OK);
    const RCPtr<LListBox> list = top->GetList();
    EXPECT_TRUE(top->IsDroppedDown());
    // 20 (the combo box's y) plus 20 (its height) gives 40, so the list lies right below.
    EXPECT_EQ(list->GetPositionInRoot().y, 40.0) << "below the combo box";
    EXPECT_EQ(list->GetCaret(), 2) << "the lower of two items with the text";
    EXPECT_TRUE(list->HasFocus());
    // While the list is open, the combo box shows its open look.
    EXPECT_EQ(top->GetFirstActiveLookIndex(), LComboBox::kLookOpen);

    ASSERT_EQ(low->ShowDropDown(true), S_OK);
    const RCPtr<LListBox> lowList = low->GetList();
    const RectT<double>& r = lowList->GetRect();
    // The list's bottom edge is at the combo box's top at y 260, because there is no room below.
    EXPECT_EQ(lowList->GetPositionInRoot().y + r.height, 260.0) << "above the combo box";
    // The frame is the list's height minus its look rect. What remains must be a multiple of the
    // 18-pixel row height.
    const double frame = r.height - lowList->GetLookRect(-1).height;
    EXPECT_EQ(std::fmod(r.height - frame, 18.0), 0.0) << "whole rows";
    EXPECT_EQ(lowList->GetCaret(), 0) << "no item has the text: the first is marked";
}

TEST_F(ComboBoxTest, KeysOpenAndCloseTheList)
{
    // This key is not handled by a closed combo box. The next code, the one the focus test names
    // kDown, opens the list.
    EXPECT_EQ(top->HandleKey(Key(0x20410000)), S_FALSE);
    EXPECT_EQ(top->HandleKey(Key(0x20280000)), S_OK);
    EXPECT_TRUE(top->IsDroppedDown());
    // The code named kEscape in the focus test closes the list, and the code named kReturn opens
    // it again.
    EXPECT_EQ(top->HandleKey(Key(0x201B0000)), S_OK);
    EXPECT_FALSE(top->IsDroppedDown());
    EXPECT_EQ(top->HandleKey(Key(0x200D0000)), S_OK);
    EXPECT_TRUE(top->IsDroppedDown());
    // Escape has the same effect when it reaches the combo box by bubbling up from a child.
    top->BubbleKey(Key(0x201B0000));
    EXPECT_FALSE(top->IsDroppedDown());
}

TEST_F(ComboBoxTest, PressDragAndReleaseOnAnItemChoosesItInOneGesture)
{
    // Point (50, 30) lies inside "top" (x 20 to 120, y 20 to 40), so the press opens the list.
    Press(50, 30);
    ASSERT_TRUE(top->IsDroppedDown());
    const RectT<double> row = top->GetList()->GetItemRect(3);
    const PointT<double> listAt = top->GetList()->GetPositionInRoot();
    // The centre of row 3 in window coordinates is the list's root position plus the row rect's
    // offset plus half its size.
    const int32_t x = int32_t(listAt.x + row.x + row.width / 2);
    const int32_t y = int32_t(listAt.y + row.y + row.height / 2);
    // The button stays down from the press through the move to the release over the row. That
    // single gesture picks the item and notifies once.
    MoveTo(x, y);
    Release(x, y);
    EXPECT_FALSE(top->IsDroppedDown());
    EXPECT_EQ(top->GetSelectedIndex(), 3);
    EXPECT_EQ(Narrow(top->GetText()), "Three");
    EXPECT_EQ(selectionChanges->names.size(), 1u);

    // A second press on the open combo box closes it and does not reopen it.
    Press(50, 30);
    // Press and release on the closed combo box open the list again.
    Release(50, 30);
    ASSERT_TRUE(top->IsDroppedDown());
    // The next press closes the list, and its release must not reopen it. No item was chosen, so
    // the count stays at one.
    Press(50, 30);
    EXPECT_FALSE(top->IsDroppedDown());
    Release(50, 30);
    EXPECT_FALSE(top->IsDroppedDown());
    EXPECT_EQ(selectionChanges->names.size(), 1u);
}

// However the open list closes, the keyboard goes back to the combo box, and Tab goes on from
// there to the next control.
TEST_F(ComboBoxTest, TheComboBoxHasTheKeyboardAgainOnceItsListCloses)
{
    constexpr uint32_t kDown = 0x20280000;
    constexpr uint32_t kReturn = 0x200D0000;
    constexpr uint32_t kEscape = 0x201B0000;
    constexpr uint32_t kTab = 0x20090000;
    struct Case
    {
        const char* how;
        std::function<void()> close;
        int32_t chosen;
    };
    // Moves the cursor onto the row's centre before clicking, so the press lands on a row the
    // cursor is already over.
    const auto clickRow = [this](uint32_t row) {
        const RectT<double> rect = top->GetList()->GetItemRect(row);
        const PointT<double> at = top->GetList()->GetPositionInRoot();
        const auto x = int32_t(at.x + rect.x + rect.width / 2);
        const auto y = int32_t(at.y + rect.y + rect.height / 2);
        MoveTo(x, y);
        Press(x, y);
        Release(x, y);
    };
    // Down then Return chooses item 1, because Down moves the caret from the selected 0 to 1.
    // Escape keeps item 0. A click chooses the row it hits.
    const Case cases[] = {
        {"Return",
         [&] {
             window->OnKey(Key(kDown));
             window->OnKey(Key(kReturn));
         },
         1},
        {"Escape", [&] { window->OnKey(Key(kEscape)); }, 0},
        {"a click on a row", [&] { clickRow(3); }, 3},
    };
    // As in the editor's skin, the open list lies over the controls below the combo box.
    top->GetList()->SetClipToParent(false);
    for (const Case& k : cases) {
        // Each case starts from item 0 and a focused combo box, so the cases do not depend on each
        // other.
        top->SetSelectedIndex(0);
        top->SetFocus(true);
        window->OnKey(Key(kDown));
        ASSERT_TRUE(top->IsDroppedDown()) << k.how;
        // Opening moves the keyboard focus into the list.
        ASSERT_EQ(window->GetFocusedControl().Get(), top->GetList().Get()) << k.how;
        k.close();
        EXPECT_FALSE(top->IsDroppedDown()) << k.how;
        EXPECT_EQ(top->GetSelectedIndex(), k.chosen) << k.how;
        EXPECT_EQ(window->GetFocusedControl().Get(), top) << k.how;
        EXPECT_TRUE(top->HasFocus()) << k.how;
        // Tab from "top" is expected to land on "low".
        window->OnKey(Key(kTab));
        EXPECT_EQ(window->GetFocusedControl().Get(), low) << k.how;
    }
}

TEST_F(ComboBoxTest, TypedTextSelectsItsItemAndTheTextBoxNotificationsArePassedOn)
{
    LComboBox* typed = Combo(u"typed");
    const RCPtr<LTextBox> box(dynamic_cast<LTextBox*>(typed->FindChildControl(u"textBox").Get()));
    ASSERT_TRUE(box);
    const RCPtr<svtest::NotificationRecorder> recorder(new svtest::NotificationRecorder());
    // The recorder listens to the combo box, not the text box, so the box's notifications it
    // receives must have been passed on by the combo box.
    recorder->Listen(typed, {kNidTextBoxValidating, kNidTextBoxValidated, kNidTextBoxTextChange,
                             kNidSelectionChange});
    const std::string validating = Narrow(kNidTextBoxValidating);
    const std::string validated = Narrow(kNidTextBoxValidated);
    const std::string textChange = Narrow(kNidTextBoxTextChange);
    const std::string selectionChange = Narrow(kNidSelectionChange);

    // Typing is passed on as it happens; the validated text selects the first item with that
    // text, whatever its case, and the box then shows the item's own spelling.
    EXPECT_EQ(box->SetText(u"two"), S_OK);
    // Setting the box's text only sends a text change, and its payload is the box itself.
    ASSERT_EQ(recorder->names, std::vector<std::string>{textChange});
    EXPECT_EQ(recorder->payloads[0].Get(), box.Get());
    recorder->Clear();
    // "two" matches item 2, the first of the two "Two" items, regardless of case. The box's text
    // is then rewritten to "Two", which sends the text change between validating and selection
    // change.
    const RCPtr<LTextValidationParams> params = box->Validate();
    EXPECT_TRUE(params->mAccepted);
    EXPECT_EQ(typed->GetSelectedIndex(), 2);
    EXPECT_EQ(Narrow(typed->GetText()), "Two");
    EXPECT_EQ(Narrow(box->GetText()), "Two");
    EXPECT_EQ(recorder->names,
              (std::vector<std::string>{validating, textChange, selectionChange, validated}));
    EXPECT_EQ(recorder->payloads.front().Get(), params.Get()) << "the box's own payload";
    EXPECT_EQ(recorder->payloads.back().Get(), params.Get());

    // A text that names no item clears the selection; the combo box keeps its text.
    recorder->Clear();
    // This text matches no item. SetText sends a text change, and Validate sends validating and
    // validated with no selection change.
    box->SetText(u"Seven");
    box->Validate();
    EXPECT_EQ(typed->GetSelectedIndex(), -1);
    EXPECT_EQ(typed->GetList()->GetSelectedCount(), 0);
    EXPECT_EQ(Narrow(typed->GetText()), "Two");
    EXPECT_EQ(recorder->names, (std::vector<std::string>{textChange, validating, validated}));

    // A receiver of the combo box refuses a text as if it listened to the box itself.
    recorder->onReceive = [](const ConstRCPtr<LNotification>& notification) {
        const auto* validation =
            dynamic_cast<const LTextValidationParams*>(notification->GetPayload().Get());
        if (validation != nullptr &&
            notification->GetId() == GetNotificationID(kNidTextBoxValidating)) {
            const_cast<LTextValidationParams*>(validation)->mAccepted = false;
        }
    };
    recorder->Clear();
    box->SetText(u"One");
    // Once validating is refused, Validate returns not accepted, the selection stays at -1 and no
    // validated notification follows.
    EXPECT_FALSE(box->Validate()->mAccepted);
    EXPECT_EQ(typed->GetSelectedIndex(), -1);
    EXPECT_EQ(recorder->names, (std::vector<std::string>{textChange, validating}));
    // Releases the recorder's registrations before it goes out of scope.
    recorder->UnregisterAll();
}

TEST_F(ComboBoxTest, TheListClosesWhenTheTextBoxTakesTheFocus)
{
    LComboBox* typed = Combo(u"typed");
    const RCPtr<LControl> box = typed->FindChildControl(u"textBox");
    // Opening the list gives it the focus, as the next assert checks.
    ASSERT_EQ(typed->ShowDropDown(true), S_OK);
    ASSERT_TRUE(typed->IsDroppedDown());
    ASSERT_TRUE(typed->GetList()->HasFocus());
    // Moving the focus to the box closes the list and leaves the combo box in its focused look.
    box->SetFocus(true);
    ASSERT_TRUE(box->HasFocus());
    EXPECT_FALSE(typed->IsDroppedDown());
    EXPECT_EQ(typed->GetFirstActiveLookIndex(), LComboBox::kLookFocused);
}

} // namespace

namespace {

// A combo box of the editor's kind with sixteen items: its list is at most 80 high, opens over
// other controls and brings a vertical bar that its skin starts hidden, docked beside the rows.
const char* const kLongListSkin = R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window" LookList="Solid">
          <SubControl Class="Framework.ComboBox" Name="channels" XPositionAbs="20" YPositionAbs="20" XSizeAbs="100" YSizeAbs="20">
            <Skin Name="channels" LookList="Combo">
              <SubControl Class="Framework.ListBox" Name="listBox" Z_Order="5" IsVisible="False" ClipToParent="False"
                  XPositionToControl="Parent" XSizeToControl="Parent" XSizeRel="1" XSizeAbs="0"
                  YPositionToControl="Parent" YPositionRel="1" YSizeAbs="80" YMaxSizeAbs="80">
                <Skin Name="listBox" LookList="Solid">
                  <SubControl Class="Framework.ScrollBar" Name="vBar" XIsDocked="True" YIsDocked="True" IsVisible="False"
                      XPositionToControl="Parent" XPositionRel="1" XPlacementAnchor="1" XSizeAbs="12"
                      YSizeToControl="Parent" YSizeRel="1" YSizeAbs="0">
                    <Skin Name="vBar" LookList="Solid">
                      <SubControl Class="Framework.Button" Name="dec" XSizeAbs="12" YSizeAbs="12"/>
                      <SubControl Class="Framework.ScrollChannel" Name="channel" YPositionAbs="12" XSizeAbs="12" YSizeToControl="Parent" YSizeRel="1" YSizeAbs="-12">
                        <Skin Name="channel" LookList="Solid">
                          <SubControl Class="Framework.Button" Name="thumb" XSizeAbs="12" YSizeAbs="12">
                            <Skin Name="thumb" LookList="Solid"/>
                          </SubControl>
                        </Skin>
                      </SubControl>
                      <SubControl Class="Framework.Button" Name="inc" XSizeAbs="12" YSizeAbs="12" YPositionToControl="Parent" YPositionRel="1" YPlacementAnchor="1"/>
                    </Skin>
                  </SubControl>
                  <SubControl Class="Framework.Panel" Name="corner" XIsDocked="True" YIsDocked="True" IsVisible="False"
                      XPositionToControl="Parent" XPositionRel="1" XPlacementAnchor="1" XSizeAbs="12"
                      YPositionToControl="Parent" YPositionRel="1" YPlacementAnchor="1" YSizeAbs="12"/>
                  <SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeToControl="Client" XSizeRel="1" YSizeAbs="18">
                    <Skin Name="templateItem" LookList="Solid"/>
                  </SubControl>
                </Skin>
              </SubControl>
            </Skin>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>)";

// Has the same window setup as ComboBoxTest, but with one combo box, "channels", and handles to
// its list and its scroll bar.
class LongComboListTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        std::string strings = "<Solvane_StringTable_Definitions><Application "
                              "Name=\"PresetEditor\"><StringTable ID=\"Framework.Panel|channels\">";
        // Builds ITEM.0 to ITEM.15 with the texts "Channel 1" to "Channel 16".
        for (int i = 0; i < 16; ++i) {
            strings += "<String ID=\"ITEM." + std::to_string(i) +
                       "\"><Locale LCID=\"0x0009\">Channel " + std::to_string(i + 1) +
                       "</Locale></String>";
        }
        strings += "</StringTable></Application></Solvane_StringTable_Definitions>";
        ASSERT_EQ(app.mFactory->LoadStringTableTexts(strings, {}, 0x0009), S_OK);
        LoadSkin(kLongListSkin, kLookLists, kLooks);
        services.active = true;
        services.screenClient = {0, 0, 400, 300};
        window = RCPtr<LRootWindow>(new LRootWindow(nullptr, &services));
        app.mActive = window;
        ASSERT_EQ(window->SetMainControlByName(u"window"), S_OK);
        root = window->GetMainControl();
        combo = dynamic_cast<LComboBox*>(root->FindChildControl(u"channels").Get());
        ASSERT_TRUE(combo);
        list = combo->GetList();
        ASSERT_TRUE(list);
        // The bar is a child of the list, found by its skin name.
        bar = list->FindChildControl(u"vBar");
        ASSERT_TRUE(bar);
    }
    void TearDown() override
    {
        window->SetMainControl(nullptr);
        root = nullptr;
        app.mActive = nullptr;
        window = nullptr;
    }
    void Button(int32_t kind, int32_t x, int32_t y)
    {
        services.cursor = {x, y};
        // The left button counts as held only for a press, so a release leaves no buttons down.
        services.buttons = kind == kButtonPress ? kButtonLeft : 0;
        window->OnMouseButton(kind, kButtonLeft, 0, {x, y}, 0);
    }
    void MoveTo(int32_t x, int32_t y)
    {
        services.cursor = {x, y};
        window->OnMouseMove({x, y}, 0, 0);
    }
    void PressKey(uint32_t code)
    {
        window->OnKey(ConstRCPtr<LKeyParam>(new LKeyParam(KeyCode::FromWords(code, 0, 0), 1)));
    }
    // The thumb's top edge in window coordinates.
    int32_t ThumbTop()
    {
        // The thumb is found by walking from the bar to its channel and then to the thumb.
        return int32_t(
            bar->FindChildControl(u"channel")->FindChildControl(u"thumb")->GetPositionInRoot().y);
    }

    svtest::FakeWindowServices services;
    LComboBox* combo = nullptr;
    RCPtr<LListBox> list;
    RCPtr<LControl> bar;
};

TEST_F(LongComboListTest, TheListOpensAtItsSkinHeightWithABarThatScrollsByWheelThumbAndKeys)
{
    ASSERT_EQ(combo->ShowDropDown(true), S_OK);
    // 80 pixels at most, snapped to whole rows: four rows of the sixteen items.
    EXPECT_EQ(list->GetRect().height, 72.0);
    // The list opens below the combo box: 20 plus 20 gives 40.
    EXPECT_EQ(list->GetPositionInRoot().y, 40.0);
    ASSERT_TRUE(list->IsScrollBarShown(1));
    EXPECT_TRUE(bar->IsVisible(true));
    // 108 is the combo box's right edge, 20 plus 100, minus the bar's width of 12.
    EXPECT_EQ(bar->GetPositionInRoot(), (PointT<double>{108.0, 40.0}));
    EXPECT_EQ(bar->GetRect().height, 72.0);
    // A normalized value of 1.0 maps to first visible item 12, since sixteen items minus four
    // shown rows is twelve.
    EXPECT_EQ(bar->NormalizedToValue(1.0), 12.0) << "sixteen rows of which four are shown";

    // The wheel over a row scrolls the list by one row, and the bar stays where it is.
    services.cursor = {114, 100};
    // One step backward moves the first visible item from 0 to 1, so row control 0 now shows item
    // 1, "Channel 2".
    window->OnMouseWheel({114, 100}, 0, kWheelBackward);
    EXPECT_EQ(list->GetFirstVisibleItem(), 1u);
    EXPECT_EQ(Narrow(list->GetRowControl(0)->GetText()), "Channel 2");
    EXPECT_EQ(bar->GetPositionInRoot().y, 40.0);
    window->OnMouseWheel({114, 100}, 0, kWheelForward);
    EXPECT_EQ(list->GetFirstVisibleItem(), 0u);

    // Dragging the thumb to the channel's end shows the last rows.
    const int32_t top = ThumbTop();
    // 52 is the bar's top at 40 plus the 12-pixel "dec" button.
    EXPECT_EQ(top, 52);
    // Presses 2 pixels inside the thumb, then drags well past the channel's end, so scrolling
    // stops at its maximum, 12.
    Button(kButtonPress, 114, top + 2);
    MoveTo(114, top + 20);
    MoveTo(114, top + 100);
    Button(kButtonRelease, 114, top + 100);
    EXPECT_EQ(list->GetFirstVisibleItem(), 12u);
    // 88 is the bar's bottom at 112 minus the "inc" button and then the thumb, each 12 high.
    EXPECT_EQ(ThumbTop(), 40 + 72 - 12 - 12);
    ASSERT_TRUE(combo->IsDroppedDown()) << "the bar is part of the list";

    // Up and Down move the selection, and the list follows it; Return chooses it.
    list->SetFocus(true);
    EXPECT_EQ(list->GetCaret(), 0);
    // The down key moves the caret from 0 to 1. The list was showing rows 12 to 15, so it scrolls
    // back until the caret is in view.
    PressKey(0x20280000);
    EXPECT_EQ(list->GetCaret(), 1);
    EXPECT_EQ(list->GetFirstVisibleItem(), 1u) << "scrolled back to show the caret";
    for (int i = 0; i < 4; ++i) {
        PressKey(0x20280000);
    }
    EXPECT_EQ(list->GetCaret(), 5);
    // With four rows shown, caret 5 sits on the bottom row when the first visible item is 5 - 3 =
    // 2.
    EXPECT_EQ(list->GetFirstVisibleItem(), 2u) << "the caret on the bottom row";
    // This code moves the caret back to 4. Rows 2 to 5 are still shown, so the list does not
    // scroll.
    PressKey(0x20260000);
    EXPECT_EQ(list->GetCaret(), 4);
    EXPECT_EQ(list->GetFirstVisibleItem(), 2u);
    // The code named kReturn in the focus test chooses caret 4, which holds "Channel 5".
    PressKey(0x200D0000);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetSelectedIndex(), 4);
    EXPECT_EQ(Narrow(combo->GetText()), "Channel 5");
}

} // namespace
