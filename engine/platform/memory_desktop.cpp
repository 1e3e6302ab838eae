// Process memory for the memory read-out: the heap's own figures, or the resident set when the
// allocator (a sanitizer's, say) does not report them.
#include "engine/platform/platform.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace eng::Platform {

MemoryUsage memoryUsage() {
  MemoryUsage m;
  struct mallinfo2 mi = mallinfo2();
  uint64_t heapUsed = mi.uordblks + mi.hblkhd;
  uint64_t heapHeld = mi.arena + mi.hblkhd;

  uint64_t residentPages = 0, sharedPages = 0, sizePages = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> sizePages >> residentPages >> sharedPages;
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));

  if (heapUsed > 0) {
    m.allocatedBytes = heapUsed;
    m.reservedBytes = std::max(heapHeld, residentPages * page);
  } else {
    m.reservedBytes = residentPages * page;
    m.allocatedBytes = residentPages > sharedPages ? (residentPages - sharedPages) * page : 0;
  }
  m.allocatedBytes = std::min(m.allocatedBytes, m.reservedBytes);
  return m;
}

}  // namespace eng::Platform
