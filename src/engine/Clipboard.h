#pragma once
// The system clipboard. The window's back end installs the real one; without it (headless runs)
// nothing can be copied.
#include <functional>
#include <string>

namespace engine {

class Clipboard {
  public:
    using Backend = std::function<bool(const std::string& text)>;

    // Replaces the back end (an empty one removes it).
    static void SetBackend(Backend backend);
    static bool Available();
    // Puts the text on the clipboard; false when there is no clipboard or it refused.
    static bool SetText(const std::string& text);

  private:
    // A function-local static: back ends install themselves from static initialisers.
    static Backend& Current();
};

}  // namespace engine
