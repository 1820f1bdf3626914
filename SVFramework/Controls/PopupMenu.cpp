/*
 * Implements a drop-down menu on top of a checked list box, with one row per entry of an
 * LMenuDescriptor. That descriptor is either built from the control's own string table or cloned
 * by SetMenu. Sub-menus are child popups created from a copy of this control's descriptor; each
 * shows the opener's entry directly, and the levels form a chain through mOpenSubMenu and the
 * parent. Resting on an entry starts an idle-driven hover timer, which opens or closes sub-menus
 * after kHoverDelayMs. Activating an entry posts a notification named by the entry's identifier to
 * the receiver: a queue given by SetReceiver, or else the nearest non-popup ancestor. A transient
 * popup closes on activation, escape or loss of focus, and Close climbs to the top level before
 * detaching.
 */
#include "Controls/PopupMenu.h"

#include "ControlBase/ControlApplication.h"
#include "ControlBase/ControlCreator.h"
#include "ControlBase/ControlFactory.h"
#include "ControlBase/KeyParam.h"
#include "ControlBase/MenuBuilder.h"
#include "Controls/ComboMenu.h"
#include "Controls/MenuBar.h"
#include "Controls/MenuItem.h"
#include "Controls/PopupMenuShortcuts.h"
#include "Notification/NotificationNames.h"
#include "Notification/NotificationQueue.h"
#include "Renderer/Renderer.h"
#include "ResultCodes.h"
#include "System/ModifierKeys.h"
#include "Utilities/Storage/StringTable.h"
#include "Windows/MouseParams.h"
#include "Windows/RootWindow.h"
#include "Windows/WindowApplication.h"

#include <cmath>

namespace SV {

namespace {

uint32_t NowMs()
{
    // Without an application the result is 0. Otherwise it is the application time in seconds
    // rounded to milliseconds, truncated to 32 bits, with zero or negative time giving 0.
    IControlApplication* application = GetControlApplication();
    if (application == nullptr) {
        return 0;
    }
    // OnIdle subtracts these values as unsigned numbers, so the difference stays right across a
    // 32-bit wrap.
    const double milliseconds = std::round(application->GetTime() * 1000.0);
    return milliseconds > 0.0 ? static_cast<uint32_t>(static_cast<uint64_t>(milliseconds)) : 0;
}

int32_t RoundToInt(double value)
{
    return static_cast<int32_t>(std::round(value));
}

} // namespace

LPopupMenu::LPopupMenu(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LCheckedListBox(parent, name, mostDerived)
{}

LPopupMenu::~LPopupMenu()
{
    // Drops the references held to the updater, receiver, opened entry, sub-menu and menu.
    mUpdater = nullptr;
    mReceiver = nullptr;
    mOpenedEntry = nullptr;
    mOpenSubMenu = nullptr;
    mMenu = nullptr;
}

RCPtr<LControl> LPopupMenu::CreateControl(const RCPtr<LControl>& parent,
                                          const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LPopupMenu>(parent, descriptor);
}

int32_t LPopupMenu::Initialize()
{
    // A failed base initialization is reported as E_FAIL, not as the base's own code.
    if (LCheckedListBox::Initialize() < 0) {
        return E_FAIL;
    }
    // The handler is created before any row exists, because CreateItemControl registers each new
    // row with it.
    mPopupHandler.Create();
    SizeToSkin();
    // A not-focusable ancestor (the menu bar) does not keep the popup from the focus.
    SetFocusBarrier(true);
    SetDropDownMode(true);
    SetCheckBoxesPassThrough(true);
    // The result of loading the string table's menu is the result of initialization.
    return LoadOwnMenu();
}

int32_t LPopupMenu::FinishCreate()
{
    // The popup stays hidden until ShowAtCursor or OpenSubMenu shows it, and it is not clipped, so
    // it may extend past its parent.
    SetClipToParent(false);
    SetVisible(false);
    SizeToSkin();
    return S_OK;
}

int32_t LPopupMenu::SizeToSkin()
{
    if (LimitSizeFromSkin(mRect.width) != S_OK) {
        return S_FALSE;
    }
    // Resetting to -1 makes the next RebuildRows measure the row's fixed extra width again.
    mExtraRowWidth = -1;
    return S_OK;
}

int32_t LPopupMenu::LoadOwnMenu()
{
    // S_FALSE without a string table, leaving any menu already set.
    if (!mStringTable) {
        return S_FALSE;
    }
    LStringTable::Entries entries;
    mStringTable->GetSortedEntries(entries);
    return SetMenu(BuildMenuDescriptor(entries));
}

RCPtr<LMenuItemDescriptor> LPopupMenu::GetEntry(int32_t index) const
{
    // A negative index or no menu gives null instead of calling GetItem.
    return mMenu && index >= 0 ? mMenu->GetItem(index) : nullptr;
}

int32_t LPopupMenu::SetMenu(const RCPtr<LMenuDescriptor>& menu)
{
    if (!menu) {
        return E_INVALIDARG;
    }
    // Open sub-menus show entries of the old menu, so they are closed before it is replaced.
    CloseSubMenu();
    // The clone means later changes from ApplyItemState alter this popup's copy and not the
    // caller's descriptor.
    mMenu = menu->Clone();
    ResolveShortcutTexts(mMenu);
    return RebuildRows();
}

int32_t LPopupMenu::RebuildRows()
{
    if (!mMenu) {
        return S_OK;
    }
    const uint32_t count = uint32_t(mMenu->GetItemCount());
    SetItemCount(count);
    if (GetRowCount() == 0) {
        return S_FALSE;
    }
    // The last row stands in for all rows when measuring.
    const RCPtr<LListBoxItem> measuring = GetRowControl(GetRowCount() - 1);
    // The extra width is the checkbox's right edge plus the room right of the hotkey label plus
    // kRowTextGap. For example, a checkbox ending at 20.7 and a 12-unit margin give 20 + 12 +
    // kRowTextGap.
    if (mExtraRowWidth < 0) {
        const RCPtr<LControl>& checkBox = measuring->FindChildControl(u"checkBox");
        const RCPtr<LControl>& hotKey = measuring->FindChildControl(u"hotKeyLabel");
        const double checkRight =
            checkBox ? std::trunc(checkBox->GetRect().x + checkBox->GetRect().width) : 0.0;
        const double hotKeyRoom = hotKey ? std::trunc(measuring->GetRect().width -
                                                      hotKey->GetRect().x - hotKey->GetRect().width)
                                         : 0.0;
        mExtraRowWidth = static_cast<int32_t>(checkRight + hotKeyRoom) + kRowTextGap;
    }
    // A separator row is a blank row without text: its height is measured once per rebuild.
    const WideString measuringText = measuring->GetText();
    measuring->SetBlank(true);
    measuring->SetLabelText(WideString(), false);
    measuring->UpdateLayout();
    mSeparatorHeight = static_cast<int32_t>(measuring->GetRect().height);
    measuring->SetBlank(false);
    measuring->SetLabelText(measuringText, false);

    mSeparatorCount = 0;
    int32_t widest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const RCPtr<LMenuItemDescriptor> entry = mMenu->GetItem(int32_t(i));
        const bool separator = entry->IsSeparator() != 0;
        // Each entry is stored as the row's item data, which is how GetEntry and the list find it
        // later. Separators become blank rows.
        SetItemData(i, RCPtr<LRefCountedObject>(entry.Get()), 0.0, entry->HasChildren(), separator);
        SetItemChecked(i, entry->IsChecked() != 0);
        SetItemBlank(i, separator);
        if (separator) {
            ++mSeparatorCount;
        }
        widest = std::max(widest, MeasureItemWidth(i));
    }
    // The width is the scrollbar width plus the widest row. The height is never less than one
    // item, even for an empty menu.
    const double barWidth = GetScrollBarSizes().x;
    SetWidthToContent(barWidth + widest);
    RefreshRowsFrom(0);
    SetHeightToContent(std::max(GetContentHeight(), GetItemHeight()));
    return S_OK;
}

int32_t LPopupMenu::MeasureItemWidth(uint32_t item) const
{
    // Returns 0 without an entry, a measurement renderer or any row.
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(int32_t(item));
    IControlApplication* application = GetControlApplication();
    const RCPtr<LMeasurementRenderer> measurer =
        application != nullptr ? application->GetMeasurementRenderer() : nullptr;
    if (!entry || !measurer || GetRowCount() == 0) {
        return 0;
    }
    // Row 0's fonts are used for every entry.
    const RCPtr<LListBoxItem> row = GetRowControl(0);
    const RCPtr<LControl>& hotKey = row->FindChildControl(u"hotKeyLabel");
    float width = measurer->MeasureText(entry->GetLabel(), ConstRCPtr<LFont>(row->GetFont())).width;
    if (hotKey && !entry->GetShortcutText().IsEmpty()) {
        width +=
            measurer->MeasureText(entry->GetShortcutText(), ConstRCPtr<LFont>(hotKey->GetFont()))
                .width;
    }
    // The label and shortcut widths are summed as floats and rounded once. A still-unmeasured
    // extra width (-1) counts as 0.
    return static_cast<int32_t>(std::round(width)) + std::max(mExtraRowWidth, 0);
}

int32_t LPopupMenu::GetContentHeight() const
{
    const int32_t entries = mMenu ? mMenu->GetItemCount() : 0;
    // For example, 5 entries with 1 separator of height 5 and items of height 20 give 5 + 4 × 20 =
    // 85.
    return mSeparatorCount * mSeparatorHeight + (entries - mSeparatorCount) * GetItemHeight();
}

int32_t LPopupMenu::SwapItems(uint32_t /*a*/, uint32_t /*b*/)
{
    // The row order follows the menu, so swapping is refused with E_NOTIMPL.
    return E_NOTIMPL;
}

int32_t LPopupMenu::CreateItemControl()
{
    const int32_t result = LCheckedListBox::CreateItemControl();
    if (result >= 0 && mPopupHandler && GetRowCount() > 0) {
        // The newest row is the last one, so each created row is registered for hover exactly
        // once.
        if (const RCPtr<LListBoxItem> row = GetRowControl(GetRowCount() - 1)) {
            mPopupHandler->RegisterHandler(&LPopupMenu::OnRowHoverChange,
                                           RCPtr<LNotificationDistributor>(row.Get()),
                                           kNidHoverConditionChange);
        }
    }
    return result;
}

int32_t LPopupMenu::OnRowHoverChange(const ConstRCPtr<LNotificationDistributor>& sender,
                                     const ConstRCPtr<LNotification>& notification)
{
    auto* row = dynamic_cast<const LControl*>(sender.Get());
    auto* conditions = notification
                           ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get())
                           : nullptr;
    // Returns 0 in every case, so the notification is handled the same way whatever happens here.
    if (row == nullptr || conditions == nullptr || GetWindowApplication() == nullptr) {
        return 0;
    }
    // The entry's help text as status text while the pointer is over its row.
    if ((conditions->mNewMask & kConditionHover) != 0 &&
        (conditions->mOldMask & kConditionHover) == 0) {
        const RCPtr<LMenuItemDescriptor> entry = GetEntry(ItemIndexFromControl(row));
        if (entry && !entry->GetHelpText().IsEmpty()) {
            GetWindowApplication()->ShowBusyText(entry->GetHelpText(), false);
        }
    } else if ((conditions->mNewMask & kConditionHover) == 0 &&
               (conditions->mOldMask & kConditionHover) != 0) {
        GetWindowApplication()->ClearBusyText(false);
    }
    return 0;
}

int32_t LPopupMenu::RefreshItemRow(uint32_t item, int32_t& row)
{
    const int32_t result = LCheckedListBox::RefreshItemRow(item, row);
    // A failed base refresh, or an item that has no row on screen (row < 0), is returned as is.
    if (result < 0 || row < 0) {
        return result;
    }
    auto* control = dynamic_cast<LMenuListBoxItem*>(GetRowControl(uint32_t(row)).Get());
    if (control == nullptr) {
        return result;
    }
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(int32_t(item));
    if (entry) {
        control->SetHotKeyText(entry->GetShortcutText());
        control->SetBlank(entry->IsSeparator() != 0);
        control->SetEnabled(entry->IsEnabled() != 0);
        // The checkbox look depends on whether the entry is checked and whether the pointer is
        // over the row.
        const int32_t checkLook = entry->IsChecked() ? (control->IsPointerOver() ? 8 : 7) : 0;
        control->ShowCheckBoxLook(checkLook, true);
    } else {
        control->SetHotKeyText(WideString());
        control->SetEnabled(false);
        control->ShowCheckBoxLook(0, true);
    }
    if (const RCPtr<LLook> look = control->GetLook(-1)) {
        control->SetHotKeyVisualPart(look->GetTextForegroundPart());
    }
    return result;
}

int32_t LPopupMenu::ApplyDescriptor(const ConstRCPtr<LControlDescriptor>& descriptor)
{
    const int32_t result = LCheckedListBox::ApplyDescriptor(descriptor);
    // Rows are rebuilt only when the control is created and has a menu, since the new descriptor
    // may change row sizes.
    if (result >= 0 && mMenu && mCreated) {
        DeselectAll();
        RebuildRows();
    }
    return result;
}

int32_t LPopupMenu::SetReceiver(const RCPtr<LNotificationQueue>& queue)
{
    if (!queue) {
        return E_INVALIDARG;
    }
    // The receiver can be set only once; a second call returns E_FAIL and keeps the first.
    if (mReceiver) {
        return E_FAIL;
    }
    // Notifications go to the queue's posting receiver instead of being delivered directly.
    mReceiver = RCPtr<LNotificationReceiver>(queue->GetPostingReceiver().Get());
    // Shortcut texts are resolved again because the receiver decides which binding tables apply.
    if (mMenu) {
        ResolveShortcutTexts(mMenu);
        RebuildRows();
    }
    return S_OK;
}

RCPtr<LNotificationReceiver> LPopupMenu::GetReceiver() const
{
    if (mReceiver) {
        return mReceiver;
    }
    // Sub-menus skip their popup parents, so every level of a chain reaches the same ancestor as
    // the top.
    for (LControl* control = mParent.Get(); control != nullptr;
         control = control->GetParent().Get()) {
        if (dynamic_cast<LPopupMenu*>(control) == nullptr) {
            return RCPtr<LNotificationReceiver>(control);
        }
    }
    return nullptr;
}

RCPtr<LMenuItemUpdater> LPopupMenu::GetPopupUpdater()
{
    // The updater is looked up only until one is found and then reused.
    if (!mUpdater) {
        const RCPtr<LNotificationReceiver> receiver = GetReceiver();
        if (auto* control = dynamic_cast<LControl*>(receiver.Get())) {
            mUpdater = control->GetMenuItemUpdater();
        }
    }
    return mUpdater;
}

int32_t LPopupMenu::ResolveShortcutTexts(const RCPtr<LMenuDescriptor>& menu)
{
    const RCPtr<LNotificationReceiver> receiver = GetReceiver();
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    // Fails without a menu or receiver, and also when a queue receiver is set but there is no root
    // window.
    if (!menu || !receiver || (mReceiver && !window)) {
        return E_FAIL;
    }
    const KeyBindingTable* local = nullptr;
    const KeyBindingTable* windowKeys = nullptr;
    if (mReceiver) {
        // Commands posted into a window's queue are the window's: its bindings name them.
        const auto posting = window->GetPostingReceiver();
        if (static_cast<LNotificationReceiver*>(posting.Get()) == mReceiver.Get() &&
            window->GetHotKeyManager()) {
            windowKeys = &window->GetHotKeyManager()->GetTable();
        }
    } else if (auto* control = dynamic_cast<LControl*>(receiver.Get())) {
        local = &control->GetLocalHotKeys();
        const RCPtr<LRootWindow>& controlWindow = control->GetRootWindowRef();
        if (controlWindow && controlWindow->GetHotKeyManager()) {
            windowKeys = &controlWindow->GetHotKeyManager()->GetTable();
        }
    }
    // The application's global table is added when present. Each missing table is passed as null.
    const KeyBindingTable* global =
        GetWindowApplication() != nullptr && GetWindowApplication()->GetHotKeyManager()
            ? &GetWindowApplication()->GetHotKeyManager()->GetTable()
            : nullptr;
    FillShortcutTexts(*menu, {local, windowKeys, global});
    return S_OK;
}

int32_t LPopupMenu::UpdateItemStates()
{
    const RCPtr<LMenuItemUpdater> updater = GetPopupUpdater();
    // S_FALSE without an updater or menu, leaving all entries as they are.
    if (!updater || !mMenu) {
        return S_FALSE;
    }
    DeselectAll();
    const RCPtr<LControl> target = updater->GetControl();
    // Separators and entries with sub-menus are skipped. For each other entry, its stored state is
    // offered to the target control and then applied.
    for (int32_t i = mMenu->GetItemCount() - 1; i >= 0; --i) {
        const RCPtr<LMenuItemDescriptor> entry = GetEntry(i);
        if (!entry || entry->HasChildren() || entry->IsSeparator()) {
            continue;
        }
        MenuItemState state;
        mMenu->GetItemState(i, state);
        if (target) {
            target->UpdateMenuItem(mMenu, i, entry->GetIdentifier(), state);
        }
        ApplyItemState(i, state);
    }
    return S_OK;
}

int32_t LPopupMenu::ApplyItemState(int32_t index, const MenuItemState& state)
{
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    if (!entry) {
        return E_INVALIDARG;
    }
    // S_FALSE when enabled, checked and label all match, so no row is refreshed.
    if (entry->IsEnabled() == state.enabled && entry->IsChecked() == state.checked &&
        entry->GetLabel() == state.label) {
        return S_FALSE;
    }
    // A separator's flags never change, and an entry with a sub-menu is never checked.
    if (!entry->IsSeparator()) {
        entry->SetEnabled(state.enabled);
        if (!entry->HasChildren()) {
            entry->SetChecked(state.checked);
        }
    }
    // A new label can change the widest row, so all rows are rebuilt and the popup is resized.
    if (!(entry->GetLabel() == state.label)) {
        entry->SetLabel(state.label);
        RebuildRows();
    }
    int32_t row = -1;
    // The row index is an output of RefreshItemRow; -1 is only a starting value.
    RefreshItemRow(uint32_t(index), row);
    return S_OK;
}

bool LPopupMenu::CanSelectItem(uint32_t item) const
{
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(int32_t(item));
    return entry && entry->IsEnabled() != 0 && entry->IsSeparator() == 0;
}

int32_t LPopupMenu::ShowAtCursor()
{
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window || !mLayout) {
        return E_FAIL;
    }
    // Holds this control alive while it is laid out and focused.
    const RCPtr<LControl> keepAlive(this);
    const PointT<int32_t> pointer = window->GetCursorPosition();
    const RectT<int32_t> client = window->GetScreenClientRect();
    const int32_t pointerAt[2] = {pointer.x, pointer.y};
    const int32_t clientSize[2] = {client.width, client.height};
    const int32_t ownSize[2] = {RoundToInt(mRect.width), RoundToInt(mRect.height)};
    for (int32_t axis = LLayoutDescriptor::kAxisX; axis <= LLayoutDescriptor::kAxisY; ++axis) {
        int32_t p = pointerAt[axis];
        // Each axis is clamped into the client area. For example, client width 800, popup 200 and
        // pointer 700 give 600. A popup wider than the client starts at 0.
        if (p + ownSize[axis] > clientSize[axis]) {
            p = clientSize[axis] - ownSize[axis];
        }
        if (p < 0) {
            p = 0;
        }
        LayoutPositionSpec position;
        LayoutSpec size;
        mLayout->GetAxisSpec(axis, position, size);
        // Docked, so the parent's scrolling does not move it; the offset is measured from where
        // the layout puts the corner now, whatever the reference kind.
        position.relative = 0.0f;
        position.docked = true;
        // This first set fixes relative to zero and docked, so GetPositionInRoot reports where the
        // corner lands for the current absolute offset.
        SetLayoutSpec(axis, position, size);
        const PointT<double> at = GetPositionInRoot();
        const double now = axis == LLayoutDescriptor::kAxisX ? at.x : at.y;
        // Shifts the absolute offset by the remaining distance. For example, an absolute of 10
        // that lands at 110 with a target of 300 becomes 200.
        position.absolute += double(p) - std::round(now);
        SetLayoutSpec(axis, position, size);
    }
    SetVisible(true);
    // Focus is taken only when the popup does not already have it.
    if (!mHasFocus) {
        SetFocus(true);
    }
    return S_OK;
}

void LPopupMenu::HideIfTransient()
{
    if (mTransient && !mClosing) {
        SetVisible(false);
    }
}

int32_t LPopupMenu::ActivateItem(const RCPtr<LMenuItemDescriptor>& entry)
{
    const RCPtr<LControl> keepAlive(this);
    // Before running the command, focus goes back to the control that had it before the nearest
    // menu bar ancestor, if that control is still in a window.
    for (LControl* control = mParent.Get(); control != nullptr;
         control = control->GetParent().Get()) {
        if (auto* bar = dynamic_cast<LMainMenu*>(control)) {
            const RCPtr<LControl> previous = bar->GetPreviousFocus();
            if (previous && previous->GetRootWindowRef()) {
                previous->SetFocus(true);
            }
            break;
        }
    }
    HideIfTransient();
    const RCPtr<LNotificationReceiver> receiver = GetReceiver();
    if (receiver && entry) {
        const int32_t index = GetCaret();
        // The popup's own item-activated notification goes out first. Then the receiver gets a
        // notification named by the entry's identifier, carrying the menu and the caret index.
        SendNotification(kNidItemActivated);
        const RCPtr<LMenuActivationParam> payload(new LMenuActivationParam(mMenu, index));
        SendNotificationToReceiver(receiver.Get(), entry->GetIdentifier().GetText(),
                                   ConstRCPtr<LRefCountedObject>(payload));
    }
    // A transient popup closes the whole chain after the command has been sent.
    if (mTransient && !mClosing) {
        Close();
    }
    return S_OK;
}

void LPopupMenu::OnItemActivated()
{
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(GetCaret());
    if (!entry) {
        return;
    }
    // Plain entries run their command, while an entry with a sub-menu opens it.
    if (!entry->HasChildren()) {
        ActivateItem(entry);
        return;
    }
    // A sub-menu already open for this entry is left alone. Otherwise the first row of a new,
    // non-empty sub-menu is selected.
    if (entry.Get() != mOpenedEntry.Get() && OpenSubMenu(GetCaret()) >= 0 && mOpenSubMenu &&
        mOpenSubMenu->GetItemCount() > 0) {
        mOpenSubMenu->SelectRange(0, -1, true);
    }
}

void LPopupMenu::OnSelectionChanged()
{
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(GetCaret());
    if (!entry) {
        return;
    }
    // Keeps the opener's row selected in the parent while the selection moves in this sub-menu.
    SyncParentSelection();
    if (entry->HasChildren()) {
        if (entry.Get() != mOpenedEntry.Get()) {
            // The timer starts only when the pointer is over the row, so keyboard moves do not
            // open sub-menus on a timer.
            if (PointerInEntry(GetCaret())) {
                StartHoverTimer();
            }
        } else {
            // Selecting the entry whose sub-menu is already open cancels a pending close.
            StopHoverTimer();
        }
    } else if (mOpenSubMenu) {
        // Resting on a plain entry closes the open sub-menu after the same wait.
        StartHoverTimer();
    }
}

void LPopupMenu::SyncParentSelection()
{
    const RCPtr<LPopupMenu> parent = GetParentPopup();
    if (!parent || !parent->mOpenedEntry || !parent->mMenu) {
        return;
    }
    for (int32_t i = 0; i < parent->mMenu->GetItemCount(); ++i) {
        // Only the row of the opened entry is reselected in the parent, and only when the parent's
        // caret has moved away. Its hover timer is stopped so it does not close this sub-menu.
        if (parent->GetEntry(i).Get() == parent->mOpenedEntry.Get()) {
            if (parent->GetCaret() != i) {
                parent->SelectRange(uint32_t(i), -1, true);
                parent->StopHoverTimer();
            }
            return;
        }
    }
}

bool LPopupMenu::PointerInEntry(int32_t index) const
{
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window) {
        return false;
    }
    const PointT<int32_t> pointer = window->GetCursorPosition();
    const PointT<double> origin = GetPositionInRoot();
    // The pointer is converted to popup coordinates and tested against the row's half-open
    // rectangle.
    const double x = pointer.x - origin.x;
    const double y = pointer.y - origin.y;
    const RectT<double> row = GetItemRect(uint32_t(index));
    return x >= row.x && x < row.x + row.width && y >= row.y && y < row.y + row.height;
}

int32_t LPopupMenu::StartHoverTimer()
{
    mHoverStart = NowMs();
    // Restarting resets the start time but asks for idle calls only once; StopHoverTimer releases
    // them once.
    if (!mHoverWait) {
        mHoverWait = true;
        RequestIdle();
    }
    return S_OK;
}

void LPopupMenu::StopHoverTimer()
{
    if (mHoverWait) {
        mHoverWait = false;
        ReleaseIdle();
    }
}

void LPopupMenu::OnIdle()
{
    // Acts only after more than kHoverDelayMs have passed, using unsigned subtraction of the
    // wrapped millisecond counts.
    if (!mHoverWait || NowMs() - mHoverStart <= kHoverDelayMs) {
        return;
    }
    const RCPtr<LControl> keepAlive(this);
    // Any open sub-menu closes first. A sub-menu is opened again only when the caret rests on an
    // entry with children, so resting on a plain entry just closes.
    CloseSubMenu();
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(GetCaret());
    if (entry && entry->HasChildren()) {
        OpenSubMenu(GetCaret());
    }
}

RCPtr<LPopupMenu> LPopupMenu::GetParentPopup() const
{
    return RCPtr<LPopupMenu>(dynamic_cast<LPopupMenu*>(mParent.Get()));
}

int32_t LPopupMenu::OpenSubMenu(int32_t index)
{
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    if (!entry || !entry->HasChildren()) {
        return E_INVALIDARG;
    }
    const RCPtr<LControl> keepAlive(this);
    // Only one sub-menu is open per level: the previous one closes before a new one is created.
    CloseSubMenu();
    IControlApplication* application = GetControlApplication();
    const RCPtr<LControlFactory> factory =
        application != nullptr ? application->GetControlFactory() : nullptr;
    if (!factory || !mControlDescriptor) {
        return E_FAIL;
    }
    // The sub-menu takes a copy of this popup's descriptor, with a cloned or new layout, under the
    // name "submenu".
    const RCPtr<LLayoutDescriptor> layout = mControlDescriptor->GetLayout()
                                                ? mControlDescriptor->GetLayout()->Clone()
                                                : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    const RCPtr<LControlDescriptor> descriptor =
        factory->CloneDescriptor(mControlDescriptor, layout, WideString(u"submenu"));
    // The sub-menu of the last opening may still wait for its detach under the same name.
    DetachPendingChildren();
    const RCPtr<LControl> control = factory->CreateControl(RCPtr<LControl>(this), descriptor);
    const RCPtr<LPopupMenu> sub(dynamic_cast<LPopupMenu*>(control.Get()));
    // A created control of another type is detached, and the opening fails.
    if (!sub) {
        if (control) {
            control->Detach();
        }
        return E_FAIL;
    }
    mOpenSubMenu = sub;
    mOpenedEntry = entry;
    // The sub-menu shows the opener's entry and shares its receiver and its transient flag.
    sub->SetMenuFromParentItem(index);
    sub->mReceiver = mReceiver;
    sub->mTransient = mTransient;

    // Beside the entry's row, to the left when there is no room on the right, and moved up to
    // end on the window's bottom edge.
    const RectT<double> row = GetItemRect(uint32_t(index));
    const int32_t right = static_cast<int32_t>(row.x + row.width);
    const int32_t top = static_cast<int32_t>(row.y);
    const PointT<double> origin = GetPositionInRoot();
    const int32_t ox = RoundToInt(origin.x);
    const int32_t oy = RoundToInt(origin.y);
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    if (const RCPtr<LRootWindow>& window = GetRootWindowRef()) {
        const RectT<int32_t> client = window->GetScreenClientRect();
        windowWidth = client.width;
        windowHeight = client.height;
    }
    const int32_t w = RoundToInt(sub->GetRect().width);
    const int32_t h = RoundToInt(sub->GetRect().height);
    int32_t x = right;
    // For example, window width 800, origin 500, row right edge 200 and sub width 150 give 850 >
    // 800, so x = -150. The origin plus x is 350, which is not below 0, so the left side is kept.
    if (ox + right + w > windowWidth) {
        x = -w;
        if (ox + x < 0) {
            x = right;
        }
    }
    int32_t y = top;
    // For example, window height 600, origin 100, top 400 and height 200 give 700 > 600, so y =
    // 600 - 100 - 200 = 300. A result above the window's top falls back to 0.
    if (oy + top + h > windowHeight) {
        y = windowHeight - oy - h;
        if (oy + y < 0) {
            y = 0;
        }
    }
    const int32_t offsets[2] = {x, y};
    if (sub->GetLayout()) {
        for (int32_t axis = LLayoutDescriptor::kAxisX; axis <= LLayoutDescriptor::kAxisY; ++axis) {
            LayoutPositionSpec position;
            LayoutSpec size;
            sub->GetLayout()->GetAxisSpec(axis, position, size);
            position.relative = 0.0f;
            position.absolute = offsets[axis];
            sub->SetLayoutSpec(axis, position, size);
        }
    }
    // The sub-menu uses the same updater as its opener, so item states come from the same target
    // control.
    sub->mUpdater = GetPopupUpdater();
    sub->SetVisible(true);
    return S_OK;
}

int32_t LPopupMenu::SetMenuFromParentItem(int32_t index)
{
    const RCPtr<LPopupMenu> parent = GetParentPopup();
    const RCPtr<LMenuItemDescriptor> entry = parent ? parent->GetEntry(index) : nullptr;
    // Only an entry with children of the parent popup can be shown.
    if (!entry || !entry->HasChildren()) {
        return E_INVALIDARG;
    }
    CloseSubMenu();
    // The sub-menu shows the opener's entry itself, not a copy.
    mMenu = RCPtr<LMenuDescriptor>(entry.Get());
    ResolveShortcutTexts(mMenu);
    return RebuildRows();
}

int32_t LPopupMenu::CloseSubMenu()
{
    StopHoverTimer();
    if (mOpenSubMenu) {
        const RCPtr<LPopupMenu> sub = mOpenSubMenu;
        // Marks the closing of a sub-menu so that the focus change it may cause does not close
        // this popup in SetFocus.
        mClosingSubMenu = true;
        // Closing works down the chain: the sub-menu closes its own sub-menu before it is hidden.
        sub->CloseSubMenu();
        sub->SetVisible(false);
        // The sub-menu is detached later, not at once; OpenSubMenu clears such pending detaches
        // before it reuses the name.
        DetachChildLater(RCPtr<LControl>(sub.Get()));
        mOpenSubMenu = nullptr;
    }
    mOpenedEntry = nullptr;
    return S_OK;
}

int32_t LPopupMenu::Close()
{
    // Each level is marked as closing, which stops HideIfTransient, escape and focus loss from
    // closing it again.
    mClosing = true;
    // Close climbs to the top popup, which ends the whole chain.
    if (const RCPtr<LPopupMenu> parent = GetParentPopup()) {
        parent->Close();
        return S_OK;
    }
    const RCPtr<LControl> keepAlive(this);
    StopHoverTimer();
    CloseSubMenu();
    // The top popup detaches itself from its parent later and returns the parent's result.
    return mParent ? mParent->DetachChildLater(keepAlive) : S_OK;
}

bool LPopupMenu::IsInChain(const LPopupMenu* popup) const
{
    // Checks every sub-menu below this popup and then every parent above it.
    for (const LPopupMenu* sub = mOpenSubMenu.Get(); sub != nullptr;
         sub = sub->mOpenSubMenu.Get()) {
        if (sub == popup) {
            return true;
        }
    }
    for (RCPtr<LPopupMenu> parent = GetParentPopup(); parent; parent = parent->GetParentPopup()) {
        if (parent.Get() == popup) {
            return true;
        }
    }
    return false;
}

int32_t LPopupMenu::HandleKey(const ConstRCPtr<LKeyParam>& key)
{
    if (!key) {
        return S_FALSE;
    }
    const RCPtr<LControl> keepAlive(this);
    switch (key->mKey.GetCode()) {
    // Left closes this sub-menu through its parent. At the top level it does nothing but is still
    // consumed.
    case PressedVirtualKey(VK_LEFT):
        if (const RCPtr<LPopupMenu> parent = GetParentPopup()) {
            parent->CloseSubMenu();
        }
        return S_OK;
    case PressedVirtualKey(VK_RIGHT): {
        // Right opens the caret entry's sub-menu and selects its first row. On other entries the
        // key is consumed without effect.
        const RCPtr<LMenuItemDescriptor> entry = GetEntry(GetCaret());
        if (entry && entry->HasChildren() && OpenSubMenu(GetCaret()) >= 0 && mOpenSubMenu &&
            mOpenSubMenu->GetItemCount() > 0) {
            mOpenSubMenu->SelectRange(0, -1, true);
        }
        return S_OK;
    }
    case PressedVirtualKey(VK_ESCAPE):
        if (mTransient && !mClosing) {
            Close();
        }
        return S_OK;
    case PressedVirtualKey(VK_RETURN):
        // The list would run the entry and hide the popup: an entry with a sub-menu opens it.
        if (OpenCurrentSubMenu()) {
            return S_OK;
        }
        return LCheckedListBox::HandleKey(key);
    default:
        return LCheckedListBox::HandleKey(key);
    }
}

bool LPopupMenu::OpenCurrentSubMenu()
{
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(GetCaret());
    // Fails for disabled or separator entries and for entries without children, so the caller
    // falls back to the list.
    if (!entry || !entry->HasChildren() || !CanSelectItem(uint32_t(GetCaret()))) {
        return false;
    }
    OnItemActivated();
    return true;
}

void LPopupMenu::OnLeftButtonUp(const ConstRCPtr<LMouseButtonParam>& event)
{
    if (event && IsDropDownMode()) {
        const int32_t item = ItemIndexAtPoint({double(event->mX), double(event->mY)});
        const RCPtr<LMenuItemDescriptor> entry = GetEntry(item);
        if (entry && entry->HasChildren() && CanSelectItem(uint32_t(item))) {
            const RCPtr<LControl> keepAlive(this);
            // Past the list's own handling, which would take the click as a choice: an entry
            // with a submenu opens it instead.
            LScrollView::OnLeftButtonUp(event);
            SelectRange(uint32_t(item), -1, true);
            OpenCurrentSubMenu();
            return;
        }
    }
    // Plain entries, and clicks outside drop-down mode, get the list's handling.
    LCheckedListBox::OnLeftButtonUp(event);
}

void LPopupMenu::OnPointerMove(const ConstRCPtr<LPointWithModifiersParam>& event)
{
    LCheckedListBox::OnPointerMove(event);
    // Acts only while the list tracks a drag with the button in slot 0.
    if (!event || !mDragging[0]) {
        return;
    }
    const double x = event->mX;
    const double y = event->mY;
    // A pointer still inside the popup's bounds needs no handover.
    if (x >= 0.0 && y >= 0.0 && x < mRect.width && y < mRect.height) {
        return;
    }
    // A left drag that leaves the popup passes to the title or the popup of the chain under the
    // pointer.
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window) {
        return;
    }
    const PointT<double> origin = GetPositionInRoot();
    PointT<int32_t> local;
    const RCPtr<LControl> hit =
        window->HitTest({RoundToInt(origin.x + x), RoundToInt(origin.y + y)}, false, local);
    if (!hit) {
        return;
    }
    // A combo menu under the pointer takes over the drag at its own local point.
    if (dynamic_cast<LComboMenu*>(hit.Get()) != nullptr) {
        hit->OnDragStart(kButtonLeft, local.x, local.y);
        return;
    }
    // The nearest popup above the hit control takes the drag only when it is another member of
    // this chain. The position is converted to that popup's coordinates.
    for (LControl* control = hit.Get(); control != nullptr; control = control->GetParent().Get()) {
        if (auto* popup = dynamic_cast<LPopupMenu*>(control)) {
            if (popup != this && IsInChain(popup)) {
                const PointT<double> at = popup->GetPositionInRoot();
                popup->OnDragStart(kButtonLeft, RoundToInt(origin.x + x - at.x),
                                   RoundToInt(origin.y + y - at.y));
            }
            return;
        }
    }
}

int32_t LPopupMenu::SetFocus(bool forward)
{
    // Setting focus on a transient popup that already has or contains it closes the chain. The
    // flag from CloseSubMenu lets one such call through, and it is then cleared.
    if ((mHasFocus || mContainsFocus) && !mClosingSubMenu && mTransient && !mClosing) {
        Close();
    }
    mClosingSubMenu = false;
    return LCheckedListBox::SetFocus(forward);
}

int32_t LPopupMenu::RequestFocusOnClick(LControl* /*child*/)
{
    // Returns S_OK for every child and takes no other step.
    return S_OK;
}

void LPopupMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    // The list's own reaction to its conditions does not apply to a popup.
    LScrollView::OnConditionsChanged(conditions);
    if (!conditions) {
        return;
    }
    const RCPtr<LControl> keepAlive(this);
    const uint32_t before = conditions->mOldMask;
    const uint32_t after = conditions->mNewMask;
    constexpr uint32_t kFocus = kConditionHasFocus | kConditionContainsFocus;
    const bool topLevel = !GetParentPopup();
    // Only a top-level, visible, transient popup closes when focus leaves both it and all its
    // children.
    if (topLevel && ((before ^ after) & kFocus) != 0 && (after & kFocus) == 0 && IsVisible(false) &&
        mTransient && !mClosing) {
        Close();
    }
    // Becoming visible refreshes the item states. A top-level popup that is hidden closes its
    // sub-menus.
    if ((after & kConditionVisible) != 0 && (before & kConditionVisible) == 0) {
        UpdateItemStates();
    } else if (topLevel && (after & kConditionVisible) == 0 && (before & kConditionVisible) != 0) {
        CloseSubMenu();
    }
}

} // namespace SV
