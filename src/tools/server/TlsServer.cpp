/*
 * Serves HTTPS through the httplib library while keeping the handler, log and limits types of the
 * plain server. Bind loads the certificate, configures the library, registers one adapter for the
 * served methods and takes the port; Serve then blocks in the library's accept loop until Stop.
 * The adapter translates between the library's request and response and HttpRequest and
 * HttpResponse. It reads handler and log through this on the library's threads, so both should be
 * set before Serve and left alone while it runs.
 */
#include "tools/server/TlsServer.h"

#include <fmt/format.h>
#include <httplib.h>  // built with OpenSSL (its pkg-config flags say so)
#include <sys/socket.h>

#include <cmath>
#include <filesystem>

namespace server {

// Keeps httplib out of the header. http stays null until Bind, because SSLServer takes the
// certificate and key in its constructor.
struct TlsServer::Impl {
    std::unique_ptr<httplib::SSLServer> http;
};

TlsServer::TlsServer() : impl(std::make_unique<Impl>()) {}
TlsServer::~TlsServer() { Stop(); }

namespace {
std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds(static_cast<long long>(std::ceil(seconds * 1e6)));
}
}  // namespace

bool TlsServer::Bind(const std::string& certFile, const std::string& keyFile, const std::string& host,
                     int port, std::string& error) {
    std::error_code ec;
    // Checked first so the error can name the file concerned; is_valid below only tells that the
    // pair as a whole did not load.
    for (const auto& f : {certFile, keyFile})
        if (!std::filesystem::is_regular_file(f, ec)) {
            error = fmt::format("{} is no readable file", f);
            return false;
        }
    impl->http = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    httplib::SSLServer& s = *impl->http;
    if (!s.is_valid()) {
        error =
            fmt::format("the certificate {} and key {} do not load (PEM, matching pair)", certFile, keyFile);
        return false;
    }
    // Only SO_REUSEADDR: a port another program listens on stays refused.
    s.set_socket_options([](int fd) {
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The body size and the two timeouts are copied into the library here, so changing limits
    // after Bind has no effect.
    s.set_payload_max_length(limits.maxBodyBytes);
    s.set_read_timeout(Micros(limits.requestSeconds));
    s.set_write_timeout(Micros(limits.writeSeconds));
    // One request per connection, as in the plain server.
    s.set_keep_alive_max_count(1);
    auto serve = [this](const httplib::Request& in, httplib::Response& out) {
        HttpRequest req;
        req.method = in.method;
        req.target = in.target;
        req.path = in.path;
        req.body = in.body;
        req.peer = in.remote_addr;
        for (const auto& [name, value] : in.headers) req.headers.emplace_back(name, value);
        HttpResponse r = handler ? handler(req) : HttpResponse::Text(404, "nothing here\n");
        out.status = r.status;
        for (const auto& [name, value] : r.headers) out.set_header(name, value);
        // As in the plain server, a HEAD answer has no body and reports the size it would have had
        // in X-Content-Length.
        if (in.method == "HEAD") out.set_header("X-Content-Length", std::to_string(r.body.size()));
        out.set_content(in.method == "HEAD" ? std::string() : r.body, r.contentType);
        if (log) log(fmt::format("{} {} {} {} bytes", req.method, req.path, r.status, r.body.size()));
    };
    // The library sends HEAD requests to the Get handlers too, which is why serve tests for HEAD.
    // A method that is not registered here does not reach handler.
    s.Get(".*", serve);
    s.Post(".*", serve);
    s.Put(".*", serve);
    s.Delete(".*", serve);
    s.set_error_handler([this](const httplib::Request& in, httplib::Response& out) {
        // The library's own refusals (413 for a body over the limit, 400 for a bad request).
        if (!out.body.empty()) return;  // a handler's own answer, logged already
        out.set_content(fmt::format("refused with {}\n", out.status), "text/plain");
        if (log) log(fmt::format("{} {} {} refused", in.method, in.path, out.status));
    });
    if (port == 0) {
        boundPort = s.bind_to_any_port(host);
    } else {
        boundPort = s.bind_to_port(host, port) ? port : -1;
    }
    // Brings both ways of binding to one test: a failed bind leaves a value that is not a usable
    // port.
    if (boundPort <= 0) {
        error = fmt::format("cannot listen on {}:{} (in use, or not an address of this machine)", host, port);
        return false;
    }
    return true;
}

// False without blocking when Bind has not created the server yet.
bool TlsServer::Serve() { return impl->http && impl->http->listen_after_bind(); }

void TlsServer::Stop() {
    if (impl->http) impl->http->stop();
}

}  // namespace server
