#pragma once
// HTTPS for the content server: the HTTP library with OpenSSL, answering through the same handler
// as the plain server. Requests are served by a small pool of threads, so the handler must be safe
// to call from several at once.
#include <memory>
#include <string>

#include "tools/server/HttpServer.h"

namespace server {

class TlsServer {
  public:
    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // Loads the certificate chain and key, then listens on host:port (0: any free port). A port
    // another process listens on is refused. False with the reason in error.
    bool Bind(const std::string& certFile, const std::string& keyFile, const std::string& host, int port,
              std::string& error);
    int port() const { return boundPort; }
    bool Serve();
    void Stop();

    HttpServer::Handler handler;
    HttpServer::Logger log;
    HttpLimits limits;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int boundPort = -1;
};

}  // namespace server
