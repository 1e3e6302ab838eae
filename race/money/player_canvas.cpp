#include "race/money/player_canvas.h"

#include "race/actors/person_manager.h"

namespace race {

void PlayerCanvas::Init(const std::shared_ptr<PlayerVisualData>&, PersonManager* owner) { _owner = owner; }

void PlayerCanvas::Reset() {}

void PlayerCanvas::Show() {
  _shown = true;
  gameObject().SetActive(true);
}

void PlayerCanvas::Hide() {
  _shown = false;
  gameObject().SetActive(false);
}

}  // namespace race

namespace race {
RACE_COMPONENT_DEFINE(PlayerCanvas)
}  // namespace race
