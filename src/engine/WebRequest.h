#pragma once
// HTTP requests on libcurl's multi interface. Transfers advance only when Poll() runs, which the
// current world does once per frame before its components update: no thread of ours ever touches
// a request, and a routine simply awaits one (co_await request->SendWebRequest()).
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
  public:
    enum class Result {
        InProgress,           // not sent yet, or under way
        Success,              // an answer with a status below 400
        ConnectionError,      // no network, refused, timed out, TLS failure, aborted
        ProtocolError,        // the server answered with a status of 400 or above
        DataProcessingError,  // the answer could not be taken in (too large)
    };

    static std::shared_ptr<WebRequest> Get(std::string url);
    // A POST of body; an empty body is sent as no body.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/json");

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    void SetRequestHeader(std::string name, std::string value);

    // Seconds for the whole transfer; 0 waits without limit.
    double timeout = 0.0;
    // Certificates and host names of https addresses are checked unless this is turned off.
    bool verifyTls = true;
    // A PEM file of certificate authorities trusted besides the system's, for a private server
    // (every request; empty: the system's only). An unreadable file fails the request, it never
    // turns verification off.
    static std::string extraCaFile;
    // The schemes a redirect may lead to.
    std::string redirectProtocols = "http,https";
    // Answers longer than this end the request with DataProcessingError, so a hostile server cannot
    // fill the memory.
    size_t maxResponseBytes = size_t{64} << 20;

    // Starts the transfer (once; later calls only wait) and hands back a wait that ends when the
    // request is done. Without network reachability (Application) nothing is sent and the request
    // ends at once with ConnectionError. The request keeps itself alive until it is done.
    detail::PredicateWait SendWebRequest();
    // Ends the transfer now with ConnectionError ("aborted").
    void Abort();

    bool isDone() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    // The body of the answer (also of an error status).
    const std::string& text() const { return body_; }
    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }

    // One non-blocking pass over every transfer under way. The world calls it once per frame; code
    // without a world may call it itself.
    static void Poll();
    // Transfers started and not yet done.
    static size_t InFlight();
    // Ends every transfer under way (done when a world is torn down).
    static void AbortAll();

    static const char* ResultName(Result r);

  private:
    struct Private;
    WebRequest(std::string method, std::string url);
    void Start();
    void Finish(Result r, long code, std::string error);
    static size_t OnData(char* data, size_t size, size_t count, void* self);

    std::string method_, url_, requestBody_, contentType_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string body_, error_;
    long responseCode_ = 0;
    Result result_ = Result::InProgress;
    bool started_ = false;
    bool overflow_ = false;
    std::unique_ptr<Private> p_;
};

}  // namespace engine
