#pragma once
// The interface's label: a fixed or localized text whose named placeholders ("{moves}") are filled
// with live game values ("words"), refreshed on an interval when asked to, and at once when the
// language changes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace Korvane {

class VessaLabel : public engine::Component {
  public:
    struct Mask {
        std::string key;    // the placeholder, without braces
        std::string value;  // the word that fills it
    };

    // Word name -> its current text. Built once, when the first label is made.
    static std::map<std::string, std::function<std::string()>> words;

    engine::Ref<engine::Text> label;
    bool localized = false;
    std::string key;
    std::string text;
    bool update = false;
    float delay = 0.5f;
    float lastTime = 0.f;
    std::vector<Mask> masks;

    VessaLabel();
    ~VessaLabel() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The text as it would show now.
    std::string Compose() const;
    void Refresh();

    static void BuildWords();
    // Every label on show composes its text again (after a change of language).
    static void RefreshAllLabels();

    // "hh:mm:ss" of the time between now and due ("00:00" once passed): the hours of the day
    // part only, or with allDays every whole hour.
    static std::string Timer(double secondsLeft, bool allDays);

  private:
    static std::vector<VessaLabel*>& All();
};

}  // namespace Korvane
