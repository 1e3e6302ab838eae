/*
 * Assembles the interface as a tree of UI objects and leaves the visibility of its main screens to
 * an animator state machine. BuildTemplateCanvas creates the canvas, fills a still inactive
 * manager object with references while the helpers build their pieces, then adds the animator and
 * activates the managers last. The controller and the builders meet through object names, because
 * the clips address each screen by its path below the canvas root. Clicks flow back through small
 * lambdas, to CanvasManager for settings and to CoreUIManager for play and continue. The settings
 * screen has no slot in the clips and is shown and hidden separately.
 */
#include "template/ui/template_canvas.h"

#include "engine/core/gameobject.h"
#include "engine/render/animator.h"
#include "engine/ui/ui.h"
#include "template/frame/core_game_manager.h"
#include "template/ui/canvas_manager.h"
#include "template/ui/core_ui_manager.h"
#include "template/ui/template_look.h"

#include <string>
#include <vector>

namespace tpl {

namespace {

using eng::Vec2;
using eng::ui::RectTransform;
namespace L = look;

// [SECTION] the animator's screen states

struct ScreenSlot {
  // Path from the animator's object, so it must match the names given to Stretch and Screen below.
  const char* path;
  float hiddenY;          // slide offset while hidden
  const char* hideEvent;  // told at the end of a clip that hides it ("" for the header)
};
// The order here is shared by the shown lists and by present in StateClip; a new slot has to be
// added to all of them at the same position.
const ScreenSlot kSlots[] = {{"SafeArea/Header", 320.0f, ""},
                             {"SafeArea/StartScreen", -260.0f, "AnimEventHidePlay"},
                             {"SafeArea/TutoScreen", -160.0f, "AnimEventHideTuto"},
                             {"SafeArea/EndScreen", -260.0f, "AnimEventHideEnd"}};

// Each clip is a constant pose, with the same value at both ends of every curve, so the movement
// comes from the transition blending two poses. For "Play" the header gets alpha 1 at offset 0,
// while the start screen gets alpha 0 at -260 and sends its hide event at the clip's end.
std::shared_ptr<eng::AnimationClip> StateClip(const char* name, std::vector<bool> shown, const TemplateCanvasDef& def) {
  const float seconds = def.fadeSeconds;
  const bool present[] = {true, def.startScreen, def.tutoScreen, def.endScreen};
  auto clip = std::make_shared<eng::AnimationClip>(name, seconds, false);
  for (size_t i = 0; i < std::size(kSlots); ++i) {
    // A screen that was not built gets neither curves nor a hide event, since its path would lead
    // to no object.
    if (!present[i]) continue;
    const float alpha = shown[i] ? 1.0f : 0.0f, y = shown[i] ? 0.0f : kSlots[i].hiddenY;
    clip->SetCurve(kSlots[i].path, eng::AnimatedProperty::GroupAlpha, eng::AnimationCurve::Linear(0, alpha, 1, alpha));
    clip->SetCurve(kSlots[i].path, eng::AnimatedProperty::AnchoredPositionY, eng::AnimationCurve::Linear(0, y, 1, y));
    if (!shown[i] && *kSlots[i].hideEvent) {
      eng::AnimationEvent e;
      // The clip lasts as long as the cross-fade, so the event is due at the end of that time and
      // not while the screen is still fading.
      e.time = seconds;
      e.functionName = kSlots[i].hideEvent;
      clip->AddEvent(e);
    }
  }
  return clip;
}

}  // namespace

std::shared_ptr<eng::AnimatorController> MakeCanvasController(const TemplateCanvasDef& def) {
  const float seconds = def.fadeSeconds;
  auto c = std::make_shared<eng::AnimatorController>("TemplateCanvas");
  for (const char* p : {CanvasManager::kShowScreenPlay, CanvasManager::kShowHeader, CanvasManager::kShowScreenEnd,
                        CanvasManager::kShowTuto})
    c->AddParameter(p, eng::AnimatorParameterType::Bool);
  c->AddParameter(CanvasManager::kShowTutoID, eng::AnimatorParameterType::Int);
  //                                   header start  tuto   end
  c->AddState("Hidden", StateClip("Hidden", {false, false, false, false}, def));
  c->AddState("Start", StateClip("Start", {false, true, false, false}, def));
  c->AddState("Play", StateClip("Play", {true, false, false, false}, def));
  c->AddState("Tuto", StateClip("Tuto", {true, false, true, false}, def));
  c->AddState("End", StateClip("End", {false, false, false, true}, def));
  using M = eng::AnimatorConditionMode;
  // The five condition sets exclude each other and cover every combination of the four bools, so
  // exactly one target fits at a time. Priority runs end, play, tuto, header: with both tuto and
  // header set, "Tuto" wins because "Play" requires tuto to be off.
  auto to = [&](const char* state, std::vector<eng::AnimatorCondition> conditions) {
    eng::AnimatorTransition t;
    t.to = state;
    t.conditions = std::move(conditions);
    t.duration = seconds;
    c->AddTransition(t);
  };
  const char *play = CanvasManager::kShowScreenPlay, *header = CanvasManager::kShowHeader,
             *end = CanvasManager::kShowScreenEnd, *tuto = CanvasManager::kShowTuto;
  to("End", {{M::If, end, 0}});
  // The names cross here: kShowScreenPlay selects "Start", the screen with the play button, while
  // the "Play" state shows the header alone.
  to("Start", {{M::If, play, 0}, {M::IfNot, end, 0}});
  to("Tuto", {{M::If, tuto, 0}, {M::IfNot, play, 0}, {M::IfNot, end, 0}});
  to("Play", {{M::If, header, 0}, {M::IfNot, tuto, 0}, {M::IfNot, play, 0}, {M::IfNot, end, 0}});
  to("Hidden", {{M::IfNot, header, 0}, {M::IfNot, tuto, 0}, {M::IfNot, play, 0}, {M::IfNot, end, 0}});
  return c;
}

namespace {

// [SECTION] pieces

RectTransform* Stretch(const char* name, RectTransform* parent) {
  RectTransform* rt = eng::ui::CreateUiObject(name, parent);
  rt->FillParent();
  return rt;
}

RectTransform* Screen(const char* name, RectTransform* parent) {
  RectTransform* rt = Stretch(name, parent);
  // Starts at alpha 0 so that nothing flashes up before the animator sets the group's alpha.
  rt->gameObject().AddComponent<eng::ui::CanvasGroup>()->alpha = 0;
  return rt;
}

// Using the anchor as pivot makes pos the offset between matching corners or edges: anchor (1, 1)
// with (-30, -80) puts the top right corner 30 left of and 80 below the parent's.
void Place(RectTransform* rt, Vec2 anchor, Vec2 pos) {
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = pos;
}

template <class F>
void OnClick(eng::ui::Button* b, F&& f) {
  b->onClick.Subscribe(b, std::forward<F>(f));
}

// The order in which children are created is part of the layout, because type 3 finds the two
// numbers by index. Pieces a variant does without are deactivated and not left out, which keeps
// the indices the same for types 0 to 3.
eng::GameObject* BuildLevelBar(RectTransform* header, int type, CanvasManager& cm) {
  auto* back = L::MakeImage("LevelBar", header, Vec2(520, 110), L::kPill, L::RoundedRect(Vec2(520, 110), 110));
  RectTransform* bar = back->rectTransform();
  Place(bar, Vec2(0.5f, 1), Vec2(0, -70));
  // Child 0: the discs behind the numbers.
  RectTransform* discs = Stretch("Discs", bar);
  // At 208 from the centre a disc reaches 256 of the bar's half width of 260, and its inner edge
  // at 160 clears the track, which ends at 145.
  L::MakeImage("Left", discs, Vec2(96, 96), cm.AccentColor, L::Disc())->rectTransform()->anchoredPosition = Vec2(-208, 0);
  L::MakeImage("Right", discs, Vec2(96, 96), L::kWhite, L::Disc())->rectTransform()->anchoredPosition = Vec2(208, 0);
  // Child 1: this level.
  L::MakeText("LevelCurrent", bar, "1", 56, L::kWhite, Vec2(96, 96))->rectTransform()->anchoredPosition = Vec2(-208, 0);
  // Child 2: the fill, as child 0 of its track.
  auto* track = L::MakeImage("Track", bar, Vec2(290, 36), eng::Color(1, 1, 1, 0.25f), L::RoundedRect(Vec2(290, 36), 36));
  auto* fill = L::MakeImage("Fill", track->rectTransform(), Vec2(290, 36), L::kGreen, L::RoundedRect(Vec2(290, 36), 36));
  fill->type = eng::ui::ImageType::Filled;
  fill->fillMethod = eng::ui::FillMethod::Horizontal;
  fill->fillAmount = 0;
  // Child 3: the next level.
  L::MakeText("LevelNext", bar, "2", 56, L::kInk, Vec2(96, 96))->rectTransform()->anchoredPosition = Vec2(208, 0);
  if (type == 2) {
    // Child 4: the score inside the bar, where the fill would be.
    L::MakeText("Score", bar, "0", 60, L::kWhite, Vec2(290, 100));
    track->gameObject().SetActive(false);
  }
  if (type == 1) track->gameObject().SetActive(false);
  if (type == 3) {
    discs->gameObject().SetActive(false);
    bar->transform().GetChild(1)->gameObject().SetActive(false);
    bar->transform().GetChild(3)->gameObject().SetActive(false);
  }
  return &bar->gameObject();
}

void BuildHeader(RectTransform* safe, const TemplateCanvasDef& def, CanvasManager& cm) {
  RectTransform* header = Screen("Header", safe);
  header->anchorMin = Vec2(0, 1);
  header->anchorMax = Vec2(1, 1);
  header->pivot = Vec2(0.5f, 1);
  // With the anchors stretched across the top, 0 means the parent's full width and 320 is the
  // height. The header's hidden offset is also 320, which lifts it by exactly its own height.
  header->sizeDelta = Vec2(0, 320);
  cm.HeaderBG = &header->gameObject();
  header->gameObject().GetComponent<eng::ui::CanvasGroup>()->blocksRaycasts = false;
  eng::GameObject* bar = BuildLevelBar(header, def.levelBarType, cm);
  cm.LevelBars.emplace_back(bar);
  cm.LevelBarObject = bar;
  cm.LevelBar = bar;
  cm.LevelBarType = def.levelBarType;

  auto* score = L::MakeText("ScoreObject", header, "0", 84, L::kWhite, Vec2(500, 110));
  Place(score->rectTransform(), Vec2(0.5f, 1), Vec2(0, -200));
  cm.SetScoreObject(&score->gameObject());
  // Type 2 already has a score inside the bar, so this one is hidden, yet the manager still
  // receives it as its score object.
  if (def.levelBarType == 2) score->gameObject().SetActive(false);

  auto* coins = L::MakeImage("Coins", header, Vec2(230, 90), L::kPill, L::RoundedRect(Vec2(230, 90), 90));
  Place(coins->rectTransform(), Vec2(1, 1), Vec2(-30, -80));
  L::MakeImage("Icon", coins->rectTransform(), Vec2(76, 76), L::kWhite, L::Coin())->rectTransform()->anchoredPosition =
      Vec2(-70, 0);
  L::MakeText("Amount", coins->rectTransform(), "0", 52, L::kWhite, Vec2(140, 90))->rectTransform()->anchoredPosition =
      Vec2(40, 0);
  cm.Coins = &coins->gameObject();

  eng::ui::Button* settings = L::MakeButton("SettingsButton", header, "", Vec2(110, 110), cm.SecondaryColor);
  Place(settings->GetComponent<RectTransform>(), Vec2(0, 1), Vec2(30, -70));
  // MakeButton puts the coloured face at child 0, and parenting the bars to it keeps them centred
  // on the raised face. Steps of 22 with bars 12 high leave gaps of 10 and make the icon 56 high,
  // equal to its width.
  RectTransform* face = settings->transform().GetChild(0)->gameObject().GetComponent<RectTransform>();
  for (float y : {-22.0f, 0.0f, 22.0f})
    L::MakeImage("Bar", face, Vec2(56, 12), L::kWhite, L::RoundedRect(Vec2(56, 12), 12))->rectTransform()->anchoredPosition =
        Vec2(0, y);
  // The callback holds an ObjectRef and tests it on each click, so it does not depend on a raw
  // pointer to the manager.
  eng::ObjectRef<CanvasManager> ref(&cm);
  OnClick(settings, [ref] {
    if (ref) ref->ShowSettings();
  });
  cm.SettingsButton = &settings->gameObject();
}

// Looked up at the moment of the click, so the screens can be built before a game manager exists.
// Without one the result is null and the buttons do nothing.
CoreUIManager* UiOf() {
  CoreGameManager* game = CoreGameManager::Instance();
  return game ? game->UIManager.get() : nullptr;
}

void BuildStartScreen(RectTransform* safe, CanvasManager& cm) {
  RectTransform* screen = Screen("StartScreen", safe);
  RectTransform* title = eng::ui::CreateUiObject("Title", screen);
  title->sizeDelta = Vec2(1000, 400);
  title->anchoredPosition = Vec2(0, 420);
  // The accent copy is made before the white one and sits 10 units lower, which gives the title
  // its coloured lower edge.
  L::MakeText("Shadow", title, "STICKMAN\nRACE", 150, cm.AccentColor, Vec2(1000, 400))->rectTransform()->anchoredPosition =
      Vec2(0, -10);
  L::MakeText("Text", title, "STICKMAN\nRACE", 150, L::kWhite, Vec2(1000, 400));
  eng::ui::Button* play = L::MakeButton("PlayButton", screen, "PLAY", Vec2(560, 190), L::kGreen, 96);
  play->GetComponent<RectTransform>()->anchoredPosition = Vec2(0, -420);
  OnClick(play, [] {
    if (CoreUIManager* ui = UiOf()) ui->OnClickPlay_TitleScreen();
  });
  auto* hint = L::MakeImage("Hint", screen, Vec2(900, 100), L::kPill, L::RoundedRect(Vec2(900, 100), 100));
  hint->rectTransform()->anchoredPosition = Vec2(0, -640);
  L::MakeText("Text", hint->rectTransform(), "Collect, pay the gates, win the race", 46, L::kWhite, Vec2(880, 100));
  cm.StartObjectSpawned = &screen->gameObject();
}

void BuildTutoScreen(RectTransform* safe, CanvasManager& cm) {
  RectTransform* screen = Screen("TutoScreen", safe);
  auto* pill = L::MakeImage("Pill", screen, Vec2(760, 150), L::kPill, L::RoundedRect(Vec2(760, 150), 150));
  pill->rectTransform()->anchoredPosition = Vec2(0, -520);
  L::MakeText("Text", pill->rectTransform(), "TAP TO SCORE", 72, L::kWhite, Vec2(760, 150));
  auto* finger = L::MakeImage("Finger", screen, Vec2(140, 140), eng::Color(1, 1, 1, 0.85f), L::Disc());
  finger->rectTransform()->anchoredPosition = Vec2(0, -300);
  L::MakeImage("Ring", finger->rectTransform(), Vec2(210, 210), eng::Color(1, 1, 1, 0.3f), L::Disc());
  cm.TutoObjectSpawned = &screen->gameObject();
  cm.Tutos.emplace_back(&screen->gameObject());
}

// Builds one outcome of the end screen, left inactive so that neither result shows until it is
// chosen. Both outcomes lead to the same HideDeathScreen call, and only the texts and the colour
// differ. The ribbon is 920 wide on a panel of 860, so it overhangs by 30 on each side.
RectTransform* EndContent(RectTransform* screen, const char* name, const char* title, const char* button,
                          eng::Color color) {
  RectTransform* content = Stretch(name, screen);
  auto* panel = L::MakeImage("Panel", content, Vec2(860, 760), L::kPanel, L::RoundedRect(Vec2(860, 760), 80));
  L::MakeImage("Ribbon", panel->rectTransform(), Vec2(920, 170), color, L::RoundedRect(Vec2(920, 170), 60))
      ->rectTransform()
      ->anchoredPosition = Vec2(0, 330);
  L::MakeText("Title", panel->rectTransform(), title, 84, L::kWhite, Vec2(900, 170))->rectTransform()->anchoredPosition =
      Vec2(0, 330);
  auto* coin = L::MakeImage("Coin", panel->rectTransform(), Vec2(170, 170), L::kWhite, L::Coin());
  coin->rectTransform()->anchoredPosition = Vec2(0, 60);
  eng::ui::Button* b = L::MakeButton("Continue", panel->rectTransform(), button, Vec2(520, 170), color, 80);
  b->GetComponent<RectTransform>()->anchoredPosition = Vec2(0, -230);
  OnClick(b, [] {
    if (CoreUIManager* ui = UiOf()) ui->HideDeathScreen();
  });
  content->gameObject().SetActive(false);
  return content;
}

void BuildEndScreen(RectTransform* safe, CanvasManager& cm) {
  RectTransform* screen = Screen("EndScreen", safe);
  auto* dim = L::MakeImage("Dim", screen, Vec2(0), L::kDim);
  dim->rectTransform()->FillParent();
  // On stretched anchors this adds to the parent's size, 200 units on each side.
  dim->rectTransform()->sizeDelta = Vec2(400, 400);  // past the safe area's edges
  // MakeImage turns raycasts off, so the dim layer has to turn them on again to catch touches
  // meant for what lies behind it.
  dim->raycastTarget = true;
  EndContent(screen, "Fail", "LEVEL FAILED", "RETRY", L::kRed);
  EndContent(screen, "Success", "LEVEL COMPLETE!", "CONTINUE", L::kGreen);
  cm.EndObjectSpawned = &screen->gameObject();
}

// Parented to the canvas root and not to the safe area, so its dim layer covers the whole canvas.
// It is built after the safe area and therefore follows it among the root's children.
void BuildSettings(RectTransform* canvasRoot, CanvasManager& cm) {
  RectTransform* screen = Stretch("SettingsScreen", canvasRoot);
  auto* dim = L::MakeImage("Dim", screen, Vec2(0), L::kDim);
  dim->rectTransform()->FillParent();
  dim->raycastTarget = true;
  auto* window = L::MakeImage("Window", screen, Vec2(820, 700), L::kPanel, L::RoundedRect(Vec2(820, 700), 80));
  cm.SettingsWindow = window;
  L::MakeText("Title", window->rectTransform(), "SETTINGS", 84, L::kInk, Vec2(800, 140))->rectTransform()->anchoredPosition =
      Vec2(0, 250);
  eng::ui::Button* sound = L::MakeButton("Sound", window->rectTransform(), "", Vec2(220, 220), cm.SecondaryColor);
  sound->GetComponent<RectTransform>()->anchoredPosition = Vec2(0, 30);
  // The manager gets the button's face, child 0, and not the root image, which is only the shadow.
  // The icon is a child of that face.
  cm.SoundBG = sound->transform().GetChild(0)->gameObject().GetComponent<eng::ui::Image>();
  cm.SoundOn = L::Speaker(true);
  cm.SoundOff = L::Speaker(false);
  cm.SoundIcon = L::MakeImage("Icon", cm.SoundBG->rectTransform(), Vec2(150, 150), L::kWhite, cm.SoundOn);
  L::MakeText("SoundLabel", window->rectTransform(), "Sound", 52, L::kInk, Vec2(400, 70))->rectTransform()->anchoredPosition =
      Vec2(0, -130);
  eng::ui::Button* close = L::MakeButton("Close", window->rectTransform(), "CLOSE", Vec2(420, 140), L::kOrange, 64);
  close->GetComponent<RectTransform>()->anchoredPosition = Vec2(0, -260);
  cm.ExitSettingsButton = close->transform().GetChild(0)->gameObject().GetComponent<eng::ui::Image>();
  eng::ObjectRef<CanvasManager> ref(&cm);
  OnClick(sound, [ref] {
    if (ref) ref->ClickSound();
  });
  OnClick(close, [ref] {
    if (ref) ref->HideSettings();
  });
  screen->gameObject().SetActive(false);
  cm.SettingsScreen = &screen->gameObject();
}

}  // namespace

TemplateCanvas BuildTemplateCanvas(const TemplateCanvasDef& def) {
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas("TemplateCanvas");
  canvas->sortingOrder = 10;
  RectTransform* root = canvas->rectTransform();
  RectTransform* safe = Stretch("SafeArea", root);

  // Created inactive so that adding the components does not run their Awake yet. The references
  // below, the screens and the animator must all be in place before SetActive(true) at the end.
  auto* managers = eng::GameObject::CreateInactive("TemplateUI");
  auto* cm = managers->AddComponent<CanvasManager>();
  auto* ui = managers->AddComponent<CoreUIManager>();
  ui->CanvasManager = cm;
  ui->canvasInteractive = &root->transform();
  cm->CanvasObject = &root->transform();
  cm->StartScreen = def.startScreen;
  cm->TutoScreen = def.tutoScreen;
  cm->EndScreen = def.endScreen;
  cm->Interactive = safe;

  BuildHeader(safe, def, *cm);
  if (def.startScreen) BuildStartScreen(safe, *cm);
  if (def.tutoScreen) BuildTutoScreen(safe, *cm);
  else cm->TypeTuto = TutoType::Disabled;
  if (def.endScreen) BuildEndScreen(safe, *cm);
  BuildSettings(root, *cm);
  // Screens come up through the animator; until it runs they stay out of sight.
  for (eng::GameObject* s : {cm->StartObjectSpawned.get(), cm->EndObjectSpawned.get()})
    if (s) s->SetActive(false);

  // It must sit on the canvas root, because the clip paths begin with "SafeArea", a direct child
  // of that object.
  auto* animator = root->gameObject().AddComponent<eng::Animator>();
  animator->runtimeAnimatorController = MakeCanvasController(def);
  // The screens keep moving while the game is paused behind them.
  animator->unscaledTime = true;
  managers->SetActive(true);
  return {cm, ui};
}

}  // namespace tpl
