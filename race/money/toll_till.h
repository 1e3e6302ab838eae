// A gate's price board: its colour, and the remaining price counting down.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <string>


namespace race {

struct PlayerVisualData;

/// The price board of a gate.
class TollTill : public eng::Behaviour {
  RACE_COMPONENT(TollTill)
 public:
  eng::ObjectRef<eng::GameObject> Background;
  /// The price text; also where money flies to and the human's arrow points.
  eng::ObjectRef<eng::GameObject> TollPriceText;

  /// Colours the board and its text, board scale 1.
  void Setup(const PlayerVisualData* playerVisualData);
  /// "$35" with a punch; at 0 or below the board shrinks away.
  void UpdatePrice(int remainingPrice);
  /// The text shown now.
  const std::string& priceText() const { return _text; }
  /// The board's colour (background and text).
  const eng::Color& color() const { return _color; }

 private:
  std::string _text;
  eng::Color _color{1};
};

}  // namespace race
