// The collector's SQLite tables; every statement is prepared and binds its inputs.
#pragma once

#include "app/collector/collector_lib/collector.h"

#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace collector {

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

 private:
  sqlite3* db_ = nullptr;
  mutable std::mutex mutex_;
};

}  // namespace collector
