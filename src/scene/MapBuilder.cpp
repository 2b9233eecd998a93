/*
 * Turns the map data into live interface objects: each JSON node becomes a game object with its
 * rectangle, picture, text and button, and its children follow recursively. BuildMap finds the
 * panels that already exist under the interface root by name, stretches them over the screen and
 * fills them section by section; a missing section is passed over. The level list differs, because
 * its rows are not built at once. StageList receives two factory functions that own copies of
 * their data and can make a stage row or a promotion row on demand later. The anonymous helpers
 * and BuildMapNode call each other, so level buttons, chests and dots are all ordinary nodes with
 * components added on top.
 */
#include "scene/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "profile/Bonus.h"
#include "profile/LevelButton.h"
#include "profile/LevelStartPopup.h"
#include "profile/PlayButton.h"
#include "profile/RecyclingListView.h"
#include "profile/Stage.h"
#include "profile/StageList.h"
#include "scene/PagesBuilder.h"
#include "scene/SceneFile.h"
#include "services/CrossAdsAssistant.h"
#include "services/LocalizationAssistant.h"
#include "services/GameEntry.h"
#include "session/CPanel.h"
#include "session/ProgressBar.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// The map's entries log a damaged value under its name.
float Num(const json& j, const char* key, float def) { return engine::JsonNumber(j, key, def, "map"); }
int Int(const json& j, const char* key, int def) { return engine::JsonInt(j, key, def, "map"); }

// n numbers, or nothing (with a log line when the entry is there but damaged).
bool Nums(const json& j, const char* key, size_t n, float* out) {
    // Absence and damage both return false, but only damage is logged. Callers must read out only
    // after true: in [1, "x"] the first number has already been written when the second one fails.
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_array() || it->size() != n) {
        engine::Log::Error("map: \"{}\" is not a list of {} numbers; ignored", key, n);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) {
            engine::Log::Error("map: \"{}\" is not a list of {} numbers; ignored", key, n);
            return false;
        }
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

// Accepts #RGB, #RRGGBB and #RRGGBBAA, which are the lengths 4, 7 and 9. A text of another length
// or without the # gives def silently; only a bad digit is logged. Each pair of digits becomes one
// channel, and alpha stays 255 when it is not given.
engine::Color ColorOf(const std::string& text, engine::Color def) {
    if (text.size() != 7 && text.size() != 9 && text.size() != 4) return def;
    if (text[0] != '#') return def;
    std::string hex = text.substr(1);
    // The short form doubles each digit: "#f80" becomes "ff8800", so the channels are 255, 136, 0
    // and the untouched alpha of 255.
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 < hex.size(); ++i) {
        char* end = nullptr;
        const std::string byte = hex.substr(i * 2, 2);
        v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
        // strtoul stops at the first character that is no hex digit, so end must have reached the
        // terminator. For the pair "5g" it points at "g" and the whole colour is refused.
        if (!end || *end) {
            engine::Log::Error("map: \"{}\" is no colour; white kept", text);
            return def;
        }
    }
    return engine::Color(v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f);
}

engine::TextAnchor AnchorOf(const std::string& name) {
    static const std::map<std::string, engine::TextAnchor> names = {
        {"UpperLeft", engine::TextAnchor::UpperLeft},       {"UpperCenter", engine::TextAnchor::UpperCenter},
        {"UpperRight", engine::TextAnchor::UpperRight},     {"MiddleLeft", engine::TextAnchor::MiddleLeft},
        {"MiddleCenter", engine::TextAnchor::MiddleCenter}, {"MiddleRight", engine::TextAnchor::MiddleRight},
        {"LowerLeft", engine::TextAnchor::LowerLeft},       {"LowerCenter", engine::TextAnchor::LowerCenter},
        {"LowerRight", engine::TextAnchor::LowerRight}};
    // An unknown name falls back to the middle without a log line, so a misspelt "align" shows
    // only as a centred text.
    auto it = names.find(name);
    return it == names.end() ? engine::TextAnchor::MiddleCenter : it->second;
}

// What the buttons of these pages do, by the names the data uses.
const std::map<std::string, std::function<void()>>& Actions() {
    // Built once, on the first call. The actions look up their singletons when the button is
    // pressed, not when it is built, so a page may be made before the objects its buttons act on
    // exist; a press without them does nothing.
    static const std::map<std::string, std::function<void()>> actions = {
        {"start",
         [] {
             if (GameEntry::main) GameEntry::main->StartImmediate();
         }},
        {"map",
         [] {
             // The page change is ignored while an interface animation is counted in uiAnimation,
             // so a tap during a transition does not start a second one.
             if (UIAssistant::main && CPanel::uiAnimation == 0) UIAssistant::main->ShowPage("LevelList");
         }},
        {"playLevel",
         [] {
             if (LevelStartPopup::main) LevelStartPopup::main->Play();
         }},
        {"closeLevel",
         [] {
             if (LevelStartPopup::main) LevelStartPopup::main->Close();
         }},
    };
    return actions;
}

// Applies only the keys the node has, so a rectangle keeps its present values for the others.
// Anchors are set first because size, position and offsets are all measured from them. "offsets"
// comes after "size" and "pos", so a node that gives them together ends with the edges the offsets
// ask for.
void ApplyRect(engine::GameObject* go, const json& node) {
    engine::RectTransform* rt = engine::RectTransform::Ensure(go);
    float v[4];
    if (Nums(node, "anchor", 4, v)) {
        rt->anchorMin = {v[0], v[1]};
        rt->anchorMax = {v[2], v[3]};
    }
    if (Nums(node, "pivot", 2, v)) rt->pivot = {v[0], v[1]};
    if (Nums(node, "size", 2, v)) rt->sizeDelta = {v[0], v[1]};
    if (Nums(node, "pos", 2, v)) rt->SetAnchoredPosition({v[0], v[1]});
    if (Nums(node, "offsets", 4, v)) {
        rt->SetOffsetMin({v[0], v[1]});
        // The data gives right and top as distances inward, while the rectangle wants them as
        // signed offsets from the upper anchor. "offsets": [10, 20, 30, 40] gives a minimum of
        // (10, 20) and a maximum of (-30, -40), a margin on each side.
        rt->SetOffsetMax({-v[2], -v[3]});
    }
    if (node.contains("scale")) {
        // One number scales width and height alike; depth stays at 1. The contains check leaves
        // the existing scale alone when the key is absent.
        const float s = Num(node, "scale", 1.f);
        go->transform->localScale = {s, s, 1.f};
    }
}

engine::Image* AddImage(engine::GameObject* go, const json& spec) {
    auto* img = go->AddComponent<engine::Image>();
    img->sprite = engine::JsonText(spec, "sprite");
    img->color = ColorOf(engine::JsonText(spec, "color"), engine::Color::white());
    const std::string type = engine::JsonText(spec, "type", "Simple");
    // A type other than "Sliced" or "Tiled" is drawn as Simple, without a log line.
    img->type = type == "Sliced"  ? engine::ImageType::Sliced
                : type == "Tiled" ? engine::ImageType::Tiled
                                  : engine::ImageType::Simple;
    img->preserveAspect = spec.value("preserveAspect", false);
    // Pictures ignore the pointer unless the data asks for it, so decoration laid over a button
    // does not take its taps by default.
    img->raycastTarget = spec.value("raycast", false);
    return img;
}

engine::Text* AddText(engine::GameObject* go, const json& spec) {
    auto* t = go->AddComponent<engine::Text>();
    // A phrase key wins over a literal text: with both present "text" is not read, and the
    // localization assistant is given the component to fill.
    if (spec.contains("key"))
        LocalizationAssistant::Bind(t, engine::JsonText(spec, "key"));
    else
        t->text = engine::JsonText(spec, "text");
    t->fontSize = Int(spec, "size", 40);
    t->color = ColorOf(engine::JsonText(spec, "color"), engine::Color::white());
    t->alignment = AnchorOf(engine::JsonText(spec, "align", "MiddleCenter"));
    t->fontStyle = spec.value("bold", false) ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    t->horizontalOverflow =
        spec.value("wrap", false) ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
    // Height is not limited by the rectangle: a long phrase runs past its box instead of losing
    // lines. "wrap" only decides whether the width limits it.
    t->verticalOverflow = engine::VerticalWrapMode::Overflow;
    t->raycastTarget = false;
    return t;
}

// Saves naming the type at each call, since it is taken from the pointer. Where the field wants a
// base type, as with a button's targetGraphic, the type is named and the pointer converts on the
// way in.
template <class T>
engine::Ref<T> Ref(T* p) {
    return engine::Ref<T>(p);
}

// Returns null when the parent has no such child. The callers build on that: an optional part the
// data leaves out ends as an empty reference.
engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    engine::Transform* t = parent->transform->Find(name);
    return t ? t->gameObject : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The level map

engine::GameObject* MakeLevelButton(const json& spec, engine::GameObject* parent, int j) {
    // j is the place in the row, counted from 0, so the first button is "Level_1" in each row. The
    // name is not the number of the level the button will show.
    engine::GameObject* go = engine::GameObject::Create("Level_" + std::to_string(j + 1), parent->transform);
    // Switched on once its parts are set: the button takes them when it is enabled.
    go->SetActive(false);
    ApplyRect(go, spec);
    // Parts named by the button's roles; each is an ordinary node.
    for (const auto& part : spec.value("parts", json::array())) BuildMapNode(part, go);
    auto* lb = go->AddComponent<LevelButton>();
    auto* button = go->AddComponent<engine::Button>();
    // The button tints or swaps the picture of "Base", because the level button's own object has
    // no picture unless one is put there. Without "Base" the target stays unset.
    if (engine::GameObject* base = Child(go, "Base"))
        button->targetGraphic = Ref<engine::Graphic>(base->GetComponent<engine::Image>());
    lb->bnt = Ref(button);
    lb->Frame = Ref(Child(go, "Frame"));
    lb->imgLocked = Ref(Child(go, "Lock"));
    lb->imgCurrent = Ref(Child(go, "Current"));
    lb->isHard = Ref(Child(go, "Hard"));
    lb->stars = Ref(Child(go, "Stars"));
    if (engine::GameObject* n = Child(go, "Number")) lb->level_number = Ref(n->GetComponent<engine::Text>());
    // The mark for hard levels starts hidden whatever the node's "active" says, while the whole
    // button is still switched off.
    if (engine::GameObject* h = lb->isHard.get()) h->SetActive(false);
    go->SetActive(true);
    return go;
}

// Dots from a to b, their ends kept clear of the buttons.
void AddDots(engine::GameObject* parent, const json& dot, engine::Vector2 a, engine::Vector2 b, int count) {
    for (int i = 1; i <= count; ++i) {
        // Dividing by count + 1 leaves both ends free. With a = (0, 0), b = (200, 100) and count
        // 3, t is 0.25, 0.5 and 0.75, so the dots stand at (50, 25), (100, 50) and (150, 75). A
        // count of 0 or less adds none.
        const float t = static_cast<float>(i) / (count + 1);
        // Each dot is a fresh copy of the template node, with "pos" and "name" replaced. Looks
        // such as the sprite and size come from the data; a position written there has no effect.
        json node = dot;
        node["pos"] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        node["name"] = "Dot";
        BuildMapNode(node, parent);
    }
}

struct RowLook {
    // The row's data is held by value, because the stage template keeps a RowLook long after the
    // document it was read from is gone.
    json row;
    json button;
    std::vector<engine::Vector2> slots;
    // Distance from one row to the next, row height plus spacing. MakeStageRow needs it to know
    // how far down the link must reach; ReadRowLook replaces this default.
    float step = 300.f;
};

// Builds one complete row: its decoration, the dotted path, the link to the next row, the
// container of level buttons, an optional chest and last the Stage that refers to them. It knows
// nothing of which stage it will show; the slots set how many buttons it holds.
engine::GameObject* MakeStageRow(const RowLook& look, engine::Transform* parent) {
    engine::GameObject* row = engine::GameObject::Create("Stage", parent);
    engine::RectTransform::Ensure(row);
    for (const auto& n : look.row.value("nodes", json::array())) BuildMapNode(n, row);
    const json dot = look.row.value("dot", json());
    const int dots = Int(look.row, "dots", 3);
    const int linkDots = Int(look.row, "linkDots", 4);
    engine::GameObject* link = nullptr;
    if (dot.is_object() && !look.slots.empty()) {
        engine::GameObject* path = engine::GameObject::Create("Path", row->transform);
        engine::RectTransform::Ensure(path);
        // Joins neighbouring slots, so n slots give n - 1 stretches: 3 slots with 3 dots each make
        // 6 dots. Writing j + 1 < size rather than j < size - 1 keeps the unsigned count from
        // wrapping.
        for (size_t j = 0; j + 1 < look.slots.size(); ++j)
            AddDots(path, dot, look.slots[j], look.slots[j + 1], dots);
        // Down to the same place on the next row, where the path turns.
        const engine::Vector2 end = look.slots.back();
        // The link is an object of its own so that the Stage can handle it apart from the rest of
        // the path. It carries the x of the last slot, and its dots sit at x = 0 within it, so
        // moving the link sideways moves the whole column.
        link = engine::GameObject::Create("Link", path->transform);
        engine::RectTransform* lr = engine::RectTransform::Ensure(link);
        lr->sizeDelta = {10.f, 10.f};
        lr->SetAnchoredPosition({end.x, 0.f});
        // With the last slot at y = 50, a step of 320 and 4 dots, the dots fall at y = -14, -78,
        // -142 and -206, leaving both the button above and the one 320 below uncovered.
        AddDots(link, dot, {0.f, end.y}, {0.f, end.y - look.step}, linkDots);
    }
    engine::GameObject* levels = engine::GameObject::Create("Levels", row->transform);
    engine::RectTransform* lr = engine::RectTransform::Ensure(levels);
    // Anchored to all four corners with no extra size, so the container matches the row.
    lr->anchorMin = {0.f, 0.f};
    lr->anchorMax = {1.f, 1.f};
    lr->sizeDelta = {0.f, 0.f};
    engine::GameObject* chest = nullptr;
    if (auto it = look.row.find("chest"); it != look.row.end() && it->is_object()) {
        chest = BuildMapNode(*it, row);
        chest->AddComponent<Bonus>();
        // A chest starts hidden; the row template cannot know whether its stage has one. The Stage
        // gets the reference and can show it.
        chest->SetActive(false);
    }
    auto* stage = row->AddComponent<Stage>();
    // The Bonus was added to the chest just above, so this lookup finds it. A row without chest
    // data leaves the field as it was.
    if (chest) stage->chest = Ref(chest->GetComponent<Bonus>());
    stage->levelList = Ref(levels);
    stage->slots = look.slots;
    stage->link = Ref(link);
    stage->snake = look.row.value("snake", true);
    for (size_t j = 0; j < look.slots.size(); ++j) {
        engine::GameObject* b = MakeLevelButton(look.button, levels, static_cast<int>(j));
        engine::RectTransform::Ensure(b)->SetAnchoredPosition(look.slots[j]);
    }
    return row;
}

// The scrolling list of stage rows, on an object that catches drags anywhere on it, also between
// the buttons.
RecyclingListView* MakeListView(const json& list, engine::GameObject* panel) {
    engine::GameObject* go = engine::GameObject::Create("StageList", panel->transform);
    ApplyRect(go, list);
    auto* catcher = go->AddComponent<engine::Image>();
    // Fully transparent: the picture is there to receive the pointer, not to be seen. Without it,
    // drags that begin between buttons would have nothing to land on.
    catcher->color = engine::Color(0.f, 0.f, 0.f, 0.f);
    catcher->raycastTarget = true;
    go->AddComponent<engine::RectMask2D>();
    auto* view = go->AddComponent<RecyclingListView>();
    view->rowHeight = Num(list, "rowHeight", 320.f);
    view->spacing = Num(list, "spacing", 0.f);
    view->padding = Num(list, "padding", 0.f);
    view->decelerationRate = Num(list, "decelerationRate", 0.1f);
    view->wheelStep = Num(list, "wheelStep", 160.f);
    return view;
}

// Guarantees at least one slot. BuildLevelList takes the number of slots as the levels per stage,
// and MakeStageRow takes the last one for the link, so neither may meet an empty list.
RowLook ReadRowLook(const json& spec, float step) {
    RowLook look;
    look.row = spec.value("row", json::object());
    look.button = spec.value("button", json::object());
    look.step = step;
    for (const auto& s : look.row.value("slots", json::array())) {
        if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number())
            look.slots.push_back({s[0].get<float>(), s[1].get<float>()});
        else
            engine::Log::Error("map: a button slot is not [x, y]; skipped");
    }
    if (look.slots.empty()) {
        engine::Log::Error("map: the row has no button slots; one in the middle");
        look.slots.push_back({0.f, 0.f});
    }
    return look;
}

void ReadChests(const json& spec, StageList& stages) {
    for (const auto& b : spec.value("bonuses", json::array())) {
        // A level below 1 stands for a missing or damaged one, as the default here is 0. One bad
        // chest is dropped and the rest are still read. "count" is not required and falls back to
        // 0.
        if (!b.is_object() || Int(b, "level", 0) < 1 || engine::JsonText(b, "itemid").empty()) {
            engine::Log::Error("map: a chest without a level of at least 1 and an item; skipped");
            continue;
        }
        stages.bonuses.push_back(
            {Int(b, "level", 1), engine::JsonText(b, "itemid"), Int(b, "count", 0), RewardType::Level});
    }
}

// The row of the promotion: loading parts until the banner is in, a tap opens the promoted game.
engine::GameObject* MakeInnerAdRow(const json& ad, engine::Transform* parent) {
    engine::GameObject* row = engine::GameObject::Create("InnerAd", parent);
    engine::RectTransform::Ensure(row);
    for (const auto& n : ad.value("nodes", json::array())) BuildMapNode(n, row);
    auto* promo = row->AddComponent<InnerAd>();
    // Turns a key of the promotion data into the object it names: the value is the name of a node
    // built just above, not a node itself. A missing key or an unmatched name gives null, and that
    // part is left out.
    auto part = [&](const char* key) {
        const std::string path = engine::JsonText(ad, key, "", "map");
        return path.empty() ? nullptr : Child(row, path.c_str());
    };
    promo->objLoading = Ref(part("loading"));
    promo->objLoadingText = Ref(part("loadingText"));
    if (engine::GameObject* banner = part("banner")) {
        promo->imgBanner = Ref(banner->GetComponent<engine::Image>());
        engine::Button* tap = MakeButton(banner);
        // The listener holds a reference, not the bare pointer, and tests it at each tap, because
        // the promotion component may be gone by then.
        tap->onClick.AddListener([ref = Ref(promo)] {
            if (ref) ref->GotoPromotion();
        });
    }
    return row;
}

// The play button is a normal node with a PlayButton on top. Its picture and label are looked up
// on the finished node, so BuildMapNode must run first.
void BuildPlayButton(const json& spec, engine::GameObject* panel) {
    engine::GameObject* p = BuildMapNode(spec, panel);
    auto* play = p->AddComponent<PlayButton>();
    play->bntImg = Ref(p->GetComponent<engine::Image>());
    engine::Button* b = p->GetComponent<engine::Button>();
    // The node already has a Button when its data contains "button"; reusing it keeps the object
    // to a single one.
    if (!b) b = p->AddComponent<engine::Button>();
    play->bnt = Ref(b);
    // Two sprites, each with a fallback: the first is the picture the node already shows, the
    // second is the first. A node with the sprite "go" and neither key ends with "go" for both, so
    // the picture does not change.
    play->buttons[0] =
        engine::JsonText(spec, "playable", play->bntImg.get() ? play->bntImg->sprite : std::string());
    play->buttons[1] = engine::JsonText(spec, "finished", play->buttons[0]);
    if (engine::GameObject* l = Child(p, "Label")) play->label = Ref(l->GetComponent<engine::Text>());
    play->labelFormat = engine::JsonText(spec, "labelFormat", "{0}");
}

void BuildLevelList(const json& spec, engine::GameObject* panel) {
    for (const auto& n : spec.value("nodes", json::array())) BuildMapNode(n, panel);

    const json list = spec.value("list", json::object());
    RecyclingListView* view = MakeListView(list, panel);
    // The step comes from the view, not from the data, so the defaults and checks of MakeListView
    // apply to the link dots as well: 320 high with a spacing of 10 gives 330.
    const RowLook look = ReadRowLook(spec, view->rowHeight + view->spacing);
    auto* stages = view->gameObject->AddComponent<StageList>();
    ReadChests(spec, *stages);
    stages->listView = Ref(view);
    // The numbering only matches the scroll position when every row holds levelsPerStage buttons.
    stages->levelsPerStage = static_cast<int>(look.slots.size());
    // At least one level, even if the data says 0 or a negative number.
    stages->totalLevels = std::max(1, Int(list, "totalLevels", 1000));
    // Both templates capture by value. They are called after this function has returned, when spec
    // and the local look no longer exist.
    stages->stageTemplate = [look](engine::Transform* parent) { return MakeStageRow(look, parent); };
    const json ad = spec.value("innerAd", json::object());
    stages->innerAdTemplate = [ad](engine::Transform* parent) { return MakeInnerAdRow(ad, parent); };

    if (auto it = spec.find("play"); it != spec.end() && it->is_object()) BuildPlayButton(*it, panel);
}

// The level start window: its parts by name under "Window", its texts from the data.
void BuildLevelStart(engine::GameObject* panel, const json& spec) {
    auto* popup = panel->AddComponent<LevelStartPopup>();
    engine::GameObject* window = Child(panel, "Window");
    if (!window) {
        engine::Log::Error("map: the level start window has no \"Window\"; it shows nothing of the level");
        return;
    }
    auto text = [&](const char* name) {
        engine::GameObject* go = Child(window, name);
        return Ref(go ? go->GetComponent<engine::Text>() : nullptr);
    };
    popup->title = text("Title");
    // The title may stand directly in the window or inside its "Header"; the direct one is
    // preferred.
    if (!popup->title.get())
        if (engine::GameObject* header = Child(window, "Header")) {
            engine::GameObject* t = Child(header, "Title");
            popup->title = Ref(t ? t->GetComponent<engine::Text>() : nullptr);
        }
    popup->goals = text("Goals");
    popup->best = text("Best");
    popup->limit = text("Limit");
    popup->stars = Ref(Child(window, "Stars"));
    // The popup's own text is passed as the default, so a key that is left out keeps the built-in
    // wording. The same holds for the formats below.
    popup->titleFormat = engine::JsonText(spec, "title", popup->titleFormat);
    popup->bestFormat = engine::JsonText(spec, "best", popup->bestFormat);
    popup->noBestText = engine::JsonText(spec, "noBest", popup->noBestText);
    popup->movesFormat = engine::JsonText(spec, "moves", popup->movesFormat);
    popup->timeFormat = engine::JsonText(spec, "time", popup->timeFormat);
    const json goals = spec.value("goals", json::object());
    // Goals are merged one by one: a goal named here replaces its format, others stay, and a value
    // that is not a text is passed over silently.
    for (const auto& [goal, format] : goals.items())
        if (format.is_string()) popup->goalFormats[goal] = format.get<std::string>();
    if (auto it = spec.find("colours"); it != spec.end()) {
        // The list is taken whole or not at all, so names can never shift to other colours because
        // one entry was bad.
        if (it->is_array() && it->size() == 6 &&
            std::all_of(it->begin(), it->end(), [](const json& c) { return c.is_string(); }))
            popup->colourNames = it->get<std::vector<std::string>>();
        else
            engine::Log::Error("map: the level start window's \"colours\" are not six names; kept");
    }
}

void EnsureCanvas(engine::GameObject* ui, const json& spec) {
    auto* canvas = ui->GetComponent<engine::Canvas>();
    if (!canvas) canvas = ui->AddComponent<engine::Canvas>();
    engine::RectTransform::Ensure(ui);
    auto* scaler = ui->GetComponent<engine::CanvasScaler>();
    // Only a scaler added here gets the reference size. A scene that brings its own keeps its
    // settings, and "canvas" in the data has no effect on them.
    if (!scaler) {
        scaler = ui->AddComponent<engine::CanvasScaler>();
        float ref[2];
        if (Nums(spec, "reference", 2, ref)) scaler->referenceResolution = {ref[0], ref[1]};
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    }
}

engine::GameObject* Panel(engine::GameObject* ui, const std::string& name) {
    engine::GameObject* p = Child(ui, name.c_str());
    if (!p) engine::Log::Error("map: the interface has no panel \"{}\"; its looks are skipped", name);
    return p;
}

// A panel covers the screen.
void Stretch(engine::GameObject* panel) {
    engine::RectTransform* rt = engine::RectTransform::Ensure(panel);
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->sizeDelta = {0.f, 0.f};
    rt->SetAnchoredPosition({0.f, 0.f});
}

}  // namespace

// Builds depth first and returns the new object, or null when the node is not an object; callers
// that use the result check the kind beforehand. A null parent makes a root object. Picture, text
// and button are independent, so one node may carry several of them.
engine::GameObject* BuildMapNode(const json& node, engine::GameObject* parent) {
    if (!node.is_object()) {
        engine::Log::Error("map: a node is not an object; skipped");
        return nullptr;
    }
    engine::GameObject* go = engine::GameObject::Create(engine::JsonText(node, "name", "Node"),
                                                        parent ? parent->transform : nullptr);
    ApplyRect(go, node);
    if (auto it = node.find("image"); it != node.end() && it->is_object()) AddImage(go, *it);
    if (auto it = node.find("text"); it != node.end() && it->is_object()) AddText(go, *it);
    if (auto it = node.find("button"); it != node.end()) {
        auto* b = go->AddComponent<engine::Button>();
        // A "button" that is not a text, or is empty, still makes a button, only without an
        // action. That is how other code gets one to attach its own listener to. Only a non-empty
        // unknown name is logged.
        const std::string action = it->is_string() ? it->get<std::string>() : std::string();
        auto a = Actions().find(action);
        if (a != Actions().end())
            b->onClick.AddListener(a->second);
        else if (!action.empty())
            engine::Log::Error("map: button \"{}\" names the unknown action \"{}\"", go->name, action);
    }
    // A wait indicator: turns at this many degrees a second.
    if (auto it = node.find("spin"); it != node.end() && it->is_number())
        go->AddComponent<ProgressBar>()->turnSpeed = it->get<float>();
    for (const auto& c : node.value("children", json::array())) BuildMapNode(c, go);
    // Switched last, when the components and children are in place. Without "active" the object
    // stays as it was created.
    if (node.contains("active") && node["active"].is_boolean()) go->SetActive(node["active"].get<bool>());
    return go;
}

// Panels must exist before this runs; they are looked up by name, not created. Nodes are always
// added new, so running it twice on the same root would leave two sets of them.
void BuildMap(const json& doc, engine::GameObject* uiRoot) {
    if (!uiRoot) return;
    if (!doc.is_object()) {
        engine::Log::Error("map: the map data is not an object; the title and map pages stay bare");
        return;
    }
    EnsureCanvas(uiRoot, doc.value("canvas", json::object()));
    if (auto it = doc.find("title"); it != doc.end() && it->is_object()) {
        if (engine::GameObject* p = Panel(uiRoot, "TitleUI")) {
            Stretch(p);
            for (const auto& n : it->value("nodes", json::array())) BuildMapNode(n, p);
        }
        // Set even when the title panel is missing, since the delay belongs to the game entry and
        // not to the panel. Negative values become 0.
        if (GameEntry::main) GameEntry::main->autoStartSeconds = std::max(0.f, Num(*it, "autoStart", 0.f));
    }
    if (auto it = doc.find("loading"); it != doc.end() && it->is_object())
        if (engine::GameObject* p = Panel(uiRoot, "Loading")) {
            Stretch(p);
            for (const auto& n : it->value("nodes", json::array())) BuildMapNode(n, p);
        }
    if (auto it = doc.find("popups"); it != doc.end() && it->is_object())
        for (const auto& [name, popup] : it->items())
            if (engine::GameObject* p = Panel(uiRoot, name)) {
                Stretch(p);
                for (const auto& n : popup.value("nodes", json::array())) BuildMapNode(n, p);
                // All popups get their nodes the same way; only the level start window needs its
                // texts wired, and that must wait until its nodes exist to be found.
                if (name == LevelStartPopup::pageName) BuildLevelStart(p, popup);
            }
    if (auto it = doc.find("map"); it != doc.end() && it->is_object())
        if (engine::GameObject* p = Panel(uiRoot, "LevelList")) {
            Stretch(p);
            BuildLevelList(*it, p);
        }
}

void BuildMapFromFile(const std::string& path, engine::GameObject* uiRoot) {
    // The UIAssistant's object serves only when no root was passed; a given root is used as it is.
    if (!uiRoot && UIAssistant::main) uiRoot = UIAssistant::main->gameObject;
    if (!uiRoot) {
        engine::Log::Error("map: no interface to dress");
        return;
    }
    if (auto doc = ReadSceneObject(path, "map", "the title and map pages stay bare")) BuildMap(*doc, uiRoot);
}

}  // namespace Korvane::scene
