#pragma once
// Small helpers the session's sources share: pages, sounds and board questions that tolerate a
// scene without the interface or the board (tests, the simulator's bare worlds).
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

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
// A tracking event with its options as text.
void LogEventTexts(std::string_view name, std::vector<std::string> options);
template <class... A>
void LogEvent(std::string_view name, const A&... options) {
    LogEventTexts(name, {fmt::format("{}", options)...});
}
// "i_scene_start_" and the like: the level number divided by 1000, in four digits.
std::string LevelEventName(std::string_view prefix);

}  // namespace Korvane::SessionSupport
