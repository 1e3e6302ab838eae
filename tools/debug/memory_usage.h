// The on-screen memory read-out: the share of reserved memory in use, refreshed every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <string>

namespace Core {

class MemoryUsage : public eng::Behaviour {
  ENGINE_COMPONENT(MemoryUsage)
 public:
  eng::ObjectRef<eng::ui::Text> _txt;
  eng::Gradient _gradientMemory;

  /// Percent of reserved bytes in use (0 when nothing is reserved).
  static float Percent(uint64_t allocated, uint64_t reserved);
  /// "42.5 %".
  static std::string Format(float percent);
  /// Shows one reading.
  void Show(uint64_t allocated, uint64_t reserved);

  void Update() override;
};

}  // namespace Core
