/*
 * Serves HTTP/1.1 from one poll loop in which a connection moves one way, from reading to writing
 * to closed. Serve waits on the sockets, Accept makes a Connection for a new client, OnReadable
 * gathers bytes until ParseRequestHead and the body length are satisfied, Answer turns the
 * response into bytes, OnWritable sends them and Close frees the slot. connections and perAddress
 * have no lock and must change together, so while Serve runs only Stop is meant for other threads.
 * Bind has to succeed before Serve, and limits.backlog is read in Bind, so set the limits first.
 */
#include "tools/server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// A status without a case gets the neutral phrase "Status", so a handler may return any code;
// clients act on the number.
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Only a is lowered, so b has to be given in lower case or it can never match. The lambda takes
// unsigned char because std::tolower is undefined for negative char values.
bool Lower(std::string a, const std::string& b) {
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
    return a == b;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass: "%2541" becomes "%41", since 2 * 16 + 5 = 37 is '%' and the digits
// after it are then copied as they are. An escape that is cut short or not hexadecimal, such as
// "%4" or "%zz", is kept literally rather than refused.
std::string PercentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = Hex(s[i + 1]);
            const int lo = Hex(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// Accept calls accept4 until it fails, so a blocking listening socket would hang the whole loop
// there once the queue is empty.
void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The text is also the key of perAddress, without the port, so that all connections of one client
// count together. A family other than IPv4 or IPv6 leaves the zeroed buffer as an empty string.
std::string PeerAddress(const sockaddr_storage& a) {
    char host[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, host, sizeof host);
    else if (a.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, host, sizeof host);
    return host;
}

// Content-Length is taken from the body as it is now, so the body must be final before this call.
// Content-Type, Content-Length and Connection are written here; a response that also lists one of
// them in headers would send it twice.
std::string Serialize(const HttpResponse& r) {
    std::string out = fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\n", r.status,
                                  Reason(r.status), r.contentType, r.body.size());
    for (const auto& [name, value] : r.headers) out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += r.body;
    return out;
}

}  // namespace

// Expects the CRLF of the last line to be still on head, so the request line always has an end to
// find. On a refusal req keeps what was read so far, which OnReadable uses to decide how to log
// it.
int HttpServer::ParseRequestHead(const std::string& head, HttpRequest& req, size_t& contentLength,
                                 size_t maxBody) {
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t sp1 = first.find(' ');
    // Without a first space sp1 is npos and is passed on, so the one check below covers both
    // missing spaces.
    const size_t sp2 = sp1 == std::string::npos ? sp1 : first.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return 400;
    req.method = first.substr(0, sp1);
    req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string version = first.substr(sp2 + 1);
    // rfind with position 0 is a prefix test: any HTTP/1.x version passes, HTTP/2 does not.
    if (req.method.empty() || req.target.empty() || version.rfind("HTTP/1.", 0) != 0) return 400;
    // The query is cut off before decoding, so an encoded question mark stays part of the path:
    // "/a%3Fb?x=1" gives "/a?b".
    req.path = PercentDecode(req.target.substr(0, req.target.find('?')));
    size_t at = lineEnd + 2;
    while (at < head.size()) {
        const size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? head.size() : end + 2;
        if (line.empty()) break;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) return 400;
        req.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    contentLength = 0;
    // A body's end is found by Content-Length alone, so a chunked or otherwise encoded transfer is
    // turned away with 411.
    if (!req.Header("transfer-encoding").empty()) return 411;
    const std::string length = req.Header("content-length");
    if (!length.empty()) {
        // Nineteen digits are at most 9999999999999999999, below the 64-bit maximum of
        // 18446744073709551615, so stoull cannot throw. The digit check also turns away signs and
        // spaces, which stoull would accept.
        if (length.size() > 19 || length.find_first_not_of("0123456789") != std::string::npos) return 400;
        const unsigned long long n = std::stoull(length);
        if (n > maxBody) return 413;
        contentLength = static_cast<size_t>(n);
    }
    return 0;
}

// Returns a copy of the first match. An absent header and one with an empty value look the same to
// the caller, and name must be in lower case because Lower changes only the stored name.
std::string HttpRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (Lower(n, name)) return v;
    return {};
}

HttpResponse HttpResponse::Text(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// The state of one client. While writing is false, in, headEnd and contentLength track the
// request; once Answer sets it, out and sent track the answer. headEnd stays npos until the blank
// line after the headers has been seen, then is the offset of the first body byte in in.
struct HttpServer::Connection {
    int fd = -1;
    std::string peer;
    Clock::time_point deadline;
    bool writing = false;
    std::string in;
    size_t headEnd = std::string::npos;
    size_t contentLength = 0;
    HttpRequest request;
    std::string out;
    size_t sent = 0;
};

// Both pipe ends are non-blocking, so Stop cannot hang on a full pipe, even inside a signal
// handler.
HttpServer::HttpServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
}

HttpServer::~HttpServer() {
    while (!connections.empty()) Close(connections.size() - 1);
    for (int fd : {listenFd, wakeRead, wakeWrite})
        if (fd >= 0) ::close(fd);
}

// Tries each address the host resolves to and keeps the first that can be bound and listened on.
// If none works, error carries the reason of the last failed bind or listen.
bool HttpServer::Bind(const std::string& host, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = fmt::format("cannot listen on {}:{}: {}", host, port, ::gai_strerror(rc));
        return false;
    }
    std::string why = "no address";
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Reusing an address only skips the wait after an earlier server's close; no SO_REUSEPORT,
        // so a port that another server listens on stays its own.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, limits.backlog) == 0) {
            listenFd = fd;
            break;
        }
        // The reason is taken before close, which may overwrite errno.
        why = errno == EADDRINUSE ? "the port is in use by another program" : std::strerror(errno);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    if (listenFd < 0) {
        error = fmt::format("cannot listen on {}:{}: {}", host, port, why);
        return false;
    }
    SetNonBlocking(listenFd);
    // Asks the socket for its port, because with port 0 the system has just picked one.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &len);
    boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                  : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    return true;
}

// Wakes poll by making wakeRead readable; write is among the calls allowed in a signal handler.
// The byte is never read back, so a Stop that comes before Serve is not lost, and a later Serve on
// the same object returns at once too.
void HttpServer::Stop() {
    if (wakeWrite >= 0) {
        const char c = 1;
        const ssize_t n = ::write(wakeWrite, &c, 1);
        (void)n;
    }
}

// Takes over fd and closes it. The client was never put into connections or counted in perAddress,
// so Close must not be called for it.
void HttpServer::Refuse(int fd, const std::string& peer, const char* why) {
    // Best effort, never waited for: the socket is closed right after.
    const std::string answer = Serialize(HttpResponse::Text(503, std::string(why) + "\n"));
    const ssize_t n = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)n;
    ::close(fd);
    if (log) log(fmt::format("refused a connection from {}: {}", peer, why));
}

void HttpServer::Accept() {
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        const int fd =
            ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;  // nothing more waiting (or out of descriptors: the next round retries)
        const std::string peer = PeerAddress(addr);
        // Serve stops polling the listener at the cap, but one call here can take many waiting
        // clients, so the cap is checked for each of them.
        if (connections.size() >= limits.maxConnections) {
            Refuse(fd, peer, "too many connections");
            continue;
        }
        if (perAddress[peer] >= limits.maxPerAddress) {
            Refuse(fd, peer, "too many connections from this address");
            continue;
        }
        ++perAddress[peer];
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->peer = peer;
        c->request.peer = peer;
        // Set once and not moved by arriving bytes, so a client that trickles its request gains no
        // time.
        c->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(limits.requestSeconds));
        connections.push_back(std::move(c));
    }
}

// Switches c from reading to writing. request is null when no usable request line was read; the
// log line then names the client's address instead of method and path.
void HttpServer::Answer(Connection& c, HttpResponse response, const HttpRequest* request) {
    if (log && request)
        log(fmt::format("{} {} {} {} bytes", request->method, request->path, response.status,
                        response.body.size()));
    else if (log)
        log(fmt::format("{} from {}", response.status, c.peer));
    // The body is dropped after logging, so the log shows its full size. Serialize then writes
    // Content-Length 0, and the real size travels in X-Content-Length.
    if (request && request->method == "HEAD") {
        const size_t size = response.body.size();
        response.body.clear();
        response.headers.emplace_back("X-Content-Length", std::to_string(size));
    }
    c.out = Serialize(response);
    c.sent = 0;
    c.writing = true;
    c.in.clear();
    c.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(limits.writeSeconds));
}

// False when the connection is done with.
bool HttpServer::OnReadable(Connection& c) {
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n == 0) return false;
        // EAGAIN means the socket is drained for now: the connection is kept and poll reports the
        // next bytes. Other errors end it.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.in.append(buf, static_cast<size_t>(n));
        if (c.headEnd == std::string::npos) {
            // Searches from the start each time, because the blank line may be split between two
            // reads.
            const size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (c.in.size() > limits.maxHeadBytes) {
                    Answer(c, HttpResponse::Text(431, "the request head is too large\n"), nullptr);
                    return true;
                }
                continue;
            }
            // The check above sees only heads still without an end; this one catches a head that
            // grew past the limit in the same read that completed it.
            if (end > limits.maxHeadBytes) {
                Answer(c, HttpResponse::Text(431, "the request head is too large\n"), nullptr);
                return true;
            }
            c.headEnd = end + 4;
            if (const int status =
                    ParseRequestHead(c.in.substr(0, end + 2), c.request, c.contentLength, limits.maxBodyBytes)) {
                const char* why = status == 413   ? "the request body is larger than 1 MiB\n"
                                  : status == 411 ? "only requests with a Content-Length are taken\n"
                                                  : "the request cannot be read\n";
                Answer(c, HttpResponse::Text(status, why), c.request.method.empty() ? nullptr : &c.request);
                return true;
            }
        }
        // Reached in the same pass that parsed the head, so a request without a body is answered
        // at once. Bytes beyond contentLength are dropped, as a connection carries one request.
        if (c.in.size() - c.headEnd >= c.contentLength) {
            c.request.body = c.in.substr(c.headEnd, c.contentLength);
            // The handler runs on the polling thread: until it returns, no other connection is
            // read, written or timed out.
            HttpResponse r = handler ? handler(c.request) : HttpResponse::Text(404, "nothing here\n");
            Answer(c, std::move(r), &c.request);
            return true;
        }
    }
}

bool HttpServer::OnWritable(Connection& c) {
    while (c.sent < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return; otherwise
        // SIGPIPE would by default end the process. A partial send moves sent, and the rest goes
        // out when poll reports POLLOUT.
        const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.sent += static_cast<size_t>(n);
    }
    return false;  // all sent: one request a connection
}

// Fills the gap with the last connection, so indexes above the closed one do not stay valid. The
// assignment destroys the Connection, so references to it must not be used afterwards.
void HttpServer::Close(size_t index) {
    Connection& c = *connections[index];
    ::shutdown(c.fd, SHUT_WR);
    ::close(c.fd);
    // Erasing the entry at zero keeps the map from growing with every address ever seen.
    if (auto it = perAddress.find(c.peer); it != perAddress.end() && --it->second == 0) perAddress.erase(it);
    connections[index] = std::move(connections.back());
    connections.pop_back();
}

bool HttpServer::Serve() {
    if (listenFd < 0) return false;
    std::vector<pollfd> fds;
    for (;;) {
        // Rebuilt each round: slot 0 is the wake pipe, slot 1 the listener, and connection i sits
        // at i + 2, which the loop below relies on.
        fds.clear();
        fds.push_back({wakeRead, POLLIN, 0});
        // At the cap, new connections wait in the backlog until a slot frees.
        fds.push_back(
            {listenFd, static_cast<short>(connections.size() < limits.maxConnections ? POLLIN : 0), 0});
        const auto now = Clock::now();
        auto next = now + std::chrono::seconds(60);
        for (const auto& c : connections) {
            fds.push_back({c->fd, static_cast<short>(c->writing ? POLLOUT : POLLIN), 0});
            next = std::min(next, c->deadline);
        }
        // The cast cuts off fractions, so 1 ms is added to avoid waking just before a deadline:
        // 1.4 ms left waits 2 ms. A deadline already past gives 0, and with no nearer deadline
        // poll returns after about a minute.
        const int wait = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1));
        if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) return false;
        if (fds[0].revents & POLLIN) return true;
        // Connections first (from the back, as Close moves the last one into the gap), then new ones.
        const auto at = Clock::now();
        for (size_t i = connections.size(); i-- > 0;) {
            Connection& c = *connections[i];
            const short ev = fds[i + 2].revents;
            bool keep = true;
            if (ev & (POLLERR | POLLNVAL))
                keep = false;
            else if (c.writing && (ev & (POLLOUT | POLLHUP)))
                keep = OnWritable(c);
            else if (!c.writing && (ev & (POLLIN | POLLHUP))) {
                keep = OnReadable(c);
                // Tries to send right away, which saves a poll round when the answer fits the
                // socket's buffer.
                if (keep && c.writing) keep = OnWritable(c);
            }
            // c.deadline is read after the handlers ran, so a request answered in this round is
            // judged by its new write deadline.
            if (keep && at >= c.deadline) {
                if (log) log(fmt::format("closed a connection from {}: too slow", c.peer));
                keep = false;
            }
            if (!keep) Close(i);
        }
        // Accepting comes last, because new connections have no slot in this round's fds.
        if (fds[1].revents & POLLIN) Accept();
    }
}

}  // namespace server
