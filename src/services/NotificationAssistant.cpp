/*
 * Keeps a list of timed messages in the preference store and hands each one over once its due time
 * has passed. The component reads the stored list in Awake, delivers what is already due, then
 * checks again about once a second from Update. Each change to the list is written back at once,
 * so pending messages carry over to the next run. Other code reaches the component through the
 * static main pointer, and the profile side through a callback set in Awake.
 */
#include "services/NotificationAssistant.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/KorvanePrefs.h"
#include "profile/ProfileAssistant.h"
#include "services/DesktopLauncher.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

NotificationAssistant* NotificationAssistant::main = nullptr;
std::function<void(const std::string&, const std::string&)> LocalNotifications::deliver;

namespace {
// Puts deliver back to unset, which makes DeliverDue use ToDesktop again.
const engine::ResetHook clearDeliver([] { LocalNotifications::deliver = nullptr; });

// SetNotificationOn walks this list to cancel everything, so a new NotiType has to be added here
// too or it stays pending after the switch is turned off.
constexpr NotiType kAll[] = {NotiType::noti_lifefull, NotiType::noti_daily, NotiType::noti_hourly};

void ToDesktop(const std::string& title, const std::string& text) {
    if (DesktopLauncher::Notify(title, text)) {
        engine::Log::Debug("notification: \"{}\" sent to the desktop", title);
        return;
    }
    engine::Log::Info("notification: {} - {}", title, text);
}
}  // namespace

void LocalNotifications::Initialize() {
    // Cleared before the read, so a second call replaces the list instead of doubling it, and an
    // empty or damaged store leaves it empty.
    pending.clear();
    const std::string stored = KorvanePrefs::GetString(prefsKey, "");
    if (stored.empty()) return;
    const auto doc = engine::ParseJson(stored);
    if (!doc.is_array()) {
        engine::Log::Warning("notifications: the stored list is damaged; none kept");
        return;
    }
    for (const auto& e : doc) {
        // A due time that is absent, not text or not parseable ends up as nullopt, and then only
        // this entry is skipped; the rest of the list still loads.
        const auto due = e.is_object() && e.contains("due") && e["due"].is_string()
                             ? TickTime::Parse(e["due"].get<std::string>())
                             : std::nullopt;
        if (!due || !e.contains("id") || !e["id"].is_number_integer()) {
            engine::Log::Warning("notifications: a damaged stored notification; dropped");
            continue;
        }
        pending.push_back(
            {e["id"].get<int>(), *due, e.value("title", std::string()), e.value("text", std::string())});
    }
}

void LocalNotifications::Store() const {
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& n : pending)
        doc.push_back({{"id", n.id}, {"due", n.due.ToText()}, {"title", n.title}, {"text", n.text}});
    KorvanePrefs::SetString(prefsKey, doc.dump());
    KorvanePrefs::Save();
}

void LocalNotifications::Schedule(Scheduled n) {
    // Keeps at most one entry per id: the older one goes before the new one is added, so
    // rescheduling moves a notification instead of repeating it.
    std::erase_if(pending, [&](const Scheduled& p) { return p.id == n.id; });
    pending.push_back(std::move(n));
    Store();
}

void LocalNotifications::Cancel(int id) {
    // The sizes are compared so that cancelling an id that is not pending costs no write to the
    // store.
    const size_t before = pending.size();
    std::erase_if(pending, [id](const Scheduled& p) { return p.id == id; });
    if (pending.size() != before) Store();
}

int LocalNotifications::DeliverDue(const TickTime& now) {
    // Due entries are copied out before they are erased, because they are still needed for
    // delivery afterwards. The bound is inclusive: at 12:00, entries due 11:59 and 12:00 go and
    // one due 12:01 stays. They go out in list order, not by due time.
    std::vector<Scheduled> due;
    for (const auto& n : pending)
        if (n.due <= now) due.push_back(n);
    if (due.empty()) return 0;
    std::erase_if(pending, [&](const Scheduled& p) { return p.due <= now; });
    // Stored first: a delivery that fails is not repeated at every start.
    Store();
    for (const auto& n : due) (deliver ? deliver : ToDesktop)(n.title, n.text);
    return static_cast<int>(due.size());
}

NotificationAssistant::NotificationAssistant() { main = this; }

NotificationAssistant::~NotificationAssistant() {
    // Cleared only while it still points here, so destroying an old instance does not unhook a
    // newer one that has taken over main.
    if (main == this) main = nullptr;
}

const char* NotificationAssistant::Name(NotiType id) {
    switch (id) {
        case NotiType::noti_lifefull:
            return "noti_lifefull";
        case NotiType::noti_daily:
            return "noti_daily";
        case NotiType::noti_hourly:
            return "noti_hourly";
    }
    // Reached only for a value outside the enum, such as one cast from an integer.
    return "";
}

void NotificationAssistant::Awake() {
    main = this;
    isNotification = KorvanePrefs::GetBool("set_Notification", true);
    package.Initialize();
    // What fell due while the game was closed shows now.
    package.DeliverDue(TickTime::UtcNow());
    // The callback looks main up when it is called rather than capturing this, so after the
    // component is gone it does nothing instead of touching a dead object.
    ProfileAssistant::scheduleLifeFull = [](double seconds) {
        if (main) main->SendNotification(NotiType::noti_lifefull, seconds);
    };
}

void NotificationAssistant::OnDestroy() {
    if (main == this) main = nullptr;
}

void NotificationAssistant::Update() {
    // Unscaled time keeps the check independent of the game's time scale. nextCheck starts at 0,
    // so the first Update checks at once.
    if (engine::Time::unscaledTime < nextCheck) return;
    nextCheck = engine::Time::unscaledTime + 1.0;
    package.DeliverDue(TickTime::UtcNow());
}

void NotificationAssistant::SetNotificationOn(bool on) {
    if (on == isNotification) return;
    isNotification = on;
    KorvanePrefs::SetBool("set_Notification", on);
    // Each cancel that finds an entry saves by itself; the Save after the loop covers the flag
    // when nothing was pending or when notifications are switched on.
    if (!on)
        for (NotiType t : kAll) CancelNotification(t);
    KorvanePrefs::Save();
}

void NotificationAssistant::SendNotification(NotiType id, double delay) {
    if (!isNotification) return;
    CancelNotification(id);
    // The name doubles as the text key: noti_daily takes its title from "noti_daily_title" and its
    // body from "noti_daily". Both are looked up now and stored, so a later language change does
    // not alter a pending message. A negative delay counts as 0, which makes it due at the next
    // check.
    const std::string name = Name(id);
    package.Schedule({static_cast<int>(id), TickTime::UtcNow().AddSeconds(std::max(0.0, delay)),
                      LocalizationAssistant::Get(name + "_title"), LocalizationAssistant::Get(name)});
}

void NotificationAssistant::CancelNotification(NotiType id) { package.Cancel(static_cast<int>(id)); }

}  // namespace Korvane
