/*
 * Draws one achievement row from the state held by AchievementsAssistant and passes a claim back
 * to it. Refresh rebuilds the whole row and is run on enabling, on SetType and after a claim. It
 * starts the stamp animation when the type is complete; the stamped flag limits that to once until
 * the row is enabled again or given another type.
 */
#include "profile/Achievements.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Image.h"
#include "pieces/CoinBubble.h"
#include "profile/AchievementsAssistant.h"
#include "services/AudioAssistant.h"

namespace Korvane {

namespace {
constexpr float kStampSeconds = 1.f;
constexpr float kStampScale = 3.f;
constexpr float kStampTurn = 135.f;

// "{0}" in a phrase becomes the value; a phrase without the place stays as it is.
std::string Fill(std::string phrase, int value) {
    // Only the first place is filled; "Win {0} games" with 10 becomes "Win 10 games".
    const auto at = phrase.find("{0}");
    if (at != std::string::npos) phrase.replace(at, 3, std::to_string(value));
    return phrase;
}
}  // namespace

void Achievements::Awake() {
    if (btnClaim) clickListener = btnClaim->onClick.AddListener([this] { PressClaim(); });
}

void Achievements::OnDestroy() {
    // The listener captures this, so it must not outlive the row.
    if (btnClaim) btnClaim->onClick.RemoveListener(clickListener);
    stamp.Kill();
}

void Achievements::OnEnable() {
    stamped = false;
    Refresh();
}

void Achievements::SetType(const std::string& type) {
    if (type != typestring) {
        typestring = type;
        stamped = false;
        stamp.Kill();
        // A killed stamp may leave the image enlarged and partly turned, so its resting pose is
        // restored.
        if (engine::Image* great = imgGreat.get()) {
            great->transform()->localScale = engine::Vector3(1.f);
            great->transform()->localEulerAngles = engine::Vector3(0.f);
        }
    }
    Refresh();
}

void Achievements::Refresh() {
    const AchievementsAssistant* a = AchievementsAssistant::main;
    if (!a) return;
    const std::string& t = typestring;
    if (engine::GameObject* box = icons.get())
        for (engine::Transform* child : box->transform->children())
            child->gameObject->SetActive(child->gameObject->name == t);

    const bool complete = a->IsComplete(t);
    const bool claimable = a->CanClaim(t);
    if (engine::Button* b = btnClaim.get()) {
        b->interactable = claimable;
        if (auto* img = b->GetComponent<engine::Image>()) img->sprite = bntImages[claimable ? 0 : 1];
        b->gameObject->SetActive(!complete);
    }
    if (engine::Image* great = imgGreat.get()) {
        great->gameObject->SetActive(complete);
        if (complete && !stamped) Stamp();
    }
    if (engine::GameObject* stars = starsOn.get()) {
        const int shown = a->GetStarCount(t);
        int i = 0;
        for (engine::Transform* child : stars->transform->children())
            child->gameObject->SetActive(i++ < shown);
    }
    const int current = a->GetCurrentCount(t);
    const int target = a->GetTargetCount(t);
    if (txtTitle) txtTitle->text = a->Phrase("achievement_title_" + t);
    if (txtDescription) txtDescription->text = Fill(a->Phrase("achievement_content_" + t), target);
    if (slider) {
        // A target of 0 (no tiers or no progress for the type) still gets a range of 0 to 1, so
        // the slider is not left with an empty one.
        slider->maxValue = static_cast<float>(std::max(target, 1));
        slider->SetValueWithoutNotify(static_cast<float>(std::min(current, std::max(target, 1))));
    }
    // Capped for display: 7 events towards a target of 5 read 5/5.
    if (txtProcess) txtProcess->text = fmt::format("{0}/{1}", std::min(current, target), target);
    if (txtCoins) txtCoins->text = std::to_string(a->GetRewardCount(t));
}

void Achievements::Stamp() {
    stamped = true;
    engine::Transform* tr = imgGreat->transform();
    tr->localScale = engine::Vector3(kStampScale);
    tr->localEulerAngles = engine::Vector3(0.f, kStampTurn, 0.f);
    stamp.Kill();
    auto seq = engine::Sequence::Create();
    // Shrinks from 3 times the size and turns back from 135 degrees at the same time, within one
    // second; the sound follows once both have ended.
    seq.Append(engine::Tween::Scale(tr, 1.f, kStampSeconds).SetEase(engine::Ease::InOutQuart));
    seq.Join(engine::Tween::LocalRotate(tr, engine::Vector3(0.f), kStampSeconds)
                 .SetEase(engine::Ease::InOutQuart));
    seq.AppendCallback([] { AudioAssistant::Shot("Stamp"); });
    seq.SetTarget(imgGreat.get()).SetUnscaled();
    stamp = seq;
}

void Achievements::PressClaim() {
    AchievementsAssistant* a = AchievementsAssistant::main;
    if (!a) return;
    const int coins = a->Claim(typestring);
    Refresh();
    // Refresh has already moved the row on to its next tier, so the sum shown comes from Claim and
    // not from the row.
    if (coins > 0 && btnClaim) CoinBubble::Bubbling(btnClaim->transform()->position(), coins);
}

}  // namespace Korvane
