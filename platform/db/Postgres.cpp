/*
 * Runs SQL on a PostgreSQL server through libpq's asynchronous calls, so that waiting on the
 * socket ends at a deadline. Connect builds the Impl that owns the PGconn; Exec and Query go
 * through Run, and QueryAll through RunAll. Both send, Flush, then read results with Next until
 * the server has finished. A failure of the open connection ends in Lost, which marks it broken
 * for good, while an SQL error is thrown only after the results are drained and leaves the
 * connection usable. The last two functions detect and mask passwords in connection strings.
 */
#include "platform/db/Postgres.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <regex>

namespace engine::db {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative time-out as "wait forever": a deadline 5 ms in the
// past gives 0, which only checks the socket and returns.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Waits until the socket is readable (or writable), or the deadline passes.
bool Wait(int socket, bool forWrite, Clock::time_point deadline) {
  pollfd p{socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
  for (;;) {
    // The time left is computed anew on each turn, so signals that interrupt poll (EINTR) cannot
    // stretch the deadline. A positive result also covers a socket error or hang-up; the libpq
    // call that follows then reports it.
    const int rc = ::poll(&p, 1, MillisecondsLeft(deadline));
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

// NULL and a cell that holds "0" both give 0, so use IsNull to tell them apart. Parsing stops at
// the first character that is no digit: "12.7" gives 12 and "abc" gives 0. A row or column out of
// range throws std::out_of_range.
std::int64_t PgRows::Int64(int row, int column) const {
  const auto& cell = _cells.at(row).at(column);
  if (!cell) return 0;
  return std::strtoll(cell->c_str(), nullptr, 10);
}

struct PgConnection::Impl {
  PGconn* conn = nullptr;
  // Set by Lost and not cleared again. After a time-out libpq may still see a healthy connection,
  // so its status alone would not stop the next statement from reading the late answer to this
  // one.
  bool broken = false;
  ~Impl() {
    if (conn) PQfinish(conn);
  }
  // Sets the flag before throwing, so usable() is already false when the caller catches the error.
  // The SQLSTATE stays empty here.
  [[noreturn]] void Lost(const std::string& what) {
    broken = true;
    throw PgError(what, "", true);
  }
  PgRows Run(const std::string& sql, const PgParams* params, int timeoutMilliseconds);
  std::vector<PgRows> RunAll(const std::vector<PgStatement>& statements, int timeoutMilliseconds);
  static PgRows RowsOf(PGresult* r);
  static void NoteError(PGresult* r, std::string& error, std::string& state);
  bool SendParams(const std::string& sql, const PgParams& params);
  void Flush(Clock::time_point deadline);
  PGresult* Next(Clock::time_point deadline);
};

PgConnection::PgConnection(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defaulted here, after Impl is defined, since unique_ptr needs the complete type to delete it.
PgConnection::PgConnection(PgConnection&&) noexcept = default;
PgConnection& PgConnection::operator=(PgConnection&&) noexcept = default;
PgConnection::~PgConnection() = default;

PgConnection PgConnection::Connect(const std::string& conninfo, int timeoutMilliseconds) {
  // Owned from the start, so a throw below also closes the half-open connection through ~Impl.
  auto impl = std::make_unique<Impl>();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  impl->conn = PQconnectStart(conninfo.c_str());
  if (!impl->conn) throw PgError("cannot allocate a PostgreSQL connection", "", true);
  if (PQstatus(impl->conn) == CONNECTION_BAD)
    impl->Lost(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(impl->conn));
  for (;;) {
    const PostgresPollingStatusType state = PQconnectPoll(impl->conn);
    if (state == PGRES_POLLING_OK) break;
    if (state == PGRES_POLLING_FAILED)
      impl->Lost(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(impl->conn));
    // libpq says which direction it needs next; waiting for the wrong one could sleep until the
    // deadline. One deadline covers all steps of the handshake.
    if (!Wait(PQsocket(impl->conn), state == PGRES_POLLING_WRITING, deadline))
      impl->Lost("cannot connect to PostgreSQL: no answer in time");
  }
  // Flush depends on this: in blocking mode PQflush could itself wait on a full socket, past the
  // deadline.
  if (PQsetnonblocking(impl->conn, 1) != 0) impl->Lost("cannot make the PostgreSQL connection non-blocking");
  // Notices ("relation … already exists, skipping") are no errors; keep them off standard error.
  PQsetNoticeProcessor(
      impl->conn, [](void*, const char*) {}, nullptr);
  return PgConnection(std::move(impl));
}

// The rows of a successful result.
PgRows PgConnection::Impl::RowsOf(PGresult* r) {
  PgRows rows;
  rows._columns = PQnfields(r);
  const char* affected = PQcmdTuples(r);
  // PQcmdTuples returns text, such as "3" after an UPDATE of three rows, and an empty string for
  // commands without a count (CREATE TABLE), which becomes 0.
  rows._affected = affected && *affected ? std::strtoll(affected, nullptr, 10) : 0;
  const int n = PQntuples(r);
  rows._cells.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& row = rows._cells[static_cast<std::size_t>(i)];
    row.reserve(static_cast<std::size_t>(rows._columns));
    // PQgetvalue gives an empty string for NULL as well, so PQgetisnull has to decide between an
    // empty optional and empty text.
    for (int c = 0; c < rows._columns; ++c)
      row.push_back(PQgetisnull(r, i, c)
                        ? std::nullopt
                        : std::optional<std::string>(std::string(
                              PQgetvalue(r, i, c), static_cast<std::size_t>(PQgetlength(r, i, c)))));
  }
  return rows;
}

void PgConnection::Impl::NoteError(PGresult* r, std::string& error, std::string& state) {
  if (!error.empty()) return;  // the first error is the one that counts
  error = PQresultErrorMessage(r);
  const char* code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  state = code ? code : "";
  // libpq ends its messages with a newline, which would break up the exception text built from
  // them.
  while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
    error.pop_back();
}

// The pointers in `values` borrow from `params`; libpq copies the data into its send buffer during
// the call, so neither has to outlive it.
bool PgConnection::Impl::SendParams(const std::string& sql, const PgParams& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params)
    values.push_back(p ? p->c_str() : nullptr);
  // With no parameter types given the server infers them, and the final 0 asks for results as
  // text, which RowsOf stores and Int64 parses.
  return PQsendQueryParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                           nullptr, nullptr, 0) != 0;
}

// Pushes everything queued out to the server; reads what it answers meanwhile, so neither side
// blocks on a full buffer.
void PgConnection::Impl::Flush(Clock::time_point deadline) {
  for (;;) {
    const int rc = PQflush(conn);
    if (rc == 0) return;
    if (rc < 0) Lost(std::string("cannot send to PostgreSQL: ") + PQerrorMessage(conn));
    // Made afresh on each turn, so after an interrupted poll `revents` is still 0 and the loop
    // simply tries PQflush again.
    pollfd p{PQsocket(conn), POLLIN | POLLOUT, 0};
    const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
    if (ready == 0) Lost("PostgreSQL took no statement in time");
    if (ready < 0 && errno != EINTR) Lost("PostgreSQL took no statement in time");
    if ((p.revents & POLLIN) && !PQconsumeInput(conn))
      Lost(std::string("lost PostgreSQL: ") + PQerrorMessage(conn));
  }
}

// The next result, waiting for it within the deadline (nullptr at the end of a statement's results).
PGresult* PgConnection::Impl::Next(Clock::time_point deadline) {
  // PQgetResult blocks while libpq is busy, so input is consumed until it can return at once. The
  // caller owns the result and must PQclear it.
  while (PQisBusy(conn)) {
    if (!Wait(PQsocket(conn), false, deadline)) Lost("PostgreSQL gave no answer in time");
    if (!PQconsumeInput(conn)) Lost(std::string("lost PostgreSQL: ") + PQerrorMessage(conn));
  }
  return PQgetResult(conn);
}

PgRows PgConnection::Impl::Run(const std::string& sql, const PgParams* params, int timeoutMilliseconds) {
  if (broken || PQstatus(conn) != CONNECTION_OK) Lost("the PostgreSQL connection is broken");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  const bool sent = params ? SendParams(sql, *params) : PQsendQuery(conn, sql.c_str()) != 0;
  if (!sent) Lost(std::string("cannot send to PostgreSQL: ") + PQerrorMessage(conn));
  Flush(deadline);
  PgRows rows;
  std::string error, state;
  // Read up to the null result even after an error, since libpq refuses a new statement while
  // results are pending. With several statements in `sql` each success overwrites `rows`, so the
  // last one's remain.
  while (PGresult* r = Next(deadline)) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
      rows = RowsOf(r);
    else
      NoteError(r, error, state);
    PQclear(r);
  }
  // Checked before the SQL error: when the server reports an error and closes the connection, the
  // caller must see connectionLost.
  if (PQstatus(conn) != CONNECTION_OK)
    Lost("lost PostgreSQL: " + (error.empty() ? "connection closed" : error));
  if (!error.empty()) throw PgError("PostgreSQL: " + error, state, false);
  return rows;
}

std::vector<PgRows> PgConnection::Impl::RunAll(const std::vector<PgStatement>& statements,
                                               int timeoutMilliseconds) {
  if (broken || PQstatus(conn) != CONNECTION_OK) Lost("the PostgreSQL connection is broken");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  if (!PQenterPipelineMode(conn)) Lost(std::string("cannot pipeline on PostgreSQL: ") + PQerrorMessage(conn));
  for (const PgStatement& s : statements)
    if (!SendParams(s.sql, s.params)) Lost(std::string("cannot send to PostgreSQL: ") + PQerrorMessage(conn));
  // The sync point ends the implicit transaction that the queued statements share; without it the
  // server would neither commit nor send the result that ends the loop below.
  if (!PQpipelineSync(conn)) Lost(std::string("cannot send to PostgreSQL: ") + PQerrorMessage(conn));
  Flush(deadline);
  std::vector<PgRows> out(statements.size());
  std::string error, state;
  // Each statement's results end with a null result; the sync point's own result closes the
  // pipeline once the transaction has committed (or rolled back after an error).
  std::size_t statement = 0;
  // For two statements the results arrive as rows, null, rows, null, sync. If the first fails they
  // are error, null, aborted, null, sync, so the nulls keep `statement` in step either way.
  for (bool synced = false; !synced;) {
    PGresult* r = Next(deadline);
    if (!r) {
      // A dead connection yields null again and again, so without this check the loop would never
      // reach the sync.
      if (PQstatus(conn) != CONNECTION_OK)
        Lost("lost PostgreSQL: " + (error.empty() ? "connection closed" : error));
      ++statement;
      continue;
    }
    switch (PQresultStatus(r)) {
      case PGRES_TUPLES_OK:
      case PGRES_COMMAND_OK:
        if (statement < out.size()) out[statement] = RowsOf(r);
        break;
      case PGRES_PIPELINE_SYNC:
        synced = true;
        break;
      case PGRES_PIPELINE_ABORTED:  // skipped after an earlier statement failed
        break;
      default:
        NoteError(r, error, state);
    }
    PQclear(r);
  }
  // Works only once every result has been read, hence after the sync; Run needs the connection
  // back in normal mode.
  if (!PQexitPipelineMode(conn)) Lost(std::string("cannot leave the pipeline: ") + PQerrorMessage(conn));
  if (PQstatus(conn) != CONNECTION_OK)
    Lost("lost PostgreSQL: " + (error.empty() ? "connection closed" : error));
  if (!error.empty()) throw PgError("PostgreSQL: " + error, state, false);
  return out;
}

PgRows PgConnection::Exec(std::string_view sql, int timeoutMilliseconds) {
  return _impl->Run(std::string(sql), nullptr, timeoutMilliseconds);
}

PgRows PgConnection::Query(std::string_view sql, const PgParams& params, int timeoutMilliseconds) {
  return _impl->Run(std::string(sql), &params, timeoutMilliseconds);
}

std::vector<PgRows> PgConnection::QueryAll(const std::vector<PgStatement>& statements,
                                           int timeoutMilliseconds) {
  // An empty list returns before the connection is looked at, so it succeeds even on a broken one.
  if (statements.empty()) return {};
  return _impl->RunAll(statements, timeoutMilliseconds);
}

// A moved-from connection has no Impl and counts as unusable.
bool PgConnection::usable() const {
  return _impl && !_impl->broken && PQstatus(_impl->conn) == CONNECTION_OK;
}

bool ConnectionStringHasPassword(const std::string& conninfo) {
  static const std::regex url(R"(^postgres(ql)?://[^/@?]*:[^/@?]*@)");
  static const std::regex key(R"((^|\s|[?&])password\s*=)");
  return std::regex_search(conninfo, url) || std::regex_search(conninfo, key);
}

std::string RedactConnectionString(const std::string& conninfo) {
  static const std::regex url(R"(^(postgres(ql)?://[^/@?:]*):[^/@?]*@)");
  // The quoted form is tried first, since the plain one would stop at a space inside the quotes:
  // "password='a b' host=x" becomes "password=*** host=x".
  static const std::regex key(R"(((^|\s|[?&])password\s*=\s*)('[^']*'|[^\s&]*))");
  std::string out = std::regex_replace(conninfo, url, "$1:***@");
  return std::regex_replace(out, key, "$1***");
}

}  // namespace engine::db
