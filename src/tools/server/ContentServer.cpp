/*
 * Serves stored files over either plain HTTP or TLS, with both transports handing their requests
 * to the same Handle. A request goes to the gateway if that owns the path. Otherwise it must be
 * GET or HEAD, and its path is matched against a strict pattern, resolved inside the root and read
 * whole into memory. Bind checks the options, opens the gateway and binds one transport, so it has
 * to succeed before Serve. Tls() makes the same choice of transport in Bind, Serve and Stop.
 */
#include "tools/server/ContentServer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "tools/server/HttpServer.h"
#include "tools/server/TlsServer.h"

namespace server {

namespace fs = std::filesystem;

namespace {
// Episode files are small; anything larger in the folder is not served.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{24} << 20;

// The bytes of a regular file at most kMaxFileBytes long; false otherwise.
bool ReadRegularFile(const fs::path& path, std::string& out) {
    // O_NOFOLLOW fits the callers, who pass a path with its links already resolved: a link found
    // here as the last component was put there since, and the open fails.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // Checked on the open descriptor and not on the path, so the file that is measured is the file
    // that is read. A size of exactly kMaxFileBytes (25,165,824) still passes.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uintmax_t>(st.st_size) <= kMaxFileBytes;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // One read may return fewer bytes than asked for, hence the loop. A return of 0 before the
        // expected size means the file shrank, and the result is false. An empty file skips the
        // loop and succeeds with no bytes.
        while (ok && got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            ok = n > 0;
            if (ok) got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}
}  // namespace

// Both servers exist, but Bind sets up only one of them. Keeping them here leaves TlsServer.h out
// of the class's header.
struct ContentServer::Impl {
    HttpServer http;
    TlsServer tls;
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
    // The whole path has to match, so "/games/zentrafoil/episode/ep_0012_v03.ep" gives
    // "ep_0012_v03.ep", while the same path with anything after ".ep" gives an empty name.
    if (!std::regex_match(path, m, pattern)) return {};
    return m[1].str();
}

std::string ContentServer::PromoFileName(const std::string& path) {
    // The name part allows no dot or slash, so it can't climb out of the folder or carry a second
    // extension.
    static const std::regex pattern(R"(/games/zentrafoil/promo/([A-Za-z0-9_-]{1,64}\.(png|jpg)))");
    std::smatch m;
    if (!std::regex_match(path, m, pattern)) return {};
    return m[1].str();
}

fs::path ContentServer::ResolveInRoot(const fs::path& root, const std::string& name) {
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec || name.empty()) return {};
    // Links are followed to where they lead: only a file that is inside the root is served.
    const fs::path file = fs::canonical(base / name, ec);
    if (ec) return {};
    // Compares whole path components, not characters: with the root /srv/ep, the file /srv/ep2/a
    // differs at the second component and is refused. The root itself is refused too, because
    // nothing of the file's path is left after the match.
    const auto [rootEnd, fileAt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (rootEnd != base.end() || fileAt == file.end()) return {};
    return file;
}

HttpResponse ContentServer::Handle(const HttpRequest& req) const {
    // Comes before the method check because the gateway's functions are called with POST, which
    // the check below would answer with 405.
    if (gateway && gateway->Owns(req.path)) return gateway->Handle(req);
    if (req.method != "GET" && req.method != "HEAD") {
        HttpResponse r = HttpResponse::Text(405, "only GET is served\n");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    if (const std::string promo = PromoFileName(req.path); !promo.empty()) {
        const fs::path file = ResolveInRoot(fs::path(options.root) / "promo", promo);
        std::string bytes;
        if (file.empty() || !ReadRegularFile(file, bytes))
            return HttpResponse::Text(404, "no such picture\n");
        HttpResponse r = HttpResponse::Text(200, std::move(bytes));
        r.contentType = promo.ends_with(".png") ? "image/png" : "image/jpeg";
        return r;
    }
    // A path that is no episode address yields an empty name, which ResolveInRoot turns into an
    // empty path, so it ends in the same 404 as an absent file.
    const fs::path file = ResolveInRoot(options.root, EpisodeFileName(req.path));
    std::string bytes;
    if (file.empty() || !ReadRegularFile(file, bytes)) return HttpResponse::Text(404, "no such episode\n");
    return HttpResponse::Text(200, std::move(bytes));
}

bool ContentServer::Bind(std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(options.root, ec)) {
        error = fmt::format("{} is not a folder", options.root);
        return false;
    }
    // Has to precede the first use of Tls(), which looks at certFile alone and would take a lone
    // certificate for a complete pair.
    if (options.certFile.empty() != options.keyFile.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    // Without TLS the gateway's key would cross the network in clear.
    if (!Tls() && !IsLoopback(options.host)) {
        error =
            fmt::format("plain HTTP is served on loopback only (not on {}); give --cert and --key for HTTPS",
                        options.host);
        return false;
    }
    // Opened before a transport is bound, so the gateway is in place by the time Handle can be
    // called from one, and a gateway that fails to open leaves no port taken.
    if (options.gatewayOn) {
        gateway = std::make_unique<FunctionGateway>(options.gateway);
        gateway->log = [this](const std::string& line) {
            if (log) log(line);
        };
        if (!gateway->Open(error)) return false;
    }
    // Reads log at each call instead of copying it, so a log function assigned after Bind still
    // takes effect.
    auto logLine = [this](const std::string& line) {
        if (log) log(line);
    };
    if (Tls()) {
        TlsServer& tls = impl->tls;
        tls.limits = options.limits;
        tls.handler = [this](const HttpRequest& req) { return Handle(req); };
        tls.log = logLine;
        if (!tls.Bind(options.certFile, options.keyFile, options.host, options.port, error)) return false;
        // Asked of the server because options.port may be 0, in which case the real number is
        // known only after binding.
        boundPort = tls.port();
        return true;
    }
    HttpServer& http = impl->http;
    http.limits = options.limits;
    http.handler = [this](const HttpRequest& req) { return Handle(req); };
    http.log = logLine;
    if (!http.Bind(options.host, options.port, error)) return false;
    boundPort = http.port();
    return true;
}

bool ContentServer::IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "::1" || host == "localhost" || host.rfind("127.", 0) == 0;
}

bool ContentServer::Serve() { return Tls() ? impl->tls.Serve() : impl->http.Serve(); }

void ContentServer::Stop() {
    if (Tls())
        impl->tls.Stop();
    else
        impl->http.Stop();
}

}  // namespace server
