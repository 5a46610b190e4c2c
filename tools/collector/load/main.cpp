// bazaar-collector-load: plays simulated game clients against collectors on 127.0.0.1 and checks
// afterwards that every acknowledged event is stored exactly once.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include "platform/core/CommandLine.h"
#include "tools/collector/load/Load.h"

namespace {

// Splits every --port value at commas and keeps the given order, so "8080,8081" followed by a
// second --port 9000 yields three ports. Duplicates stay in the list. An empty value adds nothing,
// which is why main still checks for an empty result.
std::vector<int> Ports(const std::vector<std::string>& values) {
  std::vector<int> ports;
  for (const std::string& v : values) {
    std::stringstream list(v);
    std::string item;
    while (std::getline(list, item, ',')) {
      // Receives the number of characters stoi converted. For "80x" it is 2 while the item has 3
      // characters, so the comparison below rejects trailing text that stoi itself would ignore.
      std::size_t used = 0;
      int port = 0;
      try {
        port = std::stoi(item, &used);
      } catch (const std::exception&) {
        // When stoi throws, port keeps its 0. That matters for an empty item, as in "80,,81": its
        // size equals used, and the port <= 0 test is what rejects it.
        used = 0;
      }
      if (used != item.size() || port <= 0 || port > 65535)
        throw engine::CommandLineError("--port wants port numbers, not " + item);
      ports.push_back(port);
    }
  }
  return ports;
}

}  // namespace

// Works in two stages: the first try block turns the arguments into LoadOptions, the second runs
// the load, prints the figures and compares them with the databases. The exit status is 2 for
// wrong arguments, 1 for a failed run or a failed check, and 0 otherwise.
int main(int argc, char** argv) {
  engine::CommandLine cli("bazaar-collector-load",
                          "Simulated game clients against bazaar-collector processes on 127.0.0.1 (loopback "
                          "only): prints events/s, request latency and errors by kind, then checks the "
                          "database.\nThe HMAC secret comes from --secret-file or BAZAAR_COLLECTOR_SECRET.");
  cli.Option("port", "N[,N...]", "a collector's port on 127.0.0.1 (repeatable)", true)
      .Option("clients", "N", "simulated clients (default 100)")
      .Option("seconds", "S", "how long new batches start (default 10); resends finish after it")
      .Option("threads", "N", "worker threads (default 8)")
      .Option("batch", "N", "events per batch (default 50)")
      .Option("pictures-every", "N", "a picture batch after every N event batches (default 20; 0: none)")
      .Option("pace", "full|game",
              "full: the next batch right after an answer (default); game: one every 10 s")
      .Option("retry-ms", "MS", "wait before resending a failed batch (default 10000, the game's interval)")
      .Option("auth-id", "ID", "the client identity of the Authorization header")
      .Option("secret-file", "FILE", "file whose first line is the HMAC secret")
      .Option("run-id", "TEXT", "part of every device id (default: the process id)")
      .Option("tls-ca", "FILE",
              "speak HTTPS (to a TLS front such as tools/collector/nginx), trusting the certificates in FILE")
      .Option("tls-name", "NAME", "the name the server's certificate must carry (default 127.0.0.1)")
      .Option("check-postgres", "URL", "afterwards, check the events in this PostgreSQL database")
      .Option("check-sqlite", "FILE", "afterwards, check the events in this collector.sqlite");
  collector::load::LoadOptions o;
  std::optional<std::string> checkPostgres, checkSqlite;
  try {
    cli.Parse(argc, argv);
    // Comes before the tests for required options, so --help works without a port or a secret.
    if (cli.helpRequested()) {
      std::cout << cli.Help();
      return 0;
    }
    o.ports = Ports(cli.GetAll("port"));
    if (o.ports.empty()) throw engine::CommandLineError("--port is required");
    // The numbers given to value_or repeat the initializers in LoadOptions and the defaults named
    // in the help text; a new default has to be changed in all three places.
    o.clients = static_cast<int>(cli.GetInt("clients", 1, 100000).value_or(100));
    o.seconds = static_cast<int>(cli.GetInt("seconds", 1, 3600).value_or(10));
    o.threads = static_cast<int>(cli.GetInt("threads", 1, 256).value_or(8));
    o.eventsPerBatch = static_cast<int>(cli.GetInt("batch", 1, 1000).value_or(50));
    o.picturesEvery = static_cast<int>(cli.GetInt("pictures-every", 0, 100000).value_or(20));
    const std::string pace = cli.Get("pace").value_or("full");
    if (pace != "full" && pace != "game") throw engine::CommandLineError("--pace is full or game");
    // There is no option for the interval itself: the game's pace uses intervalMilliseconds as
    // LoadOptions initializes it, 10000.
    o.fullSpeed = pace == "full";
    o.retryMilliseconds = static_cast<int>(cli.GetInt("retry-ms", 0, 600000).value_or(10000));
    o.authId = cli.Get("auth-id").value_or("");
    // A secret file takes precedence, and the environment variable is looked at only without one.
    // Just the first line of the file counts, and carriage returns and spaces at its end are cut
    // off, since they would change the signatures. The variable's value is taken as it is.
    if (auto file = cli.Get("secret-file")) {
      std::ifstream in(*file);
      if (!in) throw engine::CommandLineError("cannot read the secret file " + *file);
      std::getline(in, o.secret);
      while (!o.secret.empty() && (o.secret.back() == '\r' || o.secret.back() == ' '))
        o.secret.pop_back();
    } else if (const char* env = std::getenv("BAZAAR_COLLECTOR_SECRET")) {
      o.secret = env;
    }
    // Also catches a secret file whose first line is empty, which the reading above accepts.
    if (o.authId.empty() || o.secret.empty())
      throw engine::CommandLineError("--auth-id and a secret are required");
    o.runId = cli.Get("run-id").value_or(std::to_string(::getpid()));
    if (auto ca = cli.Get("tls-ca")) {
      // Setting o.tls is what switches the clients to HTTPS; without --tls-ca it stays empty.
      o.tls = engine::net::TlsClientOptions{*ca, cli.Get("tls-name").value_or("127.0.0.1")};
    } else if (cli.Get("tls-name")) {
      // Without a CA file the connection would not use TLS and the name would have no effect, so
      // the combination is refused instead of ignored.
      throw engine::CommandLineError("--tls-name needs --tls-ca");
    }
    checkPostgres = cli.Get("check-postgres");
    checkSqlite = cli.Get("check-sqlite");
  } catch (const engine::CommandLineError& e) {
    std::cerr << "bazaar-collector-load: " << e.what() << "\n(see bazaar-collector-load --help)\n";
    return 2;
  }

  try {
    std::printf("load: %d clients, %d s, %zu collector(s), %s\n", o.clients, o.seconds, o.ports.size(),
                o.fullSpeed ? "full speed" : "the game's pace");
    // RunLoad keeps the program busy for seconds, and stdout to a pipe is buffered in blocks; the
    // flush makes the heading appear first.
    std::fflush(stdout);
    const auto r = collector::load::RunLoad(o);
    std::printf("requests: %lld in %.1f s (%.0f/s)\n", static_cast<long long>(r.requests), r.seconds,
                static_cast<double>(r.requests) / r.seconds);
    // This rate uses other inputs than the request rate above: only events acknowledged inside the
    // load window, divided by the configured length. 30000 such events with --seconds 10 print
    // 3000 events/s. The lower bound of 1 for --seconds keeps the divisor above zero.
    std::printf("events acknowledged: %lld; in the %d s of load %lld: %.0f events/s\n",
                static_cast<long long>(r.eventsAcknowledged), o.seconds,
                static_cast<long long>(r.eventsAcknowledgedInTime),
                static_cast<double>(r.eventsAcknowledgedInTime) / o.seconds);
    std::printf("pictures acknowledged: %lld\n", static_cast<long long>(r.picturesAcknowledged));
    std::printf("latency: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", r.p50Milliseconds, r.p99Milliseconds,
                r.maxMilliseconds);
    std::printf("errors:");
    if (r.errors.empty()) std::printf(" none");
    for (const auto& [kind, count] : r.errors)
      std::printf(" [%s: %lld]", kind.c_str(), static_cast<long long>(count));
    std::printf("\n");
    // Stays true when no check was asked for, so the exit status is then 0 even if the errors line
    // lists failed requests.
    bool sound = true;
    const auto report = [&sound](const char* where, const collector::load::CheckResult& c) {
      std::printf(
          "check %s: %lld devices, %lld events stored, %lld acknowledged but missing, %lld stored twice, "
          "%lld "
          "never sent; %lld pictures stored, %lld acknowledged but missing\n",
          where, static_cast<long long>(c.devices), static_cast<long long>(c.storedEvents),
          static_cast<long long>(c.missing), static_cast<long long>(c.doubled),
          static_cast<long long>(c.unexpected), static_cast<long long>(c.storedPictures),
          static_cast<long long>(c.missingPictures));
      // The previous value is part of the condition, so a fault in the first database is not
      // undone by a faultless second one. The device and stored totals are printed for information
      // and do not affect the verdict.
      sound = sound && c.missing == 0 && c.doubled == 0 && c.unexpected == 0 && c.missingPictures == 0;
    };
    // Both checks may run in one call; each compares its own database with the same record of
    // acknowledgements in r.
    if (checkPostgres) report("postgresql", collector::load::CheckPostgres(*checkPostgres, r));
    if (checkSqlite) report("sqlite", collector::load::CheckSqlite(*checkSqlite, r));
    if (checkPostgres || checkSqlite) std::printf(sound ? "check: sound\n" : "check: FAULTS FOUND\n");
    return sound ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "bazaar-collector-load: " << e.what() << "\n";
    return 1;
  }
}
