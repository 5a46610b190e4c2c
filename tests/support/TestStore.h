#pragma once
// The store that collector tests run against. By default the SQLite file in the collector's data
// directory; with BAZAAR_TEST_STORE=postgresql a schema of its own on the PostgreSQL server named
// by BAZAAR_TEST_POSTGRES (see scripts/pg-test-server.sh), dropped at the end.

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/db/Postgres.h"

class TestStore {
 public:
  static bool postgres() {
    const char* kind = std::getenv("BAZAAR_TEST_STORE");
    return kind && std::string(kind) == "postgresql";
  }
  // The server's address, or empty when PostgreSQL tests were asked for but no server was named.
  static std::string server() {
    const char* url = std::getenv("BAZAAR_TEST_POSTGRES");
    return url ? url : "";
  }

  TestStore() = default;
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;
  ~TestStore() {
    if (_schema.empty()) return;
    try {
      auto c = engine::db::PgConnection::Connect(server(), 5000);
      c.Exec("DROP SCHEMA IF EXISTS " + _schema + " CASCADE", 30000);
    } catch (const std::exception&) {
    }
  }

  // The collector's --database value: empty for SQLite, else a connection string whose
  // search_path is a fresh schema (the same one on every call of this object).
  std::string database() {
    if (!postgres()) return "";
    if (_schema.empty()) {
      static int counter = 0;
      _schema = "test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
      auto c = engine::db::PgConnection::Connect(server(), 5000);
      c.Exec("DROP SCHEMA IF EXISTS " + _schema + " CASCADE; CREATE SCHEMA " + _schema, 30000);
    }
    return WithSchema(server(), _schema) + "&application_name=" + _schema;  // names its sessions
  }
  const std::string& schema() const { return _schema; }

  static std::string WithSchema(const std::string& url, const std::string& schema) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
  }

 private:
  std::string _schema;
};
