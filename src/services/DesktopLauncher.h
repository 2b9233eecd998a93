#pragma once
// Hands work to the desktop: a program started by its argument list (never through a shell, so
// no text of ours or of a setting can become a command), the URL opener and the desktop
// notification service over the session bus.
#include <string>
#include <vector>

namespace Korvane {

class DesktopLauncher {
  public:
    // A program found on PATH, or empty.
    static std::string FindProgram(const std::string& name);
    // Starts argv[0] (looked up on PATH) detached; false when it could not be started.
    static bool Spawn(const std::vector<std::string>& argv);
    // "xdg-open URL" for http(s) and store addresses; other schemes and control characters refused.
    static bool OpenURL(const std::string& url);
    // An address the opener may take.
    static bool SafeURL(const std::string& url);
    // A desktop notification through the freedesktop service when a session bus is there (by
    // notify-send or gdbus); false when there is none, so the caller logs it instead.
    static bool Notify(const std::string& title, const std::string& text);
    // Text as a quoted GVariant string literal, for gdbus.
    static std::string VariantString(const std::string& s);
};

}  // namespace Korvane
