#pragma once
// The content server: answers GET /games/zentrafoil/episode/ep_NNNN_vVV.ep with the file of that
// name from one folder, exactly as stored (plain or packed), and logs every request. Only regular
// files inside the folder are served, also when reached through a link. Banners of promoted games
// come from its promo/ folder (/games/zentrafoil/promo/NAME.png). Below /prod/ it is the game's
// function gateway (remote configuration, tracking).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tools/server/FunctionGateway.h"
#include "tools/server/HttpServer.h"

namespace server {

struct ServerOptions {
    std::string root;                // folder of the episode files
    std::string host = "127.0.0.1";  // loopback unless told otherwise
    int port = 8470;                 // 0: any free port
    HttpLimits limits;               // timeouts, connection caps, body size
    // The function gateway below gateway.basePath; on unless turned off.
    bool gatewayOn = true;
    GatewayOptions gateway;
    // Both set: HTTPS with this certificate chain and key. Neither: plain HTTP, loopback only.
    std::string certFile, keyFile;
};

class ContentServer {
  public:
    explicit ContentServer(ServerOptions options);
    ~ContentServer();

    // Binds the address; false (with the reason in error) when that fails, also when another
    // program listens on the port. port() then tells the bound port.
    bool Bind(std::string& error);
    int port() const { return boundPort; }
    // Serves until Stop() (from another thread) or the process ends.
    bool Serve();
    void Stop();

    // The answer to one request.
    HttpResponse Handle(const HttpRequest& request) const;
    bool Tls() const { return !options.certFile.empty(); }
    FunctionGateway* Gateway() const { return gateway.get(); }

    // Where log lines go (one per request); default: standard output, flushed at once.
    std::function<void(const std::string&)> log;

    // An address of this machine only (plain HTTP is served there and nowhere else).
    static bool IsLoopback(const std::string& host);
    // The stored file name a request path asks for, or empty when the path is no episode address.
    static std::string EpisodeFileName(const std::string& path);
    // The picture a promotion address asks for (…/promo/NAME.png or .jpg, served from root/promo/),
    // or empty.
    static std::string PromoFileName(const std::string& path);
    // The file name resolves to inside root (links followed): its real path, else empty.
    static std::filesystem::path ResolveInRoot(const std::filesystem::path& root, const std::string& name);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    ServerOptions options;
    std::unique_ptr<FunctionGateway> gateway;
    int boundPort = -1;
};

}  // namespace server
