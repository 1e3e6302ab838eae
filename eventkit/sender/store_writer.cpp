/*
 * Passes event lists to one background thread through a single slot guarded by a mutex. Save fills
 * the slot and wakes the thread; Loop empties it, writes the list, then publishes its ticket for
 * IsWritten and Flush to compare with. A failed write also counts as done, and its message waits
 * for TakeError.
 */
#include "eventkit/sender/store_writer.h"

namespace eventkit {

// thread_ is declared last, so every member Loop uses is built before the thread starts.
StoreWriter::StoreWriter(GameEventStorage storage) : storage_(std::move(storage)), thread_([this] { Loop(); }) {}

StoreWriter::~StoreWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

uint64_t StoreWriter::Save(std::vector<Event> events) {
  uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    queued_ = std::move(events);
    // If tickets 1 and 2 are queued before the thread wakes, only list 2 is written, and
    // writtenTicket_ then goes to 2, which settles ticket 1 as well.
    ticket = queuedTicket_ = ++lastTicket_;
  }
  wake_.notify_one();
  return ticket;
}

bool StoreWriter::IsWritten(uint64_t ticket) const {
  std::lock_guard lock(mutex_);
  return writtenTicket_ >= ticket;
}

void StoreWriter::Flush() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return writtenTicket_ >= lastTicket_; });
}

std::string StoreWriter::TakeError() {
  std::lock_guard lock(mutex_);
  return std::exchange(error_, {});
}

void StoreWriter::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return queued_.has_value() || stop_; });
    if (!queued_) return;  // stopping with nothing left to write
    std::vector<Event> events = std::move(*queued_);
    queued_.reset();
    // Copied under the lock, since Save may raise queuedTicket_ during the write.
    uint64_t ticket = queuedTicket_;
    lock.unlock();
    std::string error;
    try {
      storage_.SaveEvents(events);
    } catch (const std::exception& e) {
      error = e.what();
    }
    lock.lock();
    if (!error.empty()) error_ = std::move(error);
    writtenTicket_ = ticket;
    written_.notify_all();
  }
}

}  // namespace eventkit
