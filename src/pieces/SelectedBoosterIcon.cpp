/*
 * Turns the current label word into a sprite: the word's position in names picks the entry of
 * icons at the same position, and a failed lookup leaves the picture unchanged.
 */
#include "pieces/SelectedBoosterIcon.h"

#include <algorithm>

#include "services/VessaLabel.h"

namespace Korvane {

void SelectedBoosterIcon::Refresh() {
    auto word = VessaLabel::words.find("BoosterSelectedName");
    if (word == VessaLabel::words.end() || !word->second) return;
    const std::string name = word->second();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return;
    const size_t index = static_cast<size_t>(it - names.begin());
    engine::Image* img = image.get();
    if (img && index < icons.size()) img->sprite = icons[index];
}

}  // namespace Korvane
