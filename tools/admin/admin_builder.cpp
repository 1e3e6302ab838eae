/*
 * Builds the in-game admin tools from code: one canvas with the read-outs, two corner catchers, a
 * tabbed window and a floating button. BuildAdminTools makes the widgets and hands them to an
 * AdminScreenManager, whose methods the window's buttons call, then returns the main parts to its
 * caller. The small helpers before it make pages, switches and scroll areas. Order matters: the
 * screen component exists before the buttons that call it, and its Init runs after its widgets are
 * assigned.
 */
#include "tools/admin/admin_builder.h"

#include "engine/core/gameobject.h"
#include "engine/ui/log_page.h"
#include "eventkit/strategies/fps_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/event_screen.h"
#include "template/ui/event_screen_builder.h"
#include "tools/admin/admin_popup.h"
#include "tools/admin/admin_screen_manager.h"
#include "tools/debug/fps_counter.h"
#include "tools/debug/memory_usage.h"
#include "tools/tweakables/tweakable_manager.h"
#include "tools/widgets/widgets.h"

namespace Admin {

using namespace tools::Widgets;
using eng::Vec2;
namespace ui = eng::ui;

namespace {

constexpr float kWidth = 1000;  // the window's inner width in canvas units
constexpr eng::Color kWindowColor{0.09f, 0.1f, 0.14f, 0.96f};
constexpr eng::Color kPageColor{0.15f, 0.16f, 0.21f, 1};

// The five tabs share this place and size, so they lie on top of one another and one has to be
// shown at a time. The top 300 units hold the title and the tab buttons, which end at 150 + 120 =
// 270.
ui::RectTransform* Page(const char* name, ui::RectTransform* window) {
  return Box(name, window, {20, -300}, {kWidth, 1500}, kPageColor);
}

/// A switch: a button flipping a two-state button showing ON or OFF, and a caption.
tpl::ToggleButton* Switch(ui::RectTransform* parent, Vec2 pos, const std::string& caption,
                          std::function<void()> onClick, eng::Object* owner) {
  // Two switches fit side by side on a page: from 30 to 500 and from 510 to 980 of its 1000 units.
  ui::RectTransform* row = Box("Switch", parent, pos, {470, 90}, eng::Colors::clear);
  Label(Box("Caption", row, {0, 0}, {300, 90}, eng::Colors::clear), caption, 36, ui::TextAnchor::MiddleLeft,
        eng::Colors::white);
  ui::Button* b = TextButton("Toggle", row, {310, -5}, {150, 80}, "", kMuted, 34);
  auto* t = b->gameObject().AddComponent<tpl::ToggleButton>();
  t->_useText = true;
  t->_textOn = Label(b->GetComponent<ui::RectTransform>(), "ON", 34, ui::TextAnchor::MiddleCenter, eng::Color(0.4f, 1, 0.5f, 1));
  t->_textOff = Label(b->GetComponent<ui::RectTransform>(), "OFF", 34, ui::TextAnchor::MiddleCenter, eng::Colors::white);
  b->onClick.Subscribe(owner, std::move(onClick));
  return t;
}

// Builds a clipped viewport with a content box inside it, hands the box back through content and
// returns the scroller. The caller puts its rows into content, which the ScrollRect moves behind
// the fixed viewport.
ui::ScrollRect* Scroll(ui::RectTransform* page, ui::RectTransform*& content) {
  ui::RectTransform* view = Box("Viewport", page, {10, -10}, {kWidth - 20, 1480}, eng::Colors::clear);
  // The image is invisible but takes touches, so a drag that starts between rows still scrolls.
  view->GetComponent<ui::Image>()->raycastTarget = true;
  content = ui::CreateUiObject("Content", view);
  // Pinned by its top left corner, the content grows downwards when its height is increased, and
  // the first row stays at the top.
  content->anchorMin = content->anchorMax = {0, 1};
  content->pivot = {0, 1};
  content->sizeDelta = {kWidth - 20, 10};
  view->gameObject().AddComponent<ui::RectMask2D>();  // rows scrolled out of the page stay hidden
  auto* s = view->gameObject().AddComponent<ui::ScrollRect>();
  s->content = content;
  return s;
}

}  // namespace

// The pointers in the result belong to objects in the scene and are not the caller's to delete.
// options.core is checked for null before its UIManager is read; the two Init calls receive it as
// it is.
AdminTools BuildAdminTools(const AdminToolsOptions& options) {
  AdminTools out;
  ui::Canvas* canvas = ui::CreateCanvas("AdminCanvas");
  canvas->sortingOrder = 900;  // above every game screen
  out.canvas = canvas;
  ui::RectTransform* root = canvas->rectTransform();

  // [SECTION] read-outs, top centre
  ui::RectTransform* fpsRt = Box("FpsText", root, {0, 0}, {160, 60}, eng::Color(0, 0, 0, 0.5f));
  // Anchors and pivot move to the top centre, so the position on the next line counts from there
  // and replaces the one given to Box. The read-outs sit side by side: this one spans -170 to -10,
  // the memory box 0 to 200.
  fpsRt->anchorMin = fpsRt->anchorMax = fpsRt->pivot = {0.5f, 1};
  fpsRt->anchoredPosition = {-90, -215};  // under the level label
  fpsRt->GetComponent<ui::Image>()->raycastTarget = false;
  auto* fps = fpsRt->gameObject().AddComponent<Core::FPSCounter>();
  fps->txt = Label(fpsRt, "--", 40, ui::TextAnchor::MiddleCenter, eng::Colors::white);
  // Read at the frame rate over the target: with a target of 60 it is red up to 30, yellow at 48
  // and green from 57. The second list keeps the text fully opaque.
  fps->gradientFramerate = eng::Gradient({{eng::Color(1, 0.2f, 0.2f, 1), 0.5f}, {eng::Color(1, 0.85f, 0.2f, 1), 0.8f},
                                          {eng::Color(0.3f, 1, 0.4f, 1), 0.95f}},
                                         {{1, 0}, {1, 1}});
  // A manager already in the scene is kept; otherwise one is made and initialised here, so that
  // the counter has something to subscribe to when it starts.
  if (!eng::FindObjectOfType<eventkit::FpsManagerBehavior>(true)) {
    auto* manager = eng::GameObject::Create("FpsManager")->AddComponent<eventkit::FpsManagerBehavior>();
    manager->Init();
  }
  out.fps = fps;
  ui::RectTransform* memRt = Box("MemoryText", root, {0, 0}, {200, 60}, eng::Color(0, 0, 0, 0.5f));
  memRt->anchorMin = memRt->anchorMax = memRt->pivot = {0.5f, 1};
  memRt->anchoredPosition = {100, -215};
  memRt->GetComponent<ui::Image>()->raycastTarget = false;
  auto* memory = memRt->gameObject().AddComponent<Core::MemoryUsage>();
  memory->_txt = Label(memRt, "", 36, ui::TextAnchor::MiddleCenter, eng::Colors::white);
  // The colours run the other way from the frame rate: green up to half of the memory in use, red
  // from 95 percent.
  memory->_gradientMemory = eng::Gradient({{eng::Color(0.3f, 1, 0.4f, 1), 0.5f}, {eng::Color(1, 0.3f, 0.3f, 1), 0.95f}},
                                          {{1, 0}, {1, 1}});
  out.memory = memory;

  // [SECTION] corner catchers: taps of the tap pattern land on the tools, never on the race
  for (float x : {0.0f, 1.0f}) {
    ui::RectTransform* c = ui::CreateUiObject(x == 0 ? "CornerLeft" : "CornerRight", root);
    // x serves as both anchor and pivot, which puts one square exactly in each bottom corner.
    c->anchorMin = c->anchorMax = c->pivot = {x, 0};
    c->sizeDelta = {270, 270};  // the race gesture's corner band: a quarter of the reference width
    auto* img = c->gameObject().AddComponent<ui::Image>();
    img->color = eng::Colors::clear;
  }

  // [SECTION] window
  ui::RectTransform* windowRt = ui::CreateUiObject("AdminScreen", root);
  windowRt->FillParent();
  auto* managerObj = &windowRt->gameObject();
  auto* screen = managerObj->AddComponent<AdminScreenManager>();
  out.screen = screen;
  screen->_window = managerObj->AddComponent<ui::CanvasGroup>();
  screen->_fpsText = &fpsRt->gameObject();
  screen->_memoryText = &memRt->gameObject();
  screen->EndLevel = options.endLevel;
  screen->_allowPanelDisplay = options.allowPanelDisplay;
  eng::ObjectRef<AdminScreenManager> self(screen);
  // Turns a member function into a click handler. The result holds copies of self and fn, so it
  // stays valid after this function returns, and a press does nothing once the screen is
  // destroyed.
  auto call = [self](void (AdminScreenManager::*fn)()) {
    return [self, fn] {
      if (self) ((*self).*fn)();
    };
  };
  ui::RectTransform* window = Box("Window", windowRt, {0, 0}, {kWidth + 40, 1840}, kWindowColor);
  window->anchorMin = window->anchorMax = window->pivot = {0.5f, 0.5f};
  window->anchoredPosition = {0, 0};
  Label(Box("Title", window, {20, -20}, {600, 100}, eng::Colors::clear), "ADMIN", 64, ui::TextAnchor::MiddleLeft,
        eng::Colors::white);
  TextButton("Close", window, {kWidth - 140, -25}, {160, 90}, "CLOSE", eng::Color(0.75f, 0.3f, 0.3f, 1))
      ->onClick.Subscribe(screen, call(&AdminScreenManager::ShowPopup));

  struct Tab {
    const char* label;
    void (AdminScreenManager::*show)();
  };
  const Tab tabs[] = {{"Admin", &AdminScreenManager::ShowInfoTab},
                      {"Logs", &AdminScreenManager::ShowLogTab},
                      {"Custom", &AdminScreenManager::ShowCustomTab},
                      {"Tweak", &AdminScreenManager::ShowTweakableTab},
                      {"Stats", &AdminScreenManager::ShowGameStatsTab}};
  ui::Image* tabImages[5];
  for (int i = 0; i < 5; ++i) {
    // Five buttons 202 apart and 192 wide run from 20 to 20 + 4 * 202 + 192 = 1020, in a window
    // 1040 wide.
    ui::Button* b = TextButton(tabs[i].label, window, {20 + i * 202.0f, -150}, {192, 120}, tabs[i].label, kMuted, 38);
    b->onClick.Subscribe(screen, call(tabs[i].show));
    tabImages[i] = b->GetComponent<ui::Image>();
  }
  // The indices follow the order of the tabs table, so a reordering there has to be repeated here.
  screen->_infoButton = tabImages[0];
  screen->_logButton = tabImages[1];
  screen->_customButton = tabImages[2];
  screen->_tweakableButton = tabImages[3];
  screen->_gameStatsButton = tabImages[4];

  // [SECTION] admin tab
  ui::RectTransform* info = Page("InfoTab", window);
  screen->_infoTab = &info->gameObject();
  screen->_fpsToggle = Switch(info, {30, -30}, "Frame rate", call(&AdminScreenManager::ToggleFps), screen);
  screen->_memoryToggle = Switch(info, {510, -30}, "Memory", call(&AdminScreenManager::ToggleMemory), screen);
  screen->_shortcutToggle = Switch(info, {30, -140}, "Tap pattern", call(&AdminScreenManager::ToggleShortcut), screen);
  screen->_adminScreenVisibilityButtonToggle =
      Switch(info, {510, -140}, "Float button", call(&AdminScreenManager::ToggleAdminButtonVisibility), screen);
  TextButton("Win", info, {30, -280}, {455, 120}, "WIN", eng::Color(0.27f, 0.7f, 0.36f, 1), 48)
      ->onClick.Subscribe(screen, call(&AdminScreenManager::OnWinButtonClicked));
  TextButton("Fail", info, {515, -280}, {455, 120}, "FAIL", eng::Color(0.85f, 0.35f, 0.3f, 1), 48)
      ->onClick.Subscribe(screen, call(&AdminScreenManager::OnFailButtonClicked));
  ui::InputField* levelField = Field("LevelField", info, {30, -440}, {560, 100}, "level statistic", 38);
  levelField->contentType = ui::ContentType::IntegerNumber;
  // The handler runs after this function has returned and touches two objects, so it keeps a
  // checked reference to each.
  eng::ObjectRef<ui::InputField> lf(levelField);
  TextButton("OverrideLevel", info, {610, -440}, {360, 100}, "Set level", kAccent, 36)
      ->onClick.Subscribe(screen, [self, lf] {
        if (self && lf) self->OverrideLevel(*lf);  // bad text: the frame loop logs the format error
      });
  ui::InputField* timeField = Field("TimeScaleField", info, {30, -560}, {560, 100}, "time scale (1 = normal)", 38);
  timeField->contentType = ui::ContentType::DecimalNumber;
  eng::ObjectRef<ui::InputField> tf(timeField);
  TextButton("SetTimeScale", info, {610, -560}, {360, 100}, "Set time scale", kAccent, 36)
      ->onClick.Subscribe(screen, [self, tf] {
        if (self && tf) self->SetTimeScale(*tf);
      });
  screen->_buildVersion = Label(Box("BuildVersion", info, {30, -700}, {940, 70}, eng::Colors::clear), "", 34,
                                ui::TextAnchor::MiddleLeft, eng::Colors::white);
  screen->_isReleaseText = Label(Box("IsRelease", info, {30, -770}, {940, 70}, eng::Colors::clear), "", 34,
                                 ui::TextAnchor::MiddleLeft, eng::Colors::white);
  TextButton("Events", info, {30, -880}, {940, 120}, "Event screen", kAccent, 44)
      ->onClick.Subscribe(screen, call(&AdminScreenManager::ShowEventScreen));
  Label(Box("EventsHint", info, {30, -1010}, {940, 70}, eng::Colors::clear),
        "Send each event of the kit to the collector by hand.", 30, ui::TextAnchor::MiddleLeft, kMuted);
  Label(Box("Hint", info, {30, -1110}, {940, 200}, eng::Colors::clear),
        "Tap pattern: bottom right, bottom left, bottom right, bottom left, each within a second.", 30,
        ui::TextAnchor::UpperLeft, kMuted);

  // [SECTION] logs tab (the engine's log page)
  ui::RectTransform* logs = Page("LogTab", window);
  screen->_logTab = &logs->gameObject();
  auto* page = logs->gameObject().AddComponent<ui::LogPage>();
  page->countsText = Label(Box("Counts", logs, {20, -10}, {600, 70}, eng::Colors::clear), "", 38,
                           ui::TextAnchor::MiddleLeft, eng::Colors::white);
  ui::Text* lines = Label(Box("Lines", logs, {10, -90}, {kWidth - 20, 1400}, eng::Colors::clear), "", 26,
                          ui::TextAnchor::LowerLeft, eng::Colors::white);
  lines->richText = true;
  page->linesText = lines;
  page->visibleLines = 40;
  eng::ObjectRef<ui::LogPage> pageRef(page);
  TextButton("Clear", logs, {kWidth - 200, -10}, {180, 70}, "Clear", kMuted, 32)->onClick.Subscribe(page, [pageRef] {
    if (pageRef) pageRef->Clear();
  });
  // One log page serves the screen, the floating button further down and the caller.
  screen->_debugLogManager = page;
  out.logPage = page;

  // [SECTION] custom tab
  ui::RectTransform* custom = Page("CustomTab", window);
  screen->_customTab = &custom->gameObject();
  Label(Box("Note", custom, {30, -30}, {940, 200}, eng::Colors::clear),
        "Custom tools of the game go here. The race's own panel opens with the corner gesture: two taps bottom left, "
        "then two bottom right.", 34, ui::TextAnchor::UpperLeft, eng::Colors::white);

  // [SECTION] tweakables tab
  ui::RectTransform* tweak = Page("TweakableTab", window);
  screen->_tweakableTab = &tweak->gameObject();
  ui::RectTransform* tweakContent = nullptr;
  Scroll(tweak, tweakContent);
  // Sits on an object of its own, outside the tab, so hiding the tab does not switch the manager
  // off. Container and row width are set before Init.
  auto* tweakables = eng::GameObject::Create("TweakableManager")->AddComponent<Core::TweakableManager>();
  tweakables->UIContainer = &tweakContent->gameObject();
  tweakables->rowWidth = kWidth - 20;
  tweakables->Init(options.core);
  out.tweakables = tweakables;

  // [SECTION] statistics tab: one override row per statistic
  ui::RectTransform* stats = Page("GameStatsTab", window);
  screen->_gameStatsTab = &stats->gameObject();
  ui::RectTransform* statsContent = nullptr;
  Scroll(stats, statsContent);
  screen->_ScrollViewContent = &statsContent->gameObject();
  // A pattern row, made inactive below so that it is not seen itself. Its button starts at 420 and
  // is 1000 - 440 = 560 wide, filling the row up to 980.
  ui::RectTransform* rowTemplate = Box("GameStatRow", statsContent, {0, 0}, {kWidth - 20, 100}, eng::Colors::clear);
  Field("Value", rowTemplate, {0, 0}, {400, 100}, "value", 36)->contentType = ui::ContentType::IntegerNumber;
  TextButton("Override", rowTemplate, {420, 0}, {kWidth - 440, 100}, "Override", kAccent, 34);
  rowTemplate->gameObject().SetActive(false);
  screen->gameStatRowTemplate = &rowTemplate->gameObject();

  // [SECTION] event screen, over the tabs: made when first shown (its card is the tools' largest
  // painted sprite, a few milliseconds no start-up needs to pay)
  eng::ObjectRef<ui::RectTransform> windowRef(window);
  // Everything is captured by value because this runs after the function has returned. It gives
  // null when the screen or the window is gone, and the back button is connected here since it
  // does not exist sooner.
  screen->MakeEventScreen = [self, windowRef, call]() -> eng::GameObject* {
    if (!self || !windowRef) return nullptr;
    tpl::EventScreenView events = tpl::BuildEventScreen(windowRef.get());
    events.backButton->onClick.Subscribe(self.get(), call(&AdminScreenManager::HideEventScreen));
    return &events.screen->gameObject();
  };

  // [SECTION] floating button
  ui::RectTransform* popRt = Box("AdminPopup", root, {0, 0}, {150, 150}, eng::Color(0.24f, 0.48f, 0.9f, 0.9f));
  popRt->anchorMin = popRt->anchorMax = {0, 0};
  // With the pivot in the middle, the position is the button's centre: it covers 905 to 1055
  // across and 275 to 425 up, which leaves 5 units above the 270 high corner band.
  popRt->pivot = {0.5f, 0.5f};
  // Low on the right: just above the corner band of the tap gestures and below the race
  // panel's rows of buttons, so it covers neither.
  popRt->anchoredPosition = {980, 350};
  Label(Box("Label", popRt, {0, -10}, {150, 80}, eng::Colors::clear), "ADM", 44, ui::TextAnchor::MiddleCenter,
        eng::Colors::white)
      ->gameObject();
  popRt->GetComponentInChildren<ui::Image>()->raycastTarget = true;
  // The label's box has an image of its own; with that switched off, taps on the letters land on
  // the button's image.
  for (auto* img : popRt->GetComponentsInChildren<ui::Image>(true))
    if (img != popRt->GetComponent<ui::Image>()) img->raycastTarget = false;
  auto* popup = popRt->gameObject().AddComponent<AdminPopup>();
  popRt->gameObject().AddComponent<ui::CanvasGroup>();
  popup->_adminManager = screen;
  popup->_logPopup = page;
  popup->_countsText = Label(Box("Counts", popRt, {0, -80}, {150, 60}, eng::Colors::clear), "", 24,
                             ui::TextAnchor::MiddleCenter, eng::Colors::white);
  screen->_popupManager = popup;
  out.popup = popup;

  fps->Init();
  // The core's interface manager owns the admin screen (the input asks it whether the window is
  // open). Init runs now as well, for a start-up already past that point; it can run twice.
  if (options.core && options.core->UIManager) options.core->UIManager->AdminPanel = screen;
  // Comes after the screen's fields are set, for Init to find the tabs, switches and read-outs in
  // place. The first tab is chosen last, since the pages cover each other.
  screen->Init(options.core);
  screen->ShowTab(TabType::AdminTab);
  return out;
}

}  // namespace Admin
