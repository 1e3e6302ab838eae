/*
 * Applies the play-tester's settings to the running race. FindSceneParts caches the floor
 * renderers and racers that the colour and speed setters loop over, so it has to run again once
 * the course is rebuilt; the setters skip references that have gone. Speeds are written to the
 * shared Tweakables data, while level changes go through MyGameManager. EndRaceNow uses no panel
 * state and drives the race's own result events.
 */
#include "race/screens/admin_panel.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "race/actors/stickman_controller.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/my_game_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/tweakables.h"
#include "race/screens/level_gauge.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace race {

RACE_COMPONENT_DEFINE(AdminPanel)

void AdminPanel::Start() { FindSceneParts(); }

void AdminPanel::FindSceneParts() {
  _floor.clear();
  for (eng::Renderer* r : eng::FindObjectsOfType<eng::Renderer>(true)) {
    const std::string& n = r->gameObject().name();
    // Only the looks: the solid ground keeps its colliders, so nobody falls through.
    if (n == "Floor" || n.rfind("GroundLook", 0) == 0) _floor.emplace_back(r);
  }
  _scs.clear();
  for (StickmanController* sc : eng::FindObjectsOfType<StickmanController>(true)) _scs.emplace_back(sc);
}

// Whitespace is dropped and letters lowered before matching, so "Dark Blue" finds darkblue. Names
// are tried first; otherwise the text needs a # and 3, 4, 6 or 8 hex digits, and alpha stays 1
// when none is given.
std::optional<eng::Color> AdminPanel::ParseHtmlColor(const std::string& raw) {
  std::string s;
  for (char c : raw)
    if (!std::isspace(static_cast<unsigned char>(c))) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Named {
    const char* name;
    eng::Color color;
  };
  static const Named kNames[] = {
      {"red", {1, 0, 0, 1}},         {"cyan", {0, 1, 1, 1}},        {"blue", {0, 0, 1, 1}},
      {"darkblue", {0, 0, 0.63f, 1}}, {"lightblue", {0.68f, 0.85f, 0.9f, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
      {"yellow", {1, 1, 0, 1}},      {"lime", {0, 1, 0, 1}},        {"fuchsia", {1, 0, 1, 1}},
      {"magenta", {1, 0, 1, 1}},     {"white", {1, 1, 1, 1}},       {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.65f, 0, 1}},  {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"maroon", {0.5f, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},    {"olive", {0.5f, 0.5f, 0, 1}}, {"navy", {0, 0, 0.5f, 1}},
      {"teal", {0, 0.5f, 0.5f, 1}},  {"aqua", {0, 1, 1, 1}}};
  for (const Named& n : kNames)
    if (s == n.name) return n.color;
  if (s.size() < 2 || s[0] != '#') return std::nullopt;
  const std::string hex = s.substr(1);
  if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  auto digit = [](char c) { return static_cast<float>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10); };
  eng::Color out(0, 0, 0, 1);
  if (hex.size() == 3 || hex.size() == 4) {
    // One digit stands for a doubled pair, d * 16 + d = d * 17: #f80 gives 255, 136 and 0, or 1,
    // 0.533 and 0.
    for (size_t i = 0; i < hex.size(); ++i) out[static_cast<int>(i)] = digit(hex[i]) * 17.0f / 255.0f;
    return out;
  }
  if (hex.size() == 6 || hex.size() == 8) {
    // Two digits per channel: 1e is 1 * 16 + 14 = 30, or about 0.118.
    for (size_t i = 0; i < hex.size() / 2; ++i)
      out[static_cast<int>(i)] = (digit(hex[2 * i]) * 16.0f + digit(hex[2 * i + 1])) / 255.0f;
    return out;
  }
  return std::nullopt;
}

bool AdminPanel::EndRaceNow(bool win) {
  PlayerTracker* tracker = PlayerTracker::Instance();
  PersonManager* human = tracker ? tracker->HumanPlayer() : nullptr;
  StickmanController* hc = human ? human->StickmanController.get() : nullptr;
  using S = StickmanController::State;
  // A non-null hc also means tracker is non-null, which the loop over Players relies on.
  if (!hc || hc->PlayerState == S::Waiting || hc->PlayerState == S::FinalDash || hc->PlayerState == S::Win ||
      hc->PlayerState == S::Lose) {
    eng::Log::Warning("AdminPanel: no race under way to end");
    return false;
  }
  PersonManager* winner = human;
  // A loss needs someone else to win, so the first live entry that is not the human is taken. With
  // none, the call gives up before anything is broadcast.
  if (!win)
    for (auto& p : tracker->Players)
      if (p && p.get() != human) {
        winner = p.get();
        break;
      }
  if (!win && winner == human) {
    eng::Log::Warning("AdminPanel: no opponent to hand the win to");
    return false;
  }
  GameEventManager::BroadcastWinnerDecided(winner);
  if (win) {
    hc->DoEndWin();  // the human's win pose reports the win
  } else {
    GameEventManager::BroadcastResult(false);
  }
  return true;
}

void AdminPanel::ChangeBGColor(const std::string& hex) {
  const std::optional<eng::Color> color = ParseHtmlColor(hex);
  // A parsed colour hides the floor so that the camera's clear colour shows; unreadable text shows
  // the floor again and leaves the camera as it is.
  for (auto& r : _floor)
    if (r) r->SetEnabled(!color);
  if (!color) return;
  if (eng::Camera* cam = eng::Camera::main()) {
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = *color;
  }
}

void AdminPanel::ChangeLevel(const std::string& text) {
  int level = 0;
  const char* end = text.data() + text.size();
  // The whole text must be a number that fits an int: "12x" or an overflowing value is ignored,
  // while 12000 is clamped to 9999 and -3 to 0.
  const auto [ptr, ec] = std::from_chars(text.data(), end, level);
  if (text.empty() || ec != std::errc() || ptr != end) return;
  level = std::clamp(level, 0, 9999);
  if (auto* gm = MyGameManager::Instance()) gm->ForceLevelChangeSpecific(level);
  if (LevelInputField) LevelInputField->SetTextWithoutNotify("");
  // Hides the panel after the change unless Keep open is on.
  gameObject().SetActive(_keepOpen);
}

void AdminPanel::ShowLevel(bool flag) {
  if (auto* gauge = LevelGauge::Instance()) gauge->gameObject().SetActive(!flag);
}

void AdminPanel::ShowFps(bool flag) {
  // Calling an empty std::function would throw, so an unset overlay is only logged.
  if (FpsOverlay) FpsOverlay(flag);
  else eng::Log::Warning("AdminPanel: no frame-rate read-out in this scene");
}

void AdminPanel::ChangeMoveSpeed(float speed) {
  TweakablesData& data = Tweakables::Current();
  data.PlayerBaseSpeed = speed;
  data.AiBaseSpeed = speed;
  // The animation rate is a quarter of the speed: 4 plays at rate 1, 6 at 1.5.
  for (auto& sc : _scs)
    if (sc && sc->Manager && sc->Manager->Animator) sc->Manager->Animator->speed = speed * 0.25f;
}

void AdminPanel::ChangeTurnSpeed(float speed) {
  for (auto& sc : _scs)
    if (sc) Tweakables::Current().WalkingTurnSpeed = speed;
}

}  // namespace race
