// The telemetry's settings: read from settings.json and --set, the address normalised, bad time-outs
// refused, and a settings file holding the secret narrowed to its owner.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Settings.h"
#include "telemetry/TelemetrySettings.h"

using telemetry::TelemetrySettings;

// Checks how raw text becomes telemetry settings and what happens to values that cannot be used.
// Assignments are collected as strings in engine::Settings, and TelemetrySettings::From converts
// them when called, so a later assignment needs another From. The other tests cover the
// permissions of real files on disk and the messages for unsuitable server addresses.
TEST(TelemetrySettings, ValuesAndDefaults) {
  engine::Settings s;
  TelemetrySettings none = TelemetrySettings::From(s);
  EXPECT_TRUE(none.telemetryEnabled);
  // The enabled flag defaults to true, but that alone does not turn the own telemetry on: without
  // an address and a secret it stays off.
  EXPECT_FALSE(none.ownTelemetryOn());
  s.SetFromAssignment("serverAddress=https://collector.example//");
  s.SetFromAssignment("secret=0123456789abcdef");
  s.SetFromAssignment("telemetryRequestTimeoutMs=soon");
  s.SetFromAssignment("telemetryConnectTimeoutMs=250");
  const TelemetrySettings t = TelemetrySettings::From(s);
  // Both trailing slashes are removed, not just one.
  EXPECT_EQ(t.serverAddress, "https://collector.example");
  EXPECT_EQ(t.secret, "0123456789abcdef");
  EXPECT_EQ(t.connectTimeoutMilliseconds, 250);
  EXPECT_EQ(t.requestTimeoutMilliseconds, 20000);  // the bad value is refused
  EXPECT_TRUE(t.ownTelemetryOn());
  s.SetFromAssignment("telemetryEnabled=false");
  EXPECT_FALSE(TelemetrySettings::From(s).ownTelemetryOn());
}

TEST(TelemetrySettings, AFileHoldingTheSecretBecomesOwnerOnly) {
  const auto dir = std::filesystem::temp_directory_path() / ("bazaar-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto withSecret = dir / "with.json", without = dir / "without.json";
  std::ofstream(withSecret) << R"({"serverAddress":"http://127.0.0.1:1","secret":"0123456789abcdef"})";
  std::ofstream(without) << R"({"locale":"de"})";
  // Sets the mode explicitly so that the process's umask cannot influence the starting point.
  for (const auto& f : {withSecret, without})
    std::filesystem::permissions(f, std::filesystem::perms(0644));
  // True reports a file that was narrowed. A file without a secret and a missing file both give
  // false, and the former keeps its 0644.
  EXPECT_TRUE(telemetry::ProtectSettingsFile(withSecret));
  EXPECT_FALSE(telemetry::ProtectSettingsFile(without));
  EXPECT_FALSE(telemetry::ProtectSettingsFile(dir / "missing.json"));
  EXPECT_EQ(std::filesystem::status(withSecret).permissions(), std::filesystem::perms(0600));
  EXPECT_EQ(std::filesystem::status(without).permissions(), std::filesystem::perms(0644));
  std::filesystem::remove_all(dir);
}

TEST(TelemetrySettings, OnlyAnHttpServerCanBeTheAnalyticsAddress) {
  struct Case {
    const char* address;
    const char* problem;  // part of the message; "" when accepted
  } cases[] = {
      {"http://127.0.0.1:8080", ""},
      {"HTTPS://analytics.example.org/bazaar", ""},
      {"file:///var/lib/events", "only an http or https address"},
      {"ftp://127.0.0.1/events", "only an http or https address"},
      {"mailto:someone@example.org", "only an http or https address"},
      {"http://", "without a host"},
      {"127.0.0.1:8080", "only an http or https address"},
      {"http://127.0.0.1/x?key=1", "query or fragment"},
      {"http://127.0.0.1/ x", "blank at position"},
  };
  for (const Case& c : cases) {
    const std::string problem = telemetry::TelemetrySettings::ServerAddressProblem(c.address);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "") << c.address;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.address << ": " << problem;
  }
}
