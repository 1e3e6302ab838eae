// The offline event store: the whole list of events kept while offline, in one MS-NRBF file.
#pragma once

#include "eventkit/events/event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eventkit {

/// Reads and replaces the offline store at the persistent data folder + "/event-storage-path-3.dat".
class GameEventStorage {
 public:
  /// The store of the current persistent data folder.
  GameEventStorage();
  /// A store at an explicit path (tests, tools).
  explicit GameEventStorage(std::string path);

  /// The persistent data folder followed by "/event-storage-path-3.dat".
  static std::string EventStorageFilePath();

  /// The stored list (its newest `maxEvents` at most); empty when there is no file. A file that
  /// cannot be read is moved aside (to the same path + ".unreadable") with a warning, and the
  /// list starts empty. Temporary files left by a process that died while saving are removed.
  std::vector<Event> GetSavedEvents(size_t maxEvents = SIZE_MAX);
  /// Replaces the file whole, atomically, with `events` (an empty list is a file too).
  /// Throws EventKitError when the file cannot be written.
  void SaveEvents(const std::vector<Event>& events);

  const std::string& path() const { return path_; }

  /// The MS-NRBF stream of a list of events (a List of Event records holding three Dictionaries).
  static std::vector<uint8_t> Encode(const std::vector<Event>& events);
  /// The events of such a stream (its newest `maxEvents` at most); throws nrbf::FormatError when
  /// it is not one, or when its events would take far more memory than the stream's size (a
  /// stream can refer to one text many times).
  static std::vector<Event> Decode(const std::vector<uint8_t>& bytes, size_t maxEvents = SIZE_MAX);
  /// The most text a stream of `streamBytes` may decode to.
  static size_t MaxDecodedBytes(size_t streamBytes) { return streamBytes * 4 + 4096; }

  /// The library our records are declared in, as the stream names it.
  static const char* const kLibraryName;

 private:
  std::string path_;
};

}  // namespace eventkit
