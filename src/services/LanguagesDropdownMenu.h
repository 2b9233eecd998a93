#pragma once
// A drop-down list of the offered languages: the caption shows the current one; the list's rows
// (children of `list`, in order) show the offered languages in the order they are offered, and
// picking one makes it the language.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Korvane {

class LanguagesDropdownMenu : public engine::Component {
  public:
    engine::Ref<engine::Text> caption;
    engine::Ref<engine::GameObject> list;
    // The names of the offered languages, filled when the menu is made.
    std::vector<std::string> options;
    int value = 0;

    LanguagesDropdownMenu();
    void Awake() override;
    void OnEnable() override;

    void Fill();
    void SetListShown(bool shown);
    void ToggleList();
    // Picks the language of that row; the list closes.
    void OnValueChanged(int index);

  private:
    void ShowCaption();
};

}  // namespace Korvane
