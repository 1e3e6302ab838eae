// What the fail panel tells about the race just lost: who won, in its colour, and the place
// the human finished in.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <string>

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace race {

class PersonManager;

/// Scene component on the fail panel's card; fills its texts when a winner is decided.
class RaceSummary : public eng::Behaviour {
  RACE_COMPONENT(RaceSummary)
 public:
  /// Tinted with the winner's colour, with `WinnerText` on it.
  eng::ObjectRef<eng::ui::Image> WinnerBadge;
  eng::ObjectRef<eng::ui::Text> WinnerText;
  eng::ObjectRef<eng::ui::Text> PlaceText;

  void Awake() override;
  /// Fills the texts for `winner`, ranking the human by how far along the course it got.
  void OnWinner(PersonManager* winner);
  /// The human's place when `winner` won (1 when the human won; 0 without a roster).
  static int HumanPlace(const PersonManager* winner);
  /// "1ST", "2ND", "3RD", "4TH" ...
  static std::string Ordinal(int place);
};

}  // namespace race
