/*
 * Fills in the winner's name, colour and the human's place at the moment a winner is announced.
 * OnWinner does the writing and relies on HumanPlace for the rank and Ordinal for its wording. The
 * rank is read from live positions, so it must be taken before the racers are moved.
 */
#include "race/screens/race_summary.h"

#include "engine/ui/ui.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/player_visual_data.h"

#include <algorithm>
#include <cctype>

namespace race {

RACE_COMPONENT_DEFINE(RaceSummary)

void RaceSummary::Awake() {
  // The winner is announced before the losers are put on their losing spots, so the racers
  // still stand where the race left them.
  GameEventManager::OnSomeoneWon.Subscribe(this, [this](PersonManager* winner) { OnWinner(winner); });
}

int RaceSummary::HumanPlace(const PersonManager* winner) {
  PlayerTracker* tracker = PlayerTracker::Instance();
  const PersonManager* human = tracker ? tracker->HumanPlayer() : nullptr;
  if (!human) return 0;
  if (human == winner) return 1;
  // The winner is counted in advance and skipped in the loop. With the human at z 40 and the
  // others at 60 and 20, the place starts at 2 and ends at 3. Equal z does not push the human
  // down.
  int place = winner ? 2 : 1;
  const float z = human->PlayerPosition().z;
  for (auto& p : tracker->Players)
    if (p && p.get() != human && p.get() != winner && p->PlayerPosition().z > z) ++place;
  return place;
}

std::string RaceSummary::Ordinal(int place) {
  // The last two digits are checked first because 11 to 13 break the last-digit rule: 21 gives
  // 21ST, but 111 gives 111TH.
  const int tens = place % 100;
  const char* suffix = (tens >= 11 && tens <= 13) ? "TH"
                       : place % 10 == 1          ? "ST"
                       : place % 10 == 2          ? "ND"
                       : place % 10 == 3          ? "RD"
                                                  : "TH";
  return std::to_string(place) + suffix;
}

void RaceSummary::OnWinner(PersonManager* winner) {
  if (winner && WinnerText) {
    std::string name = winner->Name.empty() ? "RACER " + std::to_string(winner->FilterId + 1) : winner->Name;
    // The unsigned char parameter matters, as toupper is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    WinnerText->text = name + " WON";
  }
  if (winner && WinnerBadge && winner->PlayerVisualData) {
    const eng::Color c = winner->PlayerVisualData->UiColor;
    WinnerBadge->color = c;
    // White on the darker colours, ink on the light ones (yellow).
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    // Pure yellow has luminance 0.93 and gets ink, while pure red has 0.21 and gets white.
    if (WinnerText) WinnerText->color = luminance > 0.6f ? eng::Color(0.13f, 0.14f, 0.2f, 1) : eng::Color(1, 1, 1, 1);
  }
  if (PlaceText) {
    const int place = HumanPlace(winner);
    PlaceText->text = place > 0 ? "YOU CAME " + Ordinal(place) : "";
  }
}

}  // namespace race
