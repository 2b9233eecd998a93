#include "services/VessaLabel.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/EnumCommon.h"
#include "board/LevelProfile.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "pieces/BoosterButton.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "services/LocalizationAssistant.h"
#include "session/SessionAssistant.h"

namespace Korvane {

std::map<std::string, std::function<std::string()>> VessaLabel::words;

namespace {

const LevelProfile* Level() { return LevelProfile::main.get(); }
const SessionAssistant* Session() { return SessionAssistant::main; }

// Fills "{0}" of a phrase.
std::string WithNumber(const std::string& phrase, int n) {
    std::string out = phrase;
    const std::string mark = "{0}";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at))
        out.replace(at, mark.size(), std::to_string(n)), at += 1;
    return out;
}

std::string FloatText(float v) { return fmt::format("{}", v); }

}  // namespace

VessaLabel::VessaLabel() { name = "VessaLabel"; }

void VessaLabel::BuildWords() {
    if (!words.empty()) return;
    words["CurrentLevel"] = [] { return Level() ? std::to_string(Level()->level) : std::string(); };
    words["CurrentLevelText"] = [] {
        return Level() ? WithNumber(LocalizationAssistant::Get("levelN"), Level()->level) : std::string();
    };
    words["CurrentScore"] = [] { return std::to_string(Session() ? Session()->score : 0); };
    words["FirstStarScore"] = [] { return std::to_string(Level() ? Level()->firstStarScore : 0); };
    words["SecondStarScore"] = [] { return std::to_string(Level() ? Level()->secondStarScore : 0); };
    words["ThirdStarScore"] = [] { return std::to_string(Level() ? Level()->thirdStarScore : 0); };
    words["CurrentMoves"] = [] { return std::to_string(Session() ? Session()->movesCount : 0); };
    words["CurrentTime"] = [] { return FloatText(Session() ? Session()->timeLeft : 0.f); };
    words["SugarCount"] = [] { return std::to_string(Session() ? Session()->targetSugarDropsCount : 0); };
    words["SugarCountTotal"] = [] { return std::to_string(Level() ? Level()->targetSugarDropsCount : 0); };
    words["WaitingStatus"] = [] { return Utils::waitingStatus; };
    words["BoosterSelectedName"] = [] { return LocalizationAssistant::Get("booster_" + BoosterButton::boosterSelectedId); };
    words["TargetModeName"] = [] {
        const LevelProfile* l = Level();
        return l ? LocalizationAssistant::Get("targetmodename_" + std::string(EnumCommon::GetName(l->target)))
                 : std::string();
    };
    words["ColorCollections"] = [] {
        std::string out;
        if (!Session()) return out;
        for (size_t i = 0; i < Session()->countOfEachTargetCount.size(); ++i) {
            if (i) out += ",";
            out += std::to_string(std::max(0, Session()->countOfEachTargetCount[i]));
        }
        return out;
    };
}

void VessaLabel::Awake() {
    BuildWords();
    if (!label) label = GetComponent<engine::Text>();
}

void VessaLabel::OnEnable() {
    lastTime = static_cast<float>(engine::Time::unscaledTime);
    Refresh();
}

void VessaLabel::Update() {
    if (!update) return;
    const float now = static_cast<float>(engine::Time::unscaledTime);
    if (now - lastTime < delay) return;
    lastTime = now;
    Refresh();
}

std::string VessaLabel::Compose() const {
    std::string out = localized ? LocalizationAssistant::Get(key) : text;
    for (const Mask& m : masks) {
        auto w = words.find(m.value);
        if (w == words.end() || !w->second) continue;
        const std::string mark = "{" + m.key + "}";
        const std::string value = w->second();
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
            out.replace(at, mark.size(), value);
    }
    return out;
}

void VessaLabel::Refresh() {
    if (engine::Text* t = label.get()) t->text = Compose();
}

}  // namespace Korvane
