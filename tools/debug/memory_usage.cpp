/*
 * Polls the platform's memory figures on each update and shows the used share as text and colour.
 */
#include "tools/debug/memory_usage.h"

#include "engine/platform/platform.h"

#include <fmt/format.h>

namespace Core {

float MemoryUsage::Percent(uint64_t allocated, uint64_t reserved) {
  // Nothing reserved yet reads as empty rather than a division by zero.
  if (reserved == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(allocated) * 100.0 / static_cast<double>(reserved));
}

// The width of 4 counts the decimal point, so 5 prints as "05.0 %" and 100 as "100.0 %".
std::string MemoryUsage::Format(float percent) { return fmt::format("{:04.1f} %", percent); }

void MemoryUsage::Show(uint64_t allocated, uint64_t reserved) {
  if (!_txt) return;
  const float p = Percent(allocated, reserved);
  _txt->text = Format(p);
  // The gradient is read at a fraction, so 50 percent becomes 0.5.
  _txt->color = _gradientMemory.Evaluate(p / 100.0f);
}

void MemoryUsage::Update() {
  const eng::MemoryUsage m = eng::Platform::memoryUsage();
  Show(m.allocatedBytes, m.reservedBytes);
}

}  // namespace Core
