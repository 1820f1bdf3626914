// The thumb a user drags along a scroll bar or a slider: how its owner listens to it and where
// the press took hold of it.
#pragma once

#include "ControlBase/Control.h"
#include "Notification/NotificationHandler.h"
#include "Notification/NotificationNames.h"

#include <cstdint>

namespace SV {

class LPointWithModifiersParam;

// A thumb that is a button stays pressed for the whole drag, also when the pointer leaves it.
void KeepThumbPressed(LControl& thumb);

// Sends the thumb's pointer moves and drag conditions to the owner's functions.
template <class T>
void ListenToThumb(LNotificationHandler<T>& handler, const RCPtr<LControl>& thumb,
                   typename LNotificationHandler<T>::Function onMouseMove,
                   typename LNotificationHandler<T>::Function onDragCondition)
{
    const RCPtr<LNotificationDistributor> source(thumb);
    handler.RegisterHandler(onMouseMove, source, kNidMouseMove);
    handler.RegisterHandler(onDragCondition, source, kNidLeftDragConditionChange);
    KeepThumbPressed(*thumb);
}

// The press point less the thumb's top left, rounded to whole pixels; both in the coordinates
// the thumb is placed in.
PointT<int32_t> GrabOffset(const PointT<double>& press, const LControl& thumb);

// The pointer move a notification carries when it comes from the thumb; null for another
// sender, no thumb or no pointer payload.
const LPointWithModifiersParam* ThumbPointerMove(const ConstRCPtr<LNotificationDistributor>& sender,
                                                 const ConstRCPtr<LNotification>& notification,
                                                 const RCPtr<LControl>& thumb);

} // namespace SV
