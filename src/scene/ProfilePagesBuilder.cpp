/*
 * Turns a JSON document into working interface pages. Panels and page entries are registered
 * first, then the nodes of each section are built under its panel, and last the behaviour
 * components and click listeners are attached to the parts found by path. That order matters,
 * because pages refer to panels by name and the wiring looks up objects the nodes created. The
 * click handlers capture nothing and look up the static assistants when pressed, so a press
 * without an assistant does nothing. A section that is absent, or whose panel cannot be found, is
 * skipped and the others are still built.
 */
#include "scene/ProfilePagesBuilder.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "profile/Achievements.h"
#include "profile/AchievementsNewMask.h"
#include "profile/AchievementsPage.h"
#include "profile/FrellStorePurchaser.h"
#include "profile/ItemCounter.h"
#include "profile/LivesIndicator.h"
#include "profile/LivesNotice.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "profile/RecyclingListView.h"
#include "scene/HudBuilder.h"
#include "scene/PagesBuilder.h"
#include "scene/SceneFile.h"
#include "services/BelowBanner.h"
#include "services/ButtonSound.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// Paths are relative to root. An empty path gives null rather than root itself, so a key left out
// of the data cannot make a whole page count as one of its parts. A null root is accepted, which
// lets the result of one lookup feed the next.
engine::GameObject* At(engine::GameObject* root, const std::string& path) {
    if (!root || path.empty()) return nullptr;
    engine::Transform* t = root->transform->Find(path);
    return t ? t->gameObject : nullptr;
}

// Null stands for a missing object as well as for an object without the component. Nothing is
// logged here, so callers that care must report it themselves.
template <class T>
T* ComponentAt(engine::GameObject* root, const std::string& path) {
    engine::GameObject* go = At(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// A part the data names but the looks lack: logged, and the page works without it.
engine::GameObject* Need(engine::GameObject* root, const json& spec, const char* key, const char* page) {
    // An empty path means the page does not ask for this part, so null comes back without a log.
    // Only a path that was given and leads nowhere is an error.
    const std::string path = engine::JsonText(spec, key);
    if (path.empty()) return nullptr;
    engine::GameObject* go = At(root, path);
    if (!go) engine::Log::Error("profile pages: {} has no \"{}\" for its {}", page, path, key);
    return go;
}

// Run this before Need or At for the same page, since their paths point at the objects built here.
// A section without "nodes" is valid and builds nothing.
void Nodes(const json& spec, engine::GameObject* parent, const json& prefabs) {
    auto it = spec.find("nodes");
    if (it == spec.end()) return;
    if (!it->is_array()) {
        engine::Log::Error("profile pages: the nodes of {} are not a list", parent->name);
        return;
    }
    for (const auto& n : *it) BuildHudNode(n, parent, prefabs);
}

// The press is dropped, not queued, while a panel motion runs: uiAnimation is shared by the panels
// and must be back at zero before another page change starts.
void ShowPage(const char* page) {
    if (UIAssistant::main && CPanel::uiAnimation == 0) UIAssistant::main->ShowPage(page);
}

// --- panels and pages ---------------------------------------------------------------------------

void AddPanels(const json& doc, engine::GameObject* ui) {
    const auto clips = ReadClips(doc, "profile pages");
    for (const auto& entry : doc.value("panels", json::array())) {
        const std::string name = engine::JsonText(entry, "name");
        // The first panel of a name wins, because later lookups go by name and could not tell two
        // apart. An entry without a name passes this check and is left to AddPanel.
        if (!name.empty() && At(ui, name)) {
            engine::Log::Error("profile pages: panel \"{}\" is there already; skipped", name);
            continue;
        }
        AddPanel(entry, ui, clips, "profile pages");
    }
}

// Turns the names under key into panel references. The panels must exist already, which is why
// AddPanels runs before AddPages. One bad entry is logged and left out while the rest of the list
// is kept, in its order.
std::vector<engine::Ref<CPanel>> PanelList(const json& page, const char* key, engine::GameObject* ui) {
    std::vector<engine::Ref<CPanel>> out;
    for (const auto& n : page.value(key, json::array())) {
        engine::GameObject* go = n.is_string() ? At(ui, n.get<std::string>()) : nullptr;
        CPanel* p = go ? go->GetComponent<CPanel>() : nullptr;
        if (!p) {
            // dump() prints the entry whatever its kind, so a number or an object in the list can
            // be reported as well as a wrong name.
            engine::Log::Error("profile pages: {} lists {}, which is no panel; ignored",
                               engine::JsonText(page, "name"), n.dump());
            continue;
        }
        out.emplace_back(p);
    }
    return out;
}

// Adds to the assistant's own page list, which may hold pages from other builders. Without a
// UIAssistant on ui nothing is registered and nothing is logged.
void AddPages(const json& doc, engine::GameObject* ui) {
    auto* assistant = ui->GetComponent<UIAssistant>();
    if (!assistant) return;
    for (const auto& entry : doc.value("pages", json::array())) {
        const std::string name = engine::JsonText(entry, "name");
        if (name.empty()) {
            engine::Log::Error("profile pages: a page without a name; skipped");
            continue;
        }
        // As accepted pages are pushed at once, this catches a repeat within the same document as
        // well as a page registered earlier.
        if (assistant->FindPage(name)) {
            engine::Log::Error("profile pages: page \"{}\" is there already; skipped", name);
            continue;
        }
        UIAssistant::Page page;
        page.name = name;
        page.panels = PanelList(entry, "panels", ui);
        page.ignoring_panels = PanelList(entry, "ignoring_panels", ui);
        if (const std::string music = engine::JsonText(entry, "soundtrack"); !music.empty())
            page.soundtrack = music;
        // A window over a running level holds its clock while it asks.
        if (auto t = entry.find("timeScale"); t != entry.end()) {
            // Zero is a valid value, 0.5 is taken as it is, and -1 or a text is logged and leaves
            // the default of the new page in place.
            if (t->is_number() && t->get<float>() >= 0.f)
                page.timeScale = t->get<float>();
            else
                engine::Log::Error("profile pages: timeScale of \"{}\" is not a number of at least 0; 1 kept",
                                   name);
        }
        assistant->pages.push_back(std::move(page));
    }
}

// --- achievements -------------------------------------------------------------------------------

// One row: the looks of the row prefab, the entry's parts by their names.
engine::GameObject* MakeAchievementRow(const json& spec, const json& prefabs, engine::Transform* parent) {
    // The row is built switched off, so the entry's fields can be filled before it wakes. It is
    // also returned switched off: turning it on is left to whoever asked for the row.
    json node{{"prefab", engine::JsonText(spec, "row")}, {"name", "Row"}, {"active", false}};
    engine::GameObject* row = BuildHudNode(node, parent ? parent->gameObject : nullptr, prefabs);
    if (!row) return nullptr;
    auto* entry = row->AddComponent<Achievements>();
    entry->icons = At(row, "Icons");
    entry->btnClaim = MakeButton(At(row, "Claim"));
    const json sprites = spec.value("claimSprites", json::array());
    // At most two pictures are read, one for each index of bntImages used here. A shorter list, or
    // an element that is not text, leaves that slot's own value, and a value that is no list ends
    // the loop at once.
    for (size_t i = 0; sprites.is_array() && i < 2 && i < sprites.size(); ++i)
        if (sprites[i].is_string()) entry->bntImages[i] = sprites[i].get<std::string>();
    entry->imgGreat = ComponentAt<engine::Image>(row, "Great");
    entry->starsOn = At(row, "Stars");
    entry->txtTitle = ComponentAt<engine::Text>(row, "Title");
    entry->txtDescription = ComponentAt<engine::Text>(row, "Description");
    entry->slider = ComponentAt<engine::Slider>(row, "Progress");
    entry->txtProcess = ComponentAt<engine::Text>(row, "Progress/Count");
    entry->txtCoins = ComponentAt<engine::Text>(row, "Reward/Count");
    // One icon per type, named after it, from the data's pictures.
    const json pictures = spec.value("icons", json::object());
    // Anchors 0,0,1,1 stretch each icon over the whole holder, so the icons lie on top of each
    // other at one size. A picture that is not text still gets its child, so the type's name can
    // be found.
    if (engine::GameObject* icons = entry->icons.get())
        for (const auto& [type, sprite] : pictures.items())
            BuildHudNode(json{{"name", type},
                              {"anchor", {0, 0, 1, 1}},
                              {"image",
                               {{"sprite", sprite.is_string() ? sprite.get<std::string>() : ""},
                                {"preserveAspect", true}}}},
                         icons, prefabs);
    return row;
}

// Two components share the work: the view on the list object handles the scrolling rows, and the
// page component on the panel holds that view and the function that makes a row.
void BuildAchievements(engine::GameObject* panel, const json& spec, const json& prefabs) {
    Nodes(spec, panel, prefabs);
    engine::GameObject* list = Need(panel, spec, "list", "Achievements");
    if (!list) {
        // Need says nothing when the data has no "list" key at all, so this message covers that
        // case too. The close button is not wired either, since the builder ends here.
        engine::Log::Error("profile pages: the achievements page has no list; it stays empty");
        return;
    }
    // Catches drags anywhere on the list, also between the rows.
    if (!list->GetComponent<engine::Image>()) {
        // Fully transparent, so only its touch area matters. It is added only where the list has
        // no image, so a background from the data keeps its colour.
        auto* catcher = list->AddComponent<engine::Image>();
        catcher->color = engine::Color(0.f, 0.f, 0.f, 0.f);
    }
    // Set for both cases, because an image that came with the looks may have been built without
    // taking touches.
    list->GetComponent<engine::Image>()->raycastTarget = true;
    list->AddComponent<engine::RectMask2D>();
    auto* view = list->AddComponent<RecyclingListView>();
    view->rowHeight = engine::JsonNumber(spec, "rowHeight", 200.f);
    view->spacing = engine::JsonNumber(spec, "spacing", 10.f);
    view->padding = engine::JsonNumber(spec, "padding", 10.f);
    auto* page = panel->AddComponent<AchievementsPage>();
    page->listView = view;
    // Rows are made later, when the document this was built from may be gone. The function
    // therefore keeps its own copies of spec and prefabs; capturing them by reference would leave
    // it reading destroyed data.
    page->rowTemplate = [spec, prefabs](engine::Transform* parent) {
        return MakeAchievementRow(spec, prefabs, parent);
    };
    if (engine::Button* close = MakeButton(Need(panel, spec, "close", "Achievements")))
        close->onClick.AddListener([] { ShowPage("LevelList"); });
}

// --- lives --------------------------------------------------------------------------------------

void AddLivesIndicator(engine::GameObject* root, const json& spec, const char* page) {
    // One of the two labels is enough. Both lookups are silent, so the check below reports only
    // when neither was found.
    engine::Text* lives = ComponentAt<engine::Text>(root, engine::JsonText(spec, "lives"));
    engine::Text* time = ComponentAt<engine::Text>(root, engine::JsonText(spec, "time"));
    if (!lives && !time) {
        engine::Log::Error("profile pages: {} shows no lives", page);
        return;
    }
    // Sits on root rather than on a label, as it serves both and either of them may be null.
    auto* indicator = root->AddComponent<LivesIndicator>();
    indicator->txtLives = lives;
    indicator->txtTime = time;
    if (const std::string full = engine::JsonText(spec, "fullText"); !full.empty())
        indicator->fullText = full;
}

void AddCoins(engine::GameObject* root, const json& spec, const char* page) {
    // The label is optional and its absence is not logged, while a wrong "addCoins" path is,
    // through Need.
    if (auto* label = ComponentAt<engine::Text>(root, engine::JsonText(spec, "coins"))) {
        auto* counter = label->gameObject->AddComponent<ItemCounter>();
        counter->itemID = "coins";
        counter->label = label;
    }
    if (engine::Button* add = MakeButton(Need(root, spec, "addCoins", page)))
        add->onClick.AddListener([] {
            // The store is stacked over the current page, so that page can be returned to. The
            // name check keeps a second press from stacking the store on itself.
            if (UIAssistant::main && UIAssistant::main->CurrentPage != "StoreCoin")
                UIAssistant::main->StackPage("StoreCoin", true);
        });
}

// A page's own coin counter that gives way to the map's: one counter on screen, never two.
class CoinsUnlessMap : public engine::Component {
  public:
    // Assigned only after AddComponent has returned, so OnEnable may find it empty. Refresh then
    // does nothing and a later Update catches up.
    engine::Ref<engine::GameObject> coins;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh() {
        engine::GameObject* go = coins.get();
        UIAssistant* ui = UIAssistant::main;
        if (!go || !ui) return;
        const bool show = !ui->GetPanelVisible("LevelList");
        // Compared first, so SetActive is called on a change and not on every frame.
        if (go->activeSelf() != show) go->SetActive(show);
    }
};

// The component that shows and hides the coins box is put on the panel. On the box it would be
// switched off together with it and could not bring it back.
void BuildNoLives(engine::GameObject* panel, const json& spec, const json& prefabs) {
    Nodes(spec, panel, prefabs);
    AddLivesIndicator(panel, spec, "NoLives");
    AddCoins(panel, spec, "NoLives");
    if (engine::GameObject* box = Need(panel, spec, "coinsBox", "NoLives"))
        panel->AddComponent<CoinsUnlessMap>()->coins = box;
    // A full set of lives sold for coins, as any bundle of the store.
    const json refill = spec.value("refill", json::object());
    // The paths of the refill are read from its own nested object, but they start at the panel
    // like the others; only the price label is looked up from the button.
    if (engine::GameObject* buy = Need(panel, refill, "button", "NoLives")) {
        auto* p = buy->AddComponent<FrellStorePurchaser>();
        p->bntPurchase = MakeButton(buy);
        p->price = ComponentAt<engine::Text>(buy, engine::JsonText(refill, "price"));
        // A negative price becomes 0, so a purchase cannot hand out coins.
        p->seedsCount = std::max(0, engine::JsonInt(refill, "seedsCount", 900));
        p->goodId = "life";
        // The data may set its own number of lives; otherwise the project's limit is used, or 5
        // when no parameters are loaded. At least one life is sold: "lives": 0 gives 1.
        const int lives = ProjectParameters::main ? ProjectParameters::main->lifes_limit : 5;
        p->goods = {{"life", std::max(1, engine::JsonInt(refill, "lives", lives))}};
    }
    if (engine::Button* wait = MakeButton(Need(panel, spec, "wait", "NoLives")))
        wait->onClick.AddListener([] {
            if (UIAssistant::main && CPanel::uiAnimation == 0) UIAssistant::main->ShowPreviousPage();
        });
}

// The question before a started level is left for the map or started again: it names the life.
void BuildLeaveLevel(engine::GameObject* panel, const json& spec, const json& prefabs) {
    // One page serves two questions. Which of them was asked is read from the static askRetry at
    // the press, so it must be set before the page is shown.
    Nodes(spec, panel, prefabs);
    auto* notice = panel->AddComponent<LivesNotice>();
    notice->kind = LivesNotice::Kind::Leave;
    notice->txtMessage = ComponentAt<engine::Text>(panel, engine::JsonText(spec, "text"));
    if (engine::Button* leave = MakeButton(Need(panel, spec, "leave", "LeaveLevel")))
        leave->onClick.AddListener([] {
            SessionAssistant* session = SessionAssistant::main;
            if (!session || CPanel::uiAnimation != 0) return;
            // True starts the level again, false quits it. Staying goes to "Field" by name instead
            // of to the previous page.
            if (LivesNotice::askRetry)
                session->PlayReStart();
            else
                session->Quit();
        });
    if (engine::Button* stay = MakeButton(Need(panel, spec, "stay", "LeaveLevel")))
        stay->onClick.AddListener([] { ShowPage("Field"); });
}

// Says, once, why a life went at this start.
void BuildLifeLost(engine::GameObject* panel, const json& spec, const json& prefabs) {
    Nodes(spec, panel, prefabs);
    auto* notice = panel->AddComponent<LivesNotice>();
    notice->kind = LivesNotice::Kind::Lost;
    notice->txtMessage = ComponentAt<engine::Text>(panel, engine::JsonText(spec, "text"));
    if (engine::Button* ok = MakeButton(Need(panel, spec, "ok", "LifeLost")))
        ok->onClick.AddListener([] {
            // Cleared before the animation check, so it is reset even when the page change is
            // refused because a panel is still moving.
            if (ProfileAssistant::main) ProfileAssistant::main->lifeLostFor = 0;
            if (UIAssistant::main && CPanel::uiAnimation == 0) UIAssistant::main->ShowPreviousPage();
        });
}

// An object of the right name is not enough: without a CPanel it is refused, so contents do not
// end up in something that is no panel.
engine::GameObject* Panel(engine::GameObject* ui, const char* name) {
    engine::GameObject* p = At(ui, name);
    if (!p || !p->GetComponent<CPanel>()) {
        engine::Log::Error("profile pages: there is no panel \"{}\"", name);
        return nullptr;
    }
    return p;
}

// The result refers into doc or to a shared empty object, so it is valid only as long as doc is.
// Code that runs later has to copy it.
const json& Prefabs(const json& doc) {
    static const json none = json::object();
    auto it = doc.find("prefabs");
    return it != doc.end() && it->is_object() ? *it : none;
}

// A root handed in wins; the UIAssistant's object is only the fallback.
engine::GameObject* Root(engine::GameObject* ui) {
    if (!ui && UIAssistant::main) ui = UIAssistant::main->gameObject;
    if (!ui) engine::Log::Error("profile pages: no interface to add the pages to");
    return ui;
}

}  // namespace

// Panels come before pages, which list them, and before the sections, which fill them. Call it
// once per interface: panels and pages already there are skipped, but the contents would be built
// a second time.
void BuildProfilePages(const json& doc, engine::GameObject* ui) {
    ui = Root(ui);
    if (!ui || !doc.is_object()) return;
    AddPanels(doc, ui);
    AddPages(doc, ui);
    const json& prefabs = Prefabs(doc);
    if (auto it = doc.find("Achievements"); it != doc.end() && it->is_object())
        if (engine::GameObject* p = Panel(ui, "Achievements")) BuildAchievements(p, *it, prefabs);
    if (auto it = doc.find("NoLives"); it != doc.end() && it->is_object())
        if (engine::GameObject* p = Panel(ui, "NoLives")) BuildNoLives(p, *it, prefabs);
    if (auto it = doc.find("LeaveLevel"); it != doc.end() && it->is_object())
        if (engine::GameObject* p = Panel(ui, "LeaveLevel")) BuildLeaveLevel(p, *it, prefabs);
    // The section is called "LifeLost", but the panel's name comes from ProfileAssistant, so the
    // data must name its panel to match that constant.
    if (auto it = doc.find("LifeLost"); it != doc.end() && it->is_object())
        if (engine::GameObject* p = Panel(ui, ProfileAssistant::lifeLostPage)) BuildLifeLost(p, *it, prefabs);
}

void AddPanelsAndPages(const json& doc, engine::GameObject* ui) {
    ui = Root(ui);
    if (!ui || !doc.is_object()) return;
    AddPanels(doc, ui);
    AddPages(doc, ui);
}

void BuildMapTopBar(const json& doc, engine::GameObject* ui) {
    ui = Root(ui);
    if (!ui || !doc.is_object()) return;
    auto it = doc.find("LevelList");
    if (it == doc.end() || !it->is_object()) return;
    engine::GameObject* panel = Panel(ui, "LevelList");
    if (!panel) return;
    const json& spec = *it;
    // The bar is an object of its own inside the map's panel, so the paths in this section start
    // at the bar and not at the panel.
    engine::GameObject* bar = engine::GameObject::Create("TopBar", panel->transform);
    auto* rt = engine::RectTransform::Ensure(bar);
    // Anchors from 0 to 1 with no extra size make the bar exactly as large as the panel, at any
    // screen size.
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->sizeDelta = {0.f, 0.f};
    Nodes(spec, bar, Prefabs(doc));
    // The banner shows at the top of the map: the bar moves below it.
    bar->AddComponent<BelowBanner>();
    AddLivesIndicator(bar, spec, "the map");
    AddCoins(bar, spec, "the map");
    // The badge path starts at the bar, not at the button, yet the badge is wired only when the
    // button was found.
    if (engine::GameObject* button = Need(bar, spec, "achievements", "the map")) {
        MakeButton(button)->onClick.AddListener([] { ShowPage("Achievements"); });
        if (engine::GameObject* badge = Need(bar, spec, "badge", "the map"))
            badge->AddComponent<AchievementsNewMask>();
    }
}

// The document lives only for this call, so whatever the builder leaves behind must own its data.
void BuildProfilePagesFromFile(const std::string& path, engine::GameObject* ui) {
    if (auto doc = ReadSceneObject(path, "profile pages", "no achievements or lives pages"))
        BuildProfilePages(*doc, ui);
}

void BuildMapTopBarFromFile(const std::string& path, engine::GameObject* ui) {
    if (auto doc = ReadSceneObject(path, "profile pages", "the map has no top bar")) BuildMapTopBar(*doc, ui);
}

}  // namespace Korvane::scene
