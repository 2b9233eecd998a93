/*
 * Writes the level number, the score and the stored score into whichever of the three labels are
 * set, each time the object is enabled. A missing level, session or profile counts as 0, so the
 * page still fills in.
 */
#include "session/LevelEndInfo.h"

#include "board/LevelProfile.h"
#include "profile/ProfileAssistant.h"
#include "services/LocalizationAssistant.h"
#include "session/SessionAssistant.h"

namespace Korvane {

namespace {
std::string Fill(const std::string& key, int value) {
    std::string phrase = LocalizationAssistant::Get(key);
    const auto at = phrase.find("{0}");
    // A phrase without the placeholder still shows its number, at the end: "Level" with 7 gives
    // "Level 7", the same as "Level {0}" does.
    if (at == std::string::npos) return phrase + " " + std::to_string(value);
    return phrase.replace(at, 3, std::to_string(value));
}
}  // namespace

void LevelEndInfo::OnEnable() { Refresh(); }

void LevelEndInfo::Refresh() {
    const int level = LevelProfile::main ? LevelProfile::main->level : 0;
    const int score = SessionAssistant::main ? SessionAssistant::main->score : 0;
    const UserProfile* p = ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
    // A timed level keeps its last score rather than the best; either way it is what was stored.
    const int best = p ? p->GetScore(level) : 0;
    if (engine::Text* t = txtLevel.get()) t->text = Fill(levelKey, level);
    if (engine::Text* t = txtScore.get()) t->text = Fill(scoreKey, score);
    if (engine::Text* t = txtBest.get())
        t->text = best > 0 ? Fill(bestKey, best) : LocalizationAssistant::Get(noBestKey);
}

}  // namespace Korvane
