// The race's admin panel on the screen layer: a card of fields, switches and buttons.
#include "race/screens/admin_panel.h"
#include "race/screens/game_screens_builder.h"
#include "race/screens/my_ui_manager.h"
#include "race/screens/screen_look.h"

#include "engine/core/gameobject.h"
#include "race/flow/tweakables.h"

#include <charconv>

namespace race {

using namespace Look2D;
using eng::Vec2;
namespace ui = eng::ui;

namespace {

constexpr eng::Color kFieldColor{0.9f, 0.91f, 0.94f, 1};
constexpr eng::Color kMutedInk{0.4f, 0.42f, 0.5f, 1};

// Builds a box holding two texts and an InputField that is told which one shows the typing and
// which the placeholder. Both texts are 30 narrower than the box, so a 400 wide field leaves 370
// for the text.
ui::InputField* Field(ui::RectTransform* parent, Vec2 pos, Vec2 size, const std::string& placeholder) {
  ui::Image* box = MakeImage("Field", parent, size, kFieldColor, RoundedRect(size, 24));
  box->rectTransform()->anchoredPosition = pos;
  box->raycastTarget = true;
  ui::Text* text = MakeText("Text", box->rectTransform(), "", 46, kInk, size - Vec2(30, 0));
  text->alignment = ui::TextAnchor::MiddleLeft;
  ui::Text* ph = MakeText("Placeholder", box->rectTransform(), placeholder, 46, kMutedInk, size - Vec2(30, 0));
  ph->alignment = ui::TextAnchor::MiddleLeft;
  auto* field = box->gameObject().AddComponent<ui::InputField>();
  field->textComponent = text;
  field->placeholder = ph;
  return field;
}

// The clear row, not the box, carries the Toggle and takes touches, so tapping the label works as
// well. Measured from the centre of the 250 wide row, the box spans -120 to -50 and the label -35
// to 125, which ends at the row's edge.
ui::Toggle* Switch(ui::RectTransform* parent, Vec2 pos, const std::string& label) {
  ui::Image* row = MakeImage("Switch", parent, Vec2(250, 90), eng::Colors::clear);
  row->rectTransform()->anchoredPosition = pos;
  row->raycastTarget = true;
  ui::Image* box = MakeImage("Box", row->rectTransform(), Vec2(70, 70), kFieldColor, RoundedRect(Vec2(70, 70), 18));
  box->rectTransform()->anchoredPosition = Vec2(-85, 0);
  ui::Image* check = MakeImage("Check", box->rectTransform(), Vec2(44, 44), kGreen, RoundedRect(Vec2(44, 44), 12));
  ui::Text* text = MakeText("Label", row->rectTransform(), label, 34, kInk, Vec2(160, 90));
  text->alignment = ui::TextAnchor::MiddleLeft;
  text->rectTransform()->anchoredPosition = Vec2(45, 0);
  auto* t = row->gameObject().AddComponent<ui::Toggle>();
  t->targetGraphic = box;
  t->graphic = check;
  return t;
}

// The whole text has to parse: "6.5" gives 6.5, while "6x" and an empty field give the fallback.
float ToFloat(const std::string& s, float fallback) {
  float v = fallback;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return (ec == std::errc() && p == s.data() + s.size()) ? v : fallback;
}

}  // namespace

// Adds AdminPanel to a full-screen dimmed root, then fills a card from two tables: rows with a
// text field, and buttons with an action. The root is returned hidden.
eng::GameObject* BuildAdminPanel(ui::RectTransform* parent, MyUiManager* manager, GameSounds* sounds) {
  ui::Image* dim = MakeImage("AdminPanel", parent, Vec2(0), kDim);
  dim->rectTransform()->FillParent();
  dim->raycastTarget = true;  // the race underneath takes no touches while it is open
  eng::GameObject* root = &dim->gameObject();
  auto* panel = root->AddComponent<AdminPanel>();
  ui::Image* card = MakeImage("Card", dim->rectTransform(), Vec2(900, 1380), kPanel, RoundedRect(Vec2(900, 1380), 70));
  ui::RectTransform* c = card->rectTransform();
  MakeText("Title", c, "RACE PANEL", 80, kInk, Vec2(800, 120))->rectTransform()->anchoredPosition = Vec2(0, 590);

  // The callbacks run after this function has returned, so they hold object references that can be
  // tested before use, not the raw pointers.
  eng::ObjectRef<AdminPanel> self(panel);
  eng::ObjectRef<GameSounds> snd(sounds);
  auto click = [snd] {
    if (snd) snd->OnButton();
  };
  struct FieldRow {
    const char* caption;
    const char* placeholder;
    const char* button;
    float y;
    std::function<void(AdminPanel&, const std::string&)> apply;
  };
  // The speed rows pass the current player speed or turn speed as fallback, so unreadable text
  // re-applies that value instead of setting 0.
  const FieldRow rows[] = {
      {"Background", "#1e2a44", "SET", 440, [](AdminPanel& p, const std::string& s) { p.ChangeBGColor(s); }},
      {"Level", "1..9999", "GO", 290, [](AdminPanel& p, const std::string& s) { p.ChangeLevel(s); }},
      {"Move speed", "6", "SET", 140,
       [](AdminPanel& p, const std::string& s) { p.ChangeMoveSpeed(ToFloat(s, Tweakables::Current().PlayerBaseSpeed)); }},
      {"Turn speed", "8", "SET", -10,
       [](AdminPanel& p, const std::string& s) { p.ChangeTurnSpeed(ToFloat(s, Tweakables::Current().WalkingTurnSpeed)); }},
  };
  // Measured from the card's centre, caption, field and button span -420 to -180, -160 to 240 and
  // 255 to 425, which fits the 900 wide card.
  for (const FieldRow& row : rows) {
    ui::Text* caption = MakeText("Caption", c, row.caption, 40, kMutedInk, Vec2(240, 110));
    caption->alignment = ui::TextAnchor::MiddleLeft;
    caption->rectTransform()->anchoredPosition = Vec2(-300, row.y);
    ui::InputField* field = Field(c, Vec2(40, row.y), Vec2(400, 110), row.placeholder);
    // Made a std::string because == on two C strings compares addresses. ChangeLevel needs this
    // field to empty it after use.
    if (std::string(row.caption) == "Level") {
      panel->LevelInputField = field;
      field->contentType = ui::ContentType::IntegerNumber;
    }
    ui::Button* b = MakeButton(row.button, c, row.button, Vec2(170, 110), kGreen, 46);
    b->GetComponent<ui::RectTransform>()->anchoredPosition = Vec2(340, row.y);
    eng::ObjectRef<ui::InputField> f(field);
    // The table is local, so the callback keeps its own copy of the function.
    auto apply = row.apply;
    // These buttons leave the panel open, except GO, where ChangeLevel hides it after a valid
    // level unless Keep open is on.
    b->onClick.Subscribe(panel, [self, f, apply, click] {
      click();
      if (self && f) apply(*self, f->text());
    });
  }

  ui::Toggle* hideLevel = Switch(c, Vec2(-290, -170), "Hide level");
  hideLevel->onValueChanged.Subscribe(panel, [self](bool on) {
    if (self) self->ShowLevel(on);
  });
  ui::Toggle* fps = Switch(c, Vec2(0, -170), "Show FPS");
  fps->onValueChanged.Subscribe(panel, [self](bool on) {
    if (self) self->ShowFps(on);
  });
  ui::Toggle* keep = Switch(c, Vec2(290, -170), "Keep open");
  keep->onValueChanged.Subscribe(panel, [self](bool on) {
    if (self) self->KeepOpen(on);
  });

  eng::ObjectRef<MyUiManager> mgr(manager);
  eng::ObjectRef<eng::GameObject> selfObj(root);
  struct ButtonRow {
    const char* label;
    Vec2 pos;
    eng::Color color;
    std::function<void()> action;
    bool isClose;
  };
  // CLOSE has an empty action; hiding is done by the shared handler below, which isClose steers.
  const ButtonRow buttons[] = {
      {"LEVEL -1", Vec2(-210, -330), kOrange, [mgr] { if (mgr) mgr->ForceChangeLevel(-1); }, false},
      {"LEVEL +1", Vec2(210, -330), kGreen, [mgr] { if (mgr) mgr->ForceChangeLevel(1); }, false},
      {"RESET RACE", Vec2(0, -470), eng::Color(0.3f, 0.55f, 0.95f, 1), [mgr] { if (mgr) mgr->ResetRace(); }, false},
      {"CLOSE", Vec2(0, -600), eng::Color(0.45f, 0.47f, 0.55f, 1), [] {}, true},
  };
  for (const ButtonRow& row : buttons) {
    // A centred button gets the full width; the pair at -210 and 210 is 380 wide, spanning -400 to
    // -20 and 20 to 400.
    ui::Button* b = MakeButton(row.label, c, row.label, Vec2(row.pos.x == 0 ? 620 : 380, 110), row.color, 50);
    b->GetComponent<ui::RectTransform>()->anchoredPosition = row.pos;
    auto action = row.action;
    const bool isClose = row.isClose;
    // The action runs before the panel hides, and _keepOpen is read at the click, so flipping the
    // switch counts at once.
    b->onClick.Subscribe(panel, [action, selfObj, click, isClose, self] {
      click();
      action();
      // "Keep open" keeps the panel up for a series of changes; CLOSE always closes.
      if (selfObj && (isClose || !(self && self->_keepOpen))) selfObj->SetActive(false);
    });
  }
  root->SetActive(false);
  return root;
}

}  // namespace race
