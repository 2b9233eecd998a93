// Any bytes as the head of a request to the content server: reading it must never crash or hang,
// a body over the limit is refused before it is read, and whatever the path says, nothing outside
// the served folder is ever answered.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/server/ContentServer.h"
#include "tools/server/HttpServer.h"

namespace {
std::unique_ptr<server::ContentServer> content;
constexpr const char* kSecret = "outside the served folder";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/zf_fuzz_http_XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    const std::filesystem::path base = folder;
    std::filesystem::create_directories(base / "eps");
    std::ofstream(base / "eps" / "ep_0001_v02.ep") << "{\"levels\": []}";
    std::ofstream(base / "secret.txt") << kSecret;
    std::filesystem::create_symlink(base / "secret.txt", base / "eps" / "ep_0002_v01.ep");
    server::ServerOptions o;
    o.root = (base / "eps").string();
    content = std::make_unique<server::ContentServer>(o);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string head(reinterpret_cast<const char*>(data), size);
    server::HttpRequest request;
    size_t length = 0;
    constexpr size_t kMaxBody = size_t{1} << 20;
    const int status = server::HttpServer::ParseRequestHead(head, request, length, kMaxBody);
    if (status != 0 && status != 400 && status != 411 && status != 413) std::abort();
    if (status != 0) return 0;
    if (length > kMaxBody) std::abort();
    const server::HttpResponse answer = content->Handle(request);
    if (answer.body.find(kSecret) != std::string::npos) std::abort();
    if (answer.status != 200 && answer.status != 404 && answer.status != 405) std::abort();
    return 0;
}
