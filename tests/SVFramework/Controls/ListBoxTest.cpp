/*
 * Exercises LListBox and its LListBoxItem rows in several areas. It covers how a row's state picks
 * one of fourteen looks, and how template rows are created, reused and rewritten as the list
 * scrolls. It also covers how items are measured, sorted, selected and activated by keys and the
 * pointer, drop-down behaviour, and rebuilding on a new skin. ListBoxTest loads a string table and
 * kListSkin, finds the list named list and records its selection, activation, double-click and
 * row-condition notifications. Fill, RowTexts and Selected set and read items, shown rows and the
 * selection. Further fixtures add a scroll-bar double and, parameterised, a plain or checked combo
 * box.
 */
#include "ControlSkinFixture.h"
#include "ControlSkins.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"
#include "ScrollBarDouble.h"

#include "ControlBase/ControlCreator.h"

#include "ControlBase/KeyParam.h"
#include "Controls/CheckedComboBox.h"
#include "Controls/ComboBox.h"
#include "Controls/ListBox.h"
#include "Controls/ListBoxItemConditionsParam.h"
#include "Controls/Panel.h"
#include "Notification/Notification.h"
#include "Notification/NotificationId.h"
#include "ObjectBase/StringWrapper.h"
#include "Windows/MouseParams.h"
#include "Windows/RootWindow.h"

#include <string>
#include <vector>

using namespace SV;

namespace {

// A template list three rows of 20 pixels high, a fixed-row list of two rows, and a list whose
// template measures no height.
const char* const kListSkin = R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window">
          <SubControl Class="Framework.ListBox" Name="list" XSizeAbs="100" YSizeAbs="60">
            <Skin Name="list">
              <SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeToControl="Client" XSizeRel="1" YSizeAbs="20">
                <Skin Name="templateItem" LookList="States"/>
              </SubControl>
            </Skin>
          </SubControl>
          <SubControl Class="Framework.ListBox" Name="fixed" XPositionAbs="200" XSizeAbs="100" YSizeAbs="60">
            <Skin Name="fixed" LookList="States">
              <SubControl Class="Framework.ListBoxItem" Name="item1" XSizeAbs="100" YSizeAbs="20">
                <Skin Name="item1" LookList="States"/>
              </SubControl>
              <SubControl Class="Framework.ListBoxItem" Name="item2" YPositionAbs="20" XSizeAbs="100" YSizeAbs="20">
                <Skin Name="item2" LookList="States"/>
              </SubControl>
            </Skin>
          </SubControl>
          <SubControl Class="Framework.ListBox" Name="flat" YPositionAbs="200" XSizeAbs="100" YSizeAbs="60">
            <Skin Name="flat">
              <SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeToControl="Client" XSizeRel="1" YSizeAbs="0">
                <Skin Name="templateItem" LookList="States"/>
              </SubControl>
            </Skin>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>
)";

// ITEM entries become items by their number, so 00 and 02 give three items with the middle one
// empty, while -1 and 2000000000 are not used. item1 of the fixed list takes its text from LABEL.
const char* const kStrings = R"(<Solvane_StringTable_Definitions>
  <Application Name="PresetEditor">
    <StringTable ID="Framework.Panel|list">
      <String ID="ITEM.02"><Locale LCID="0x0009">Two</Locale></String>
      <String ID="ITEM.00"><Locale LCID="0x0009">Zero</Locale></String>
      <String ID="ITEM.-1"><Locale LCID="0x0009">Before the first</Locale></String>
      <String ID="ITEM.2000000000"><Locale LCID="0x0009">Far away</Locale></String>
      <String ID="TOOLTIP"><Locale LCID="0x0009">Pick one</Locale></String>
    </StringTable>
    <StringTable ID="Framework.ListBox|item1">
      <String ID="LABEL"><Locale LCID="0x0009">First</Locale></String>
    </StringTable>
  </Application>
</Solvane_StringTable_Definitions>
)";

// Converts through NarrowString so that row and item texts compare as std::string.
std::string Narrow(const WideString& text)
{
    return std::string(NarrowString(text).GetText());
}

// Opens a row's state so that every look can be asked for.
class ProbeRow : public LListBoxItem
{
public:
    ProbeRow() : LListBoxItem(nullptr, u"probe") {}
    // Writes the protected pointer, capture, drag and highlight fields directly, so a table can
    // reach every state without mouse events.
    void Set(bool over, bool capture, bool dragging, bool highlight)
    {
        mPointerOver = over;
        mCapture = capture;
        mDragging[0] = dragging;
        mHoverHighlight = highlight;
    }
};

ConstRCPtr<LKeyParam> Key(uint32_t virtualKey, uint32_t modifiers = 0)
{
    return ConstRCPtr<LKeyParam>(new LKeyParam(KeyCode(virtualKey, true, 0, modifiers), 1));
}

// doubleClick marks a double click, and buttons 0 is what the tests pass for a release.
ConstRCPtr<LMouseButtonParam> Left(int32_t x, int32_t y, int32_t doubleClick = 0,
                                   int32_t buttons = 1)
{
    return ConstRCPtr<LMouseButtonParam>(
        new LMouseButtonParam(1, x, y, 0, doubleClick, buttons, 0));
}

class ListBoxTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        // The strings are loaded before the skin creates the list, so the list starts with its
        // ITEM texts; RepeatedLookList supplies the fourteen looks a row can pick.
        ASSERT_EQ(app.mFactory->LoadStringTableTexts(std::string(kStrings), {}, 0x0009), S_OK);
        LoadSkin(kListSkin, svtest::RepeatedLookList("States", 14));
        ASSERT_TRUE(CreateWindow(u"window"));
        list = dynamic_cast<LListBox*>(root->FindChildControl(u"list").Get());
        ASSERT_TRUE(list);
        recorder = RCPtr<svtest::NotificationRecorder>(new svtest::NotificationRecorder());
        recorder->Listen(list, {kNidSelectionChange, kNidItemActivated, kNidItemDoubleClicked,
                                kNidItemHoverConditionChange, kNidItemLeftDragConditionChange});
    }
    void TearDown() override
    {
        recorder->UnregisterAll();
        svtest::ControlSkinFixture::TearDown();
    }

    LListBox& List(const char16_t* name)
    {
        // Casts without a check, so name must be a list box in the window.
        return *dynamic_cast<LListBox*>(root->FindChildControl(name).Get());
    }
    // Clears first and appends each text at the end, so item indices follow the argument order.
    void Fill(LListBox& box, std::initializer_list<const char16_t*> texts)
    {
        box.RemoveAllItems();
        for (const char16_t* text : texts) {
            box.InsertItem(box.GetItemCount(), LListBox::MakeTextLabel(text));
        }
    }
    // Reads the row controls, not the items, so the result shows only what the rows currently
    // display.
    std::vector<std::string> RowTexts(LListBox& box)
    {
        std::vector<std::string> texts;
        for (uint32_t r = 0; r < box.GetRowCount(); ++r) {
            texts.push_back(Narrow(box.GetRowControl(r)->GetText()));
        }
        return texts;
    }
    std::vector<uint32_t> Selected()
    {
        const Array<uint32_t>& indices = list->GetSelectedIndices();
        std::vector<uint32_t> result;
        for (int32_t i = 0; i < indices.GetCount(); ++i) {
            result.push_back(*indices.At(i));
        }
        return result;
    }

    LListBox* list = nullptr;
    RCPtr<svtest::NotificationRecorder> recorder;
};

TEST(ListBoxItemLooks, TheStateChoosesOneOfFourteenLooks)
{
    const RCPtr<ProbeRow> row(new ProbeRow());
    // Looks 0, 1 and 2 are a plain row at rest, hovered and pressed. An alternate row shows 3 and
    // 5, a selected one 7, 8 and 9, and a selected alternate one 10 and 11. A pressed row dragged
    // off reads as hovered, and so does a highlighted one.
    const struct
    {
        bool over, capture, dragging, highlight, alternate, selected;
        int32_t look;
    } cases[] = {
        {false, false, false, false, false, false, 0},
        {true, false, false, false, false, false, 1},
        {false, false, false, true, false, false, 1}, // highlighted with the pointer elsewhere
        {true, true, true, false, false, false, 2},
        {false, true, true, false, false, false, 1}, // pressed, then dragged off
        {false, true, true, false, true, true, 11},
        {false, false, false, false, true, false, 3},
        {true, true, true, false, true, false, 5},
        {false, false, false, false, false, true, 7},
        {true, false, false, false, false, true, 8},
        {true, true, true, false, false, true, 9},
        {false, false, false, false, true, true, 10},
    };
    for (const auto& c : cases) {
        row->Set(c.over, c.capture, c.dragging, c.highlight);
        row->mAlternate = c.alternate;
        row->SetNormalizedValue(c.selected ? 1.0 : 0.0);
        EXPECT_EQ(row->GetStateLookIndex(), c.look) << "case for look " << c.look;
    }
}

TEST_F(ListBoxTest, DisabledAndBlankRowsShowTheirLooksAndBlankEmptiesTheText)
{
    Fill(*list, {u"a", u"b", u"c"});
    LListBoxItem& row = *list->GetRowControl(0);
    row.mAlternate = true;
    row.SetEnabled(false);
    // Disabled rows get their own looks: 6 for an alternate row, and 13 once it is also selected.
    EXPECT_EQ(row.GetStateLookIndex(), 6);
    row.SetNormalizedValue(1.0);
    EXPECT_EQ(row.GetStateLookIndex(), 13);
    row.SetEnabled(true);
    row.SetBlank(true);
    EXPECT_EQ(row.GetFirstActiveLookIndex(), 13);
    EXPECT_TRUE(row.GetText().IsEmpty());
    row.SetBlank(false);
    // The look returns to 10, selected and alternate, but the text cleared by SetBlank(true) stays
    // empty until the list writes the row again.
    EXPECT_TRUE(row.GetText().IsEmpty()) << "the list writes the text again, not the row";
    EXPECT_EQ(row.GetFirstActiveLookIndex(), 10);
    EXPECT_TRUE(row.IsNotFocusable());
}

TEST_F(ListBoxTest, TemplateRowsFillTheViewAndRowsPastTheItemsAreDisabledAndEmpty)
{
    EXPECT_EQ(list->GetItemHeight(), 20);
    EXPECT_FALSE(list->FindChildControl(u"templateItem")) << "the template row is never shown";
    ASSERT_EQ(list->GetRowCount(), 3u);
    // Rows are named ItemControl with a number starting at 1, so row 2 is ItemControl3.
    EXPECT_EQ(list->GetRowControl(2)->GetName(), WideString(u"ItemControl3"));
    // The string table gave "ITEM.00" and "ITEM.02": three items, the middle one empty; the
    // numbers no list could hold are left out.
    EXPECT_EQ(list->GetItemCount(), 3u);
    EXPECT_EQ(RowTexts(*list), (std::vector<std::string>{"Zero", "", "Two"}));

    Fill(*list, {u"a", u"b"});
    LListBoxItem& past = *list->GetRowControl(2);
    EXPECT_FALSE(past.IsEnabled(false));
    EXPECT_TRUE(past.GetText().IsEmpty());
    // With two items, the third row is past them: disabled, empty and on look 6.
    // ItemIndexFromControl still gives 2 for it, while item 2 has no row.
    EXPECT_EQ(past.GetFirstActiveLookIndex(), 6);
    EXPECT_EQ(list->ItemIndexFromControl(&past), 2);
    EXPECT_EQ(list->ItemRowFromIndex(2), -1);
    // The client extent counts items, not rows: 2 × 20 = 40.
    EXPECT_EQ(list->GetClientExtent().y, 40.0);
    EXPECT_EQ(RowTexts(*list)[1], "b");
    EXPECT_TRUE(list->GetRowControl(1)->UsesParentToolTip())
        << "a row whose text fits shows the list's tool tip";

    // The flat list's template measures 0 high, and the item height comes out as 14 instead.
    EXPECT_EQ(List(u"flat").GetItemHeight(), 14) << "a template measuring under 1 pixel";

    // Snapped to whole rows, never below one.
    for (const auto& [height, snapped] : {std::pair{75.0, 60.0}, std::pair{5.0, 20.0}}) {
        LayoutPositionSpec position;
        LayoutSpec size;
        // Only the absolute height changes. Snapping then floors it to whole 20-pixel rows, so 75
        // becomes 60, while 5 rises to one row, 20.
        list->GetLayout()->GetAxisSpec(1, position, size);
        size.absolute = height;
        list->SetLayoutSpec(1, position, size);
        EXPECT_EQ(list->SnapHeightToRows(), S_OK);
        EXPECT_EQ(list->GetRect().height, snapped) << height;
    }
}

TEST_F(ListBoxTest, FixedRowsBringTheirItemsAndTakeNoneFromATemplate)
{
    LListBox& fixed = List(u"fixed");
    // The list's own looks: 0 normal, 1 disabled.
    fixed.SetEnabled(false);
    EXPECT_EQ(fixed.GetFirstActiveLookIndex(), 1);
    fixed.SetEnabled(true);
    EXPECT_EQ(fixed.GetFirstActiveLookIndex(), 0);
    EXPECT_EQ(fixed.GetRowCount(), 2u);
    EXPECT_EQ(fixed.GetItemCount(), 2u);
    EXPECT_EQ(Narrow(fixed.GetItemText(0)), "First");
    fixed.InsertItem(2, LListBox::MakeTextLabel(u"third"));
    EXPECT_EQ(fixed.GetRowCount(), 2u) << "a list without a template never creates rows";
    EXPECT_EQ(fixed.GetItemCount(), 3u);
    // The third item exists only as data. SelectRange still returns the index, 1, and marks the
    // row that shows it.
    EXPECT_EQ(fixed.SelectRange(1, -1, true), 1);
    EXPECT_EQ(fixed.GetRowControl(1)->GetNormalizedValue(), 1.0);
}

TEST_F(ListBoxTest, ScrollingRewritesTheRowsAndSkipsHiddenItems)
{
    Fill(*list, {u"a", u"b", u"c", u"d", u"e", u"f"});
    LListBoxItem* first = list->GetRowControl(0).Get();
    // An offset of 20, one row, makes item 1 the first shown; the three row objects keep their
    // places and only get new text.
    list->SetScrollOffset({0.0, 20.0});
    EXPECT_EQ(list->GetFirstVisibleItem(), 1u);
    EXPECT_EQ(RowTexts(*list), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(list->GetRowControl(0).Get(), first) << "the rows stay; their content moves";
    EXPECT_EQ(list->GetRowCount(), 3u);

    list->SetScrollOffset({0.0, 0.0});
    ASSERT_TRUE(list->SetItemHidden(1, true));
    // Hiding item 1 leaves five items, 5 × 20 = 100. The rows skip it, and a hidden item has no
    // row.
    EXPECT_EQ(list->GetClientExtent().y, 100.0);
    EXPECT_EQ(RowTexts(*list), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(list->ItemRowFromIndex(1), -1);
    EXPECT_EQ(list->ItemRowFromIndex(3), 2);
    list->SetScrollOffset({0.0, 20.0});
    // The offset counts visible items: one row down from a now lands on c, index 2.
    EXPECT_EQ(list->GetFirstVisibleItem(), 2u) << "the item under one row's scroll skips b";
    EXPECT_EQ(RowTexts(*list), (std::vector<std::string>{"c", "d", "e"}));
}

TEST_F(ListBoxTest, ThousandsOfItemsNeedNoMoreRowsAndAreMeasuredOnceInABatch)
{
    const int before = app.mMeasurer->GetMeasureCount();
    EXPECT_EQ(list->SetItemCount(3000), 3000);
    EXPECT_EQ(list->GetRowCount(), 3u);
    // 3000 items × 20 pixels = 60000 of extent, still with three rows.
    EXPECT_EQ(list->GetClientExtent().y, 60000.0);
    // Measuring stays within 3100 calls for 3000 items, about one per item, and clearing stays
    // within 100.
    EXPECT_LE(app.mMeasurer->GetMeasureCount() - before, 3100);
    const int filled = app.mMeasurer->GetMeasureCount();
    EXPECT_EQ(list->RemoveAllItems(), S_OK);
    EXPECT_EQ(list->GetItemCount(), 0u);
    EXPECT_LE(app.mMeasurer->GetMeasureCount() - filled, 100);
    EXPECT_EQ(list->GetClientExtent().y, 0.0);
    EXPECT_EQ(list->GetWidestItemWidth(), 0);
}

TEST_F(ListBoxTest, EnsureItemVisibleScrollsBelowToTheBottomRowAndAboveToTheTop)
{
    Fill(*list, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
    const struct
    {
        uint32_t item;
        uint32_t firstVisible;
    } steps[] = {{5, 3}, {4, 3}, {3, 3}, {1, 1}, {7, 5}, {6, 5}};
    for (const auto& step : steps) {
        EXPECT_EQ(list->EnsureItemVisible(step.item), S_OK);
        EXPECT_EQ(list->GetFirstVisibleItem(), step.firstVisible) << "item " << step.item;
    }
    EXPECT_EQ(list->EnsureItemVisible(8), E_INVALIDARG);
}

TEST_F(ListBoxTest, WidestWidthFollowsRemovalsAndSortingKeepsTheRestOfTheList)
{
    // Characters are 10 pixels wide and an empty row measured 100 wide.
    Fill(*list, {u"dd", u"Bbbbb", u"a", u"Cc", u"e"});
    // Bbbbb is the widest at 5 × 10 = 50 plus the margin. Removing a keeps it; removing Bbbbb
    // leaves dd and Cc at 20.
    EXPECT_EQ(list->GetWidestItemWidth(), list->GetTextMargin() + 50);
    list->RemoveItem(2);
    EXPECT_EQ(list->GetWidestItemWidth(), list->GetTextMargin() + 50);
    list->RemoveItem(1);
    EXPECT_EQ(list->GetWidestItemWidth(), list->GetTextMargin() + 20);

    Fill(*list, {u"z", u"d", u"B", u"a", u"C", u"A"});
    list->SelectRange(1, 4, true);
    // The arguments fit a start and a count. 1, 4 sorts items 1 to 4 without regard to case,
    // leaving z and A in place; 0, 0 sorts nothing, and 3, 4 would reach past the six items.
    EXPECT_EQ(list->SortItems(1, 4), S_OK);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < list->GetItemCount(); ++i) {
        texts.push_back(Narrow(list->GetItemText(i)));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"z", "a", "B", "C", "d", "A"}));
    // The range was selected from 1 (d, the anchor) to 4 (C, the caret), and both marks move with
    // their items.
    EXPECT_EQ(list->GetAnchor(), 4) << "the anchor follows d";
    EXPECT_EQ(list->GetCaret(), 3) << "the caret follows C";
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list->SortItems(0, 0), S_FALSE);
    EXPECT_EQ(list->SortItems(3, 4), E_INVALIDARG);
}

TEST_F(ListBoxTest, SelectRangeExclusiveAndInclusiveWithAnchorCaretAndOneNotification)
{
    Fill(*list, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    list->SetItemValue(0, 1.0);
    list->SetItemValue(7, 1.0);
    EXPECT_TRUE(recorder->names.empty()) << "values set directly send nothing";
    // An exclusive range drops the directly set items 0 and 7, marks 2 to 5 and returns its start,
    // 2. All of that sends one SELECTION_CHANGE.
    EXPECT_EQ(list->SelectRange(2, 5, true), 2);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(list->GetAnchor(), 2);
    EXPECT_EQ(list->GetCaret(), 5);
    EXPECT_EQ(recorder->Count("NID_SELECTION_CHANGE"), 1u);

    list->DeselectAll();
    list->SetItemValue(7, 1.0);
    // An inclusive range keeps 7 and may run backwards: anchor 5, caret 2, five selected.
    EXPECT_EQ(list->SelectRange(5, 2, false), 5);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{2, 3, 4, 5, 7}));
    EXPECT_EQ(list->GetAnchor(), 5);
    EXPECT_EQ(list->GetCaret(), 2);
    EXPECT_EQ(list->GetSelectedCount(), 5);

    list->SelectRange(4, -1, true);
    const size_t before = recorder->names.size();
    list->SelectRange(4, -1, true);
    EXPECT_EQ(recorder->names.size(), before) << "selecting the one selected item again";
    EXPECT_EQ(list->SelectRange(8, -1, true), E_INVALIDARG);
    // (6, 100) is cut at item 7, which becomes the caret.
    EXPECT_EQ(list->SelectRange(6, 100, true), 6) << "a range past the end stops at the end";
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{6, 7}));
    EXPECT_EQ(list->GetCaret(), 7);

    // Searching for 6 from item 6 wraps round the list and ends back at 6; a text that no item has
    // returns -1.
    EXPECT_EQ(list->SelectItemByText(u"6", 6, true), 6) << "the search wraps around";
    EXPECT_EQ(list->SelectItemByText(u"x", -1, false), -1);
}

TEST_F(ListBoxTest, DeselectingMovesTheCaretToASelectedNeighbour)
{
    Fill(*list, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    list->SelectRange(3, 6, true);
    // Deselecting the caret's item moves the caret to the selected item beside it, 5, and
    // deselecting the anchor's item moves the anchor to 4. With nothing selected, both read -1.
    EXPECT_EQ(list->DeselectItem(6), S_OK);
    EXPECT_EQ(list->GetCaret(), 5);
    EXPECT_EQ(list->GetAnchor(), 3);
    EXPECT_EQ(list->DeselectItem(3), S_OK);
    EXPECT_EQ(list->GetAnchor(), 4);
    EXPECT_EQ(list->DeselectItem(3), S_FALSE);
    list->SelectRange(1, -1, true);
    EXPECT_EQ(list->DeselectItem(1), S_OK);
    EXPECT_EQ(list->GetAnchor(), -1);
    EXPECT_EQ(list->GetCaret(), -1);

    // Removing a selected item deselects it first, while it is still in the list.
    list->SelectRange(2, -1, true);
    uint32_t countSeen = 0;
    // Records the item count at the moment the deselection is reported. It reads 8, so the
    // notification comes before the item leaves, and RemoveItem returns the new count, 7.
    recorder->onReceive = [&](const ConstRCPtr<LNotification>&) {
        countSeen = list->GetItemCount();
    };
    EXPECT_EQ(list->RemoveItem(2), 7);
    EXPECT_EQ(countSeen, 8u);
    EXPECT_EQ(list->GetSelectedCount(), 0);
}

TEST_F(ListBoxTest, KeysMoveTheCaretAndReturnActivatesIt)
{
    Fill(*list, {u"a", u"b", u"c"});
    constexpr uint32_t kShift = 8;
    const struct
    {
        uint32_t key;
        uint32_t modifiers;
        int32_t caret;
    } presses[] = {{0x28, 0, 0}, {0x28, kShift, 1}, {0x28, 0, 2}, {0x28, 0, 2},
                   {0x26, 0, 1}, {0x26, 0, 0},      {0x26, 0, 0}};
    // Each press leaves exactly the caret selected. Down from no caret goes to 0, Shift+Down still
    // selects 1 alone, and Up and Down stop at the ends.
    for (const auto& press : presses) {
        EXPECT_EQ(list->HandleKey(Key(press.key, press.modifiers)), 0);
        EXPECT_EQ(list->GetCaret(), press.caret);
        EXPECT_EQ(Selected(), (std::vector<uint32_t>{uint32_t(press.caret)}));
    }
    EXPECT_EQ(list->HandleKey(Key(0x0D)), 0);
    EXPECT_EQ(recorder->Count("NID_ITEM_ACTIVATED"), 1u);
    EXPECT_TRUE(list->IsVisible(false)) << "only a drop-down list hides on activation";
    EXPECT_EQ(list->HandleKey(Key(0x41)), 1);
    EXPECT_EQ(list->HandleKey(Key(0x28, 1)), 1) << "Ctrl+Down is not the list's";

    list->RemoveAllItems();
    EXPECT_EQ(list->GetCaret(), -1);
    // With no items the caret is -1, and Return is still taken but activates nothing.
    EXPECT_EQ(list->HandleKey(Key(0x0D)), 0);
    EXPECT_EQ(recorder->Count("NID_ITEM_ACTIVATED"), 1u);
}

TEST_F(ListBoxTest, PressOnARowSelectsItsItemAloneAndADoubleClickIsReported)
{
    Fill(*list, {u"a", u"b", u"c", u"d"});
    list->SetScrollOffset({0.0, 20.0});
    LListBoxItem& row = *list->GetRowControl(1);
    row.OnMouseEnter();
    EXPECT_EQ(recorder->Count("NID_ITEM_HOVER_CONDITION_CHANGE"), 1u);
    const auto* hover = dynamic_cast<const LItemConditionsParam*>(recorder->payloads.back().Get());
    ASSERT_TRUE(hover);
    // Scrolled by one row, row 1 shows item 2, so the hover payload names item 2 with the hovered
    // look 1.
    EXPECT_EQ(hover->mItem, 2);
    EXPECT_TRUE(hover->mPointerOver);
    EXPECT_EQ(hover->mLook, 1);

    // A press with the double-click flag selects item 2 alone and is reported as a double click;
    // the release below closes the press.
    row.OnMouseDown(Left(3, 3, 1));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(recorder->Count("NID_ITEM_DOUBLE_CLICKED"), 1u);
    EXPECT_EQ(window->GetCaptureControl().Get(), &row) << "an ordinary list leaves the capture";
    row.OnMouseUp(Left(3, 3, 0, 0));
}

TEST_F(ListBoxTest, DropDownListFollowsThePointerAndIsChosenOnRelease)
{
    Fill(*list, {u"a", u"b", u"c"});
    list->SetDropDownMode(true);
    LListBoxItem& row = *list->GetRowControl(0);
    EXPECT_TRUE(row.mDropDownMode);
    row.OnMouseEnter();
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{0})) << "hovering selects in a drop-down list";
    row.OnMouseDown(Left(5, 5));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{0})) << "the press itself changes nothing";
    // In drop-down mode the press moves the capture to the list, which then handles the moves
    // below.
    EXPECT_EQ(window->GetCaptureControl().Get(), list) << "the drag is handed to the list";

    // The drag moves over the third row, then out of the rows.
    list->OnMouseMove(
        ConstRCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(5, 45, 0, 0)));
    // Moves are in list coordinates: y 45 lies in row 2, y 95 is below the 60-pixel list and
    // selects nothing, and y 25 is row 1.
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{2}));
    list->OnMouseMove(
        ConstRCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(5, 95, 0, 0)));
    EXPECT_TRUE(Selected().empty());
    list->OnMouseMove(
        ConstRCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(5, 25, 0, 0)));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{1}));
    list->OnMouseUp(Left(5, 25, 0, 0));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(recorder->Count("NID_ITEM_ACTIVATED"), 1u);
    EXPECT_FALSE(list->IsVisible(false));
    EXPECT_EQ(recorder->Count("NID_SELECTION_CHANGE"), 0u) << "never in drop-down mode";

    // A drop-down list is as high as its items, at least one row.
    list->InsertItem(3, LListBox::MakeTextLabel(u"d"));
    // Four items at 20 pixels make the list 80 high; with none it keeps one row, 20.
    EXPECT_EQ(list->GetRect().height, 80.0);
    list->RemoveAllItems();
    EXPECT_EQ(list->GetRect().height, 20.0);
}

TEST(ListBoxWithoutParent, ActivationHidesADropDownListButReportsNothing)
{
    svtest::ControlApplicationDouble app;
    // Only Initialize and SetCreated are called. With no template the box has no rows, yet
    // ActivateItem still works from the item data.
    const RCPtr<LListBox> box(new LListBox(nullptr, u"alone"));
    box->Initialize();
    box->SetCreated();
    const RCPtr<svtest::NotificationRecorder> recorder(new svtest::NotificationRecorder());
    recorder->Register(RCPtr<LNotificationDistributor>(box), kNidItemActivated);
    box->InsertItem(0, LListBox::MakeTextLabel(u"only"));
    EXPECT_EQ(box->GetRowCount(), 0u);
    box->SetDropDownMode(true);
    box->ActivateItem(0);
    EXPECT_FALSE(box->IsVisible(false));
    EXPECT_TRUE(recorder->names.empty());
    recorder->UnregisterAll();
}

TEST_F(ListBoxTest, NewSkinWhileRowsExistRebuildsThePoolWithoutKeepingOldRows)
{
    Fill(*list, {u"a", u"b", u"c", u"d"});
    list->SetScrollOffset({0.0, 20.0});
    const RCPtr<LListBoxItem> old = list->GetRowControl(0);
    // ReapplySkin rebuilds the row pool. The new rows are children of the list, keep the scroll so
    // they show b, c and d, and take presses; the old row keeps only the test's reference.
    ASSERT_EQ(app.mFactory->ReapplySkin(root), S_OK);
    EXPECT_EQ(list->GetRowCount(), 3u);
    EXPECT_EQ(old->GetRefCount(), 1) << "the dropped row is held by nothing but this test";
    EXPECT_FALSE(old->GetParent());
    for (uint32_t r = 0; r < list->GetRowCount(); ++r) {
        ASSERT_TRUE(list->GetRowControl(r)) << r;
        EXPECT_EQ(list->GetRowControl(r)->GetParent().Get(), list);
    }
    EXPECT_EQ(RowTexts(*list), (std::vector<std::string>{"b", "c", "d"}));
    list->GetRowControl(0)->OnMouseDown(Left(3, 3));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{1})) << "the new rows are wired";
    list->GetRowControl(0)->OnMouseUp(Left(3, 3, 0, 0));

    LListBox& fixed = List(u"fixed");
    ASSERT_EQ(app.mFactory->ReapplySkin(root), S_OK);
    EXPECT_EQ(fixed.GetRowCount(), 2u);
    // Rows given by the skin come back under their skin names.
    EXPECT_EQ(fixed.GetRowControl(1)->GetName(), WideString(u"item2"));
    fixed.GetRowControl(1)->OnMouseDown(Left(3, 3));
    EXPECT_EQ(fixed.GetCaret(), 1) << "the skin's own rows are wired again";
    fixed.GetRowControl(1)->OnMouseUp(Left(3, 3, 0, 0));
}

} // namespace

namespace {

// A list with a vertical bar: the bar counts rows.
class ListBoxScrollBarTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        LoadSkin(R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window">
          <SubControl Class="Framework.ListBox" Name="list" XSizeAbs="100" YSizeAbs="60">
            <Skin Name="list">
              <SubControl Class="Test.ScrollBar" Name="vBar" XPositionAbs="84" XSizeAbs="16" YSizeAbs="60"/>
              <SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeAbs="80" YSizeAbs="20">
                <Skin Name="templateItem" LookList="States"/>
              </SubControl>
            </Skin>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>)",
                 svtest::RepeatedLookList("States", 14));
        // The create function is registered before CreateWindow, since the skin names
        // Test.ScrollBar.
        app.mFactory->RegisterControlCreateFunction(u"Test.ScrollBar",
                                                    &CreateControlOf<svtest::ScrollBarDouble>);
        ASSERT_TRUE(CreateWindow(u"window"));
        list = dynamic_cast<LListBox*>(root->FindChildControl(u"list").Get());
        ASSERT_TRUE(list);
        bar = dynamic_cast<svtest::ScrollBarDouble*>(list->FindChildControl(u"vBar").Get());
        ASSERT_TRUE(bar);
    }

    LListBox* list = nullptr;
    svtest::ScrollBarDouble* bar = nullptr;
};

TEST_F(ListBoxScrollBarTest, TheBarCountsRowsAndMovesTheFirstVisibleItem)
{
    for (int i = 0; i < 10; ++i) {
        list->InsertItem(list->GetItemCount(),
                         LListBox::MakeTextLabel(WideString(std::to_string(i).c_str())));
    }
    ASSERT_EQ(list->GetRowCount(), 3u);
    // The bar's range is the item count minus the shown rows, 10 - 3 = 7.
    EXPECT_EQ(bar->NormalizedToValue(1.0), 7.0) << "ten rows of which three are shown";
    bar->SetNormalizedValue(bar->ValueToNormalized(2.0));
    EXPECT_EQ(list->GetFirstVisibleItem(), 2u);
    // Bar value 2 makes item 2 the first shown, at 2 × 20 = 40 pixels.
    EXPECT_EQ(list->GetScrollOffset().y, 40.0);
    EXPECT_EQ(Narrow(list->GetRowControl(0)->GetText()), "2");

    list->SelectRange(9, -1, true);
    // Selecting item 9 scrolls it to the bottom row, 9 - 2 = 7, and the bar follows.
    EXPECT_EQ(list->GetFirstVisibleItem(), 7u) << "the selection is scrolled into view";
    EXPECT_NEAR(bar->NormalizedToValue(bar->GetNormalizedValue()), 7.0, 1e-9);
}

} // namespace

namespace {

// The drop-down list of a combo box, plain or checked: the list recognises either as its owner.
struct ComboKind
{
    const char* name;
    // The factory function registered as Test.ComboBox, which decides whether the combo is plain
    // or checked.
    RCPtr<LControl> (*create)(const RCPtr<LControl>&, const ConstRCPtr<LControlDescriptor>&);
    const char* listClass;
    const char* itemClass;
    const char* itemChildren; // a checked row has its check box
};

class ListBoxInComboTest : public svtest::ControlSkinFixture,
                           public ::testing::WithParamInterface<ComboKind>
{
protected:
    void SetUp() override
    {
        const std::string listClass = GetParam().listClass;
        const std::string itemClass = GetParam().itemClass;
        LoadSkin(R"(
    <Skin Name="Default">
      <SubControl Class="Framework.Panel" Name="window" XSizeAbs="400" YSizeAbs="300">
        <Skin Name="window">
          <SubControl Class="Test.ComboBox" Name="combo" XSizeAbs="100" YSizeAbs="20" ClipToParent="false">
            <Skin Name="combo">
              <SubControl Class=")" +
                     listClass + R"(" Name="listBox" YPositionAbs="20" XSizeAbs="100" YSizeAbs="60">
                <Skin Name="listBox">
                  <SubControl Class=")" +
                     itemClass + R"(" Name="templateItem" XSizeAbs="100" YSizeAbs="20">
                    <Skin Name="templateItem" LookList="States">)" +
                     std::string(GetParam().itemChildren) + R"(</Skin>
                  </SubControl>
                </Skin>
              </SubControl>
            </Skin>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>)",
                 svtest::RepeatedLookList("States", 14));
        app.mFactory->RegisterControlCreateFunction(u"Test.ComboBox", GetParam().create);
        ASSERT_TRUE(CreateWindow(u"window"));
        combo = dynamic_cast<LComboBox*>(root->FindChildControl(u"combo").Get());
        ASSERT_TRUE(combo);
        list = dynamic_cast<LListBox*>(combo->FindChildControl(u"listBox").Get());
        ASSERT_TRUE(list);
        // Drop-down mode is switched on here, then two items are added, so the rows show a and b.
        list->SetDropDownMode(true);
        for (const char16_t* text : {u"a", u"b"}) {
            list->InsertItem(list->GetItemCount(), LListBox::MakeTextLabel(text));
        }
    }

    LComboBox* combo = nullptr;
    LListBox* list = nullptr;
};

TEST_P(ListBoxInComboTest, ReleaseOutsideTheComboBoxHidesTheListAndOverItKeepsItOpen)
{
    ASSERT_GE(combo->SetDroppedDown(true), 0);
    const int32_t chosenBefore = combo->GetSelectedIndex();
    list->GetRowControl(0)->OnMouseDown(Left(5, 5));
    ASSERT_EQ(window->GetCaptureControl().Get(), list);
    // Below the rows but within the list: not over an item, and far below the combo box.
    const struct
    {
        int32_t y;
        bool visible;
    } releases[] = {{-10, true}, {70, false}};
    for (const auto& release : releases) {
        combo->SetDroppedDown(true);
        // Each release needs a drag in progress, so a drag is started again before every release.
        list->OnDragStart(1, 5, 5);
        list->OnMouseUp(Left(5, release.y, 0, 0));
        EXPECT_EQ(list->IsVisible(false), release.visible) << release.y;
    }
    EXPECT_EQ(combo->GetSelectedIndex(), chosenBefore) << "nothing was chosen";
}

// The test names take the name field, giving Plain and Checked.
INSTANTIATE_TEST_SUITE_P(
    Combos, ListBoxInComboTest,
    ::testing::Values(
        ComboKind{"Plain", &LComboBox::CreateControl, "Framework.ListBox", "Framework.ListBoxItem",
                  ""},
        ComboKind{
            "Checked", &LCheckedComboBox::CreateControl, "Framework.CheckedListBox",
            "Framework.CheckedListBoxItem",
            R"(<SubControl Class="Framework.Button" Name="checkBox" XSizeAbs="16" YSizeAbs="16">
                                     <Skin Name="checkBox" LookList="States"/>
                                   </SubControl>)"}),
    [](const ::testing::TestParamInfo<ComboKind>& kind) { return std::string(kind.param.name); });

} // namespace
