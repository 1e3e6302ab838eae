// The result of a prototype round. It calms the strings as a race result on the race's hub does,
// but it is not one: the race's session would count it as a level played and save it.
#pragma once

#include "engine/core/event.h"

namespace proto {

class PrototypeRound {
 public:
  PrototypeRound() = delete;
  /// true: the round was won.
  static eng::Event<bool> OnResult;
  static void AnnounceResult(bool won) { OnResult.Raise(won); }
};

}  // namespace proto
