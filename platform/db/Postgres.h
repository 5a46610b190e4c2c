#pragma once
// A PostgreSQL client connection behind our own types (libpq underneath): connect with a
// connection string, run statements with text parameters ($1, $2, ...) within a deadline, read the
// rows. One connection belongs to one thread at a time. Passwords come from libpq's own sources
// (PGPASSWORD, PGPASSFILE or ~/.pgpass), never from our command lines.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::db {

class PgError : public std::runtime_error {
 public:
  PgError(const std::string& what, std::string sqlState, bool connectionLost)
      : std::runtime_error(what), _sqlState(std::move(sqlState)), _connectionLost(connectionLost) {}
  // The five-character SQLSTATE ("42P01": no such table), empty when the server sent none.
  const std::string& sqlState() const { return _sqlState; }
  // The connection is gone or timed out; it cannot be used again.
  bool connectionLost() const { return _connectionLost; }

 private:
  std::string _sqlState;
  bool _connectionLost;
};

// The rows of one statement, as text (NULL reads as an empty optional).
class PgRows {
 public:
  int rows() const { return static_cast<int>(_cells.size()); }
  int columns() const { return _columns; }
  std::int64_t affected() const { return _affected; }
  bool IsNull(int row, int column) const { return !_cells.at(row).at(column).has_value(); }
  std::string Text(int row, int column) const { return _cells.at(row).at(column).value_or(""); }
  std::int64_t Int64(int row, int column) const;

 private:
  friend class PgConnection;
  int _columns = 0;
  std::int64_t _affected = 0;
  std::vector<std::vector<std::optional<std::string>>> _cells;
};

using PgParams = std::vector<std::optional<std::string>>;

struct PgStatement {
  std::string sql;
  PgParams params;
};

class PgConnection {
 public:
  // Connects within `timeoutMilliseconds`; throws PgError.
  static PgConnection Connect(const std::string& conninfo, int timeoutMilliseconds);

  PgConnection(PgConnection&&) noexcept;
  PgConnection& operator=(PgConnection&&) noexcept;
  ~PgConnection();

  // Runs one or more statements without parameters (the last one's rows are returned).
  PgRows Exec(std::string_view sql, int timeoutMilliseconds);
  // Runs one statement with text parameters.
  PgRows Query(std::string_view sql, const PgParams& params, int timeoutMilliseconds);
  // Runs the statements as one transaction in one round trip (libpq's pipeline mode): their rows in
  // order, once the transaction has committed. When one fails, the whole transaction is rolled back
  // and the first error thrown (as Query does). Statements that control transactions do not belong here.
  std::vector<PgRows> QueryAll(const std::vector<PgStatement>& statements, int timeoutMilliseconds);
  // False once the connection broke (or a deadline passed mid-statement).
  bool usable() const;

 private:
  struct Impl;
  explicit PgConnection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

// True when the connection string names a password itself (user:password@ or password=).
bool ConnectionStringHasPassword(const std::string& conninfo);
// The connection string with any password replaced by "***", for logs.
std::string RedactConnectionString(const std::string& conninfo);

}  // namespace engine::db
