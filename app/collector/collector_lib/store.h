// The collector's SQLite tables; every statement is prepared and binds its inputs.
#pragma once

#include "app/collector/collector_lib/collector.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace collector {

/// The page's overview: counts per event type (within an installation filter) and per installation.
struct EventSummary {
  std::vector<std::pair<std::string, int64_t>> types;          // by type name
  std::vector<std::pair<std::string, int64_t>> installations;  // the most recently heard first
  int64_t events = 0;
  int64_t lastEventId = 0;
  int64_t pings = 0;
  int64_t lastPingAtMs = 0;
};

class Store {
 public:
  ~Store();
  bool Open(const std::string& path, std::string* error);
  /// Stores one accepted batch in one transaction, all or nothing. An event that an earlier
  /// request already stored (same installation, same event text) is not stored again; a batch
  /// holding one event twice stores both unless both are already there.
  bool AddEvents(const std::vector<StoredEvent>& events, StoreOutcome* outcome, std::string* error);
  bool AddPing(const StoredPing& ping, std::string* error);
  std::vector<StoredEvent> Events(const std::string& type, const std::string& installationId, int limit) const;
  std::vector<StoredPing> Pings(const std::string& installationId, int limit) const;
  /// Events after `afterId`, oldest first, at most `limit`; with afterId 0, the newest `limit`.
  std::vector<StoredEvent> EventsAfter(int64_t afterId, const std::string& type, const std::string& installationId,
                                       int limit) const;
  EventSummary Summary(const std::string& installationId) const;

 private:
  sqlite3* db_ = nullptr;
  mutable std::mutex mutex_;
};

}  // namespace collector
