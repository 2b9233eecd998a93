// The desktop's clipboard for the engine layer, through SDL. It installs itself when the program
// starts; SDL needs its video part running by the time something is copied, as it is in the game.
#include <SDL.h>

#include "engine/Clipboard.h"
#include "engine/Log.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    engine::Clipboard::SetBackend([](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        engine::Log::Warning("clipboard: the text was not copied: {}", SDL_GetError());
        return false;
    });
    return true;
}();

}  // namespace
