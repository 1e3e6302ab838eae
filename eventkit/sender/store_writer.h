// Writes the offline store on a thread of its own, so no frame waits for the disk.
#pragma once

#include "eventkit/events/event.h"
#include "eventkit/sender/game_event_storage.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eventkit {

class StoreWriter {
 public:
  explicit StoreWriter(GameEventStorage storage);
  /// Writes what is still queued, then stops.
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  /// Queues the whole list for the file and returns its ticket. A list still waiting for the
  /// thread is replaced, since only the newest one matters.
  uint64_t Save(std::vector<Event> events);
  /// True once the list of `ticket`, or a newer one, has been written (or has failed).
  bool IsWritten(uint64_t ticket) const;
  /// Waits until everything queued has been written.
  void Flush();
  /// The last write's failure, once; empty when none. The thread cannot log itself.
  std::string TakeError();

  const std::string& path() const { return storage_.path(); }

 private:
  void Loop();

  GameEventStorage storage_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::optional<std::vector<Event>> queued_;
  uint64_t queuedTicket_ = 0, lastTicket_ = 0, writtenTicket_ = 0;
  std::string error_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace eventkit
