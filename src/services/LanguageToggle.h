#pragma once
// Language buttons: the object's children are named after languages ("Korean"); the child of the
// current language shows its "checked" object, the others hide theirs.
#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace Korvane {

class LanguageToggle : public engine::Component {
  public:
    LanguageToggle();
    void OnEnable() override;

    // Switches to the language the child is named after; a name that is no language does nothing.
    void SetLanguage(engine::GameObject* child);
    void RefreshChecks();
};

}  // namespace Korvane
