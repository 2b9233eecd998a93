#pragma once
// Runs the built content server (beside the simulator named by ZF_SIM) on a free loopback port for
// one test, with its log in a file the test reads.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace servertest {

inline std::string ServerBinary() {
    const char* sim = std::getenv("ZF_SIM");
    if (!sim) return {};
    const auto path = std::filesystem::path(sim).parent_path() / "zentrafoil-server";
    return std::filesystem::exists(path) ? path.string() : std::string();
}

class ServerProcess {
  public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    // Starts the server on any free port of 127.0.0.1 serving root; false when it did not come up.
    bool Start(const std::string& binary, const std::string& root, const std::string& logPath,
               const std::vector<std::string>& extra = {}) {
        log = logPath;
        std::filesystem::remove(log);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {binary, "--root", root, "--host", "127.0.0.1", "--port", "0"};
        // The gateway's key and database stay with the test unless it names its own folder.
        if (std::find(extra.begin(), extra.end(), "--data-dir") == extra.end()) {
            ownDataDir = root + ".server";
            args.insert(args.end(), {"--data-dir", ownDataDir});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid = -1;
            return false;
        }
        // The first line names the port; a loaded machine may take a while to start the process.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (port <= 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string text = Log();
            const auto at = text.find("127.0.0.1:");
            const auto end = at == std::string::npos ? at : text.find('/', at);
            if (end != std::string::npos) port = std::atoi(text.substr(at + 10, end - at - 10).c_str());
            if (port <= 0) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    pid = -1;
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return port > 0;
    }

    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        std::error_code ec;
        if (!ownDataDir.empty()) std::filesystem::remove_all(ownDataDir, ec);
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    std::string TlsBase() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }
    int Port() const { return port; }

    std::string Log() const {
        std::ifstream in(log);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The request lines logged so far ("GET /games/... 200 123 bytes").
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("GET ", 0) == 0 || line.rfind("HEAD ", 0) == 0 || line.rfind("POST ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

  private:
    pid_t pid = -1;
    int port = 0;
    std::string log;
    std::string ownDataDir;
};

}  // namespace servertest
