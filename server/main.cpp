// spherecast-server: the reference content server for the application's catalogue, movies and
// registration reports.
#include <pthread.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "server/content_server.h"
#include "server/registration_store.h"
#include "server/static_hosting_help.h"

namespace {

// Waits for SIGINT or SIGTERM (blocked in every thread, so only this one takes them) and stops
// the server from here, so it shuts down cleanly and no signal handler runs inside the library.
// SIGUSR1 only wakes it when the server ended on its own.
std::thread WatchSignals(server::ContentServer& contentServer, sigset_t signals) {
    return std::thread([&contentServer, signals] {
        int received = 0;
        sigwait(&signals, &received);
        if (received != SIGUSR1) {
            std::cout << "stopping on signal " << received << std::endl;
        }
        contentServer.Stop();
    });
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerOptions options;
    CLI::App app{"spherecast-server: serves a content folder to the spherecast application."};
    app.footer(server::StaticHostingHelp());
    app.add_option("--content", options.contentDir, "Content folder to serve")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--bind", options.bindAddress, "Address to listen on (loopback by default)")
        ->capture_default_str();
    app.add_option("--port", options.port, "Port to listen on; 0 picks a free one")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    std::string database;
    app.add_option("--db", database,
                   "Registration database: an SQLite file (default: "
                   ".spherecast/registrations.sqlite3 inside the content folder), or a "
                   "postgresql://user@host/dbname address");
    app.add_option("--connections-per-address", options.limits.maxConnectionsPerAddress,
                   "Connections one client address may hold open (raise it behind a proxy, "
                   "whose address all clients share)")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    CLI11_PARSE(app, argc, argv);
    if (server::IsPostgresAddress(database)) {
        options.databaseAddress = database;
    } else {
        options.databaseFile = database;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::string error;
    std::unique_ptr<server::ContentServer> contentServer = server::ContentServer::Open(
        options, [](const std::string& line) { std::cout << line << std::endl; }, error);
    if (!contentServer) {
        std::cerr << "spherecast-server: " << error << std::endl;
        return 1;
    }
    // Tests and scripts read the port from this first line.
    std::string address = contentServer->BaseAddress();
    address.pop_back();  // the base address's closing "/"
    std::cout << "listening on " << address << std::endl;
    if (options.bindAddress != "127.0.0.1" && options.bindAddress != "::1" &&
        options.bindAddress != "localhost") {
        std::cout << "warning: " << options.bindAddress
                  << " is not a loopback address; the content is reachable from the network"
                  << std::endl;
    }
    std::cout << "content " << options.contentDir.string() << ", registrations "
              << contentServer->DescribeDatabase() << std::endl;

    std::thread watcher = WatchSignals(*contentServer, signals);
    bool served = contentServer->Run();
    // Wake the watcher when the server ended on its own.
    pthread_kill(watcher.native_handle(), SIGUSR1);
    watcher.join();
    if (!served) {
        std::cerr << "spherecast-server: the listening socket failed" << std::endl;
        return 1;
    }
    return 0;
}
