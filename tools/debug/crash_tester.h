// Raises a test error at regular intervals, to check that error reporting sees it.
#pragma once

#include "engine/core/component.h"

namespace VYK::GameEventProto::Demo {

class CrashTesterBehavior : public eng::Behaviour {
  ENGINE_COMPONENT(CrashTesterBehavior)
 public:
  static constexpr int kFramesBetween = 500;
  int updatesBeforeException = 0;

  void Start() override { updatesBeforeException = 0; }
  /// Throws in the first frame and then every 501 frames; the frame loop logs it and goes on.
  void Update() override;
};

}  // namespace VYK::GameEventProto::Demo
