#pragma once
// Small helpers the session's sources share: pages, sounds and board questions that tolerate a
// scene without the interface or the board (tests, the simulator's bare worlds).
#include <string>
#include <string_view>

namespace Korvane::SessionSupport {

void ShowPage(std::string_view name);
// The page shown now, or empty without an interface.
std::string CurrentPage();
std::string CurrentPageLower();
bool PanelVisible(std::string_view name);
void Shot(std::string_view sound);
// Some piece on the board is being destroyed.
bool AnyChipDestroying();
void RemoveField();
// "i_scene_start_" and the like: the level number divided by 1000, in four digits.
std::string LevelEventName(std::string_view prefix);

}  // namespace Korvane::SessionSupport
