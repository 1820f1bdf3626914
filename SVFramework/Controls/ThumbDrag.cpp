/*
 * Helpers an owner control uses to drive a draggable thumb. A thumb that is a button is kept
 * pressed for the whole drag. The press point is turned into a whole-pixel offset from the thumb's
 * top left. A notification counts as the thumb's pointer move only when its sender is the thumb
 * itself and it carries a point payload.
 */
#include "Controls/ThumbDrag.h"

#include "Controls/Button.h"
#include "Notification/Notification.h"
#include "Windows/MouseParams.h"

namespace SV {

void KeepThumbPressed(LControl& thumb)
{
    // The cast yields null for a thumb that is not a button, so any other control is left as it
    // is.
    if (auto* button = dynamic_cast<LButton*>(&thumb)) {
        button->SetKeepPressed(true);
    }
}

PointT<int32_t> GrabOffset(const PointT<double>& press, const LControl& thumb)
{
    const RectT<double>& rect = thumb.GetRect();
    // Each axis is rounded on its own before the cast to int32_t.
    return {static_cast<int32_t>(RoundHalf(press.x - rect.x)),
            static_cast<int32_t>(RoundHalf(press.y - rect.y))};
}

const LPointWithModifiersParam* ThumbPointerMove(const ConstRCPtr<LNotificationDistributor>& sender,
                                                 const ConstRCPtr<LNotification>& notification,
                                                 const RCPtr<LControl>& thumb)
{
    // The sender is matched by identity against the thumb seen through its distributor base, so
    // notifications from other sources give null.
    if (!thumb || sender.Get() != static_cast<LNotificationDistributor*>(thumb.Get())) {
        return nullptr;
    }
    return dynamic_cast<const LPointWithModifiersParam*>(
        notification ? notification->GetPayload().Get() : nullptr);
}

} // namespace SV
