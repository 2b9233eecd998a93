// zentrafoil-server: the content server for episode files and the game's function gateway (remote
// configuration, tracking), for development, tests and small deployments.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tools/server/ContentServer.h"

namespace {
// An empty variable counts as unset. With HOME=/home/dev and no XDG_DATA_HOME the result is
// /home/dev/.local/share/zentrafoil-server; with neither, a folder relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/zentrafoil-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/zentrafoil-server";
    return "zentrafoil-server-data";
}

// The command line, filled in by the parse.
struct CommandLine {
    server::ServerOptions options;
    // Empty unless --api-key was given; after LoadOrMakeKey in main it is read as the key in use.
    std::string apiKey;
    bool printKey = false;
    // Owned by the CLI::App; kept so that main can ask whether --root was given.
    CLI::Option* root = nullptr;
};

// The options are bound to the fields of c by reference, and the parse writes through them, so c
// must stay in place until parsing is done.
void AddOptions(CLI::App& app, CommandLine& c) {
    server::ServerOptions& options = c.options;
    // Not marked as required to the parser, because --print-key works without it; main makes that
    // check itself.
    c.root = app.add_option("--root", options.root, "folder holding the episode files ep_NNNN_vVV.ep");
    app.add_flag(
        "--print-key", c.printKey,
        "print the API key of the data folder (made now if it has none) and exit, to hand it to the game");
    app.add_option("--host", options.host, "address to listen on (default: loopback only)");
    app.add_option("--port", options.port, "port to listen on; 0 takes any free port")
        ->check(CLI::Range(0, 65535));
    app.add_option("--config", options.gateway.configFile,
                   "JSON file of configuration records: {\"<title>\": {\"<platform>\": {\"Version\": ...}}}")
        ->check(CLI::ExistingFile);
    app.add_option(
        "--data-dir", options.gateway.dataDir,
        "folder of the tracking database and the key file (default: ~/.local/share/zentrafoil-server)");
    app.add_option(
        "--api-key", c.apiKey,
        "key the game must send (default: the one in the data folder's api_key, made at first start)");
    app.add_option("--cert", options.certFile, "PEM certificate chain: serve HTTPS (with --key)");
    app.add_option("--key", options.keyFile, "PEM private key of --cert");
    // capture_default_str puts the value held at this moment into the help text, so defaults must
    // be set before this call.
    app.add_option("--max-connections", options.limits.maxConnections, "connections served at once")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_option("--max-per-address", options.limits.maxPerAddress, "connections at once from one address")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_option("--request-timeout", options.limits.requestSeconds,
                   "seconds a client has to send its whole request")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
}

// The first lines name the address (tests that ask for any port read it from here) and where the
// key came from.
void Announce(const CLI::App& app, const CommandLine& c, const server::ContentServer& content,
              const std::filesystem::path& keyFile, bool madeKey) {
    const server::ServerOptions& options = c.options;
    const std::string scheme = content.Tls() ? "https" : "http";
    // An IPv6 address needs brackets so that its colons are not taken for the port's: "::1"
    // becomes "[::1]".
    const std::string host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    // content.port() is the port really bound, so with --port 0 this line shows the number the
    // system chose; Announce therefore has to follow a successful Bind.
    std::printf("zentrafoil-server: serving %s on %s://%s:%d/%s\n", options.root.c_str(), scheme.c_str(),
                host.c_str(), content.port(), content.Tls() ? "" : " (plain HTTP, loopback only)");
    std::printf("zentrafoil-server: function gateway at %s://%s:%d%s (configuration: %s)\n", scheme.c_str(),
                host.c_str(), content.port(), options.gateway.basePath.c_str(),
                options.gateway.configFile.empty() ? "none" : options.gateway.configFile.c_str());
    // The made key is said once, so the developer can hand it to the game; afterwards only its file.
    if (madeKey)
        std::printf(
            "zentrafoil-server: made the API key %s (kept in %s; give it to the game as ZF_API_KEY)\n",
            c.apiKey.c_str(), keyFile.c_str());
    else if (!options.gateway.apiKey.empty())
        std::printf("zentrafoil-server: API key from %s\n",
                    app.count("--api-key") ? "--api-key" : keyFile.c_str());
    // Output to a pipe is buffered in full, and Serve blocks next, so without the flush a test
    // waiting for the address would not see it.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "zentrafoil-server: serves episode files (ep_NNNN_vVV.ep) from a folder, and the game's "
        "remote configuration below /prod/"};
    CommandLine c;
    AddOptions(app, c);
    // The macro returns from main by itself, after --help as well as after a bad option.
    CLI11_PARSE(app, argc, argv);
    if (!c.printKey && !*c.root) {
        std::cerr << "zentrafoil-server: --root is required\n" << app.help();
        return 2;
    }

    server::ServerOptions& options = c.options;
    // Filled in after the parse, so that an explicit --data-dir wins, and before the key file's
    // path is built from it.
    if (options.gateway.dataDir.empty()) options.gateway.dataDir = DefaultDataDir();
    std::error_code ec;
    // The overload with an error_code does not throw, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(options.gateway.dataDir, ec);
    const auto keyFile = std::filesystem::path(options.gateway.dataDir) / "api_key";
    bool madeKey = false;
    std::string error;
    if (!server::FunctionGateway::LoadOrMakeKey(keyFile, c.apiKey, madeKey, error)) {
        std::cerr << "zentrafoil-server: " << error << '\n';
        return 1;
    }
    // Stored before content is constructed from options, so the server is set up with the key just
    // loaded or made.
    options.gateway.apiKey = c.apiKey;
    // Prints the bare key without a prefix, so a script can capture it. Leaving before Bind means
    // this also works while another server holds the port.
    if (c.printKey) {
        std::printf("%s\n", c.apiKey.c_str());
        return 0;
    }

    server::ContentServer content(options);
    if (!content.Bind(error)) {
        std::cerr << "zentrafoil-server: " << error << '\n';
        return 1;
    }
    Announce(app, c, content, keyFile, madeKey);
    // Blocks until serving ends. The exit status is 0 for an orderly end, 1 for a failure here or
    // above, and 2 for a missing --root.
    return content.Serve() ? 0 : 1;
}
