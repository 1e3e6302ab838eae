// The queries behind the collector's page; like the others, every input is bound, never spliced.
#include "app/collector/collector_lib/store.h"

#include <sqlite3.h>

namespace collector {
namespace {
// Owns one prepared statement for the length of a scope. Copying is deleted because two owners
// would finalize the same statement twice.
class Query {
 public:
  Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  void Bind(int i, const std::string& s) { sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // The null test lets Summary skip ok(): a query that could not be prepared yields no rows and
  // its fields stay at their defaults.
  bool Row() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) {
    const auto* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};
}  // namespace

// Lets a caller page forward by passing the last id it received. With ids 1 to 10 and limit 2,
// afterId 7 returns 8 and 9, and a following call with 9 returns 10. Taking the newest rows there
// would skip 8. With afterId 0 the same limit gives 9 and 10.
std::vector<StoredEvent> Store::EventsAfter(int64_t afterId, const std::string& type, const std::string& installationId,
                                            int limit) const {
  std::lock_guard lock(mutex_);
  const char* newest =
      "SELECT * FROM (SELECT id, received_at_ms, event_type, installation_id, event, headers FROM events"
      " WHERE (?1 = '' OR event_type = ?1) AND (?2 = '' OR installation_id = ?2)"
      " ORDER BY id DESC LIMIT ?3) ORDER BY id ASC";
  const char* after =
      "SELECT id, received_at_ms, event_type, installation_id, event, headers FROM events"
      " WHERE (?1 = '' OR event_type = ?1) AND (?2 = '' OR installation_id = ?2) AND id > ?4"
      " ORDER BY id ASC LIMIT ?3";
  // Both queries share the column order and parameters 1 to 3, so the binding and reading below
  // serve either.
  Query q(db_, afterId > 0 ? after : newest);
  std::vector<StoredEvent> out;
  if (!q.ok()) return out;
  q.Bind(1, type);
  q.Bind(2, installationId);
  q.Bind(3, static_cast<int64_t>(limit));
  // The newest query has no fourth parameter to bind.
  if (afterId > 0) q.Bind(4, afterId);
  while (q.Row()) out.push_back({q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5)});
  return out;
}

EventSummary Store::Summary(const std::string& installationId) const {
  // One lock spans all the queries, so no other thread using this Store can add rows between them
  // and the figures agree.
  std::lock_guard lock(mutex_);
  EventSummary s;
  {
    Query q(db_, "SELECT event_type, COUNT(*) FROM events WHERE (?1 = '' OR installation_id = ?1)"
                 " GROUP BY event_type ORDER BY event_type");
    q.Bind(1, installationId);
    while (q.Row()) {
      s.types.emplace_back(q.Text(0), q.Int(1));
      // The total is summed from the groups, so it follows the same filter: types with 3 and 2
      // events give 5.
      s.events += q.Int(1);
    }
  }
  {
    // Not filtered, so the other installations stay listed when one is selected. The highest id in
    // each group stands for its latest event.
    Query q(db_, "SELECT installation_id, COUNT(*) FROM events GROUP BY installation_id ORDER BY MAX(id) DESC");
    while (q.Row()) s.installations.emplace_back(q.Text(0), q.Int(1));
  }
  {
    // Covers every installation and type, whatever the filter. MAX over an empty table is NULL,
    // hence the 0.
    Query q(db_, "SELECT COALESCE(MAX(id), 0) FROM events");
    if (q.Row()) s.lastEventId = q.Int(0);
  }
  {
    // COUNT still returns a row when no ping matches, with NULL for the maximum, which becomes 0.
    Query q(db_, "SELECT COUNT(*), COALESCE(MAX(received_at_ms), 0) FROM pings WHERE (?1 = '' OR installation_id = ?1)");
    q.Bind(1, installationId);
    if (q.Row()) {
      s.pings = q.Int(0);
      s.lastPingAtMs = q.Int(1);
    }
  }
  return s;
}

}  // namespace collector
