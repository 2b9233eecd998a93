/*
 * Turns a JSON document of clips, panels and pages into a tree of switched-off panel objects under
 * one root that carries the page list. The order matters: clip lengths are read first because each
 * panel looks its clips up there, panels come next, and pages last, because a page stores
 * references to panels found by name. Bad input is logged and dropped at the smallest level that
 * contains it, so one wrong clip costs a panel that clip and not its place. The button helper at
 * the end stands apart from this path.
 */
#include "scene/PagesBuilder.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "services/ButtonSound.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

#ifndef ZF_DEFAULT_DATA_DIR
// Used just when the build does not define the folder itself; being relative, it is resolved
// against the working directory of the process.
#define ZF_DEFAULT_DATA_DIR "data"
#endif

namespace Korvane::scene {

using nlohmann::json;

namespace {

}  // namespace

// A document without "clips" is accepted silently, while one of the wrong type is logged. Both
// give an empty map, and then every clip a panel names is reported as unknown.
std::map<std::string, float> ReadClips(const json& doc, const char* who) {
    std::map<std::string, float> clips;
    auto it = doc.find("clips");
    if (it == doc.end()) return clips;
    if (!it->is_object()) {
        engine::Log::Error("{}: \"clips\" is not an object; panels play no clips", who);
        return clips;
    }
    for (const auto& [name, len] : it->items()) {
        // The type is tested first because get<double> throws on text. A length of 0 passes; just
        // negative ones are refused.
        if (!len.is_number() || len.get<double>() < 0.0) {
            engine::Log::Error("{}: clip \"{}\" has no length in seconds; skipped", who, name);
            continue;
        }
        clips[name] = len.get<float>();
    }
    return clips;
}

// The map serves as a lookup of lengths: a clip is added to the panel's player only if the entry
// names it under "show" or "hide". Trouble with a clip never rejects the panel, so a null result
// means the entry itself was unusable.
engine::GameObject* AddPanel(const json& entry, engine::GameObject* root,
                             const std::map<std::string, float>& clips, const char* who) {
    const std::string name = engine::JsonText(entry, "name");
    if (!entry.is_object() || name.empty()) {
        engine::Log::Error("{}: a panel without a name; skipped", who);
        return nullptr;
    }
    engine::GameObject* go = engine::GameObject::Create(name, root->transform);
    // Hidden until a page shows it.
    go->SetActive(false);
    auto* anim = go->AddComponent<engine::Animation>();
    anim->playAutomatically = false;
    auto* panel = go->AddComponent<CPanel>();
    panel->anim = anim;
    // Both keys take the same path. A key that is absent or names an unknown clip leaves its panel
    // field at the default, and the other key is still handled.
    for (const char* key : {"show", "hide"}) {
        const std::string clip = engine::JsonText(entry, key);
        if (clip.empty()) continue;
        auto c = clips.find(clip);
        if (c == clips.end()) {
            engine::Log::Error("{}: panel \"{}\" names the unknown clip \"{}\"; it has no {} clip", who, name,
                               clip, key);
            continue;
        }
        // A panel may use one clip for both showing and hiding. The second pass then finds it
        // already in the player and just records the name.
        if (!anim->GetClip(clip)) {
            engine::AnimationClip ac;
            ac.name = clip;
            ac.length = c->second;
            anim->AddClip(std::move(ac));
        }
        (std::string(key) == "show" ? panel->show : panel->hide) = clip;
    }
    return go;
}

namespace {

// Resolves the names under one key to panel references, in the order listed. An absent key means
// an empty list and is no error; an unknown name is dropped while its neighbours stay.
std::vector<engine::Ref<CPanel>> PanelList(const json& page, const char* key, const std::string& pageName,
                                           const std::map<std::string, CPanel*>& byName) {
    std::vector<engine::Ref<CPanel>> out;
    auto it = page.find(key);
    if (it == page.end()) return out;
    if (!it->is_array()) {
        engine::Log::Error("pages: \"{}\" of page \"{}\" is not a list; ignored", key, pageName);
        return out;
    }
    for (const auto& n : *it) {
        // Entries that are not text are given the end iterator, so they share the branch for
        // unknown names. The log uses dump() because it can print a value of any type.
        auto p = n.is_string() ? byName.find(n.get<std::string>()) : byName.end();
        if (p == byName.end()) {
            engine::Log::Error("pages: page \"{}\" lists {}, which is no panel; ignored", pageName, n.dump());
            continue;
        }
        out.emplace_back(p->second);
    }
    return out;
}

}  // namespace

std::string DefaultPagesPath() { return std::string(ZF_DEFAULT_DATA_DIR) + "/scene/pages.json"; }

// Gives back the root even when parts of the data are unusable; null comes back only if the root
// object could not be created.
engine::GameObject* BuildPages(const json& doc, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("UI", parent);
    if (!root) return nullptr;
    if (!doc.is_object()) {
        engine::Log::Error("pages: the page data is not an object; the interface has no pages");
        // The assistant is added on this path too, so a caller finds the component on the root
        // whatever the data was.
        root->AddComponent<UIAssistant>();
        return root;
    }
    const auto clips = ReadClips(doc);
    // Three cases: a list is built, a value of another type is logged, and a missing key passes
    // silently. "pages" below is treated the same way.
    if (auto it = doc.find("panels"); it != doc.end() && it->is_array()) {
        for (const auto& entry : *it) AddPanel(entry, root, clips);
    } else if (it != doc.end()) {
        engine::Log::Error("pages: \"panels\" is not a list; no panels");
    }

    // Passing true includes switched-off objects, which the panels all are at this point; without
    // it the pages would find no panels. emplace keeps the first panel it meets under a name, so a
    // later one with the same name cannot be reached from a page.
    std::map<std::string, CPanel*> byName;
    for (CPanel* p : root->GetComponentsInChildren<CPanel>(true)) byName.emplace(p->gameObject->name, p);

    auto* ui = root->AddComponent<UIAssistant>();
    if (auto it = doc.find("pages"); it != doc.end() && it->is_array()) {
        for (const auto& entry : *it) {
            const std::string name = engine::JsonText(entry, "name");
            if (!entry.is_object() || name.empty()) {
                engine::Log::Error("pages: a page without a name; skipped");
                continue;
            }
            // The pages are pushed into the assistant one by one, so this search sees those
            // accepted so far and catches a repeated name.
            if (ui->FindPage(name)) {
                engine::Log::Error("pages: page \"{}\" appears twice; the first one is kept", name);
                continue;
            }
            // The page starts from its defaults. A wrong optional value below is logged and leaves
            // its default standing; the page is still added.
            UIAssistant::Page page;
            page.name = name;
            page.panels = PanelList(entry, "panels", name, byName);
            page.ignoring_panels = PanelList(entry, "ignoring_panels", name, byName);
            if (auto s = entry.find("soundtrack"); s != entry.end()) {
                if (s->is_string())
                    page.soundtrack = s->get<std::string>();
                else
                    engine::Log::Error("pages: soundtrack of page \"{}\" is not text; keeps the music", name);
            }
            if (auto s = entry.find("setTimeScale"); s != entry.end()) {
                if (s->is_boolean())
                    page.setTimeScale = s->get<bool>();
                else
                    engine::Log::Error("pages: setTimeScale of page \"{}\" is not true or false; true kept",
                                       name);
            }
            if (auto s = entry.find("timeScale"); s != entry.end()) {
                // Whole numbers and fractions both count as numbers here, and 0 is accepted.
                if (s->is_number() && s->get<double>() >= 0.0)
                    page.timeScale = s->get<float>();
                else
                    engine::Log::Error(
                        "pages: timeScale of page \"{}\" is not a number of at least 0; 1 kept", name);
            }
            ui->pages.push_back(std::move(page));
        }
    } else if (it != doc.end()) {
        engine::Log::Error("pages: \"pages\" is not a list; no pages");
    }
    return root;
}

// A file that cannot be opened leaves doc null, and a parse failure leaves it discarded. Neither
// is an object, so BuildPages takes its early exit, logs a second line and returns the root with
// an empty page list.
engine::GameObject* BuildPagesFromFile(const std::string& path, engine::Transform* parent) {
    std::ifstream in(path);
    json doc;
    if (!in) {
        engine::Log::Error("pages: cannot read {}; the interface has no pages", path);
    } else {
        doc = engine::ParseJson(in);
        if (doc.is_discarded())
            engine::Log::Error("pages: {} is not valid JSON; the interface has no pages", path);
    }
    return BuildPages(doc, parent);
}

// An existing button is returned before anything is touched, so repeated calls add no second click
// sound and leave its target picture alone. An object without an Image still gets a button, but no
// target graphic is set.
engine::Button* MakeButton(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* b = go->GetComponent<engine::Button>()) return b;
    auto* b = go->AddComponent<engine::Button>();
    if (auto* img = go->GetComponent<engine::Image>()) {
        img->raycastTarget = true;
        b->targetGraphic = img;
    }
    go->AddComponent<ButtonSound>();
    return b;
}

}  // namespace Korvane::scene
