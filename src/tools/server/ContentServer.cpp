#include "tools/server/ContentServer.h"

#include <fmt/format.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace server {

namespace fs = std::filesystem;

namespace {
// Episode files are small; anything larger in the folder is not served.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{24} << 20;
}  // namespace

struct ContentServer::Impl {
    httplib::Server http;
};

ContentServer::ContentServer(ServerOptions o) : impl(std::make_unique<Impl>()), options(std::move(o)) {
    log = [](const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    };
}

ContentServer::~ContentServer() = default;

std::string ContentServer::EpisodeFileName(const std::string& path) {
    // Four digits of episode and at least two of version: nothing else reaches the folder.
    static const std::regex pattern(R"(/games/zentrafoil/episode/(ep_[0-9]{4}_v[0-9]{2,9}\.ep))");
    std::smatch m;
    if (!std::regex_match(path, m, pattern)) return {};
    return m[1].str();
}

bool ContentServer::Bind(std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(options.root, ec)) {
        error = fmt::format("{} is not a folder", options.root);
        return false;
    }
    httplib::Server& http = impl->http;
    const fs::path root = options.root;
    http.Get(
        R"(/games/zentrafoil/episode/(.*))", [root](const httplib::Request& req, httplib::Response& res) {
            const std::string name = EpisodeFileName(req.path);
            const fs::path file = root / name;
            std::error_code ec;
            if (name.empty() || !fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxFileBytes) {
                res.status = 404;
                res.set_content("no such episode\n", "text/plain");
                return;
            }
            std::ifstream in(file, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            if (!in.good() && !in.eof()) {
                res.status = 500;
                res.set_content("the episode cannot be read\n", "text/plain");
                return;
            }
            res.set_content(ss.str(), "text/plain");
        });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (log) log(fmt::format("{} {} {} {} bytes", req.method, req.path, res.status, res.body.size()));
    });
    if (options.port == 0) {
        boundPort = http.bind_to_any_port(options.host);
    } else {
        boundPort = http.bind_to_port(options.host, options.port) ? options.port : -1;
    }
    if (boundPort <= 0) {
        error = fmt::format("cannot listen on {}:{}", options.host, options.port);
        return false;
    }
    return true;
}

bool ContentServer::Serve() { return impl->http.listen_after_bind(); }

void ContentServer::Stop() { impl->http.stop(); }

}  // namespace server
