// A receiver that keeps what reaches it, in the order of delivery: each notification's name, its
// sender and its payload. A test that must answer while it is told (refuse a text, veto a close)
// does so in `onReceive`, which runs once the notification is recorded.
#pragma once

#include "Notification/Notification.h"
#include "Notification/NotificationClient.h"
#include "Notification/NotificationDistributor.h"
#include "Notification/NotificationId.h"
#include "ObjectBase/Holder.h"
#include "Utilities/Storage/StringT.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace svtest {

class NotificationRecorder : public SV::LNotificationClient
{
public:
    void Listen(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                std::initializer_list<const char16_t*> ids)
    {
        for (const char16_t* name : ids) {
            Register(sender, name);
        }
    }

    void Receive(const SV::ConstRCPtr<SV::LNotificationDistributor>& sender,
                 const SV::ConstRCPtr<SV::LNotification>& notification) override
    {
        names.emplace_back(
            SV::NarrowString(SV::GetNotificationName(notification->GetId())).GetText());
        senders.push_back(sender.Get());
        payloads.push_back(notification->GetPayload());
        if (onReceive) {
            onReceive(notification);
        }
    }

    // How many of the notifications recorded have the name.
    size_t Count(const std::string& name) const
    {
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }

    // The names, each followed by "(true)" or "(false)" where its payload is a flag (a value
    // control's capture begun or ended) and by "()" where it came without a payload.
    std::vector<std::string> NamesWithFlags() const
    {
        std::vector<std::string> described;
        for (size_t index = 0; index < names.size(); ++index) {
            std::string name = names[index];
            const SV::LRefCountedObject* payload = payloads[index].Get();
            if (const auto* flag = dynamic_cast<const SV::LHolder<bool>*>(payload)) {
                name += flag->Get() ? "(true)" : "(false)";
            } else if (payload == nullptr) {
                name += "()";
            }
            described.push_back(name);
        }
        return described;
    }

    void Clear()
    {
        names.clear();
        senders.clear();
        payloads.clear();
    }

    std::vector<std::string> names;
    std::vector<const SV::LNotificationDistributor*> senders;
    // Kept alive, so that a test can look into them after the delivery.
    std::vector<SV::ConstRCPtr<SV::LRefCountedObject>> payloads;
    std::function<void(const SV::ConstRCPtr<SV::LNotification>&)> onReceive;
};

} // namespace svtest
