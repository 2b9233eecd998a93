/*
 * Opens links and shows notifications by running desktop tools as separate processes. Both paths
 * find a tool in PATH and hand Spawn an argument list, so no shell parses the texts. Links pass a
 * scheme and character check first, and notifications need a session bus address in the
 * environment.
 */
#include "services/DesktopLauncher.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "engine/Application.h"
#include "engine/Log.h"

namespace Korvane {

std::string DesktopLauncher::FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // A name with a slash would be a path of its own and bypass the search.
    if (!path || name.empty() || name.find('/') != std::string::npos) return {};
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry traditionally means the current folder; it is skipped here.
        if (dir.empty()) continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        // Folders can pass the X_OK test as well, so the regular file check is needed.
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
            return full;
    }
    return {};
}

bool DesktopLauncher::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) return false;
    // Everything the child needs is made before forking: it only forks, execs and exits.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // execv wants non-const pointers. They point into argv's strings, which must stay alive until
    // the fork.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Twice forked, so the program is nobody's child here and leaves no zombie behind.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::fork() == 0) {
            ::execv(program.c_str(), args.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The first child exits without waiting for the program, so true does not tell whether execv
    // worked or how the program ended.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DesktopLauncher::SafeURL(const std::string& url) {
    static const char* schemes[] = {"https://", "http://", "market://", "amzn://", "itms-apps://", "mailto:"};
    bool known = false;
    for (const char* s : schemes) known = known || url.rfind(s, 0) == 0;
    if (!known) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f || c == ' ') return false;
    return true;
}

bool DesktopLauncher::OpenURL(const std::string& url) {
    if (!SafeURL(url)) {
        engine::Log::Warning("links: refused to open \"{}\"", url);
        return false;
    }
    if (Spawn({"xdg-open", url})) return true;
    engine::Log::Info("links: no desktop opener; the address is {}", url);
    return false;
}

// Builds a quoted string in GVariant text form, which gdbus parses: it's becomes 'it\\'s'.
std::string DesktopLauncher::VariantString(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

bool DesktopLauncher::Notify(const std::string& title, const std::string& text) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    const std::string app = engine::Application::productName();
    // The \"--\" ends the options, so a title that begins with a dash is still taken as text.
    if (!FindProgram("notify-send").empty()) return Spawn({"notify-send", "--app-name=" + app, "--", title, text});
    if (!FindProgram("gdbus").empty())
        return Spawn({"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
                      "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify",
                      VariantString(app), "0", VariantString(""), VariantString(title), VariantString(text),
                      "[]", "{}", "-1"});
    return false;
}

}  // namespace Korvane
