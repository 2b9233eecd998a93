#pragma once
// Local notifications that tell the player a reward is ready. The phone's local-notification
// package is stood in for by LocalNotifications: scheduled notifications wait in the preference
// store (id, due time, title, text) and are handed to the desktop when they fall due while the
// game runs, or at the next start when they fell due while it did not.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "profile/TickTime.h"

namespace Korvane {

enum class NotiType { noti_lifefull = 0, noti_daily = 1, noti_hourly = 2 };

class LocalNotifications {
  public:
    struct Scheduled {
        int id = 0;
        TickTime due;
        std::string title;
        std::string text;
    };
    static constexpr const char* prefsKey = "local_notifications";

    // Where a due notification goes. Unset: the desktop's notification service, else a log line.
    static std::function<void(const std::string& title, const std::string& text)> deliver;

    // Reads what was scheduled in an earlier run; damaged text is logged and dropped.
    void Initialize();
    void Schedule(Scheduled n);
    void Cancel(int id);
    const std::vector<Scheduled>& Pending() const { return pending; }
    // Hands over every notification due by now; how many went.
    int DeliverDue(const TickTime& now);

  private:
    void Store() const;
    std::vector<Scheduled> pending;
};

class NotificationAssistant : public engine::Component {
  public:
    static NotificationAssistant* main;
    static constexpr const char* topic_common = "common";

    bool isNotification = true;
    LocalNotifications package;

    NotificationAssistant();
    ~NotificationAssistant() override;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Stores "set_Notification" on a change; switching off cancels every type.
    void SetNotificationOn(bool on);
    // Replaces the one of that id, due in delay seconds; nothing while notifications are off.
    void SendNotification(NotiType id, double delay);
    void CancelNotification(NotiType id);

    static const char* Name(NotiType id);

  private:
    double nextCheck = 0.0;
};

}  // namespace Korvane
