// Where the kit's timed parts run their routines: the template's root object implements it.
#pragma once

#include "engine/core/routine.h"

namespace eventkit {

/// Starts and stops routines on a scene component the kit does not own.
class RoutineLauncher {
 public:
  virtual ~RoutineLauncher() = default;
  /// Starts `routine` on the launcher's component and returns its handle.
  virtual eng::RoutineHandle StartRoutineTask(eng::Routine routine) = 0;
  /// Stops a routine started here (no-op for a finished or empty handle).
  virtual void StopRoutineTask(eng::RoutineHandle& handle) = 0;
};

}  // namespace eventkit
