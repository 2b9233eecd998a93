/*
 * Changes the shared screen size and resets it; each side is raised on its own, so 0x600 becomes
 * 1x600.
 */
#include "engine/Screen.h"

#include "engine/Log.h"

namespace engine {

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) Log::Warning("screen size {}x{} raised to at least 1x1", width, height);
    w = width < 1 ? 1 : width;
    h = height < 1 ? 1 : height;
}

void Screen::Reset() {
    w = kDefaultWidth;
    h = kDefaultHeight;
    dotsPerInch = kDefaultDpi;
}

}  // namespace engine
