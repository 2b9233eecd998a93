#pragma once
// The template store: every piece, cell and decoration is made by asking for a template by name.
// A template is a builder function registered under that name by the scene.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Korvane {

class ContentAssistant : public engine::Component {
  public:
    // Makes a new object for the template (in the current world, at the origin, unparented).
    using Builder = std::function<engine::GameObject*()>;

    struct Template {
        std::string name;
        Builder build;
    };

    struct ContentAssistantItem {
        int poolcount = 0;
        Template item;
        std::string category;
    };

    static ContentAssistant* main;

    ContentAssistant();
    ~ContentAssistant() override;

    std::vector<ContentAssistantItem> cItems;
    std::map<std::string, Template> content;
    engine::Ref<engine::GameObject> zObj;
    engine::Ref<engine::GameObject> stack;

    void Awake() override;
    // Publishes this store as main and indexes cItems by name (the first of a name wins).
    void Initialize();

    engine::GameObject* GetItem(const std::string& name);
    engine::GameObject* GetItem(const std::string& name, const engine::Vector3& position);
    engine::GameObject* GetItem(const std::string& name, const engine::Vector3& position,
                                const engine::Vector3& eulerAngles);

    template <class T>
    T* GetItem(const std::string& name) {
        engine::GameObject* go = GetItem(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* GetItem(const std::string& name, const engine::Vector3& position) {
        engine::GameObject* go = GetItem(name, position);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* GetItem(const std::string& name, const engine::Vector3& position, const engine::Vector3& eulerAngles) {
        engine::GameObject* go = GetItem(name, position, eulerAngles);
        return go ? go->GetComponent<T>() : nullptr;
    }

    const Template* GetPrefab(const std::string& name) const;
};

}  // namespace Korvane
