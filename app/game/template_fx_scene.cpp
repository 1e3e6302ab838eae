// "template-fx": the template's effects and sounds on a small stage. Space (or a click) steps
// through every effect kind, then every standard sound; L switches the texts between the forced
// language of the options (French) and the device's language. Without input the stage steps by
// itself every 1.5 s, so a headless run or a screenshot shows it at work.
#include "app/game/scene_registry.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/template_setup.h"
#include "template/services/camera_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"
#include "template/services/sound_manager.h"
#include "template/services/special_effect.h"
#include "template/services/special_effect_manager.h"
#include "template/services/special_effect_text.h"
#include "template/services/text_info.h"
#include "engine/platform/language.h"

#include <fmt/format.h>

using namespace eng;

namespace {

constexpr float kAutoStepSecs = 1.5f;

class FxCameraManager final : public tpl::BaseCameraManager {
  ENGINE_COMPONENT(FxCameraManager)
 public:
  // The unshaken position, set once by the builder. It is never read back from the moving
  // transform, so shake offsets cannot add up.
  Vec3 restPosition{0};
  // The shake moves the camera in its own axes around where it rests.
  void LateUpdate() override {
    // Rebuilt from the rest position each frame, so a zero offset puts the camera back exactly.
    // Only the sideways and vertical parts are used; the view never moves in depth.
    const Vec3 o = offsetShake();
    transform().SetPosition(restPosition + transform().right() * o.x + transform().up() * o.y);
  }
};

// The least a game must answer for the template's frame to run: no UI manager, no per-frame work
// and a character fixed at the origin.
class FxGameManager final : public tpl::BaseGameManager {
  ENGINE_COMPONENT(FxGameManager)
 public:
  ObjectRef<FxCameraManager> camera;
  tpl::BaseUIManager* GetUIManager() override { return nullptr; }
  tpl::BaseCameraManager* GetCameraManager() override { return camera.get(); }
  // The co_return makes this a coroutine that ends at once, since the stage has nothing to set up
  // for a new game.
  Routine ctrn_NewGame() override { co_return; }
  int GetNbMaxLevel() override { return 12; }
  void DoUpdate() override {}
  Vec3 PosChar() const override { return {0, 0, 0}; }
};

// Steps through the effects and the sounds and keeps the captions in the chosen language.
class FxDirector final : public Behaviour {
  ENGINE_COMPONENT(FxDirector)
 public:
  ObjectRef<ui::Text> caption, sample, help;
  ObjectRef<tpl::CoreGameManager> game;
  // Zero-based index over one combined list, effects first and sounds after; IsEffect tells the
  // two ranges apart.
  int step = 0;

  void Update() override {
    // Input and the step timer are both ignored until the game has loaded, so the first effect
    // gets its full time on stage.
    if (!game || !game->hasGameLoaded()) return;
    // One-time setup that has to wait for loading, so it sits here rather than in the builder. It
    // ends in Show, so step 0 plays before any advance.
    if (!_started) {
      _started = true;
      if (Camera* cam = Camera::main())
        if (auto* shaker = cam->GetComponent<FxCameraManager>()) shaker->Init(game->GameManagerSpecific.get());
      // The stage opens in the options' forced language (French), L goes to the device's.
      if (tpl::Options* o = game->GameOptions()) {
        o->isForceLang = true;
        o->languageForced = SystemLanguage::French;
      }
      Show();
    }
    // Only the captions are rewritten; the current effect or sound is not replayed and the step
    // timer keeps running.
    if (Input::GetKeyDown(KeyCode::L)) {
      if (tpl::Options* o = game->GameOptions()) o->isForceLang = !o->isForceLang;
      Captions();
    }
    const bool asked = Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::RightArrow) ||
                       Input::GetMouseButtonDown(0);
    // The first manual step ends automatic stepping for the rest of the scene's life.
    if (asked) _manual = true;
    _sinceStep += Time::deltaTime();
    if (asked || (!_manual && _sinceStep >= kAutoStepSecs)) {
      // Wraps from the last sound back to the first effect.
      step = (step + 1) % Steps();
      Show();
    }
  }

 private:
  // Value 0 of both enums is left out, hence the two subtractions. With 4 effect values and 3
  // sound values there would be 3 + 2 = 5 steps: 0 to 2 play effects 1 to 3, and 3 to 4 play
  // sounds 1 to 2.
  static int Steps() { return (tpl::kEffectTypeCount - 1) + (tpl::kSoundRefCount - 1); }
  static bool IsEffect(int s) { return s < tpl::kEffectTypeCount - 1; }

  // An empty x selects the overload without an argument, for texts that have nothing to fill in.
  std::string Localised(tpl::EnumTextType t, const std::string& x = "") {
    return x.empty() ? tpl::InfoText::GetTextLocalizedFrom(t) : tpl::InfoText::GetTextLocalizedFrom(t, x);
  }

  // Captions must come last because it prints the name that PlayEffect or PlaySound has just
  // stored in _current. Resetting the timer here gives manual and automatic steps the same full
  // interval.
  void Show() {
    _sinceStep = 0;
    if (IsEffect(step)) PlayEffect(static_cast<tpl::EffectType>(step + 1));
    else PlaySound(static_cast<tpl::SoundRef>(step - (tpl::kEffectTypeCount - 1) + 1));
    Captions();
  }

  void PlayEffect(tpl::EffectType kind) {
    tpl::SpecialEffectManager* fx = game->EffectManager.get();
    if (!fx) return;
    const Quat up = Euler(Vec3(0, 0, 0));
    // Bursts meant for the sky go off above the stage; the rest start on it.
    const bool aloft = kind == tpl::EffectType::DefaultFirework || kind == tpl::EffectType::TouchAStar;
    const Vec3 at{0, aloft ? 2.4f : 0.3f, 0};
    _current = tpl::EnumName(kind);
    // This kind needs its text, colour and motion at creation, so it takes the combined call and
    // skips the general path below.
    if (kind == tpl::EffectType::FlyingText3D) {
      fx->MakeNewEffectAndSetup(kind, at + Vec3(0, 0.8f, 0), up, Localised(tpl::EnumTextType::Gameplay_HitCombo, "3"),
                                {1, 0.85f, 0.2f, 1}, {0, 0.5f, 0}, true, false, true, 1.6f, 1.7f);
      return;
    }
    tpl::SpecialEffect* e = fx->MakeNewEffect(kind, at, up, true);
    // A dynamic_cast of a null pointer yields null, so this one test covers both a missing effect
    // and one that is not a 2D text.
    if (auto* text2d = dynamic_cast<tpl::EffectText2D*>(e)) {
      const std::string score = kind == tpl::EffectType::FlyingTextScoreSmall ? "+1" : "+10";
      text2d->SetupFlyFromSky(score + " " + Localised(tpl::EnumTextType::GameStatName_Score), {1, 0.85f, 0.2f, 1},
                              false);
    }
  }

  void PlaySound(tpl::SoundRef s) {
    // Stored before the manager is checked, so the caption names the sound even when there is
    // nothing to play it.
    _current = tpl::EnumName(s);
    _settings = tpl::SoundSettings(s);
    if (game->SoundManager) game->SoundManager->PlayFromTransformLocalNeutral(_settings, &transform());
  }

  // Reads the options afresh on each call, so it can follow a step or a language switch alike.
  void Captions() {
    const tpl::Options* o = game->GameOptions();
    // Without options the language counts as the device's. A true value also guarantees that o is
    // not null, which the help text below relies on.
    const bool forced = o && o->isForceLang;
    // One-based position within its own group. With 4 effect values, step 3 is the first sound: 3
    // - 3 + 1 = 1.
    const int n = IsEffect(step) ? step + 1 : step - (tpl::kEffectTypeCount - 1) + 1;
    if (caption)
      caption->text = fmt::format("{} {}/{}: {}", IsEffect(step) ? "Effect" : "Sound", n,
                                  IsEffect(step) ? tpl::kEffectTypeCount - 1 : tpl::kSoundRefCount - 1, _current);
    if (sample)
      sample->text = Localised(tpl::EnumTextType::GameOverPopup_TitleSuccess) + "\n" +
                     Localised(tpl::EnumTextType::GameStatName_Level, "12") + "  ·  " +
                     Localised(tpl::EnumTextType::Gameplay_HitCombo, "5");
    // Names what L would switch to next, then the state in force now, so the two always differ.
    if (help)
      help->text = fmt::format("Space: next   L: {} (now {})", forced ? "device language" : "forced language",
                               forced ? "forced " + std::string(SystemLanguageName(o->languageForced)) : "device");
  }

  tpl::SoundSettings _settings;
  std::string _current;
  float _sinceStep = 0;
  // Set by the first key or click and never cleared.
  bool _manual = false;
  bool _started = false;
};

// One point serves as both anchors and the pivot, so the box keeps its fixed size and pos is
// measured from the matching canvas edge: anchor {0.5, 1} with y = -60 puts its top 60 below the
// canvas top, and {0.5, 0} with y = 80 its bottom 80 above the lower edge.
ui::Text* Caption(ui::RectTransform* parent, const char* name, Vec2 anchor, Vec2 pos, float size, Color color) {
  ui::RectTransform* rt = ui::CreateUiObject(name, parent);
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = {1000, 200};
  auto* t = rt->gameObject().AddComponent<ui::Text>();
  t->fontSize = size;
  t->color = color;
  t->alignment = ui::TextAnchor::MiddleCenter;
  // Keeps these wide text boxes from catching pointer events.
  t->raycastTarget = false;
  return t;
}

// Builds in order of dependence: the camera with its shaker, the game manager that refers to it,
// the template frame that takes the manager, and last the director, which needs the frame's game
// object.
void BuildTemplateFx(Scene&) {
  RenderSettings& rs = Render::settings();
  rs.ambientLight = {0.5f, 0.52f, 0.6f, 1};
  rs.fog = false;

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 4.5f, -7.5f});
  camGo->transform().SetEulerAngles({25, 0, 0});
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->backgroundColor = {0.16f, 0.18f, 0.26f, 1};
  auto* shaker = camGo->AddComponent<FxCameraManager>();
  // Must follow the SetPosition above; taken earlier, it would make LateUpdate pull the camera
  // away from its framing.
  shaker->restPosition = camGo->transform().position();
  camGo->AddComponent<AudioListener>();

  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({55, -30, 0});
  sun->AddComponent<Light>()->intensity = 0.7f;
  GameObject* stage = GameObject::Create("Stage");
  stage->AddComponent<MeshRenderer>(Meshes::Plane(60, 60), Material::Lit({0.32f, 0.5f, 0.38f, 1}));
  GameObject* disc = GameObject::Create("Disc");
  disc->transform().SetPosition({0, 0.02f, 0});
  disc->transform().SetLocalScale({3, 0.04f, 3});
  disc->AddComponent<MeshRenderer>(Meshes::Cylinder(), Material::Lit({0.86f, 0.74f, 0.56f, 1}));

  auto* manager = GameObject::Create("FxGameManager")->AddComponent<FxGameManager>();
  // Assigned before the frame is built, so GetCameraManager already has an answer when the frame
  // receives the manager.
  manager->camera = shaker;
  tpl::TemplateSetup setup;
  setup.gameManagerSpecific = manager;
  // A demo stage has no play session to report, so the pinger stays off.
  setup.eventKit.startSessionPinger = false;
  // The setup is moved from here and must not be used afterwards.
  tpl::CoreGameManager* game = tpl::BuildTemplateFrame(std::move(setup));

  ui::Canvas* canvas = ui::CreateCanvas("FxCanvas");
  ui::RectTransform* root = canvas->rectTransform();
  auto* director = GameObject::Create("FxDirector")->AddComponent<FxDirector>();
  // The game may still be loading at this point; the director's Update waits for it.
  director->game = game;
  director->caption = Caption(root, "Caption", {0.5f, 1}, {0, -60}, 64, {1, 1, 1, 1});
  director->sample = Caption(root, "Sample", {0.5f, 0}, {0, 260}, 54, {1, 0.9f, 0.55f, 1});
  director->help = Caption(root, "Help", {0.5f, 0}, {0, 80}, 38, {0.8f, 0.85f, 0.95f, 1});
}

// Registers during static initialisation under the name that selects this scene.
const GameSceneRegistration kTemplateFx("template-fx", &BuildTemplateFx);

}  // namespace
