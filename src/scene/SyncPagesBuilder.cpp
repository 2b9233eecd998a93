/*
 * Fills the terms and update panels from scene data and wires up their buttons. For each page,
 * Dress finds the panel, stretches it and builds its nodes, and OnClick then looks up the buttons
 * by the paths in the same section. The handlers capture nothing from the data and look up the
 * assistants when clicked, so the document may be gone by then and an assistant may be created
 * later.
 */
#include "scene/SyncPagesBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "profile/ProfileAssistant.h"
#include "profile/UserProfile.h"
#include "scene/MapBuilder.h"
#include "scene/PagesBuilder.h"
#include "scene/SceneFile.h"
#include "services/AdsAssistantS.h"
#include "services/ServiceAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using json = nlohmann::json;

namespace {

// A key that is absent or not text is skipped quietly; a path that finds nothing is logged. Either
// way the result is null and OnClick adds no handler.
engine::GameObject* Find(engine::GameObject* root, const json& spec, const char* key) {
    const auto it = spec.find(key);
    if (it == spec.end() || !it->is_string()) return nullptr;
    engine::Transform* t = root->transform->Find(it->get<std::string>());
    if (!t)
        engine::Log::Error("sync pages: no \"{}\" under {} for \"{}\"", it->get<std::string>(), root->name,
                           key);
    return t ? t->gameObject : nullptr;
}

void OnClick(engine::GameObject* root, const json& spec, const char* key, std::function<void()> action) {
    if (engine::GameObject* go = Find(root, spec, key))
        if (engine::Button* b = MakeButton(go)) b->onClick.AddListener(std::move(action));
}

// Returns null when the section or the panel is missing, so a caller that gets a panel knows the
// section exists and is an object.
engine::GameObject* Dress(engine::GameObject* ui, const json& doc, const char* name) {
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_object()) return nullptr;
    engine::Transform* t = ui->transform->Find(name);
    if (!t) {
        engine::Log::Error("sync pages: the interface has no panel \"{}\"; its looks are skipped", name);
        return nullptr;
    }
    engine::GameObject* panel = t->gameObject;
    engine::RectTransform* rt = engine::RectTransform::Ensure(panel);
    // Anchors at opposite corners with no extra size make the panel cover its parent exactly,
    // whatever the screen size.
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->sizeDelta = {0.f, 0.f};
    rt->SetAnchoredPosition({0.f, 0.f});
    for (const auto& n : it->value("nodes", json::array())) BuildMapNode(n, panel);
    // Long texts run over lines inside their box.
    for (const auto& path : it->value("wrap", json::array()))
        if (path.is_string())
            if (engine::Transform* w = panel->transform->Find(path.get<std::string>()))
                if (auto* text = w->gameObject->GetComponent<engine::Text>())
                    text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    return panel;
}

}  // namespace

// Covers the screen with the loading panel, records and saves the agreement, passes on the
// consent, then opens the title page before uncovering it, so the change of page happens behind
// the panel.
void AcceptTerms() {
    UIAssistant* ui = UIAssistant::main;
    if (ui) ui->SetPanelVisible("LoadingSimple", true, true);
    if (ProfileAssistant::main && ProfileAssistant::main->local_profile) {
        ProfileAssistant::main->local_profile->AgreeTerms();
        ProfileAssistant::main->SaveUserInventory();
    }
    if (AdsAssistantS::main) AdsAssistantS::main->SetHasUserConsent(true);
    if (ui) {
        ui->ShowPage("TitleUI");
        ui->SetPanelVisible("LoadingSimple", false, true);
    }
}

void BuildSyncPages(const json& doc, engine::GameObject* uiRoot) {
    // Without a root the interface assistant's own object is used; with neither, nothing is built.
    if (!uiRoot && UIAssistant::main) uiRoot = UIAssistant::main->gameObject;
    if (!uiRoot) return;
    if (!doc.is_object()) {
        engine::Log::Error("sync pages: the data is not an object; the terms and update pages stay bare");
        return;
    }
    if (engine::GameObject* terms = Dress(uiRoot, doc, "Terms")) {
        // Indexing a const document needs the key to exist, and Dress has just proved that it
        // does.
        const json& spec = doc["Terms"];
        OnClick(terms, spec, "accept", [] { AcceptTerms(); });
        OnClick(terms, spec, "terms", [] {
            if (ServiceAssistant::main) ServiceAssistant::main->OpenTermsURL();
        });
        OnClick(terms, spec, "privacy", [] {
            if (ServiceAssistant::main) ServiceAssistant::main->OpenPrivacyURL();
        });
    }
    if (engine::GameObject* update = Dress(uiRoot, doc, "Update")) {
        const json& spec = doc["Update"];
        OnClick(update, spec, "download", [] {
            if (ServiceAssistant::main) ServiceAssistant::main->DownloadUpdate();
        });
        OnClick(update, spec, "close", [] {
            // Hides this one panel and leaves the current page as it is.
            if (UIAssistant::main) UIAssistant::main->SetPanelVisible("Update", false);
        });
    }
}

void BuildSyncPagesFromFile(const std::string& path, engine::GameObject* uiRoot) {
    if (auto doc = ReadSceneObject(path, "sync pages", "the terms and update pages stay bare"))
        BuildSyncPages(*doc, uiRoot);
}

}  // namespace Korvane::scene
