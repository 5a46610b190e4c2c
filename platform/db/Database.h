#pragma once
// A SQLite database behind our own types: open a file (or ":memory:"), run statements with bound
// parameters, read rows. One Database belongs to one thread at a time; SQLite is used in its
// multi-thread mode, without connection sharing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::db {

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const std::string& what, int code) : std::runtime_error(what), _code(code) {}
  int code() const { return _code; }
  // The database was locked by another connection even after the busy time-out.
  bool busy() const;
  // The file is not a database or is damaged.
  bool corrupt() const;

 private:
  int _code;
};

class Statement {
 public:
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  // Parameters are numbered from 1, as in SQL's "?".
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindNull(int index);
  // Runs up to the next row: true when a row is ready to read, false when the statement is done.
  bool Step();
  // Steps until done (for statements without rows).
  void Run();
  // Makes the statement ready to run again, keeping its bindings unless cleared.
  void Reset(bool clearBindings = true);

  int columnCount() const;
  bool IsNull(int column) const;
  std::int64_t Int64(int column) const;
  std::string Text(int column) const;

 private:
  friend class Database;
  struct Impl;
  explicit Statement(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

class Database {
 public:
  // Opens (creating when missing) the database file; throws DatabaseError.
  static Database Open(const std::filesystem::path& file);
  static Database OpenInMemory();

  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  ~Database();

  // Runs one or more statements without parameters or results.
  void Exec(std::string_view sql);
  Statement Prepare(std::string_view sql);
  // Rows changed by the last insert, update or delete.
  std::int64_t changes() const;
  std::int64_t lastInsertRowId() const;
  // Waits up to `milliseconds` on a locked database before failing with busy.
  void SetBusyTimeout(int milliseconds);
  // "ok" for a sound database, else SQLite's first complaint.
  std::string IntegrityCheck();

 private:
  struct Impl;
  explicit Database(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

// Runs `body` in a transaction: commits when it returns, rolls back when it throws (and rethrows).
template <class F>
void InTransaction(Database& database, F&& body) {
  database.Exec("BEGIN IMMEDIATE");
  try {
    body();
  } catch (...) {
    try {
      database.Exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
  database.Exec("COMMIT");
}

}  // namespace engine::db
