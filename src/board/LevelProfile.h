/*
 * Describes one level as plain data, together with the enums it uses and the tables that give
 * their names. LevelReader creates a LevelProfile, overwrites the defaults below with what the
 * level text says and adds a SlotSettings for each usable cell. The EnumNames tables tie the
 * spelling of a name to its value, so renaming an entry changes which level texts are understood.
 * Lists are held by shared pointer: copying a profile or a slot copies the pointer, and a change
 * made through one copy's list shows in the other.
 */
#pragma once
// A level as the game plays it: board size, colours, goals, limit, stars and one SlotSettings
// per cell. Catalogue profiles are never changed by the board; it plays a GetClone().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/EnumCommon.h"
#include "board/Side.h"
#include "board/int2.h"

namespace Korvane {

// Goal bits of a level; several may be combined.
enum class FieldTarget : int32_t {
    // Apart from None, each goal is a single bit, so goals add up without clashing: Score | Jam is
    // 1 + 32 = 33. The next free bit is 65536, and a new goal also needs a row in the name table
    // below.
    None = 0,
    Score = 1,
    Biscuit = 2,
    Block = 4,
    Color = 8,
    SugarDrop = 16,
    Jam = 32,
    Chocolate = 64,
    Stone = 128,
    Duel = 256,
    Boss = 512,
    Bunny = 1024,
    Candle = 2048,
    Bag = 4096,
    Weed = 8192,
    Lollipop = 16384,
    Glass = 32768,
};

// A scoped enum has no bit operators of its own, so these go through the underlying integer. The
// result may be a combination that has no enumerator.
constexpr FieldTarget operator|(FieldTarget a, FieldTarget b) {
    return static_cast<FieldTarget>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr FieldTarget operator&(FieldTarget a, FieldTarget b) {
    return static_cast<FieldTarget>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// Sets the unused bits as well, so the result is meant for masking: 33 & ~32 leaves 1, which
// removes Jam from Score | Jam.
constexpr FieldTarget operator~(FieldTarget a) { return static_cast<FieldTarget>(~static_cast<int32_t>(a)); }
constexpr FieldTarget& operator|=(FieldTarget& a, FieldTarget b) { return a = a | b; }
constexpr FieldTarget& operator&=(FieldTarget& a, FieldTarget b) { return a = a & b; }
// True when every bit of flag is set in value (None is always contained).
constexpr bool HasFlag(FieldTarget value, FieldTarget flag) { return (value & flag) == flag; }

// Level::Awake files a profile limited by Time under the tournament's number, whatever its place
// in the scene.
enum class Limitation : int32_t { Moves = 0, Time = 1 };

enum class Difficults : int32_t { Easy = 0, Normal = 1, Hard = 2 };

enum class TutorialType : int32_t {
    NONE = 0,
    MATCH_BASIC = 1,
    MATCH_4LINE = 2,
    MATCH_LADYBIRD = 3,
    MATCH_CROSS = 4,
    MATCH_5RAINBOW = 5,
    COMBINE_BOOSTERS = 6,
    USE_ITEM_SPOON = 7,
    USE_ITEM_FINGER = 8,
    USE_ITEM_SHAKER = 9,
    USE_ITEM_HAND = 10,
    MISSION_BISCUIT = 11,
    MISSION_BLOCK = 12,
    MISSION_WEED = 13,
    MISSION_DONUT = 14,
    MISSION_JAM = 15,
    MISSION_CHOCOLATE = 16,
    MISSION_STONE = 17,
    TOURNAMENT_TIME = 18,
    MISSION_BUNNY = 19,
    MISSION_BAG = 20,
    MISSION_CANDLE = 21,
    MISSION_GLASS = 22,
    MISSION_KEYBOX = 23,
    // The two goals that put an opponent on the board.
    MISSION_DUEL = 24,
    MISSION_BOSS = 25,
};

enum class TutorialPageOuterType : int32_t {
    NONE = 0,
    SUBOOSTER_BOMBS = 1,
    SUBOOSTER_LADYBIRD = 2,
    SUBOOSTER_RAINBOW = 3,
    SUBOOSTER_MOVE = 4,
};

template <>
struct EnumNames<FieldTarget> {
    // The only table here that sets flags, because the goals are the only values that combine.
    static constexpr bool flags = true;
    // The size must match the rows, here and in the tables below. Too small a size does not
    // compile, while too large a one leaves a blank entry at the end.
    static constexpr std::array<EnumEntry<FieldTarget>, 17> entries{{
        {"None", FieldTarget::None},
        {"Score", FieldTarget::Score},
        {"Biscuit", FieldTarget::Biscuit},
        {"Block", FieldTarget::Block},
        {"Color", FieldTarget::Color},
        {"SugarDrop", FieldTarget::SugarDrop},
        {"Jam", FieldTarget::Jam},
        {"Chocolate", FieldTarget::Chocolate},
        {"Stone", FieldTarget::Stone},
        {"Duel", FieldTarget::Duel},
        {"Boss", FieldTarget::Boss},
        {"Bunny", FieldTarget::Bunny},
        {"Candle", FieldTarget::Candle},
        {"Bag", FieldTarget::Bag},
        {"Weed", FieldTarget::Weed},
        {"Lollipop", FieldTarget::Lollipop},
        {"Glass", FieldTarget::Glass},
    }};
};

template <>
struct EnumNames<Limitation> {
    static constexpr bool flags = false;
    static constexpr std::array<EnumEntry<Limitation>, 2> entries{{
        {"Moves", Limitation::Moves},
        {"Time", Limitation::Time},
    }};
};

template <>
struct EnumNames<Difficults> {
    static constexpr bool flags = false;
    static constexpr std::array<EnumEntry<Difficults>, 3> entries{{
        {"Easy", Difficults::Easy},
        {"Normal", Difficults::Normal},
        {"Hard", Difficults::Hard},
    }};
};

template <>
struct EnumNames<TutorialType> {
    static constexpr bool flags = false;
    // One row for each value from 0 to 25.
    static constexpr std::array<EnumEntry<TutorialType>, 26> entries{{
        {"NONE", TutorialType::NONE},
        {"MATCH_BASIC", TutorialType::MATCH_BASIC},
        {"MATCH_4LINE", TutorialType::MATCH_4LINE},
        {"MATCH_LADYBIRD", TutorialType::MATCH_LADYBIRD},
        {"MATCH_CROSS", TutorialType::MATCH_CROSS},
        {"MATCH_5RAINBOW", TutorialType::MATCH_5RAINBOW},
        {"COMBINE_BOOSTERS", TutorialType::COMBINE_BOOSTERS},
        {"USE_ITEM_SPOON", TutorialType::USE_ITEM_SPOON},
        {"USE_ITEM_FINGER", TutorialType::USE_ITEM_FINGER},
        {"USE_ITEM_SHAKER", TutorialType::USE_ITEM_SHAKER},
        {"USE_ITEM_HAND", TutorialType::USE_ITEM_HAND},
        {"MISSION_BISCUIT", TutorialType::MISSION_BISCUIT},
        {"MISSION_BLOCK", TutorialType::MISSION_BLOCK},
        {"MISSION_WEED", TutorialType::MISSION_WEED},
        {"MISSION_DONUT", TutorialType::MISSION_DONUT},
        {"MISSION_JAM", TutorialType::MISSION_JAM},
        {"MISSION_CHOCOLATE", TutorialType::MISSION_CHOCOLATE},
        {"MISSION_STONE", TutorialType::MISSION_STONE},
        {"TOURNAMENT_TIME", TutorialType::TOURNAMENT_TIME},
        {"MISSION_BUNNY", TutorialType::MISSION_BUNNY},
        {"MISSION_BAG", TutorialType::MISSION_BAG},
        {"MISSION_CANDLE", TutorialType::MISSION_CANDLE},
        {"MISSION_GLASS", TutorialType::MISSION_GLASS},
        {"MISSION_KEYBOX", TutorialType::MISSION_KEYBOX},
        {"MISSION_DUEL", TutorialType::MISSION_DUEL},
        {"MISSION_BOSS", TutorialType::MISSION_BOSS},
    }};
};

template <>
struct EnumNames<TutorialPageOuterType> {
    static constexpr bool flags = false;
    static constexpr std::array<EnumEntry<TutorialPageOuterType>, 5> entries{{
        {"NONE", TutorialPageOuterType::NONE},
        {"SUBOOSTER_BOMBS", TutorialPageOuterType::SUBOOSTER_BOMBS},
        {"SUBOOSTER_LADYBIRD", TutorialPageOuterType::SUBOOSTER_LADYBIRD},
        {"SUBOOSTER_RAINBOW", TutorialPageOuterType::SUBOOSTER_RAINBOW},
        {"SUBOOSTER_MOVE", TutorialPageOuterType::SUBOOSTER_MOVE},
    }};
};

// One board cell of a level.
class SlotSettings {
  public:
    // Creates the tags list at once, so a reader can append to it without a null check. Explicit,
    // so that a bare position does not turn into a slot unnoticed.
    explicit SlotSettings(int2 position);

    int2 position;
    // The same direction that LevelReader falls back to when the text names an unknown one.
    Side gravity = Side::Bottom;
    bool generator = false;
    int2 teleport = int2::Null;  // int2::Null: no teleport
    std::string chip;            // empty: starts without a piece
    int color_id = 0;            // 0: random; k >= 1: logical colour k - 1
    int biscuit_level = 0;
    int glass_level = 0;
    std::string jam;
    std::string block_type;
    int block_level = 0;
    int stone_level = 0;
    std::shared_ptr<std::vector<std::string>> tags;

    // Field-by-field copy; the tags list is shared with this one.
    SlotSettings GetClone() const;
};

class LevelProfile {
  public:
    // Largest width and height, itself allowed: LevelReader accepts 12 and leaves out a level with
    // 13.
    static constexpr int maxSize = 12;

    // The profile being played; null until a level is chosen.
    static std::shared_ptr<LevelProfile> main;

    // The values given from here on are the defaults of the level format: a key missing from the
    // text leaves its field as it stands here. Changing one therefore changes every level text
    // that relies on it.
    std::string soundtrack = "Field";
    // Becomes -1 in a clone, which tells it from the profile it was made from. LevelReader has no
    // key for this field.
    int levelID = 0;
    // Read from the key "number"; a profile authored on a scene object has it overwritten by
    // Level::Awake.
    int level = 0;
    int width = 9;
    int height = 9;
    int colorCount = 6;
    int targetColorCount = 30;
    int targetSugarDropsCount = 0;
    int targetBossCount = 0;
    int targetBossColorCount = 0;
    int targetBunnyCount = 0;
    int targetStoneCount = 0;
    int targetLollipopCount = 0;
    int firstStarScore = 100;
    int secondStarScore = 200;
    int thirdStarScore = 300;
    float stonePortion = 0.f;
    int stonePortionLevel = 0;
    float bunnyPortion = 0.f;
    FieldTarget target = FieldTarget::None;
    TutorialType tutorial = TutorialType::NONE;
    TutorialPageOuterType tutorial_outer = TutorialPageOuterType::NONE;
    Difficults difficult = Difficults::Normal;
    Limitation limitation = Limitation::Moves;
    int limit = 30;
    float ai_difficult = 0.7f;
    // Starts as six zeros. A list in the level text replaces the whole vector rather than filling
    // these entries.
    std::shared_ptr<std::vector<int>> countOfEachTargetCount = std::make_shared<std::vector<int>>(6, 0);
    // LevelReader appends the cells in the order of the text and leaves some out, so an index here
    // says nothing about the place on the board; use the slot's position.
    std::shared_ptr<std::vector<SlotSettings>> slots = std::make_shared<std::vector<SlotSettings>>();
    std::shared_ptr<std::vector<int2>> wall_vertical =
        std::make_shared<std::vector<int2>>();  // wall on the left
    std::shared_ptr<std::vector<int2>> wall_horizontal =
        std::make_shared<std::vector<int2>>();  // wall at the bottom

    // Field-by-field copy with levelID -1; the lists are shared with this profile.
    std::shared_ptr<LevelProfile> GetClone() const;
};

}  // namespace Korvane
