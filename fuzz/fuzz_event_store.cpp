// The offline event store's decoding, capped as the sender loads it.
#include "eventkit/nrbf/nrbf.h"
#include "eventkit/sender/game_event_storage.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    auto events = eventkit::GameEventStorage::Decode(bytes, 500);
    // What was read encodes and reads back the same.
    if (eventkit::GameEventStorage::Decode(eventkit::GameEventStorage::Encode(events)) != events) __builtin_trap();
  } catch (const nrbf::FormatError&) {
  }
  return 0;
}
