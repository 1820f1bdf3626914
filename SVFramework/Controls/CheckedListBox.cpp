/*
 * A list box that gives each item a checked flag and, in each row, a check box that shows the flag
 * and writes it back. Records live in a vector of checked records, and mCheckedCount follows their
 * flags through SetItemChecked, AnnounceCheckBox and RecountCheckedItems. Rows come from LListBox:
 * each new row's check box is wired to mCheckHandler in one of two modes. In auto-check mode a
 * value change is stored and announced; otherwise a click is only announced. RefreshItemRow copies
 * a record's flag and icon into its row and mutes the value-change handler while doing so, so that
 * redrawing never counts as a user's check.
 */
#include "Controls/CheckedListBox.h"

#include "ControlBase/ControlCreator.h"
#include "ControlBase/DockedPart.h"
#include "ControlBase/LookDescriptor.h"
#include "ControlBase/VisualPart.h"
#include "Controls/Button.h"
#include "Controls/CheckedListBoxParams.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ResultCodes.h"
#include "Utilities/Graphics/Bitmap.h"

#include <cstring>
#include <typeinfo>

namespace SV {

namespace {

// Index of the list's own look whose non-client parts carry the item icon bitmaps.
constexpr int32_t kIconLook = 3;

} // namespace

LCheckedListBox::LCheckedListBox(const RCPtr<LControl>& parent, const WideString& name,
                                 bool mostDerived)
    : LListBox(parent, name, mostDerived)
{}

LCheckedListBox::~LCheckedListBox()
{
    mIcons.clear();
    mRecords.clear();
}

RCPtr<LControl> LCheckedListBox::CreateControl(const RCPtr<LControl>& parent,
                                               const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LCheckedListBox>(parent, descriptor);
}

// Records -------------------------------------------------------------------------------------

uint32_t LCheckedListBox::GetItemCount() const
{
    return uint32_t(mRecords.size());
}

LListBox::ItemRecord& LCheckedListBox::GetItemRecord(uint32_t item)
{
    return mRecords[item];
}

const LListBox::ItemRecord& LCheckedListBox::GetItemRecord(uint32_t item) const
{
    return mRecords[item];
}

LCheckedListBox::CheckedItemRecord& LCheckedListBox::GetCheckedItemRecord(uint32_t item)
{
    return mRecords[item];
}

// Inserting at item shifts every later record up by one; item may equal the count to append. A new
// record starts from its default value.
int32_t LCheckedListBox::InsertItemRecord(uint32_t item)
{
    mRecords.insert(mRecords.begin() + item, CheckedItemRecord());
    return S_OK;
}

int32_t LCheckedListBox::RemoveItemRecord(uint32_t item)
{
    mRecords.erase(mRecords.begin() + item);
    return S_OK;
}

int32_t LCheckedListBox::SwapItems(uint32_t a, uint32_t b)
{
    std::swap(mRecords[a], mRecords[b]);
    return S_OK;
}

// The base may drop records whose flags were counted, so the count is rebuilt from the records
// that remain.
int32_t LCheckedListBox::SetItemCount(uint32_t count)
{
    const int32_t result = LListBox::SetItemCount(count);
    RecountCheckedItems();
    return result;
}

void LCheckedListBox::RecountCheckedItems()
{
    int32_t checked = 0;
    // Counts down from the last record to the first. For flags {true, false, true} the count
    // becomes 2.
    for (uint32_t i = GetItemCount(); i > 0; --i) {
        checked += GetCheckedItemRecord(i - 1).checked ? 1 : 0;
    }
    mCheckedCount = checked;
}

// Out-of-range indices read as unchecked rather than indexing past the vector.
bool LCheckedListBox::IsItemChecked(uint32_t index) const
{
    return index < GetItemCount() && CheckedRecord(index).checked;
}

void LCheckedListBox::SetItemChecked(uint32_t index, bool checked)
{
    // Setting a flag to the value it already has changes nothing, so the count never moves twice
    // for one item.
    if (index >= GetItemCount() || GetCheckedItemRecord(index).checked == checked) {
        return;
    }
    GetCheckedItemRecord(index).checked = checked;
    mCheckedCount += checked ? 1 : -1;
    // -1 asks RefreshItemRow to find the row that shows this item; if none does, no row is
    // touched. No check notification is sent from here.
    int32_t row = -1;
    RefreshItemRow(index, row);
}

const LCheckedListBox::CheckedItemRecord& LCheckedListBox::CheckedRecord(uint32_t item) const
{
    // Every list built on this one keeps records that begin with a checked record.
    return static_cast<const CheckedItemRecord&>(GetItemRecord(item));
}

// With icons from the look, they repeat down the list. With three icons, item 4 gets icon 1 (4 %
// 3). Each record's own icon is used only when the look supplied none.
RCPtr<LBitmap> LCheckedListBox::GetItemIcon(uint32_t index) const
{
    if (index >= GetItemCount()) {
        return nullptr;
    }
    if (mIcons.empty()) {
        return CheckedRecord(index).icon;
    }
    return mIcons[index % mIcons.size()];
}

// Creation ------------------------------------------------------------------------------------

int32_t LCheckedListBox::Initialize()
{
    // The handler is there before the list's own initialisation, which may already make rows
    // (items from the string table), so that those rows are wired like every later one.
    mCheckHandler.Create();
    // The base's error result is passed on, and icon loading is skipped.
    const int32_t result = LListBox::Initialize();
    if (result < 0) {
        return result;
    }
    // Look 3 of the list itself (not of a popup menu or tree view built on it) holds the icon
    // pictures, not a state look.
    if (std::strstr(typeid(*this).name(), "LCheckedListBox") != nullptr &&
        GetLooks().GetCount() > kIconLook && *GetLooks().At(kIconLook)) {
        // The name test depends on the compiler's type name containing the class name; types built
        // on this list whose names do not contain it keep look 3 as a state look. When icons are
        // used, every check box is also put in pass-through mode.
        LoadIcons();
        SetCheckBoxesPassThrough(true);
    }
    return result;
}

void LCheckedListBox::LoadIcons()
{
    // Only looks with a descriptor give icons; the bitmaps come from its non-client parts, in
    // their stored order.
    const RCPtr<LLook>& look = *GetLooks().At(kIconLook);
    if (!look->GetDescriptor()) {
        return;
    }
    const RCPtrArray<LDockedPart>& parts = look->GetDescriptor()->nonClientParts;
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
        const RCPtr<LDockedPart>& part = *parts.At(i);
        // Parts that are empty, or that have no visual part or bitmap, are skipped, so the icon
        // index counts only parts with bitmaps.
        const RCPtr<LVisualPart> visual = part ? part->GetVisualPart() : nullptr;
        if (visual && visual->GetBitmap()) {
            mIcons.push_back(visual->GetBitmap());
        }
    }
}

RCPtr<LCheckedListBoxItem> LCheckedListBox::GetRowControl(uint32_t row) const
{
    // Gives null for rows that are not checked-list rows, and callers test for that.
    return RCPtr<LCheckedListBoxItem>(
        dynamic_cast<LCheckedListBoxItem*>(LListBox::GetRowControl(row).Get()));
}

void LCheckedListBox::WireCheckBox(LControl& checkBox)
{
    // Before Initialize has created the handler, nothing is wired.
    if (!mCheckHandler) {
        return;
    }
    const RCPtr<LNotificationDistributor> source(&checkBox);
    // Auto-check: the button sets its own value and the change is stored. Otherwise only the left
    // click is heard, and the stored flag is left alone.
    if (mAutoCheck) {
        mCheckHandler->RegisterHandler(&LCheckedListBox::OnCheckBoxValueChange, source,
                                       kNidValueChange);
    } else {
        mCheckHandler->RegisterHandler(&LCheckedListBox::OnCheckBoxClicked, source, kNidLeftClick);
    }
}

int32_t LCheckedListBox::CreateItemControl()
{
    const int32_t result = LListBox::CreateItemControl();
    if (result < 0) {
        return result;
    }
    // The row just made by the base is taken as the last row.
    const RCPtr<LCheckedListBoxItem> row = GetRowControl(GetRowCount() - 1);
    const RCPtr<LControl> checkBox = row ? row->GetCheckBox() : nullptr;
    if (checkBox) {
        // Settings that are not LButton-specific are skipped for other check box types, but the
        // box is still wired.
        if (auto* button = dynamic_cast<LButton*>(checkBox.Get())) {
            button->SetPassThrough(mPassThrough);
            button->SetAutoValueSet(mAutoCheck);
        }
        WireCheckBox(*checkBox);
    }
    return result;
}

void LCheckedListBox::OnChildRemoved(LControl* child, int32_t formerIndex)
{
    // A row that leaves (a new skin drops the cloned rows) takes its check box's registrations
    // with it; they would otherwise keep the row alive as long as the list.
    if (auto* row = dynamic_cast<LCheckedListBoxItem*>(child)) {
        if (const RCPtr<LControl> checkBox = row->GetCheckBox()) {
            const RCPtr<LNotificationDistributor> source(checkBox);
            // Both notifications are dropped whatever the current mode, since only one of them was
            // registered.
            Unregister(source, kNidValueChange);
            Unregister(source, kNidLeftClick);
        }
    }
    LListBox::OnChildRemoved(child, formerIndex);
}

// Check modes ---------------------------------------------------------------------------------

void LCheckedListBox::SetCheckBoxesPassThrough(bool passThrough)
{
    mPassThrough = passThrough;
    // mPassThrough is stored first so that rows made later get the same setting in
    // CreateItemControl.
    for (uint32_t r = GetRowCount(); r > 0; --r) {
        const RCPtr<LCheckedListBoxItem> row = GetRowControl(r - 1);
        if (auto* button = row ? dynamic_cast<LButton*>(row->GetCheckBox().Get()) : nullptr) {
            button->SetPassThrough(passThrough);
        }
    }
}

void LCheckedListBox::SetAutoCheck(bool autoCheck)
{
    // Returning here keeps a repeat call from registering a second handler on each box.
    if (autoCheck == mAutoCheck) {
        return;
    }
    mAutoCheck = autoCheck;
    for (uint32_t r = GetRowCount(); r > 0; --r) {
        const RCPtr<LCheckedListBoxItem> row = GetRowControl(r - 1);
        const RCPtr<LControl> checkBox = row ? row->GetCheckBox() : nullptr;
        if (!checkBox) {
            continue;
        }
        if (auto* button = dynamic_cast<LButton*>(checkBox.Get())) {
            button->SetAutoValueSet(autoCheck);
        }
        const RCPtr<LNotificationDistributor> source(checkBox);
        // The registration of the old mode goes, then WireCheckBox adds the one for the new mode,
        // which mAutoCheck now selects.
        Unregister(source, autoCheck ? kNidLeftClick : kNidValueChange);
        WireCheckBox(*checkBox);
    }
}

// Rows ----------------------------------------------------------------------------------------

void LCheckedListBox::SetRowCheckedQuietly(LCheckedListBoxItem& row, bool checked)
{
    const RCPtr<LControl> checkBox = row.GetCheckBox();
    if (!checkBox) {
        return;
    }
    const RCPtr<LNotificationDistributor> source(checkBox);
    LNotificationHandler<LCheckedListBox>::Function function = nullptr;
    int32_t flags = 0;
    // Only auto-check mode listens to value changes, so only there can SetChecked reach the
    // handler. The registration's function and flags are read first so that the same ones are
    // restored.
    const bool muted =
        mAutoCheck && mCheckHandler &&
        mCheckHandler->GetRegistration(source, kNidValueChange, function, flags) == S_OK;
    if (muted) {
        mCheckHandler->UnregisterHandler(source, kNidValueChange);
        // Past the control's own Unregister, which would drop every handler of the
        // notification: only the check handler is muted, and only it is registered again.
        LNotificationClient::Unregister(source, kNidValueChange);
    }
    row.SetChecked(checked);
    if (muted) {
        mCheckHandler->RegisterHandler(function, source, kNidValueChange, flags);
    }
}

int32_t LCheckedListBox::RefreshItemRow(uint32_t item, int32_t& row)
{
    // The base fills in row; a negative row means no row shows the item, so there is nothing to
    // sync.
    const int32_t result = LListBox::RefreshItemRow(item, row);
    if (result < 0 || row < 0) {
        return result;
    }
    const RCPtr<LCheckedListBoxItem> control = GetRowControl(uint32_t(row));
    if (!control) {
        return result;
    }
    // A row past the last item is blanked: unchecked, no icon, hidden box, and the result is S_OK.
    // A row showing an item returns S_FALSE.
    if (item >= GetItemCount()) {
        SetRowCheckedQuietly(*control, false);
        control->SetIcon(nullptr);
        control->SetCheckBoxVisible(false);
        return S_OK;
    }
    SetRowCheckedQuietly(*control, GetCheckedItemRecord(item).checked);
    control->SetIcon(GetItemIcon(item));
    control->SetCheckBoxVisible(true);
    return S_FALSE;
}

// The check boxes -----------------------------------------------------------------------------

int32_t LCheckedListBox::OnCheckBoxValueChange(const ConstRCPtr<LNotificationDistributor>& sender,
                                               const ConstRCPtr<LNotification>& /*notification*/)
{
    // Auto-check path: the check box value is stored into the record before the announcement.
    return AnnounceCheckBox(sender, true, kNidItemCheckChange);
}

int32_t LCheckedListBox::OnCheckBoxClicked(const ConstRCPtr<LNotificationDistributor>& sender,
                                           const ConstRCPtr<LNotification>& /*notification*/)
{
    // Click path: the record is not changed; receivers get the box's current value and decide.
    return AnnounceCheckBox(sender, false, kNidItemCheckBoxClicked);
}

int32_t LCheckedListBox::AnnounceCheckBox(const ConstRCPtr<LNotificationDistributor>& sender,
                                          bool store, const char16_t* name)
{
    const auto* checkBox = dynamic_cast<const LControl*>(sender.Get());
    if (checkBox == nullptr) {
        return 0;
    }
    // The check box's parent is its row, and the row maps back to the item index; a box not in an
    // item row is ignored with 0.
    const int32_t item = ItemIndexFromControl(checkBox->GetParent().Get());
    if (item < 0 || uint32_t(item) >= GetItemCount()) {
        return 0;
    }
    // Receivers of the notification below may release the list, so it is held until the method
    // returns.
    RCPtr<LControl> keepAlive(this);
    const double value = checkBox->GetNormalizedValue();
    const RCPtr<LIndexedDataWithValueParam> payload(
        new LIndexedDataWithValueParam(nullptr, item, value));
    if (store) {
        // The count follows the records: a value that leaves the state as it was counts nothing.
        const bool checked = value >= 0.5;
        CheckedItemRecord& record = GetCheckedItemRecord(uint32_t(item));
        if (record.checked != checked) {
            record.checked = checked;
            mCheckedCount += checked ? 1 : -1;
        }
    }
    // The item whose box was used also becomes the selection before the notification goes out. The
    // payload holds the item index and the box value.
    SelectRange(uint32_t(item), item, true);
    SendNotification(name, ConstRCPtr<LRefCountedObject>(payload));
    return 1;
}

// Notifications -------------------------------------------------------------------------------

} // namespace SV
