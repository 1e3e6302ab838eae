/*
 * Writes events and pings to SQLite and reads them back, with one connection shared by all
 * callers. Open must succeed before the other methods are used, as it sets the connection and
 * creates the tables they query. Each method holds the mutex for its whole run, and its statements
 * are declared after the lock, so they are finalized before another thread gets in. Batches go
 * through a transaction that separates repeats from new events, while the readers pick the newest
 * rows and hand them back in id order.
 */
#include "app/collector/collector_lib/store.h"

#include <sqlite3.h>

#include <map>
#include <utility>

namespace collector {
namespace {
// Owns one prepared statement.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which ok() reports; finalizing null does nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  bool ok() const { return stmt_ != nullptr; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before Step.
  // Parameters count from 1, result columns from 0.
  void Bind(int i, const std::string& s) { sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  int Step() { return sqlite3_step(stmt_); }
  // A statement that has been stepped refuses new bindings until it is reset.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) {
    const auto* t = sqlite3_column_text(stmt_, col);
    // The length is asked for after the text, since fetching the text may convert the value. SQL
    // NULL becomes an empty string.
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs one or more statements and stops at the first that fails. The message belongs to SQLite, so
// it is copied before it is freed.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  if (error) *error = msg ? msg : "sqlite error";
  sqlite3_free(msg);
  return false;
}
}  // namespace

Store::~Store() {
  if (db_) sqlite3_close(db_);
}

bool Store::Open(const std::string& path, std::string* error) {
  std::lock_guard lock(mutex_);
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and is closed by the
    // destructor. It is null when SQLite had no memory for one.
    if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
    return false;
  }
  // Waits up to 2000 ms for a lock held by another connection before giving up as busy.
  sqlite3_busy_timeout(db_, 2000);
  // Safe to repeat on an existing file. The inserts give no id, so SQLite assigns it, and the
  // readers use it as arrival order. The events_identity index serves the repeat count in
  // AddEvents.
  return Exec(db_,
              "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, received_at_ms INTEGER NOT NULL,"
              " event_type TEXT NOT NULL, installation_id TEXT NOT NULL, event TEXT NOT NULL, headers TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS pings (id INTEGER PRIMARY KEY, received_at_ms INTEGER NOT NULL,"
              " installation_id TEXT NOT NULL, headers TEXT NOT NULL);"
              "CREATE INDEX IF NOT EXISTS events_type ON events(event_type);"
              "CREATE INDEX IF NOT EXISTS events_installation ON events(installation_id);"
              "CREATE INDEX IF NOT EXISTS events_identity ON events(installation_id, event);",
              error);
}

bool Store::AddEvents(const std::vector<StoredEvent>& events, StoreOutcome* outcome, std::string* error) {
  std::lock_guard lock(mutex_);
  auto fail = [&](const char* what) {
    // The message is read before ROLLBACK, which would replace it.
    if (error) *error = std::string(what) + ": " + sqlite3_errmsg(db_);
    Exec(db_, "ROLLBACK", nullptr);
    return false;
  };
  Statement count(db_, "SELECT COUNT(*) FROM events WHERE installation_id = ? AND event = ?");
  Statement insert(db_, "INSERT INTO events (received_at_ms, event_type, installation_id, event, headers) VALUES (?, ?, ?, ?, ?)");
  if (!count.ok() || !insert.ok()) {
    if (error) *error = sqlite3_errmsg(db_);
    return false;
  }
  // How many copies of each event earlier requests stored: that many of this batch are repeats.
  std::map<std::pair<std::string, std::string>, int64_t> alreadyStored;
  StoreOutcome done;
  // Takes the write lock before counting, so no other connection can add a copy between the count
  // and the insert.
  if (!Exec(db_, "BEGIN IMMEDIATE", error)) return false;
  for (const auto& e : events) {
    auto key = std::make_pair(e.installationId, e.eventJson);
    auto it = alreadyStored.find(key);
    // Counted once per distinct event, before this batch inserts any copy of it, so the batch's
    // own copies are not mistaken for repeats.
    if (it == alreadyStored.end()) {
      count.Reset();
      count.Bind(1, e.installationId);
      count.Bind(2, e.eventJson);
      if (count.Step() != SQLITE_ROW) return fail("cannot look for repeats");
      it = alreadyStored.emplace(key, count.Int(0)).first;
    }
    // With one copy stored earlier and two in the batch, the first lowers the count from 1 to 0
    // and is a repeat; the second finds 0 and is inserted.
    if (it->second > 0) {
      --it->second;
      ++done.repeats;
      continue;
    }
    insert.Reset();
    insert.Bind(1, e.receivedAtMs);
    insert.Bind(2, e.eventType);
    insert.Bind(3, e.installationId);
    insert.Bind(4, e.eventJson);
    insert.Bind(5, e.headersJson);
    if (insert.Step() != SQLITE_DONE) return fail("cannot store an event");
    ++done.stored;
  }
  if (!Exec(db_, "COMMIT", error)) {
    // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN would then fail.
    Exec(db_, "ROLLBACK", nullptr);
    return false;
  }
  // Written after the commit, so a failed batch leaves the caller's outcome untouched.
  if (outcome) *outcome = done;
  return true;
}

bool Store::AddPing(const StoredPing& p, std::string* error) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT INTO pings (received_at_ms, installation_id, headers) VALUES (?, ?, ?)");
  s.Bind(1, p.receivedAtMs);
  s.Bind(2, p.installationId);
  s.Bind(3, p.headersJson);
  if (s.ok() && s.Step() == SQLITE_DONE) return true;
  if (error) *error = sqlite3_errmsg(db_);
  return false;
}

std::vector<StoredEvent> Store::Events(const std::string& type, const std::string& installationId, int limit) const {
  std::lock_guard lock(mutex_);
  // Empty filters match everything; the newest rows first, returned oldest first.
  Statement s(db_,
              "SELECT * FROM (SELECT id, received_at_ms, event_type, installation_id, event, headers FROM events"
              " WHERE (?1 = '' OR event_type = ?1) AND (?2 = '' OR installation_id = ?2)"
              " ORDER BY id DESC LIMIT ?3) ORDER BY id ASC");
  std::vector<StoredEvent> out;
  if (!s.ok()) return out;
  s.Bind(1, type);
  s.Bind(2, installationId);
  s.Bind(3, static_cast<int64_t>(limit));
  while (s.Step() == SQLITE_ROW)
    out.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)});
  return out;
}

std::vector<StoredPing> Store::Pings(const std::string& installationId, int limit) const {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "SELECT * FROM (SELECT id, received_at_ms, installation_id, headers FROM pings"
              " WHERE (?1 = '' OR installation_id = ?1) ORDER BY id DESC LIMIT ?2) ORDER BY id ASC");
  std::vector<StoredPing> out;
  // A failed prepare gives the same empty list as no match.
  if (!s.ok()) return out;
  s.Bind(1, installationId);
  s.Bind(2, static_cast<int64_t>(limit));
  while (s.Step() == SQLITE_ROW) out.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3)});
  return out;
}

}  // namespace collector
