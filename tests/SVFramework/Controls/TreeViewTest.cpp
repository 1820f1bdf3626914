/*
 * Tests LTreeView, a list box whose items carry parent indices and whose row check boxes act as
 * expanders. Each test loads a skin with one tree view, builds nodes through Build, then checks
 * depths, hidden flags, row texts, parent indices and the notifications a NotificationRecorder
 * collects from the tree. An item's checked state stands for an expanded node. Hidden flags change
 * only when UpdateHiddenFlags, ExpandNode or an expander click runs, not when parents are written.
 * The helpers turn results into vectors and strings so each expectation compares a whole list at
 * once.
 */
#include "ControlSkinFixture.h"
#include "ControlSkins.h"
#include "Notification/NotificationNames.h"
#include "NotificationRecorder.h"

#include "Controls/Button.h"
#include "Controls/CheckedListBoxParams.h"
#include "Controls/TreeView.h"
#include "Notification/Notification.h"
#include "Notification/NotificationId.h"
#include "Windows/MouseParams.h"

#include <string>
#include <vector>

using namespace SV;

namespace {

// A tree five rows of 20 pixels high; each row's expander is 16 pixels wide.
const std::string kTreeSkin = svtest::WindowSkin(
    svtest::SubControl("Framework.TreeView", "tree", R"(XSizeAbs="200" YSizeAbs="100")",
                       svtest::CheckBoxRowTemplate("Framework.TreeViewItem")));

// Builds a new left-button parameter on each call, passed to an expander's OnLeftClick as if the
// user clicked it.
ConstRCPtr<LMouseButtonParam> Click()
{
    return ConstRCPtr<LMouseButtonParam>(new LMouseButtonParam(1, 2, 2, 0, 0, 0, 0));
}

// One node to build: its label and the index of its parent among the nodes before it, or -1 for a
// top-level node.
struct Node
{
    const char16_t* label;
    int32_t parent;
};

class TreeViewTest : public svtest::ControlSkinFixture
{
protected:
    void SetUp() override
    {
        LoadSkin(kTreeSkin, svtest::RepeatedLookList("States", 14));
        ASSERT_TRUE(CreateWindow(u"window"));
        // dynamic_cast gives null if the control named tree is not an LTreeView, and the assertion
        // then stops the test before tree is used.
        tree = dynamic_cast<LTreeView*>(root->FindChildControl(u"tree").Get());
        ASSERT_TRUE(tree);
        recorder = RCPtr<svtest::NotificationRecorder>(new svtest::NotificationRecorder());
        // Only these three notifications are recorded, so the tests' name lists hold check
        // changes, check box clicks and selection changes in the order the tree sent them.
        recorder->Listen(tree, {kNidItemCheckChange, kNidItemCheckBoxClicked, kNidSelectionChange});
    }
    void TearDown() override
    {
        // The recorder stops listening before the fixture's own teardown runs, so it holds no
        // registration on the tree when the window goes.
        recorder->UnregisterAll();
        svtest::ControlSkinFixture::TearDown();
    }

    // Nodes as an owner builds them: inserted, then their parents written, then the rows shown.
    void Build(const std::vector<Node>& nodes)
    {
        // Each node is appended at the current end and its parent written on the record just
        // created, so a parent index means a position in nodes; rows are refreshed once after the
        // last node.
        for (const Node& node : nodes) {
            tree->InsertItem(tree->GetItemCount(), LListBox::MakeTextLabel(node.label));
            tree->GetNodeRecord(tree->GetItemCount() - 1).parent = node.parent;
        }
        tree->RefreshRowsFrom(0);
    }
    // root, A (under root), A1 (under A), B (under root).
    void BuildFamily() { Build({{u"root", -1}, {u"A", 0}, {u"A1", 1}, {u"B", 0}}); }

    LButton& Expander(uint32_t row)
    {
        // The row's check box serves as the expander; it is used as an LButton to click it and
        // read its state.
        return *dynamic_cast<LButton*>(tree->GetTreeRowControl(row)->GetCheckBox().Get());
    }
    std::string RowText(uint32_t row)
    {
        // A row that shows no node reads as empty text, which is how the tests see that fewer
        // nodes are visible.
        return std::string(NarrowString(tree->GetRowControl(row)->GetText()).GetText());
    }
    std::vector<bool> Hidden()
    {
        std::vector<bool> hidden;
        for (uint32_t i = 0; i < tree->GetItemCount(); ++i) {
            hidden.push_back(tree->GetItemRecord(i).hidden);
        }
        return hidden;
    }
    // Each item reads as its text, a less-than sign and its parent index, for instance A<0 for A
    // under the root.
    std::vector<std::string> Order()
    {
        std::vector<std::string> order;
        for (uint32_t i = 0; i < tree->GetItemCount(); ++i) {
            order.push_back(std::string(NarrowString(tree->GetItemText(i)).GetText()) + "<" +
                            std::to_string(tree->GetParentIndex(i)));
        }
        return order;
    }
    const LIndexedDataWithValueParam& LastPayload()
    {
        // The payload of the most recent notification; here mIndex is the node and mValue is 1.0
        // after expanding and 0.0 after collapsing.
        return *dynamic_cast<const LIndexedDataWithValueParam*>(recorder->payloads.back().Get());
    }

    LTreeView* tree = nullptr;
    RCPtr<svtest::NotificationRecorder> recorder;
};

TEST_F(TreeViewTest, DepthsDescendantsExpandersAndIndentFollowTheParents)
{
    BuildFamily();
    // Depth counts parent steps, so A1 under A under the root has 2 and B under the root has 1;
    // descendant counts include grandchildren, so the root has 3.
    EXPECT_EQ(tree->GetDepth(2), 2);
    EXPECT_EQ(tree->GetDepth(3), 1);
    EXPECT_EQ(tree->GetDescendantCount(0), 3u);
    EXPECT_EQ(tree->GetDescendantCount(1), 1u);
    EXPECT_EQ(tree->GetDescendantCount(3), 0u);
    EXPECT_TRUE(tree->IsAncestor(0, 2));
    EXPECT_FALSE(tree->IsAncestor(2, 2)) << "a node is not its own ancestor";
    EXPECT_FALSE(tree->IsAncestor(3, 2));
    // Index 4 is one past the last of the four nodes and reads as a top-level node with no depth
    // and no descendants.
    EXPECT_EQ(tree->GetParentIndex(4), -1);
    EXPECT_EQ(tree->GetDepth(4), 0);
    EXPECT_EQ(tree->GetDescendantCount(4), 0u);

    // Only nodes with children get an enabled expander: the root and A, not the leaves A1 and B.
    EXPECT_TRUE(Expander(0).IsEnabled(false));
    EXPECT_TRUE(Expander(1).IsEnabled(false));
    EXPECT_FALSE(Expander(2).IsEnabled(false));
    EXPECT_FALSE(Expander(3).IsEnabled(false));
    // Each depth level indents a row by one 16 pixel expander width, so A1 at depth 2 sits 32
    // pixels right of the root.
    EXPECT_EQ(tree->GetTreeRowControl(2)->GetRect().x - tree->GetTreeRowControl(0)->GetRect().x,
              32.0)
        << "two expander widths in";
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, false, false}))
        << "written parents hide nothing until the hidden flags are updated";

    // Parents written out of order end the chain instead of looping.
    tree->GetNodeRecord(1).parent = 2;
    tree->GetNodeRecord(2).parent = 1;
    // A's written parent 2 comes after A, so the walk stops there: A gets depth 0 and A1, whose
    // parent A comes before it, gets depth 1.
    EXPECT_EQ(tree->GetDepth(2), 1);
    EXPECT_EQ(tree->GetDepth(1), 0);
    // Called on the looped parents with no expectation: the test needs only that it returns.
    tree->UpdateHiddenFlags(0);
}

TEST_F(TreeViewTest, ExpandersShowAndHideSubtreesAndAnnounceTheChange)
{
    BuildFamily();
    // Nodes start collapsed, so updating from the root hides all three nodes below it and only row
    // 0 shows a node.
    tree->UpdateHiddenFlags(0);
    tree->RefreshRowsFrom(0);
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(RowText(1), "");

    // Expanding the root puts A and B on rows 1 and 2, while A1 stays hidden because A is still
    // collapsed.
    tree->ExpandNode(0);
    EXPECT_EQ(recorder->names.back(), "NID_ITEM_CHECK_CHANGE");
    EXPECT_EQ(RowText(1), "A");
    EXPECT_EQ(RowText(2), "B");
    tree->ExpandNode(1);
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, false, false}));
    // The checked count is the number of expanded nodes, here the root and A.
    EXPECT_EQ(tree->GetCheckedCount(), 2);
    EXPECT_EQ(RowText(2), "A1");

    // The root is selected first so the click on A's expander can be seen to move the selection,
    // recorded before the check change.
    tree->SelectRange(0, 0, true);
    recorder->names.clear();
    Expander(1).OnLeftClick(Click());
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(recorder->names,
              (std::vector<std::string>{"NID_SELECTION_CHANGE", "NID_ITEM_CHECK_CHANGE"}));
    EXPECT_EQ(LastPayload().mIndex, 1);
    EXPECT_EQ(LastPayload().mValue, 0.0);
    EXPECT_EQ(tree->GetCaret(), 1) << "the node is selected";
    EXPECT_EQ(RowText(2), "B");
    EXPECT_EQ(tree->GetCheckedCount(), 1);

    // Collapsing the root hides its whole subtree; expanding it again shows each child by its own
    // expanded state.
    Expander(0).OnLeftClick(Click());
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(RowText(1), "");
    Expander(0).OnLeftClick(Click());
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, true, false}))
        << "A1 stays under its collapsed parent";
    EXPECT_EQ(LastPayload().mValue, 1.0);
}

TEST_F(TreeViewTest, OwnerChangesAndNodesOffTheRowsStaySilent)
{
    BuildFamily();
    tree->UpdateHiddenFlags(0);
    // A is hidden under the collapsed root, so it has no row and expanding it changes only its
    // checked state.
    tree->ExpandNode(1);
    EXPECT_TRUE(recorder->names.empty()) << "A is on no row: expanded silently";
    EXPECT_TRUE(tree->IsItemChecked(1));
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, true, true, true})) << "the root is collapsed";

    // Refreshing the rows sets the expanders to the nodes' states; the tree does not take that
    // for a user's click.
    tree->SetItemChecked(0, true);
    tree->RefreshRowsFrom(0);
    EXPECT_TRUE(recorder->names.empty());
    EXPECT_EQ(Expander(0).GetNormalizedValue(), 1.0);
}

TEST_F(TreeViewTest, InsertingMakesACollapsedTopLevelNodeAndSortingIsRefused)
{
    BuildFamily();
    // The new item lands at index 1 as a top-level node, unchecked and not hidden.
    tree->InsertItem(1, LListBox::MakeTextLabel(u"new"));
    EXPECT_EQ(Order(), (std::vector<std::string>{"root<-1", "new<-1", "A<0", "A1<1", "B<0"}))
        << "the other nodes keep their parent indices";
    EXPECT_FALSE(tree->IsItemChecked(1));
    EXPECT_FALSE(tree->GetItemRecord(1).hidden);

    // SortAllItems returns false and leaves the items in their inserted order.
    EXPECT_FALSE(tree->SortAllItems());
    EXPECT_EQ(tree->GetItemText(1), WideString(u"new"));
}

TEST_F(TreeViewTest, ReparentingMovesTheSubtreeUnderItsNewParentAndKeepsTheOrder)
{
    // result is the node's index after the move, or E_INVALIDARG when the move is refused.
    struct Case
    {
        uint32_t node;
        int32_t parent;
        int32_t result;
        std::vector<std::string> order;
    };
    // A moved node and its subtree go right after the new parent's last descendant: moving A1
    // under the root takes it out of index 2, B moves up to 2, and A1 lands at 3.
    const std::vector<Case> cases = {
        // A with A1 goes under C, at the end.
        {1, 4, 4, {"root<-1", "B<0", "C<-1", "C1<2", "A<2", "A1<4"}},
        // C1 moves up, to the end of A's children.
        {5, 1, 3, {"root<-1", "A<0", "A1<1", "C1<1", "B<0", "C<-1"}},
        // B moves out to top level, at the end of the list.
        {3, -1, 5, {"root<-1", "A<0", "A1<1", "C<-1", "C1<3", "B<-1"}},
        // A1 moves down past B, to the end of the root's children.
        {2, 0, 3, {"root<-1", "A<0", "B<0", "A1<0", "C<-1", "C1<4"}},
        // B already stands where A's last child would: only its parent changes.
        {3, 1, 3, {"root<-1", "A<0", "A1<1", "B<1", "C<-1", "C1<4"}},
        // Already there.
        {2, 1, 2, {"root<-1", "A<0", "A1<1", "B<0", "C<-1", "C1<4"}},
        // Refused: the first node, a node past the end, itself, into its own subtree.
        {0, 4, E_INVALIDARG, {"root<-1", "A<0", "A1<1", "B<0", "C<-1", "C1<4"}},
        {6, 0, E_INVALIDARG, {"root<-1", "A<0", "A1<1", "B<0", "C<-1", "C1<4"}},
        {1, 1, E_INVALIDARG, {"root<-1", "A<0", "A1<1", "B<0", "C<-1", "C1<4"}},
        {1, 2, E_INVALIDARG, {"root<-1", "A<0", "A1<1", "B<0", "C<-1", "C1<4"}},
        {1, 9, E_INVALIDARG, {"root<-1", "A<0", "A1<1", "B<0", "C<-1", "C1<4"}},
    };
    // Each case rebuilds the same six-node tree from empty so no case sees another's move.
    for (const Case& c : cases) {
        tree->RemoveAllItems();
        Build({{u"root", -1}, {u"A", 0}, {u"A1", 1}, {u"B", 0}, {u"C", -1}, {u"C1", 4}});
        EXPECT_EQ(tree->ReparentNode(c.node, c.parent), c.result)
            << "node " << c.node << " to " << c.parent;
        EXPECT_EQ(Order(), c.order) << "node " << c.node << " to " << c.parent;
    }
}

TEST_F(TreeViewTest, AMovedNodeIsShownUnderItsExpandedNewParent)
{
    Build({{u"root", -1}, {u"A", 0}, {u"B", -1}, {u"B1", 2}});
    // The root and B both start collapsed, hiding A and B1.
    tree->UpdateHiddenFlags(0);
    tree->UpdateHiddenFlags(2);
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, true, false, true}));

    // B stands right after the root's subtree, so putting it under the root keeps index 2.
    EXPECT_EQ(tree->ReparentNode(2, 0), 2);
    EXPECT_TRUE(tree->IsItemChecked(0)) << "the new parent is expanded";
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, false, true})) << "B1 stays collapsed";
    EXPECT_EQ(RowText(2), "B");
    // The root's expander stays enabled, and B, now at depth 1, sits one 16 pixel expander width
    // right of the root.
    EXPECT_TRUE(Expander(0).IsEnabled(false));
    EXPECT_EQ(tree->GetTreeRowControl(2)->GetRect().x - tree->GetTreeRowControl(0)->GetRect().x,
              16.0);
}

TEST_F(TreeViewTest, AnIdleRequestLastsOnePass)
{
    // Two requests, then one idle pass that uses up only one, so the count is read before the pass
    // and compared after rather than assumed from zero.
    tree->RequestIdle();
    tree->RequestIdle();
    const int32_t requests = tree->GetIdleRequests();
    tree->OnIdle();
    EXPECT_EQ(tree->GetIdleRequests(), requests - 1);
}

} // namespace
