// The template's frame with its interface built in the game's look, a frame event manager that
// also records menu visits, and handles on the canvas's parts.
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/ui/canvas_manager.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/template_canvas.h"
#include "template/ui/ui_menu_events.h"

#include "../template_test.h"

// Menu visits join the inherited calls list as text, so Count("enter Shop") tells how often a menu
// named "Shop" was entered. Count compares whole strings, not beginnings.
class MenuRecordingEvents : public RecordingEvents, public tpl::UiMenuEvents {
 public:
  void SendEnterMenuEvent(const std::string& m) override { calls.push_back("enter " + m); }
  void SendExitMenuEvent(const std::string& m) override { calls.push_back("exit " + m); }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// A test calls Up first: cm and ui are null until then, and the handles below go through cm.
class TemplateUiTest : public TemplateTest {
 protected:
  // The order matters. The recorder exists before Loaded takes it, and core has its UIManager
  // before Init receives that core. The closing frame runs before the test makes its first check.
  void Up(tpl::TemplateCanvasDef def = {}) {
    events = std::make_shared<MenuRecordingEvents>();
    Loaded(events);
    parts = tpl::BuildTemplateCanvas(def);
    cm = parts.canvasManager;
    ui = parts.uiManager;
    core->UIManager = ui;
    ui->Init(core);
    engine_->RunFrames(1);
  }
  // Found by position under the level bar, as are the fill and the coin text, so reordering those
  // children in the canvas breaks these handles.
  eng::ui::Text* BarText(int child) const {
    return cm->LevelBar->transform().GetChild(child)->gameObject().GetComponent<eng::ui::Text>();
  }
  eng::ui::Image* Fill() const {
    return cm->LevelBar->transform().GetChild(2)->GetChild(0)->gameObject().GetComponent<eng::ui::Image>();
  }
  eng::ui::Text* ScoreText() const { return cm->ScoreObject()->GetComponent<eng::ui::Text>(); }
  eng::ui::Text* CoinText() const { return cm->Coins->transform().GetChild(1)->gameObject().GetComponent<eng::ui::Text>(); }
  static float Alpha(eng::GameObject* screen) { return screen->GetComponent<eng::ui::CanvasGroup>()->alpha; }
  eng::GameObject* Header() const { return &cm->CanvasObject->Find("SafeArea/Header")->gameObject(); }

  std::shared_ptr<MenuRecordingEvents> events;
  tpl::TemplateCanvas parts;
  tpl::CanvasManager* cm = nullptr;
  tpl::CoreUIManager* ui = nullptr;
};
