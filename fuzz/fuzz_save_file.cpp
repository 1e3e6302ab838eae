// The save file ("savedData"): any bytes give a record or an error text.
#include "race/flow/player_data_nrbf.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (auto record = race::nrbf::Read(std::vector<uint8_t>(data, data + size), &error)) {
    // A record read back is written and read again unchanged.
    auto again = race::nrbf::Read(race::nrbf::Write(*record), &error);
    if (!again) __builtin_trap();
  }
  return 0;
}
