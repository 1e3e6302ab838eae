/*
 * Pumps engine frames in real time while the event sender has work, and returns once it has been
 * idle for over 300 ms or the limit is reached.
 */
#include "app/game/event_flush.h"

#include "engine/core/core.h"
#include "eventkit/sender/game_event_sender.h"

#include <chrono>
#include <thread>

void FlushEvents(eng::Engine& engine, double maxRealSeconds) {
  auto* found = eng::FindObjectOfType<eventkit::GameEventSender>(true);
  if (!found) return;
  // A frame run below may destroy the sender; the loop tests this reference each round instead of
  // keeping a raw pointer.
  eng::ObjectRef<eventkit::GameEventSender> sender(found);
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(maxRealSeconds);
  // After the last batch has left, a little longer for its answer.
  auto idleSince = Clock::time_point::max();
  while (sender && Clock::now() < end) {
    const bool waiting = !sender->pendingEvents().empty() || sender->isSendJobWaiting();
    if (waiting) idleSince = Clock::time_point::max();
    else if (idleSince == Clock::time_point::max()) idleSince = Clock::now();
    else if (Clock::now() - idleSince > std::chrono::milliseconds(300)) break;
    engine.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
