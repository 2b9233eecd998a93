// Where the game fetches episode files from: the --server option of the programs, else the
// environment setting ZF_CONTENT_URL, else the built-in address of FieldAssistant.
#pragma once

#include <optional>
#include <string>

namespace Korvane {

class ContentServerSetting {
  public:
    static constexpr const char* environmentName = "ZF_CONTENT_URL";

    // Sets FieldAssistant::contentBaseAddress from `option` when it is not empty, else from the
    // environment. The choice outlives the worlds the program makes (each one resets the address
    // when torn down). A text that is no http(s) address is refused with a log line and leaves
    // the address as it was; false then only when it came from `option` (the caller's error).
    static bool Apply(const std::string& option);

    // The address with a "/" at the end, or nothing when `text` is no http:// or https:// address
    // with a host.
    static std::optional<std::string> Normalise(const std::string& text);

    // Episodes are played as they come, so they are fetched over https with a verified certificate;
    // plain http only from this machine (a loopback host: 127.x.x.x, localhost, [::1]), for
    // development. False for any other address, with the reason in why.
    static bool Allowed(const std::string& address, std::string& why);
    static bool IsLoopbackHost(const std::string& address);

    // Forgets a chosen address: the next world reset goes back to the built-in one.
    static void Forget();

    // The address chosen by Apply, if any.
    static const std::optional<std::string>& Chosen() { return chosen; }

  private:
    static std::optional<std::string> chosen;
};

}  // namespace Korvane
