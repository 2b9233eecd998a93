#pragma once
// A piece on the board: its cell, colour and kind, the busy and gravity flags the session and
// the generators watch, the fall into its cell, destruction and the animation helpers. The kind's
// own behaviour lives in the IChipLogic component on the same object.
#include <array>
#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "board/Side.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {
class SpriteRenderer;
class MeshRenderer;
}  // namespace engine

namespace Korvane {

class Slot;
class IChipLogic;

class Chip : public engine::Component {
  public:
    // A flag read like a bool whose assignment goes through the piece's setter, so that
    // `chip->busy = true` keeps the static lists in step.
    class FlagProperty {
      public:
        FlagProperty(Chip* owner, bool value, void (Chip::*setter)(bool))
            : owner(owner), setter(setter), value(value) {}
        FlagProperty(const FlagProperty&) = delete;
        operator bool() const { return value; }
        FlagProperty& operator=(bool v) {
            (owner->*setter)(v);
            return *this;
        }
        FlagProperty& operator=(const FlagProperty& o) { return *this = static_cast<bool>(o); }

      private:
        friend class Chip;
        Chip* owner;
        void (Chip::*setter)(bool);
        bool value;
    };

    // One animation of the piece's template: its name and length in seconds.
    struct Clip {
        std::string name;
        float length = 0.f;
    };

    Chip();
    ~Chip() override;

    engine::Ref<Slot> slot;
    std::string chipType = "None";
    int id = 0;
    int powerId = 0;
    bool move = false;
    bool destroyable = true;
    int movementID = 0;
    float velocity = 0.f;
    std::string jamType;
    FlagProperty busy{this, false, &Chip::SetBusy};
    FlagProperty gravity{this, true, &Chip::SetGravity};
    bool destroying = false;
    bool dropping = false;
    engine::Vector3 lastPosition{0.f};
    engine::Vector3 zVector{0.f};
    IChipLogic* logic = nullptr;
    std::function<void()> onPress = [] {};
    std::function<void()> onUnpress = [] {};
    // The template's animations; stands in for the skeleton's clip list.
    std::vector<Clip> clips_serialized;
    std::string current_clip;
    std::string skin;
    std::string sortingLayer = "Chips";
    int sortingOrder = 0;
    // The piece's renderers, taken when it starts (absent on a template without them).
    engine::SpriteRenderer* spr = nullptr;
    engine::MeshRenderer* meshrend = nullptr;

    // Pieces that move or animate; the board is settled only when it is empty.
    static std::vector<Chip*> busyList;
    // Pieces with gravity off; every generator holds while it is not empty.
    static std::vector<Chip*> gravityBlockers;
    static constexpr int universalColorId = 10;
    static constexpr int uncoloredId = -1;
    static const std::array<glm::vec4, 6> colors;
    // The goal panel's item for a key ("Red", "Boss", "Sugar", "BunnyChip"), or null; answered by
    // the level HUD's target panel. Pieces that find none stay on the board side.
    static std::function<engine::GameObject*(const std::string& key)> getTargetItem;
    // Called when a boss-coloured piece reaches the "Boss" item (the duel's boss takes the hit).
    static std::function<void(engine::GameObject* item)> onBossHit;
    static const std::array<std::string, 6> chipTypes;
    static inline const std::string ani_drop = "basic";
    static inline const std::string ani_hint = "hint";
    static inline const std::string ani_basic = "basic";
    static inline const std::string ani_basic2 = "basic2";
    static inline const std::string ani_death = "death";
    static inline const std::string ani_collect = "collect";
    static inline const std::string ani_wing = "wing_jump";
    static inline const std::string ani_hit = "hit";
    static inline const std::string ani_awake = "produce";

    // Finds the logic component, takes its kind name and starts the fall routine. Template
    // builders call it once the logic is on the object; Start calls it if they did not.
    void Initialize();
    void Start() override;
    void OnDestroy() override;

    bool IsColored() const { return id >= 0 && id < static_cast<int>(colors.size()); }
    bool IsUniversalColor() const { return id == universalColorId; }
    bool IsUncolored() const { return id == uncoloredId; }
    bool IsStone() const { return chipType == "Stone"; }
    bool IsBunny() const { return chipType == "BunnyChip"; }
    bool IsBombable();
    bool IsBossColor() const;
    bool IsMatcheble();

    IChipLogic* GetLogic() const { return logic; }
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack);
    int GetPotencial();
    int GetPotencial(int i);
    // GetPotencial of a piece that takes only itself (a simple piece), as if it stood in `cell`:
    // what a trial exchange would give, without making it. Not for sugar-drop levels, whose
    // bonus reads the pieces around. Allocates nothing.
    int GetPotencialAt(Slot* cell);

    void DestroyChip();
    void HideChip(bool collection = false);
    void Minimize();
    void ParentRemove();
    void SetScore(float s);
    void Flashing(int eventCount);
    static void Swap(Chip* chip, Side side);
    static void Swap(Chip* chipfrom, Chip* toChip);
    void Reset();
    void OnDrop();
    void OnHit();

    void Play(const std::string& clip, bool loop = false);
    void Stop();
    void SetSkin(const std::string& name);
    bool IsPlaying(const std::string& clip) const;
    bool IsPlaying() const;
    // Length of a template clip, or 0 when the template has none of that name.
    float ClipLength(const std::string& clip) const;
    void SetSortingLayer(const std::string& layer, int order);

    engine::Routine ChipPhysics();
    engine::Routine DestroyChipRoutine();
    engine::Routine MinimizingRoutine();
    engine::Routine FlashingRoutine(int eventCount);
    engine::Routine HideChipRoutine();

    // Rounds half to even, as points are rounded everywhere.
    static int RoundScore(float points);

  private:
    // GetPotencial over the pieces d would take; `moved` is read as standing in `movedTo`.
    int PotencialOf(Chip* const* first, size_t count, const Chip* moved, Slot* movedTo);
    void SetBusy(bool value);
    void SetGravity(bool value);

    bool initialized = false;
    // The clip on the animation track: it plays until playEnd (scaled time), or for good when looping.
    std::string playingClip;
    double playEnd = 0.0;
    bool playLoop = false;
};

}  // namespace Korvane
