// Stands in for the admin screen until it exists: the level moves and the reset that the
// play-testers use most, reached through the hidden corner gesture.
#include "race/screens/game_screens_builder.h"
#include "race/screens/my_ui_manager.h"
#include "race/screens/screen_look.h"

namespace race {

using namespace Look2D;
using eng::Vec2;

// Builds the same kind of dimmed, full-screen root as BuildAdminPanel and under the same object
// name, but without an AdminPanel component: it has four buttons and no settings to keep. The
// panel is returned hidden, so it has to be activated to be seen.
eng::GameObject* BuildAdminPlaceholder(eng::ui::RectTransform* parent, MyUiManager* manager, GameSounds* sounds) {
  eng::ui::Image* dim = MakeImage("AdminPanel", parent, Vec2(0), kDim);
  dim->rectTransform()->FillParent();
  dim->raycastTarget = true;  // the race underneath takes no touches while it is open
  eng::GameObject* panel = &dim->gameObject();
  auto* card = MakeImage("Card", dim->rectTransform(), Vec2(860, 1100), kPanel, RoundedRect(Vec2(860, 1100), 70));
  MakeText("Title", card->rectTransform(), "ADMIN", 96, kInk, Vec2(800, 140))->rectTransform()->anchoredPosition =
      Vec2(0, 430);
  MakeText("Note", card->rectTransform(), "Play-test tools (the full admin screen is not built yet)", 40,
           eng::Color(0.4f, 0.42f, 0.5f, 1), Vec2(760, 120))
      ->rectTransform()
      ->anchoredPosition = Vec2(0, 320);

  // References rather than raw pointers: the click handlers outlive this call and test each one
  // before using it.
  eng::ObjectRef<MyUiManager> mgr(manager);
  eng::ObjectRef<GameSounds> snd(sounds);
  eng::ObjectRef<eng::GameObject> self(panel);
  struct Row {
    const char* label;
    float y;
    eng::Color color;
    std::function<void()> action;
  };
  // Buttons are 140 high, so the first three stand 30 apart, while CLOSE at -380 leaves a gap of
  // 70 below RESET RACE.
  const Row rows[] = {
      {"LEVEL -1", 170, kOrange, [mgr] { if (mgr) mgr->ForceChangeLevel(-1); }},
      {"LEVEL +1", 0, kGreen, [mgr] { if (mgr) mgr->ForceChangeLevel(1); }},
      {"RESET RACE", -170, eng::Color(0.3f, 0.55f, 0.95f, 1), [mgr] { if (mgr) mgr->ResetRace(); }},
      {"CLOSE", -380, eng::Color(0.45f, 0.47f, 0.55f, 1), [] {}},
  };
  for (const Row& row : rows) {
    eng::ui::Button* b = MakeButton(row.label, card->rectTransform(), row.label, Vec2(620, 140), row.color, 58);
    b->GetComponent<eng::ui::RectTransform>()->anchoredPosition = Vec2(0, row.y);
    auto action = row.action;
    // Every button hides the panel after its action, so CLOSE needs only an empty one, and two
    // LEVEL +1 steps mean opening the panel twice. The action is a copy because the table ends
    // with this function.
    b->onClick.Subscribe(panel, [action, self, snd] {
      if (snd) snd->OnButton();
      action();
      if (self) self->SetActive(false);
    });
  }
  panel->SetActive(false);
  return panel;
}

}  // namespace race
