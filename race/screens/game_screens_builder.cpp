/*
 * Builds the race's screen layer in one pass: helpers make the recurring shapes (corner pills,
 * switches, result panels, confetti), and BuildGameScreens puts them on one canvas and returns
 * pointers to the main pieces. Creation order matters twice over. Later siblings draw over earlier
 * ones, and a component that needs its fields when it wakes is added to an inactive object, filled
 * in, then switched on. At run time the pieces react to button clicks and to the OnPlay, OnResult
 * and OnReset events of GameEventManager, through lambdas that hold an ObjectRef and test it
 * before use.
 */
#include "race/screens/game_screens_builder.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/session_info.h"
#include "race/flow/tweakables.h"
#include "race/money/bank_display.h"
#include "race/money/money_fx.h"
#include "race/money/ui_collect_fx.h"
#include "race/screens/level_gauge.h"
#include "race/screens/my_ui_manager.h"
#include "race/screens/next_level_button.h"
#include "race/screens/overlays.h"
#include "race/screens/race_summary.h"
#include "race/screens/result_panels.h"
#include "race/screens/screen_fx.h"
#include "race/screens/screen_look.h"
#include "race/screens/toggle_sprite_swap.h"
#include "race/screens/tutorial_ui.h"

#include <fmt/format.h>

namespace race {

using namespace Look2D;
using eng::Vec2;
namespace ui = eng::ui;

namespace {

// Pins a rect to one point of its parent. With both anchors equal the size does not stretch with
// the parent, and the position is an offset from that point: anchor (1, 1) with (-150, -160) lies
// 150 left of and 160 below the parent's top right corner.
ui::RectTransform* Anchored(ui::RectTransform* rt, Vec2 anchor, Vec2 position) {
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  return rt;
}

ui::RectTransform* RectOf(ui::Button* b) { return b->GetComponent<ui::RectTransform>(); }

// The pieces that stay up while a race runs are small and sit in the two top corners, beside
// and under the top bar: the middle of the screen (the finish banner) and the bottom half
// (where the thumb steers) stay free.
constexpr Vec2 kSmallPill(250, 76);
// Half of a 250-wide pill is 125, so a centre at 150 leaves a margin of 25 to the screen edge.
constexpr float kCornerX = 150;                // from the left or right edge to a corner pill's centre
// Rows are 90 apart. Two 76-high pills then have 14 between them, and the 96-high bank pill in the
// first row still clears the shop button under it by 4 (-118 against -122), so a taller pill needs
// new rows.
constexpr float kRowY[] = {-70, -160, -250};  // the top bar's row and the rows under it

// Adds the click sound as one more onClick listener, beside whatever else the button does. The
// sounds object is tested at each click, so a button that outlives it just stays silent.
void ClickSound(ui::Button* b, GameSounds* sounds) {
  eng::ObjectRef<GameSounds> snd(sounds);
  b->onClick.Subscribe(b, [snd] {
    if (snd) snd->OnButton();
  });
}

// A pill switch: the on and off faces are two images, swapped by ToggleSpriteSwap.
ToggleSpriteSwap* MakeSwitch(const char* name, ui::RectTransform* parent, const char* on, const char* off) {
  // This darker base takes the touches. Both faces sit 5 higher, which leaves a strip of it
  // showing below them like the edge of a raised key.
  ui::Image* hit = MakeImage(name, parent, kSmallPill, eng::Color(0, 0, 0, 0.2f), RoundedRect(kSmallPill, 40));
  hit->raycastTarget = true;
  // The button is added while the object is still active and before the toggle, so it is already
  // there when the toggle wakes. BuildGameScreens fetches it again to attach the click sound.
  auto* button = hit->gameObject().AddComponent<ui::Button>();
  (void)button;
  ui::Image* onFace = MakeImage("On", hit->rectTransform(), kSmallPill, kGreen, RoundedRect(kSmallPill, 40));
  onFace->rectTransform()->anchoredPosition = Vec2(0, 5);
  MakeText("Label", onFace->rectTransform(), on, 30, kWhite, kSmallPill);
  ui::Image* offFace =
      MakeImage("Off", hit->rectTransform(), kSmallPill, eng::Color(0.55f, 0.57f, 0.63f, 1), RoundedRect(kSmallPill, 40));
  offFace->rectTransform()->anchoredPosition = Vec2(0, 5);
  MakeText("Label", offFace->rectTransform(), off, 30, eng::Color(0.92f, 0.93f, 0.96f, 1), kSmallPill);
  // Set the faces before the toggle wakes, so it shows the right one at once.
  hit->gameObject().SetActive(false);
  auto* toggle = hit->gameObject().AddComponent<ToggleSpriteSwap>();
  toggle->onImage = onFace;
  toggle->offImage = offFace;
  hit->gameObject().SetActive(true);
  return toggle;
}

// The pieces of a panel that the caller still has to wire up. The pointers own nothing: the
// objects belong to the scene.
struct PanelParts {
  ui::Image* dim = nullptr;
  ui::RectTransform* card = nullptr;
  ui::Button* button = nullptr;
  NextLevelButton* label = nullptr;
  ui::Text* title = nullptr;
};

// A result panel: a dimmed screen (its background), a card, a title, a subtitle and the big button.
PanelParts MakePanel(const char* name, ui::RectTransform* root, const char* title, eng::Color titleColor,
                     const char* subtitle, const char* buttonText, eng::Color buttonColor, const char* info) {
  PanelParts p;
  p.dim = MakeImage(name, root, Vec2(0), kDim);
  p.dim->rectTransform()->FillParent();
  // The full-screen dim catches touches, so nothing drawn beneath an open panel can be pressed.
  p.dim->raycastTarget = true;
  // The group lies on the panel's root, so one alpha covers the dim, the card and all that is on
  // it.
  p.dim->gameObject().AddComponent<ui::CanvasGroup>();
  p.card = MakeImage("Card", p.dim->rectTransform(), Vec2(880, 1040), kPanel, RoundedRect(Vec2(880, 1040), 80))
               ->rectTransform();
  MakeImage("Ribbon", p.card, Vec2(760, 190), titleColor, RoundedRect(Vec2(760, 190), 95))->rectTransform()->anchoredPosition =
      Vec2(0, 400);
  p.title = MakeText("Title", p.card, title, 120, kWhite, Vec2(760, 190));
  p.title->rectTransform()->anchoredPosition = Vec2(0, 405);
  MakeText("Subtitle", p.card, subtitle, 54, kInk, Vec2(800, 90))->rectTransform()->anchoredPosition = Vec2(0, 230);

  p.button = MakeButton("Button", p.card, buttonText, Vec2(660, 190), buttonColor, 80);
  RectOf(p.button)->anchoredPosition = Vec2(0, -300);
  // The info line is a child of the button and moves and scales with it. Its centre lies at -300 -
  // 150 = -450 on the card and its lower edge at -490, still inside the card's edge at -520.
  ui::Text* infoText = MakeText("InfoText", RectOf(p.button), info, 44, eng::Color(0.35f, 0.37f, 0.45f, 1), Vec2(760, 80));
  infoText->rectTransform()->anchoredPosition = Vec2(0, -150);
  // The face throbs, so the panel's own pop of the button keeps its scale.
  LabelOf(p.button)->transform().parent()->gameObject().AddComponent<Pulse>();
  p.label = p.button->gameObject().AddComponent<NextLevelButton>();
  p.label->NextLevelText = LabelOf(p.button);
  p.label->InfoText = infoText;
  return p;
}

// Makes two mirrored emitters under one parent, which is moved in front of the camera on a win.
// They stay idle until then, as playOnAwake is off.
FxManager* BuildConfetti() {
  auto* go = eng::GameObject::Create("Confetti");
  auto* fx = go->AddComponent<FxManager>();
  // One row per emitter, left then right; the two colours of a row are the ends of its start
  // colour range.
  const eng::Color colours[][2] = {{{1.0f, 0.85f, 0.2f, 1}, {0.25f, 0.8f, 1.0f, 1}},
                                   {{1.0f, 0.35f, 0.5f, 1}, {0.4f, 0.95f, 0.45f, 1}}};
  for (int i = 0; i < 2; ++i) {
    auto* ps = eng::GameObject::Create(i == 0 ? "ConfettiLeft" : "ConfettiRight", &go->transform())
                   ->AddComponent<eng::ParticleSystem>();
    ps->transform().SetLocalPosition(eng::Vec3(i == 0 ? -3.5f : 3.5f, -2.0f, 0));
    ps->transform().SetLocalEulerAngles(eng::Vec3(-70, i == 0 ? 25.0f : -25.0f, 0));
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.5f;
    // With no steady rate, the particles come from the single burst at time 0: 60 from each side,
    // 120 for a win.
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, 60}};
    ps->startSpeed = eng::MinMax(7.0f, 12.0f);
    ps->startLifetime = eng::MinMax(1.6f, 2.4f);
    ps->startSize = eng::MinMax(0.12f, 0.22f);
    ps->startColor = colours[i][0];
    ps->startColorMax = colours[i][1];
    ps->gravityModifier = 0.8f;
    ps->drag = 0.6f;
    ps->shapeAngle = 20.0f;
    // Particles in world space stay where they were thrown, even when the camera or the parent
    // moves on while they are in the air.
    ps->simulationSpace = eng::ParticleSystemSimulationSpace::World;
    ps->SetSharedMaterial(eng::Material::Transparent(eng::Color(1), "Confetti"));
    fx->ParticleSystems.push_back(ps);
  }
  // Fired in front of the camera wherever it is when the human wins.
  eng::ObjectRef<FxManager> ref(fx);
  // The emitters are placed before they play, since the burst leaves at time 0 from wherever they
  // are. Without a main camera they play at their last position.
  GameEventManager::OnResult.Subscribe(fx, [ref](bool win) {
    if (!win || !ref) return;
    if (eng::Camera* cam = eng::Camera::main()) {
      ref->transform().SetPosition(cam->transform().position() + cam->transform().forward() * 9.0f);
      ref->transform().SetRotation(cam->transform().rotation());
    }
    ref->PlayParticleSystems();
  });
  return fx;
}

}  // namespace

GameScreens BuildGameScreens(const GameScreensOptions& options) {
  GameScreens s;
  // The sounds come first because the click handlers and the sound switch below capture them.
  s.sounds = eng::GameObject::Create("GameSounds")->AddComponent<GameSounds>();
  s.sounds->Player = options.sounds;
  GameSounds* sounds = s.sounds;

  // The sorting order is set only on a canvas made here; one passed in by the caller keeps its
  // own.
  s.canvas = options.canvas;
  if (!s.canvas) {
    s.canvas = ui::CreateCanvas("GameScreens");
    s.canvas->sortingOrder = 10;
  }
  ui::RectTransform* root = s.canvas->rectTransform();

  // [SECTION] idle overlay: how to play, the switches and the shop
  ui::RectTransform* idleRt = ui::CreateUiObject("IdleScreenOverlay", root);
  idleRt->FillParent();
  idleRt->gameObject().AddComponent<ui::CanvasGroup>();
  auto* idle = idleRt->gameObject().AddComponent<IdleScreenOverlay>();
  // The overlay's pieces sit in a group of their own: at the end of a race a result panel is the
  // only thing in front, so the pieces (up through a first-level race) fade out with the result
  // and back with the reset, whatever the overlay's own fader does.
  ui::RectTransform* pieces = ui::CreateUiObject("Pieces", idleRt);
  pieces->FillParent();
  auto* piecesGroup = pieces->gameObject().AddComponent<ui::CanvasGroup>();
  s.idlePieces = piecesGroup;
  {
    eng::ObjectRef<ui::CanvasGroup> group(piecesGroup);
    GameEventManager::OnResult.Subscribe(piecesGroup, [group](bool) {
      if (!group) return;
      // A fade still running is stopped before a new one starts. Touches are cut off at once
      // instead of after the 0.25 seconds, so a switch or the shop cannot be pressed while it
      // fades.
      eng::Tweens::Kill(group.get());
      group->blocksRaycasts = false;
      eng::Tweens::Fade(*group, 0.0f, 0.25f).SetTarget(group.get());
    });
    GameEventManager::OnReset.Subscribe(piecesGroup, [group] {
      if (!group) return;
      // The kill has to come before the alpha is set: a reset during the fade would otherwise be
      // pulled back down to 0 by the tween. The pieces return at once, without a fade.
      eng::Tweens::Kill(group.get());
      group->alpha = 1.0f;
      group->blocksRaycasts = true;
    });
  }
  // How to play: over the empty road between the line-up and the gates, and only until the
  // first touch (the tutorial's own hint takes over then).
  ui::Image* hintPill = MakeImage("HowToPlay", pieces, Vec2(760, 130), kPill, RoundedRect(Vec2(760, 130), 65));
  Anchored(hintPill->rectTransform(), Vec2(0.5f, 0.5f), Vec2(0, 330));
  MakeText("Text", hintPill->rectTransform(), "HOLD & DRAG TO RUN", 64, kWhite, Vec2(760, 130));
  hintPill->gameObject().AddComponent<Pulse>();
  s.howToPlay = &hintPill->gameObject();
  s.hapticToggle = MakeSwitch("HapticToggle", pieces, "VIBRATION ON", "VIBRATION OFF");
  Anchored(s.hapticToggle->GetComponent<ui::RectTransform>(), Vec2(0, 1), Vec2(kCornerX, kRowY[0]));
  s.soundToggle = MakeSwitch("SoundToggle", pieces, "SOUND ON", "SOUND OFF");
  Anchored(s.soundToggle->GetComponent<ui::RectTransform>(), Vec2(0, 1), Vec2(kCornerX, kRowY[1]));
  s.shopButton = MakeButton("ShopButton", pieces, "SHOP", kSmallPill, eng::Color(0.62f, 0.36f, 0.95f, 1), 40);
  Anchored(RectOf(s.shopButton), Vec2(1, 1), Vec2(-kCornerX, kRowY[1]));
  ui::Text* soon = MakeText("ComingSoon", RectOf(s.shopButton), "COMING SOON!", 40, kWhite, Vec2(440, 60));
  soon->rectTransform()->anchoredPosition = Vec2(-60, -75);
  soon->gameObject().SetActive(false);
  // The overlay is given the shop button and the haptic switch, but not the sound switch, which is
  // wired to GameSounds alone a few lines down.
  idle->ShopButton = s.shopButton;
  idle->HapticToggle = s.hapticToggle;
  s.idleOverlay = idle;
  {
    eng::ObjectRef<IdleScreenOverlay> idleRef(idle);
    s.hapticToggle->OnValueChanged.Subscribe(idle, [idleRef](bool on) {
      if (idleRef) idleRef->ToggleHaptic(on);
    });
    eng::ObjectRef<GameSounds> snd(sounds);
    // The switch takes its state from the stored volume before the listener is attached, so
    // setting the first face cannot call SetSoundOn.
    s.soundToggle->Initialize(sounds->soundOn());
    s.soundToggle->OnValueChanged.Subscribe(sounds, [snd](bool on) {
      if (snd) snd->SetSoundOn(on);
    });
    eng::ObjectRef<ui::Text> soonRef(soon);
    s.shopButton->onClick.Subscribe(s.shopButton, [soonRef] {
      if (!soonRef) return;
      soonRef->gameObject().SetActive(true);
      // Dropping the pending hide makes each press start the wait afresh. Presses at 0 and 1.0
      // seconds hide the text at 2.5; without the kill, the first call would hide it at 1.5.
      eng::Tweens::Kill(soonRef.get());
      eng::Tweens::DelayedCall(1.5f, [soonRef] {
        if (soonRef) soonRef->gameObject().SetActive(false);
      }).SetId(soonRef.get());
    });
  }
  {
    eng::ObjectRef<ui::Image> pill(hintPill);
    GameEventManager::OnPlay.Subscribe(hintPill, [pill] {
      if (pill) pill->gameObject().SetActive(false);
    });
    // A reset brings the pill back for the next race, so it shows before each start and not just
    // the first.
    GameEventManager::OnReset.Subscribe(hintPill, [pill] {
      if (pill) pill->gameObject().SetActive(true);
    });
  }
  for (auto* t : {s.hapticToggle, s.soundToggle})
    if (auto* b = t->GetComponent<ui::Button>()) ClickSound(b, sounds);
  ClickSound(s.shopButton, sounds);

  // [SECTION] tutorial hint and hand
  ui::RectTransform* tutRt = ui::CreateUiObject("TutorialUI", root);
  tutRt->FillParent();
  auto* tutorial = tutRt->gameObject().AddComponent<TutorialUI>();
  // The hint covers 340 to 500 above the centre and the how-to-play pill 265 to 395. They overlap,
  // which works because the OnPlay event that shows this text also hides the pill.
  ui::Text* hint = MakeText("TextHint", tutRt, "", 78, kGold, Vec2(1000, 160));
  Anchored(hint->rectTransform(), Vec2(0.5f, 0.5f), Vec2(0, 420));
  hint->gameObject().SetActive(false);
  tutorial->TextHint = hint;
  ui::Image* hand = MakeImage("Hand", tutRt, Vec2(150, 150), eng::Color(1), ui::LoadSprite("race/ui/hand.png"));
  Anchored(hand->rectTransform(), Vec2(0.5f, 0.5f), Vec2(0, -330));
  hand->gameObject().SetActive(false);
  tutorial->Hand = &hand->gameObject();
  s.tutorial = tutorial;
  {
    // The first levels tell what the race is about when it starts.
    eng::ObjectRef<TutorialUI> tut(tutorial);
    GameEventManager::OnPlay.Subscribe(tutorial, [tut] {
      // LevelNumber counts from 0 and the limit is included, so a limit of 2 would show the hint
      // in three levels.
      if (tut && SessionInfo::Instance().LevelNumber <= TutorialUI::MAX_LEVEL_FOR_HINT)
        tut->ShowText("GRAB YOUR COLOUR, PAY YOUR GATE!");
    });
  }

  // [SECTION] between-level button
  s.skipButton = MakeButton("SkipLevel", root, "SKIP LEVEL", kSmallPill, kOrange, 38);
  Anchored(RectOf(s.skipButton), Vec2(1, 1), Vec2(-kCornerX, kRowY[2]));
  ClickSound(s.skipButton, sounds);

  // [SECTION] result panels
  PanelParts win = MakePanel("SuccessPanel", root, "YOU WIN!", kGreen, "LEVEL COMPLETE", "NEXT LEVEL", kGreen,
                             "Every race moves you on!");
  ui::Image* rewardCoin = MakeImage("RewardCoin", win.card, Vec2(150, 150), eng::Color(1), Coin());
  rewardCoin->rectTransform()->anchoredPosition = Vec2(-110, 10);
  // The box is 300 wide around 140, so left-aligned text begins at -10, 25 from the coin's right
  // edge at -35. With left alignment that gap stays the same however many digits the reward has.
  ui::Text* reward = MakeText("Reward", win.card, "", 110, kInk, Vec2(300, 160));
  reward->rectTransform()->anchoredPosition = Vec2(140, 10);  // a gap after the coin
  reward->alignment = ui::TextAnchor::MiddleLeft;
  auto* success = win.dim->gameObject().AddComponent<SuccessPanel>();
  success->YouWin = &win.title->gameObject();
  success->PlayAgainButton = win.button;
  {
    eng::ObjectRef<ui::Text> rewardRef(reward);
    // The amount is read when the result arrives, not when the screens are built, so a changed
    // CoinsPerLevelBase shows at the next result. With a value of 50 the text is "+50".
    GameEventManager::OnResult.Subscribe(reward, [rewardRef](bool) {
      if (rewardRef) rewardRef->text = fmt::format("+{}", Tweakables::Current().CoinsPerLevelBase);
    });
  }
  PanelParts lose = MakePanel("FailPanel", root, "SO CLOSE!", kOrange, "Someone crossed the line first:", "TRY AGAIN",
                              kOrange, "The next level is waiting!");
  {
    // The middle of the card tells the race: who won, in its colour, and where the human came.
    auto* summary = lose.card->gameObject().AddComponent<RaceSummary>();
    s.raceSummary = summary;
    ui::Image* badge = MakeImage("WinnerBadge", lose.card, Vec2(560, 130), kInk, RoundedRect(Vec2(560, 130), 65));
    badge->rectTransform()->anchoredPosition = Vec2(0, 70);
    summary->WinnerBadge = badge;
    ui::Text* winner = MakeText("WinnerText", badge->rectTransform(), "", 66, kWhite, Vec2(560, 130));
    summary->WinnerText = winner;
    summary->PlaceText = MakeText("PlaceText", lose.card, "", 72, kInk, Vec2(760, 110));
    summary->PlaceText->rectTransform()->anchoredPosition = Vec2(0, -85);
  }
  auto* fail = lose.dim->gameObject().AddComponent<FailPanel>();
  fail->YouLose = &lose.title->gameObject();
  fail->PlayAgainFailButton = lose.button;
  // Only the click sound is attached here; the panels were handed their buttons above.
  ClickSound(win.button, sounds);
  ClickSound(lose.button, sounds);
  s.successPanel = success;
  s.failPanel = fail;
  s.successButton = win.button;
  s.failButton = lose.button;
  s.successLabel = win.label;
  s.failLabel = lose.label;

  // [SECTION] top bar: level label and bank (above the panels, so banked coins fly to it)
  ui::Image* levelPill = MakeImage("LevelGauge", root, Vec2(300, 96), kPill, RoundedRect(Vec2(300, 96), 48));
  Anchored(levelPill->rectTransform(), Vec2(0.5f, 1), Vec2(0, kRowY[0]));
  auto* gauge = levelPill->gameObject().AddComponent<LevelGauge>();
  // Filling in the label after AddComponent is early enough: LevelGauge's Awake only subscribes,
  // and OnAfterReset checks the label before it writes.
  gauge->LevelText = MakeText("LevelText", levelPill->rectTransform(), "", 54, kWhite, Vec2(300, 96));
  s.levelGauge = gauge;

  ui::Image* bankPill = MakeImage("BankScreenOverlay", root, kSmallPill + Vec2(0, 20), kPill, RoundedRect(kSmallPill + Vec2(0, 20), 48));
  Anchored(bankPill->rectTransform(), Vec2(1, 1), Vec2(-kCornerX, kRowY[0]));
  bankPill->gameObject().AddComponent<ui::CanvasGroup>();
  auto* bankOverlay = bankPill->gameObject().AddComponent<BankScreenOverlay>();
  // The coin spans -120 to -36 and the count's box -40 to 120, which just fits the pill's half
  // width of 125. A larger coin or box would stick out.
  ui::Image* bankCoin = MakeImage("Coin", bankPill->rectTransform(), Vec2(84, 84), eng::Color(1), Coin());
  bankCoin->rectTransform()->anchoredPosition = Vec2(-78, 0);
  ui::Text* count = MakeText("CoinCountText", bankPill->rectTransform(), "0", 54, kWhite, Vec2(160, 96));
  count->rectTransform()->anchoredPosition = Vec2(40, 0);
  count->richText = false;
  auto* bank = bankPill->gameObject().AddComponent<BankDisplay>();
  bank->CoinCountText = count;
  s.bankOverlay = bankOverlay;
  s.bankDisplay = bank;

  // [SECTION] manager and admin placeholder
  auto* mgrObj = eng::GameObject::CreateInactive("MyUiManager");
  auto* manager = mgrObj->AddComponent<MyUiManager>();
  manager->ButtonsToHideBetweenLevels.push_back(&s.skipButton->gameObject());
  manager->SuccessPanel = success;
  manager->FailPanel = fail;
  manager->BankScreenOverlay = bankOverlay;
  manager->IdleScreenOverlay = idle;
  s.adminPanel = BuildAdminPlaceholder(root, manager, sounds);
  manager->AdminPanel = s.adminPanel;
  mgrObj->SetActive(true);
  s.manager = manager;
  {
    eng::ObjectRef<MyUiManager> mgr(manager);
    // Skipping goes through the manager, the same object that lists this button among those to
    // hide between levels.
    s.skipButton->onClick.Subscribe(manager, [mgr] {
      if (mgr) mgr->NextLevelButton();
    });
  }

  // [SECTION] effects: the screen coin burst, the world money effects, the confetti
  ui::RectTransform* burstRt = ui::CreateUiObject("UiCollectFx", root);
  // The same offset from the centre as the win card's reward coin, so the burst starts at that
  // coin. Move the two together.
  Anchored(burstRt, Vec2(0.5f, 0.5f), Vec2(-110, 10));
  // Switched off while the component is added, so it already has its destination, the bank's coin,
  // when it wakes.
  burstRt->gameObject().SetActive(false);
  auto* collect = burstRt->gameObject().AddComponent<UiCollectFx>();
  collect->DestinationPoint = bankCoin->rectTransform();
  burstRt->gameObject().SetActive(true);
  s.collectFx = collect;

  // MoneyFx is likewise created inactive, to have its bank target before it wakes.
  auto* fxObj = eng::GameObject::CreateInactive("MoneyFx");
  auto* moneyFx = fxObj->AddComponent<MoneyFx>();
  moneyFx->BankUi = bankCoin->rectTransform();
  fxObj->SetActive(true);
  s.moneyFx = moneyFx;
  s.confetti = BuildConfetti();
  return s;
}

}  // namespace race
