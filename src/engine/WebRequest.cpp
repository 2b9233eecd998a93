/*
 * Runs HTTP requests over libcurl without blocking the frame loop. Start sets up an easy handle,
 * adds it to one shared multi handle and enters the request in the in-flight map, while the caller
 * awaits a predicate on isDone. Poll, hooked into the current world as an input system, moves the
 * transfers on and passes ended ones to Finish, which records the outcome, frees the handle and
 * drops the map entry. No lock guards that shared state, so starting, polling and aborting belong
 * on one thread.
 */
#include "engine/WebRequest.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"

#ifndef ZF_VERSION
// Must be a quoted string literal, because it is joined to the user agent text at compile time;
// this fallback gives "zentrafoil/0".
#define ZF_VERSION "0"
#endif

namespace engine {

// curl keeps raw pointers to the header list, the error buffer and caFile, so they have to stay in
// place for as long as the easy handle exists.
struct WebRequest::Private {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string caFile;  // read by the TLS set-up of this transfer
};

std::string WebRequest::extraCaFile;

namespace {

ResetHook resetExtraCa([] { WebRequest::extraCaFile.clear(); });

// Adds the certificates of the extra CA file to the store of one TLS connection, beside the
// system's. Returning an error fails the transfer (with the reason in the error buffer).
CURLcode AddExtraCa(CURL*, void* sslCtx, void* file) {
    const auto* path = static_cast<const std::string*>(file);
    BIO* bio = BIO_new_file(path->c_str(), "r");
    if (!bio) return CURLE_SSL_CACERT_BADFILE;
    // The context keeps ownership of this store, so it is not freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    int added = 0;
    // One file may hold several certificates; each call reads the next and gives null at the end
    // or at a block it can't parse, so those read before a bad block still count.
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        // A certificate the store already holds is no error.
        X509_STORE_add_cert(store, cert);
        // The store takes its own reference, so the one from the read is released here.
        X509_free(cert);
        ++added;
    }
    // Left in the queue, the error could be taken for a failure of a later TLS call on this
    // thread.
    ERR_clear_error();  // the end of the file reads as an error
    BIO_free(bio);
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Every transfer under way, by its easy handle; the entry keeps its request alive until done.
struct Transfers {
    CURLM* multi = nullptr;
    std::map<CURL*, std::shared_ptr<WebRequest>> inFlight;
    // The world that already has the hooks, so that many requests in one world register Poll only
    // once.
    World* attached = nullptr;

    // Creates the multi handle on first use; if that fails it returns null and the next call tries
    // again.
    CURLM* Multi() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        if (!multi) multi = curl_multi_init();
        return multi;
    }
    ~Transfers() {
        // Aborting comes first, since easy handles must leave the multi handle before it is
        // cleaned up.
        WebRequest::AbortAll();
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
    }
};

Transfers& T() {
    static Transfers t;
    return t;
}

// Transfers move on once per frame of the world that is running, before anything awaits them.
void AttachToWorld() {
    World* w = World::Current();
    Transfers& t = T();
    // Without a usable world the transfer stays queued, and moves only once Poll is called or a
    // later Start attaches one.
    if (!w || w == t.attached || w->TearingDown()) return;
    t.attached = w;
    w->AddInputSystem([] { WebRequest::Poll(); });
    w->AddTeardown([] {
        WebRequest::AbortAll();
        // Lets a later world be attached even if it is allocated at the same address.
        T().attached = nullptr;
    });
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)), p_(std::make_unique<Private>()) {}

WebRequest::~WebRequest() {
    if (p_->easy) {
        if (T().multi) curl_multi_remove_handle(T().multi, p_->easy);
        curl_easy_cleanup(p_->easy);
    }
    // Freed only after the easy handle, which refers to the list without copying it.
    if (p_->headers) curl_slist_free_all(p_->headers);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    r->requestBody_ = std::move(body);
    r->contentType_ = std::move(contentType);
    return r;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

// A repeated call starts nothing new and waits on the same transfer. The predicate holds its own
// reference, so the request outlives its map entry while awaited.
detail::PredicateWait WebRequest::SendWebRequest() {
    if (!started_) Start();
    std::shared_ptr<WebRequest> self = shared_from_this();
    return Until([self] { return self->isDone(); });
}

void WebRequest::Start() {
    started_ = true;
    if (Platform::internetReachable && !Platform::internetReachable()) {
        Finish(Result::ConnectionError, 0, "the network is not reachable");
        return;
    }
    // Multi() goes first because it also runs curl's global initialisation.
    CURLM* multi = T().Multi();
    CURL* e = multi ? curl_easy_init() : nullptr;
    if (!e) {
        Finish(Result::ConnectionError, 0, "the transfer could not be set up");
        return;
    }
    p_->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses; a redirect to file: or another scheme is refused.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols.c_str());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "zentrafoil/" ZF_VERSION);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, verifyTls ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, verifyTls ? 2L : 0L);
    if (!extraCaFile.empty() && verifyTls) {
        // A copy, so changing extraCaFile during the transfer leaves the pointer given to curl
        // valid.
        p_->caFile = extraCaFile;
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCa);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &p_->caFile);
    }
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, p_->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (timeout > 0.0) {
        // Rounds up to whole milliseconds, so 0.0004 s becomes 1 and not 0, which curl reads as no
        // limit. The cap of 2.0e9 ms, about 23 days, fits a 32-bit long.
        const long ms = static_cast<long>(std::min(std::ceil(timeout * 1000.0), 2.0e9));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(ms, 1L));
    }
    bool hasContentType = false;
    for (const auto& [name, value] : headers_) {
        std::string line = name + ": " + value;
        p_->headers = curl_slist_append(p_->headers, line.c_str());
        // Header names ignore case, so the check uses a lowered copy while the name is sent as
        // given.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        hasContentType |= lower == "content-type";
    }
    if (method_ == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // An explicit size lets the body contain zero bytes, where curl would otherwise stop
        // counting.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        // curl does not copy the body, so requestBody_ must stay unchanged until the transfer
        // ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, requestBody_.data());
        if (!requestBody_.empty() && !hasContentType && !contentType_.empty())
            p_->headers = curl_slist_append(p_->headers, ("Content-Type: " + contentType_).c_str());
    }
    if (p_->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, p_->headers);

    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        Finish(Result::ConnectionError, 0, "the transfer could not be started");
        return;
    }
    // This entry keeps alive the object whose raw pointer OnData receives.
    T().inFlight[e] = shared_from_this();
    AttachToWorld();
}

size_t WebRequest::OnData(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    // With a limit of 1000 and 900 bytes held, a chunk of 100 is accepted and one of 101 ends the
    // transfer. The flag tells Poll this apart from other write errors.
    if (r->body_.size() + n > r->maxResponseBytes) {
        r->overflow_ = true;
        return 0;  // ends the transfer
    }
    r->body_.append(data, n);
    return n;
}

void WebRequest::Finish(Result r, long code, std::string error) {
    // The first outcome stands; later calls change nothing.
    if (isDone()) return;
    result_ = r;
    responseCode_ = code;
    error_ = std::move(error);
    if (p_->easy) {
        // curl wants the handle out of the multi handle before cleanup. Afterwards the pointer
        // serves only as a map key, and nulling it keeps the destructor from freeing it again.
        if (T().multi) curl_multi_remove_handle(T().multi, p_->easy);
        curl_easy_cleanup(p_->easy);
        T().inFlight.erase(p_->easy);  // may drop the last other owner; callers hold one
        p_->easy = nullptr;
    }
    if (r != Result::Success)
        Log::Info("web: {} {} ended: {}{}", method_, url_, ResultName(r),
                  error_.empty() ? std::string() : " (" + error_ + ")");
}

void WebRequest::Abort() {
    // Marks an unsent request as started, so a later SendWebRequest finds it done and sends
    // nothing.
    if (!started_) started_ = true;
    std::shared_ptr<WebRequest> keep = shared_from_this();
    Finish(Result::ConnectionError, 0, "aborted");
}

void WebRequest::Poll() {
    Transfers& t = T();
    if (!t.multi || t.inFlight.empty()) return;
    int running = 0;
    curl_multi_perform(t.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(t.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now, because the message is no longer valid once Finish removes the handle.
        CURL* e = msg->easy_handle;
        const CURLcode rc = msg->data.result;
        const auto it = t.inFlight.find(e);
        if (it == t.inFlight.end()) continue;
        std::shared_ptr<WebRequest> r = it->second;  // alive through Finish
        long code = 0;
        // Has to be read before Finish frees the handle; stays 0 if no response arrived.
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
        if (rc == CURLE_OK) {
            // curl counts any answered request as a success, so a 404 arrives here with CURLE_OK
            // and is turned into an error, its body kept.
            if (code >= 400)
                r->Finish(Result::ProtocolError, code, "HTTP status " + std::to_string(code));
            else
                r->Finish(Result::Success, code, "");
        } else if (rc == CURLE_WRITE_ERROR && r->overflow_) {
            r->Finish(Result::DataProcessingError, code,
                      "the answer is longer than " + std::to_string(r->maxResponseBytes) + " bytes");
        } else {
            // The buffer usually has more detail than the generic text, but curl may leave it
            // empty.
            const std::string text = r->p_->errorBuffer[0] ? r->p_->errorBuffer : curl_easy_strerror(rc);
            r->Finish(Result::ConnectionError, code, text);
        }
    }
}

size_t WebRequest::InFlight() { return T().inFlight.size(); }

void WebRequest::AbortAll() {
    Transfers& t = T();
    while (!t.inFlight.empty()) {
        // Looked up afresh each round, as Finish erases the entry and so invalidates the iterator.
        const auto it = t.inFlight.begin();
        CURL* e = it->first;
        std::shared_ptr<WebRequest> r = it->second;
        r->Finish(Result::ConnectionError, 0, "aborted");
        t.inFlight.erase(e);  // Finish has removed it already; this only guards the loop
    }
}

const char* WebRequest::ResultName(Result r) {
    switch (r) {
        case Result::InProgress:
            return "in progress";
        case Result::Success:
            return "success";
        case Result::ConnectionError:
            return "connection error";
        case Result::ProtocolError:
            return "protocol error";
        case Result::DataProcessingError:
            return "data processing error";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace engine
