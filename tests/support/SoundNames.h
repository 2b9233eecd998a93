#pragma once
// Every sound effect name the game asks the audio for; each needs a sound of its own in the scene
// data and in the synthesizer.
#include <string>
#include <vector>

namespace Korvane {

inline const std::vector<std::string> kRequestedSounds = {
    "Buy", "Stamp", "DailySpinBonus", "RainbowHeartCreate", "RainbowHeartCrush", "GoldCoins", "MissionGet",
    "TargetIsReached", "NoMoreMoves", "Shuffle", "TimeWarrning", "YouWin", "YouWinFire", "YouWinVoice",
    "YouLose", "YouLoseVoice", "BoosterShaker", "BoosterSpoon", "BoosterHand", "ChipCrush", "ChipDrop",
    "BombCrush", "CreateBomb", "CreateColorBomb", "CreateCrossBomb", "ColorBombCrush", "CrossBombCrush",
    "LadybirdCreate", "LadybirdCrush", "SugarCreate", "SugarCrush", "BunnyCrush", "StoneCrush", "BreakIce",
    "GlassCreate", "GlassCrush", "JellyCrush", "ChocolateCrush", "CandleCrush", "KeyBox", "KeyBoxCrush",
    "ThornMove", "WeedCreate", "WeedCrush", "BlockCrush", "SandCrush", "JamCreate", "UIButton",
};

}  // namespace Korvane
