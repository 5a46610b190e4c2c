// bazaar-collector: the reference analytics server for the game's telemetry.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/CommandLine.h"
#include "tools/collector/Collector.h"

namespace {

std::string ReadSecretFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw engine::CommandLineError("cannot read the secret file " + path);
  std::string secret;
  std::getline(in, secret);
  while (!secret.empty() && (secret.back() == '\r' || secret.back() == ' '))
    secret.pop_back();
  return secret;
}

}  // namespace

int main(int argc, char** argv) {
  engine::CommandLine cli(
      "bazaar-collector",
      "Receives the game's telemetry (POST /events, POST /screenshots, GET /timediff), checks "
      "signatures and stores events and pictures.\nThe HMAC secret comes from --secret-file or "
      "the environment variable BAZAAR_COLLECTOR_SECRET.");
  cli.Option("port", "N", "port to listen on; 0 picks a free one and prints it (default 8080)")
      .Option("host", "ADDRESS", "address to listen on (default 127.0.0.1)")
      .Option("data-dir", "DIR", "where the database and pictures are kept (default ./collector-data)")
      .Option("auth-id", "ID", "the client identity expected in the Authorization header")
      .Option("secret-file", "FILE", "file whose first line is the HMAC secret")
      .Option("window", "SECONDS", "accepted clock difference of a signed request (default 300)")
      .Option("trusted-proxy", "ADDRESS",
              "the reverse proxy in front; only its X-Real-IP / X-Forwarded-For headers name the client")
      .Option("allow-origin", "ORIGIN", "a web origin whose pages may send telemetry (CORS; repeatable)",
              true)
      .Option("max-connections", "N", "connections open at once (default 4096)")
      .Option("max-connections-per-address", "N", "connections open at once from one address (default 64)")
      .Flag("summary", "print the summary of the stored data and exit");
  collector::Options options;
  try {
    cli.Parse(argc, argv);
    if (cli.helpRequested()) {
      std::cout << cli.Help();
      return 0;
    }
    options.port = static_cast<int>(cli.GetInt("port", 0, 65535).value_or(8080));
    options.host = cli.Get("host").value_or("127.0.0.1");
    options.dataDirectory = cli.Get("data-dir").value_or("collector-data");
    options.authId = cli.Get("auth-id").value_or("");
    options.windowSeconds = cli.GetInt("window", 1, 86400).value_or(300);
    options.trustedProxy = cli.Get("trusted-proxy").value_or("");
    options.allowedOrigins = cli.GetAll("allow-origin");
    options.limits.maxConnections =
        static_cast<std::size_t>(cli.GetInt("max-connections", 1, 1'000'000)
                                     .value_or(static_cast<long long>(options.limits.maxConnections)));
    options.limits.maxConnectionsPerAddress = static_cast<std::size_t>(
        cli.GetInt("max-connections-per-address", 1, 1'000'000)
            .value_or(static_cast<long long>(options.limits.maxConnectionsPerAddress)));
    if (auto file = cli.Get("secret-file"))
      options.secret = ReadSecretFile(*file);
    else if (const char* env = std::getenv("BAZAAR_COLLECTOR_SECRET"))
      options.secret = env;
    if (!cli.Has("summary") && (options.authId.empty() || options.secret.empty()))
      throw engine::CommandLineError(
          "--auth-id and a secret (--secret-file or BAZAAR_COLLECTOR_SECRET) are required");
  } catch (const engine::CommandLineError& e) {
    std::cerr << "bazaar-collector: " << e.what() << "\n(see bazaar-collector --help)\n";
    return 2;
  }

  try {
    collector::Collector server(options);
    if (cli.Has("summary")) {
      std::cout << server.SummaryText();
      return 0;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the server's threads inherit the mask
    const int port = server.Start();
    std::cout << "listening on " << options.host << ":" << port << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    std::cout << server.SummaryText() << std::flush;
  } catch (const std::exception& e) {
    std::cerr << "bazaar-collector: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
