// zentrafoil-server: the content server for episode files, for development, tests and small
// deployments.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "tools/server/ContentServer.h"

int main(int argc, char** argv) {
    CLI::App app{"zentrafoil-server: serves episode files (ep_NNNN_vVV.ep) from a folder"};
    server::ServerOptions options;
    app.add_option("--root", options.root, "folder holding the episode files ep_NNNN_vVV.ep")->required();
    app.add_option("--host", options.host, "address to listen on (default: loopback only)");
    app.add_option("--port", options.port, "port to listen on; 0 takes any free port")
        ->check(CLI::Range(0, 65535));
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
    CLI11_PARSE(app, argc, argv);

    server::ContentServer content(options);
    std::string error;
    if (!content.Bind(error)) {
        std::cerr << "zentrafoil-server: " << error << '\n';
        return 1;
    }
    // The first line names the address; tests that ask for any port read it from here.
    std::printf("zentrafoil-server: serving %s on http://%s:%d/\n", options.root.c_str(),
                options.host.c_str(), content.port());
    std::fflush(stdout);
    return content.Serve() ? 0 : 1;
}
