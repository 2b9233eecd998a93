/*
 * Sets up the localization object and connects language controls that already exist in a page to
 * their components. The page's spec gives paths below the root; each is looked up, and a control
 * that cannot be found is logged and left out. Clicks then reach the toggle or dropdown component
 * through listeners that hold references and check them at every click, so a null one makes the
 * click do nothing.
 */
#include "scene/LanguageScene.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "scene/PagesBuilder.h"
#include "services/LanguageToggle.h"
#include "services/LanguagesDropdownMenu.h"
#include "services/LocalizationAssistant.h"

namespace Korvane::scene {

namespace {

engine::GameObject* At(engine::GameObject* root, const nlohmann::json& path, const std::string& page,
                       const char* what) {
    // A missing or non-string path takes the same way as one that finds nothing: it is logged and
    // null is returned.
    engine::Transform* t = path.is_string() ? root->transform->Find(path.get<std::string>()) : nullptr;
    if (!t) engine::Log::Error("languages: {} has no {} at {}; left out", page, what, path.dump());
    return t ? t->gameObject : nullptr;
}

void OnClick(engine::GameObject* go, std::function<void()> f) {
    if (engine::Button* b = MakeButton(go)) b->onClick.AddListener(std::move(f));
}

}  // namespace

void AddLocalization(engine::GameObject* root, const std::string& sceneDir) {
    // Nothing is added while a main assistant is already set, so a repeated call then keeps the
    // existing one and does not read the file again.
    if (LocalizationAssistant::main) return;
    engine::GameObject* go =
        engine::GameObject::Create("LocalizationAssistant", root ? root->transform : nullptr);
    // The languages are read before it wakes: waking picks the language from them.
    go->SetActive(false);
    auto* loc = go->AddComponent<LocalizationAssistant>();
    loc->LoadSceneFile(sceneDir + "/localization.json");
    go->SetActive(true);
}

void AddLanguageControls(engine::GameObject* root, const nlohmann::json& spec, const std::string& page) {
    if (!root || !spec.is_object()) return;
    if (auto it = spec.find("languageToggle"); it != spec.end())
        if (engine::GameObject* go = At(root, *it, page, "language switch")) {
            auto* toggle = go->AddComponent<LanguageToggle>();
            engine::Ref<LanguageToggle> ref(toggle);
            // Each child becomes a button that passes its own object to SetLanguage, so the choice
            // depends on which child was clicked and not on its position.
            for (engine::Transform* child : go->transform->children()) {
                engine::Ref<engine::GameObject> c(child->gameObject);
                OnClick(child->gameObject, [ref, c] {
                    if (LanguageToggle* t = ref.get()) t->SetLanguage(c.get());
                });
            }
        }
    if (auto it = spec.find("languageDropdown"); it != spec.end() && it->is_object()) {
        engine::GameObject* menu = At(root, it->value("menu", nlohmann::json()), page, "language menu");
        engine::GameObject* list = At(root, it->value("list", nlohmann::json()), page, "language list");
        // The menu and the list are both required, while the caption may be absent. A switch
        // connected above stays in place even when the dropdown is given up here.
        if (!menu || !list) return;
        engine::GameObject* caption =
            At(root, it->value("caption", nlohmann::json()), page, "language caption");
        // The menu is inactive while the component is added, so its list and caption are set
        // before it can wake. The earlier state is restored at the end, which keeps a hidden menu
        // hidden.
        const bool was = menu->activeSelf();
        menu->SetActive(false);
        auto* dd = menu->AddComponent<LanguagesDropdownMenu>();
        dd->list = engine::Ref<engine::GameObject>(list);
        if (caption) dd->caption = engine::Ref<engine::Text>(caption->GetComponent<engine::Text>());
        engine::Ref<LanguagesDropdownMenu> ref(dd);
        OnClick(menu, [ref] {
            if (LanguagesDropdownMenu* d = ref.get()) d->ToggleList();
        });
        // Inactive rows are counted too, so the value sent is the row's place among all children
        // of the list: the third row sends 2.
        int i = 0;
        for (engine::Transform* row : list->transform->children()) {
            OnClick(row->gameObject, [ref, i] {
                if (LanguagesDropdownMenu* d = ref.get()) d->OnValueChanged(i);
            });
            ++i;
        }
        menu->SetActive(was);
    }
}

}  // namespace Korvane::scene
