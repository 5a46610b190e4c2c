/*
 * Wraps SQLite connections and prepared statements in owning handles that turn error codes into
 * DatabaseError. Open yields a Database, whose Prepare compiles SQL into a Statement; the caller
 * binds values, steps through the rows and reads columns of the current one. Reset makes a
 * statement ready for new bindings and another run.
 */
#include "platform/db/Database.h"

#include <sqlite3.h>

namespace engine::db {

namespace {

[[noreturn]] void Fail(sqlite3* db, int code, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw DatabaseError(message, code);
}

}  // namespace

bool DatabaseError::busy() const {
  // The low byte is the primary code; extended codes add detail above it. SQLITE_BUSY_SNAPSHOT,
  // 517, masks to 5, which is SQLITE_BUSY.
  return (_code & 0xff) == SQLITE_BUSY || (_code & 0xff) == SQLITE_LOCKED;
}

bool DatabaseError::corrupt() const {
  return (_code & 0xff) == SQLITE_CORRUPT || (_code & 0xff) == SQLITE_NOTADB;
}

struct Statement::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  ~Impl() { sqlite3_finalize(stmt); }
};

Statement::Statement(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

Statement& Statement::Bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(_impl->stmt, index, value);
  if (rc != SQLITE_OK) Fail(_impl->db, rc, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away before
  // Step.
  const int rc =
      sqlite3_bind_text64(_impl->stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) Fail(_impl->db, rc, "bind");
  return *this;
}

Statement& Statement::BindNull(int index) {
  const int rc = sqlite3_bind_null(_impl->stmt, index);
  if (rc != SQLITE_OK) Fail(_impl->db, rc, "bind");
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(_impl->stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The detailed code is read before the reset can disturb it; rc stands in when the connection
  // has recorded no error.
  const int extended = sqlite3_extended_errcode(_impl->db);
  sqlite3_reset(_impl->stmt);
  Fail(_impl->db, extended ? extended : rc, "step");
}

void Statement::Run() {
  while (Step()) {
  }
}

void Statement::Reset(bool clearBindings) {
  sqlite3_reset(_impl->stmt);
  if (clearBindings) sqlite3_clear_bindings(_impl->stmt);
}

int Statement::columnCount() const {
  return sqlite3_column_count(_impl->stmt);
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(_impl->stmt, column) == SQLITE_NULL;
}

std::int64_t Statement::Int64(int column) const {
  return sqlite3_column_int64(_impl->stmt, column);
}

std::string Statement::Text(int column) const {
  // Ask for the text before its size: the first call may convert the value to UTF-8, and the byte
  // count must match the converted form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_impl->stmt, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_impl->stmt, column)));
}

struct Database::Impl {
  sqlite3* db = nullptr;
  // The v2 close defers the real close until the last statement is finalized, so a Statement may
  // be destroyed after its Database.
  ~Impl() { sqlite3_close_v2(db); }
};

Database::Database(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database Database::Open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  const int rc = sqlite3_open_v2(file.c_str(), &impl->db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands back a connection even on failure, so Fail can read its message; impl
  // then closes it as the exception unwinds.
  if (rc != SQLITE_OK) Fail(impl->db, rc, "open " + file.string());
  sqlite3_extended_result_codes(impl->db, 1);
  return Database(std::move(impl));
}

Database Database::OpenInMemory() {
  return Open(":memory:");
}

void Database::Exec(std::string_view sql) {
  // sqlite3_exec needs zero-terminated text, which a string_view does not promise.
  const std::string text(sql);
  char* error = nullptr;
  const int rc = sqlite3_exec(_impl->db, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DatabaseError(message, sqlite3_extended_errcode(_impl->db));
  }
}

Statement Database::Prepare(std::string_view sql) {
  auto impl = std::make_unique<Statement::Impl>();
  impl->db = _impl->db;
  // The explicit length makes a terminator unnecessary; with no tail pointer, only the first
  // statement in the text is compiled.
  const int rc =
      sqlite3_prepare_v2(_impl->db, sql.data(), static_cast<int>(sql.size()), &impl->stmt, nullptr);
  if (rc != SQLITE_OK) Fail(_impl->db, sqlite3_extended_errcode(_impl->db), "prepare");
  return Statement(std::move(impl));
}

std::int64_t Database::changes() const {
  return sqlite3_changes64(_impl->db);
}

std::int64_t Database::lastInsertRowId() const {
  return sqlite3_last_insert_rowid(_impl->db);
}

void Database::SetBusyTimeout(int milliseconds) {
  sqlite3_busy_timeout(_impl->db, milliseconds);
}

std::string Database::IntegrityCheck() {
  Statement s = Prepare("PRAGMA integrity_check");
  // Takes only the first row: "ok" for a sound database, otherwise the first problem reported.
  std::string result = s.Step() ? s.Text(0) : "no result";
  return result;
}

}  // namespace engine::db
