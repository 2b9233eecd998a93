/*
 * Builds a window's message from a localized phrase and fills in its numbers. The phrase depends
 * on the window's kind, on retry or leave, and on whether a life is at stake. The lost window
 * names the level recorded when the profile started; the leave window names the current one.
 */
#include "profile/LivesNotice.h"

#include <algorithm>

#include "board/LevelProfile.h"
#include "engine/World.h"
#include "profile/Lives.h"
#include "profile/ProfileAssistant.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

bool LivesNotice::askRetry = false;

namespace {
const engine::ResetHook clearStatics([] { LivesNotice::askRetry = false; });

std::string Fill(const std::string& key, int first, int second) {
    std::string phrase = LocalizationAssistant::Get(key);
    const std::string values[2] = {std::to_string(first), std::to_string(second)};
    for (int i = 0; i < 2; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on after the inserted value, so what was just put in is not scanned for
        // the same mark.
        for (auto at = phrase.find(mark); at != std::string::npos; at = phrase.find(mark, at + values[i].size()))
            phrase.replace(at, mark.size(), values[i]);
    }
    return phrase;
}
}  // namespace

std::string LivesNotice::LostText(int level, int livesLeft) {
    return Fill("life_lost_text", level, std::max(0, livesLeft));
}

std::string LivesNotice::LeaveText(int level, int livesAfter, bool retry, bool costsLife) {
    if (!costsLife) return Fill(retry ? "retry_level_free_text" : "leave_level_free_text", level, 0);
    return Fill(retry ? "retry_level_text" : "leave_level_text", level, std::max(0, livesAfter));
}

void LivesNotice::OnEnable() { Refresh(); }

void LivesNotice::Refresh() {
    engine::Text* t = txtMessage.get();
    const ProfileAssistant* pa = ProfileAssistant::main;
    const UserProfile* p = pa ? pa->local_profile.get() : nullptr;
    // Without a text or a profile the label keeps what it showed before.
    if (!t || !p) return;
    const int lives = p->Item(Lives::itemId);
    if (kind == Kind::Lost) {
        t->text = LostText(pa->lifeLostFor, lives);
        return;
    }
    const int level = LevelProfile::main ? LevelProfile::main->level : 0;
    // Only a level that was staked costs a life when it is left.
    const bool costs = pa->drainLives && p->playing_level != 0;
    // The life is still there while the question is open, so 3 lives held are announced as 2.
    t->text = LeaveText(level, lives - 1, askRetry, costs);
}

}  // namespace Korvane
