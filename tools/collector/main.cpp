// bazaar-collector: the reference analytics server for the game's telemetry.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "platform/core/CommandLine.h"
#include "tools/collector/Collector.h"
#include "tools/collector/Report.h"

namespace {

// Returns the first line without the carriage returns and spaces at its end, so a secret cannot
// end in a space. An empty file yields an empty string, not an error; main tests the HMAC secret
// for that later. The exception type makes an unreadable file count as a wrong argument, with exit
// status 2.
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

// Parses and checks the arguments in a first try block, then does one of three things: prints a
// report, prints the summary, or serves until SIGINT or SIGTERM. Exit status 2 means wrong
// arguments, 1 a failure while running.
int main(int argc, char** argv) {
  engine::CommandLine cli(
      "bazaar-collector",
      "Receives the game's telemetry (POST /events, POST /screenshots, GET /timediff), checks "
      "signatures and stores events and pictures.\nThe HMAC secret comes from --secret-file or "
      "the environment variable BAZAAR_COLLECTOR_SECRET.");
  cli.Option("port", "N", "port to listen on; 0 picks a free one and prints it (default 8080)")
      .Option("host", "ADDRESS", "address to listen on (default 127.0.0.1)")
      .Option("data-dir", "DIR", "where the database and pictures are kept (default ./collector-data)")
      .Option("database", "URL",
              "PostgreSQL instead of the SQLite file: postgresql://USER@HOST:PORT/DB (no password in it: it "
              "comes "
              "from PGPASSWORD, a pass file or --database-password-file)")
      .Option("database-password-file", "FILE", "file whose first line is the database password")
      .Option("database-pool", "N", "database connections per process (default 16)")
      .Option("database-writers", "N",
              "event transactions under way at once; the batches of requests arriving meanwhile are "
              "written together (default 2)")
      .Option("database-timeout", "MS", "a database slower than this gets 503 answers (default 5000)")
      .Option("retention-days", "N",
              "drop events whose local day is more than N days old (default: keep all)")
      .Option("quota-device-events", "N", "events one device may store per day (default 200000)")
      .Option("quota-device-bytes", "N", "request bytes one device may send per day (default 256 MiB)")
      .Option("quota-address-events", "N", "events one client address may store per day (default 2000000)")
      .Option("quota-address-bytes", "N", "request bytes one client address may send per day (default 2 GiB)")
      .Option("quota-fleet-events", "N", "events all devices together may store per day")
      .Option("quota-fleet-bytes", "N", "request bytes all devices together may send per day (default 1 TiB)")
      .Option("auth-id", "ID", "the client identity expected in the Authorization header")
      .Option("secret-file", "FILE", "file whose first line is the HMAC secret")
      .Option("window", "SECONDS", "accepted clock difference of a signed request (default 300)")
      .Option("trusted-proxy", "ADDRESS",
              "the reverse proxy in front; only its X-Real-IP / X-Forwarded-For headers name the client")
      .Option("allow-origin", "ORIGIN", "a web origin whose pages may send telemetry (CORS; repeatable)",
              true)
      .Option("max-connections", "N", "connections open at once (default 4096)")
      .Option("max-connections-per-address", "N", "connections open at once from one address (default 64)")
      .Option("workers", "N",
              "requests handled at once (default: max(8, cores - 1) on SQLite, 256 on PostgreSQL, where "
              "they mostly wait for a shared commit)")
      .Flag("summary", "print the summary of the stored data and exit")
      .Flag("csv", "with report: CSV instead of a text table")
      .Positionals("[report KIND]  (KIND: tutorial, retention, sessions, variants, bottlenecks)", 0, 2);
  collector::Options options;
  try {
    cli.Parse(argc, argv);
    if (cli.helpRequested()) {
      std::cout << cli.Help();
      return 0;
    }
    // The lower bound is 0, not 1, because port 0 asks for a free port; the number really in use
    // comes from Start below.
    options.port = static_cast<int>(cli.GetInt("port", 0, 65535).value_or(8080));
    options.host = cli.Get("host").value_or("127.0.0.1");
    options.dataDirectory = cli.Get("data-dir").value_or("collector-data");
    // An empty string stands for the SQLite file; the choice of worker threads below relies on
    // this too.
    options.database = cli.Get("database").value_or("");
    // Has to happen before a store is opened, since connections take the password from the
    // environment, and before the server has threads, because setenv must not run while another
    // thread reads the environment. The last argument, 1, replaces a PGPASSWORD that is already
    // set.
    if (auto file = cli.Get("database-password-file"))  // libpq reads it from the environment
      ::setenv("PGPASSWORD", ReadSecretFile(*file).c_str(), 1);
    options.databasePoolSize = static_cast<int>(cli.GetInt("database-pool", 1, 1000).value_or(16));
    options.databaseWriters = static_cast<int>(cli.GetInt("database-writers", 1, 1000).value_or(2));
    options.databaseTimeoutMilliseconds =
        static_cast<int>(cli.GetInt("database-timeout", 100, 600000).value_or(5000));
    // 0 means that nothing is dropped. It results from leaving the option out; the accepted range
    // for an explicit value starts at 1.
    options.retentionDays = static_cast<int>(cli.GetInt("retention-days", 1, 100000).value_or(0));
    constexpr long long Huge = std::numeric_limits<long long>::max();
    // A reference, so the assignments below write straight into options. Each quota falls back to
    // the value it already holds, which keeps the default numbers in the Options type and not
    // here.
    auto& q = options.quotas;
    q.deviceEvents = cli.GetInt("quota-device-events", 1, Huge).value_or(q.deviceEvents);
    q.deviceBytes = cli.GetInt("quota-device-bytes", 1, Huge).value_or(q.deviceBytes);
    q.addressEvents = cli.GetInt("quota-address-events", 1, Huge).value_or(q.addressEvents);
    q.addressBytes = cli.GetInt("quota-address-bytes", 1, Huge).value_or(q.addressBytes);
    q.fleetEvents = cli.GetInt("quota-fleet-events", 1, Huge).value_or(q.fleetEvents);
    q.fleetBytes = cli.GetInt("quota-fleet-bytes", 1, Huge).value_or(q.fleetBytes);
    options.authId = cli.Get("auth-id").value_or("");
    options.windowSeconds = cli.GetInt("window", 1, 86400).value_or(300);
    options.trustedProxy = cli.Get("trusted-proxy").value_or("");
    options.allowedOrigins = cli.GetAll("allow-origin");
    // The default is cast to long long to match what GetInt yields, and the result is cast back to
    // std::size_t. As with the quotas, the default comes from the limits themselves.
    options.limits.maxConnections =
        static_cast<std::size_t>(cli.GetInt("max-connections", 1, 1'000'000)
                                     .value_or(static_cast<long long>(options.limits.maxConnections)));
    options.limits.maxConnectionsPerAddress = static_cast<std::size_t>(
        cli.GetInt("max-connections-per-address", 1, 1'000'000)
            .value_or(static_cast<long long>(options.limits.maxConnectionsPerAddress)));
    // An explicit --workers wins. Otherwise PostgreSQL gets at least 256 threads: a machine
    // default of 15 becomes 256, one of 300 stays 300. On SQLite nothing is assigned and the
    // limits keep their own default.
    if (auto workers = cli.GetInt("workers", 1, 4096))
      options.limits.workerThreads = static_cast<int>(*workers);
    else if (!options.database.empty())
      options.limits.workerThreads = std::max(256, engine::net::HttpServer::DefaultWorkerThreads());
    // The file wins over the environment variable, which is read only when --secret-file is
    // missing.
    if (auto file = cli.Get("secret-file"))
      options.secret = ReadSecretFile(*file);
    else if (const char* env = std::getenv("BAZAAR_COLLECTOR_SECRET"))
      options.secret = env;
    const auto& words = cli.positionals();
    // Accepts no words or exactly two with "report" first; "report" alone and "tutorial retention"
    // both end here. The later uses of words[1] depend on this test.
    if (!words.empty() && (words[0] != "report" || words.size() != 2))
      throw engine::CommandLineError("the only command is: report KIND");
    if (!words.empty()) {
      const auto& kinds = collector::ReportKinds();
      // An unknown kind is refused here, before a store is opened, so a typing mistake counts as a
      // wrong argument. The list in the message is written out by hand and has to follow
      // ReportKinds.
      if (std::find(kinds.begin(), kinds.end(), words[1]) == kinds.end())
        throw engine::CommandLineError("unknown report " + words[1] +
                                       " (tutorial, retention, sessions, variants, bottlenecks)");
    }
    // Credentials are needed to check signed requests. The summary and the reports read stored
    // data and run without them.
    if (!cli.Has("summary") && words.empty() && (options.authId.empty() || options.secret.empty()))
      throw engine::CommandLineError(
          "--auth-id and a secret (--secret-file or BAZAAR_COLLECTOR_SECRET) are required");
  } catch (const engine::CommandLineError& e) {
    std::cerr << "bazaar-collector: " << e.what() << "\n(see bazaar-collector --help)\n";
    return 2;
  }

  try {
    // A report needs the store alone, so no Collector is created. Because this branch comes first,
    // --summary has no effect next to a report.
    if (!cli.positionals().empty()) {
      auto store = collector::OpenCollectorStore(options);
      std::cout << collector::Report(*store, cli.positionals()[1], cli.Has("csv"));
      return 0;
    }
    // Also built for --summary, which reads its text from it and returns before Start.
    collector::Collector server(options);
    if (cli.Has("summary")) {
      std::cout << server.SummaryText();
      return 0;
    }
    // Both signals must be blocked before Start creates threads. sigwait needs them blocked, and a
    // thread without the mask could receive one with its default action, which ends the process
    // without Stop or the final summary.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the server's threads inherit the mask
    const int port = server.Start();
    // std::endl flushes, so a script that reads the output through a pipe learns the port at once,
    // which matters with --port 0.
    std::cout << "listening on " << options.host << ":" << port << std::endl;
    int received = 0;
    // Holds the main thread until one of the two signals arrives; one sent during Start stays
    // pending and is taken here. The shutdown below therefore runs as ordinary code, free of the
    // limits of a signal handler.
    sigwait(&signals, &received);
    server.Stop();
    std::cout << server.SummaryText() << std::flush;
  } catch (const std::exception& e) {
    std::cerr << "bazaar-collector: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
