/*
 * Orders markers by position for sorting, with null pointers first and equal to each other.
 */
#include "musictool/game_track.h"

namespace musictool {

int MarkerDataComparer::Compare(const TrackMarkerData* a, const TrackMarkerData* b) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  if (a->position < b->position) return -1;
  if (a->position > b->position) return 1;
  return 0;
}

}  // namespace musictool
