/*
 * A single list row whose child control named "checkBox" shows its item's checked state and icon.
 * Initialize finds that child and throws if it is missing, then listens for hover changes on it to
 * drive the row's hover highlight. The owning list calls SetChecked, SetIcon and
 * SetCheckBoxVisible to mirror one record onto the row.
 */
#include "Controls/CheckedListBoxItem.h"

#include "ControlBase/ControlCreator.h"
#include "Notification/Notification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"
#include "Utilities/Graphics/Bitmap.h"

#include <string>

namespace SV {

LCheckedListBoxItem::LCheckedListBoxItem(const RCPtr<LControl>& parent, const WideString& name,
                                         bool mostDerived)
    : LListBoxItem(parent, name, mostDerived)
{}

LCheckedListBoxItem::~LCheckedListBoxItem()
{}

RCPtr<LControl> LCheckedListBoxItem::CreateControl(const RCPtr<LControl>& parent,
                                                   const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LCheckedListBoxItem>(parent, descriptor);
}

int32_t LCheckedListBoxItem::Initialize()
{
    const int32_t result = LListBoxItem::Initialize();
    // The handler is created before the lookup so that the hover registration below has somewhere
    // to go.
    mItemHandler.Create();
    mCheckBox = FindChildControl(u"checkBox");
    if (!mCheckBox) {
        // A row skin without a "checkBox" child cannot work as a checked row, so creation fails
        // here instead of leaving mCheckBox null.
        throw Exception<std::runtime_error>(
            FormatMissingChild("checkBox", "SV::LCheckedListBoxItem::Initialize",
                               "Controls\\CheckedListBoxItem", __LINE__));
    }
    mItemHandler->RegisterHandler(&LCheckedListBoxItem::OnCheckBoxHover,
                                  RCPtr<LNotificationDistributor>(mCheckBox),
                                  kNidHoverConditionChange);
    mCheckBox->SetFocusable(true);
    mCheckBox->SetUsesParentToolTip(true);
    return result;
}

int32_t LCheckedListBoxItem::OnCheckBoxHover(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                             const ConstRCPtr<LNotification>& notification)
{
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get())
                     : nullptr;
    if (conditions == nullptr) {
        return 0;
    }
    // The highlight turns on only in the change where pointer-over goes from off to on; any other
    // condition change turns it off.
    SetHoverHighlight((conditions->mNewMask & kConditionPointerOver) != 0 &&
                      (conditions->mOldMask & kConditionPointerOver) == 0);
    return 1;
}

// The flag is ignored, and the look is always shown exclusively. A negative look, or a failed
// alpha set, gives false.
bool LCheckedListBoxItem::ShowRowLook(int32_t look, bool /*flag*/)
{
    return look >= 0 && SetLookAlpha(uint32_t(look), 1.0f, true) == S_OK;
}

void LCheckedListBoxItem::SetChecked(bool checked)
{
    if (mCheckBox) {
        // Checked maps to 1.0 and unchecked to 0.0, the values the owning list reads back, with
        // 0.5 as the split.
        mCheckBox->SetNormalizedValue(checked ? 1.0 : 0.0);
    }
}

void LCheckedListBoxItem::SetCheckBoxVisible(bool visible)
{
    if (mCheckBox) {
        mCheckBox->SetVisible(visible);
    }
}

int32_t LCheckedListBoxItem::SetIcon(const RCPtr<LBitmap>& icon)
{
    if (!mCheckBox) {
        return S_OK;
    }
    // The icon is stretched into every look the check box has, so it stays the same in each state;
    // null clears it.
    for (int32_t look = mCheckBox->GetLooks().GetCount() - 1; look >= 0; --look) {
        if (*mCheckBox->GetLooks().At(look)) {
            mCheckBox->SetLookPart(icon, ResizeType::Stretch, look, true);
        }
    }
    return S_OK;
}

int32_t LCheckedListBoxItem::ShowCheckBoxLook(int32_t look, bool exclusive)
{
    // Before creation finishes, or without a box, the call is a no-op (S_FALSE), as opposed to
    // E_INVALIDARG for a negative look.
    if (!mCreated || !mCheckBox) {
        return S_FALSE;
    }
    if (look < 0) {
        return E_INVALIDARG;
    }
    return mCheckBox->SetLookAlpha(uint32_t(look), 1.0f, exclusive);
}

} // namespace SV
