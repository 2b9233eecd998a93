#pragma once
// A small HTTP/1.1 server: one thread, non-blocking sockets under poll(), one request per
// connection. It is built to stay up under abuse: a client that sends its request slowly holds one
// slot, never a thread; the whole request must arrive within a deadline, an answer must be taken
// within another; the number of connections is capped in total and per client address; a body
// larger than the limit is refused with 413 before any of it is read. What the server answers is
// the handler's business (routes, checks), so the transport stays the same whatever is served.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;
    std::string target;  // as sent, with the query
    std::string path;    // percent-decoded, without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;  // the client's address
    // The first header of that name (any case), or empty.
    std::string Header(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    static HttpResponse Text(int status, std::string body);
};

struct HttpLimits {
    size_t maxConnections = 256;
    size_t maxPerAddress = 32;
    size_t maxHeadBytes = 16 * 1024;
    size_t maxBodyBytes = size_t{1} << 20;
    // From the connection's start to the last byte of its request, and for taking the answer.
    double requestSeconds = 10.0;
    double writeSeconds = 20.0;
    // Connections waiting to be accepted.
    int backlog = 128;
};

class HttpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using Logger = std::function<void(const std::string& line)>;

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on host:port (0: any free port). A port another process listens on is refused: the
    // socket never asks to share it. False with the reason in error.
    bool Bind(const std::string& host, int port, std::string& error);
    int port() const { return boundPort; }
    // Serves until Stop(). False when the loop could not run.
    bool Serve();
    // From any thread or a signal handler.
    void Stop();

    // Reads a request head (request line and headers, each ending in CRLF): 0 when it reads, else
    // the status to refuse it with (400, 411, 413 when the body would be over maxBody).
    static int ParseRequestHead(const std::string& head, HttpRequest& request, size_t& contentLength,
                                size_t maxBody);

    Handler handler;
    // One line per answered request ("GET /path 200 12 bytes") and per refused connection.
    Logger log;
    HttpLimits limits;

  private:
    struct Connection;
    void Accept();
    void Refuse(int fd, const std::string& peer, const char* why);
    bool OnReadable(Connection& c);
    bool OnWritable(Connection& c);
    void Answer(Connection& c, HttpResponse response, const HttpRequest* request);
    void Close(size_t index);

    int listenFd = -1;
    int wakeRead = -1, wakeWrite = -1;
    int boundPort = -1;
    std::vector<std::unique_ptr<Connection>> connections;
    std::map<std::string, size_t> perAddress;
};

}  // namespace server
