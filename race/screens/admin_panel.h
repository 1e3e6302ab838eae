// The race's own small tuning panel, opened by the hidden corner gesture: background colour,
// level change, level label, frame-rate read-out, and the racers' move and turn speeds.
#pragma once

#include "race/flow/race_component.h"

#include "engine/core/math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Renderer;
}
namespace eng::ui {
class InputField;
class RectTransform;
}  // namespace eng::ui

namespace race {

class GameSounds;
class MyUiManager;
class StickmanController;

class AdminPanel : public eng::Behaviour {
  RACE_COMPONENT(AdminPanel)
 public:
  eng::ObjectRef<eng::ui::InputField> LevelInputField;
  bool _keepOpen = false;
  /// The race's ground looks ("Floor"): their renderers hide while a background colour shows.
  std::vector<eng::ObjectRef<eng::Renderer>> _floor;
  std::vector<eng::ObjectRef<StickmanController>> _scs;
  /// Shows or hides the frame-rate read-out (handed in by the tools that own it).
  std::function<void(bool)> FpsOverlay;

  void Init() {}
  void Start() override;
  /// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name; anything else brings the floor back.
  void ChangeBGColor(const std::string& hex);
  void ChangeLevel(const std::string& level);
  /// true hides the level label.
  void ShowLevel(bool flag);
  void ShowFps(bool flag);
  void KeepOpen(bool flag) { _keepOpen = flag; }
  void ChangeMoveSpeed(float speed);
  void ChangeTurnSpeed(float speed);

  /// Ends the race under way as the human's win or loss through the race's own result (the
  /// winner decided, then the result), so the template hears of it once. False, with a log
  /// line, when no race is under way or its winner is already known.
  static bool EndRaceNow(bool win);

  static std::optional<eng::Color> ParseHtmlColor(const std::string& text);
  /// Finds the floor and the racers again (after the course was rebuilt).
  void FindSceneParts();
};

/// The panel under `parent`, hidden until the corner gesture shows it.
eng::GameObject* BuildAdminPanel(eng::ui::RectTransform* parent, MyUiManager* manager, GameSounds* sounds);

}  // namespace race
