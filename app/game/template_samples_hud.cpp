// The samples' keys and screen: what each key does, the bullet-time warp on the frame's time
// manager, and the read-outs (time scale and physics step, hits and combos, the legend).
#include "app/game/template_samples.h"

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "template/ads/fake_ad_sample.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/time_manager.h"
#include "template/samples/human_puppet_sample.h"
#include "template/services/event_recorder.h"
#include "template/services/sound_manager.h"
#include "template/services/special_effect_manager.h"
#include "template/services/wind_manager.h"

#include <fmt/format.h>

#include <cstdlib>

using namespace eng;

namespace samples {

namespace {

const Color kKeyColour{1.0f, 0.82f, 0.29f, 1};

ui::RectTransform* Panel(const char* name, ui::RectTransform* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color c) {
  ui::RectTransform* rt = ui::CreateUiObject(name, parent);
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = c;
  img->raycastTarget = false;
  return rt;
}

ui::Text* Label(const char* name, ui::RectTransform* parent, float size, ui::TextAnchor align, Color c,
                Vec2 inset = {24, 16}) {
  ui::RectTransform* rt = ui::CreateUiObject(name, parent);
  rt->FillParent();
  rt->sizeDelta = -inset * 2.0f;
  auto* t = rt->gameObject().AddComponent<ui::Text>();
  t->fontSize = size;
  t->alignment = align;
  t->color = c;
  t->raycastTarget = false;
  return t;
}

std::string Hex(Color c) {
  auto b = [](float v) { return static_cast<int>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return fmt::format("#{:02x}{:02x}{:02x}", b(c.r), b(c.g), b(c.b));
}

/// Real seconds from now named by an environment variable; -1 when unset or not a number.
float SecondsFromEnv(const char* name) {
  const char* at = std::getenv(name);
  if (!at) return -1.0f;
  char* end = nullptr;
  const float secs = std::strtof(at, &end);
  if (end != at && *end == '\0' && secs >= 0.0f) return Time::unscaledTime() + secs;
  Log::Warning("template-samples: {}={} is not a number of seconds", name, at);
  return -1.0f;
}

}  // namespace

void PlaySample(tpl::SoundRef s, Transform* at) {
  tpl::CoreGameManager* game = tpl::CoreGameManager::Instance();
  if (!game || !game->SoundManager || !at) return;
  // The manager's routine reads the settings after this returns, so they outlive the call.
  static tpl::SoundSettings settings[tpl::kSoundRefCount];
  tpl::SoundSettings& one = settings[static_cast<int>(s)];
  one = tpl::SoundSettings(s);
  game->SoundManager->PlayFromTransformLocalNeutral(one, at);
}

tpl::TimewarpSettings BulletTimeWarp() {
  tpl::TimewarpSettings w;
  w.DurationTimewarp = 3.0f;
  // Down to a fifth almost at once, held, then eased back to normal speed.
  w.TimeScaleSinceStartWarp =
      AnimationCurve({{0.0f, 1.0f, 0, 0}, {0.08f, 0.2f, 0, 0}, {0.7f, 0.2f, 0, 0}, {1.0f, 1.0f, 0, 0}});
  return w;
}

SamplesDirector* BuildHud(tpl::CoreGameManager* game) {
  ui::Canvas* canvas = ui::CreateCanvas("SamplesCanvas");
  ui::RectTransform* root = canvas->rectTransform();
  auto* director = GameObject::Create("SamplesDirector")->AddComponent<SamplesDirector>();
  director->game = game;

  // A cool veil over the stage while time runs slow.
  ui::RectTransform* tint = ui::CreateUiObject("SlowTint", root);
  tint->FillParent();
  auto* tintImg = tint->gameObject().AddComponent<ui::Image>();
  tintImg->color = {0.25f, 0.4f, 0.95f, 0};
  tintImg->raycastTarget = false;
  director->slowTint = tintImg;

  ui::RectTransform* safe = ui::CreateUiObject("SafeArea", root);
  safe->FillParent();
  safe->gameObject().AddComponent<ui::SafeAreaPanel>();

  // Says what is going on while time runs slow, fading in and out with the time scale.
  ui::RectTransform* banner = ui::CreateUiObject("SlowBanner", safe);
  banner->anchorMin = banner->anchorMax = banner->pivot = {0.5f, 0};
  banner->anchoredPosition = {0, 330};
  banner->sizeDelta = {1000, 140};
  director->slowBanner = Label("SlowBannerText", banner, 96, ui::TextAnchor::MiddleCenter, {0.92f, 0.96f, 1.0f, 0});
  director->slowBanner->text = "BULLET TIME";

  ui::RectTransform* title = Panel("Title", safe, {0.5f, 1}, {0, -24}, {1000, 124}, {0.08f, 0.1f, 0.16f, 0.55f});
  Label("TitleText", title, 54, ui::TextAnchor::UpperCenter, Colors::white, {20, 8})->text = "Template samples";
  Label("Subtitle", title, 30, ui::TextAnchor::LowerCenter, {0.8f, 0.86f, 0.95f, 1}, {20, 8})->text =
      "cannon  \u00b7  wind  \u00b7  bullet time  \u00b7  animated parameters  \u00b7  trail";

  // Time read-out, top left: the scale, a gauge of it and the physics step that follows it.
  ui::RectTransform* timePanel = Panel("TimePanel", safe, {0, 1}, {40, -164}, {470, 128}, {0.08f, 0.1f, 0.16f, 0.55f});
  director->timeText = Label("TimeText", timePanel, 36, ui::TextAnchor::UpperLeft, Colors::white, {24, 12});
  ui::RectTransform* gauge = Panel("TimeGauge", timePanel, {0, 0}, {24, 16}, {422, 14}, {1, 1, 1, 0.18f});
  ui::RectTransform* fill = Panel("TimeFill", gauge, {0, 0}, {0, 0}, {422, 14}, {0.45f, 0.85f, 1.0f, 1});
  auto* fillImg = fill->GetComponent<ui::Image>();
  fillImg->type = ui::ImageType::Filled;
  fillImg->fillMethod = ui::FillMethod::Horizontal;
  director->timeBar = fillImg;

  // Hits and combos, top right.
  ui::RectTransform* counter =
      Panel("CounterPanel", safe, {1, 1}, {-40, -164}, {400, 128}, {0.08f, 0.1f, 0.16f, 0.55f});
  director->counterText = Label("CounterText", counter, 36, ui::TextAnchor::UpperRight, Colors::white, {24, 12});

  // The legend, bottom left; it grows with its lines.
  ui::RectTransform* legend = Panel("LegendPanel", safe, {0, 0}, {40, 40}, {620, 300}, {0.08f, 0.1f, 0.16f, 0.62f});
  director->legendText = Label("LegendText", legend, 36, ui::TextAnchor::UpperLeft, Colors::white, {26, 20});
  director->legendPanel = legend;
  director->legend = {
      {"Space / click", "fire a volley"},
      {"A", "rhythm on / off"},
      {"T", "bullet time"},
      {"G", "gust of wind"},
      {"P", "pause"},
      {"H", "knock the puppet over"},
      {"W / Watch ad", "a rewarded ad"},
  };

  return director;
}

void SamplesDirector::BulletTime() {
  tpl::TimeManager* tm = time.get();
  if (!tm || tm->IsTimeWarping()) return;
  tm->StartTimeWarpBulletTime();
  PlaySample(tpl::SoundRef::Core_MoonFeedback, &transform());
}

void SamplesDirector::Update() {
  tpl::CoreGameManager* core = game.get();
  if (!core || !core->hasGameLoaded()) return;
  if (!_started) {
    _started = true;
    // Once the frame is up: the physics step warps scale from, the wind's fields from the
    // frame's generator, the combo slots.
    if (time) time->Init(core);
    if (windStage && windStage->wind) windStage->wind->Init(core);
    if (combos) combos->InitRecord(1.5f, 64);  // more than the pool's bullets can hit in 1.5 s
    // For pictures: TEMPLATE_SAMPLES_BULLET_TIME=S starts bullet time S real seconds in, and
    // TEMPLATE_SAMPLES_PUPPET_HIT=S knocks the puppet over then, TEMPLATE_SAMPLES_AD=S asks for an ad.
    _bulletTimeAt = SecondsFromEnv("TEMPLATE_SAMPLES_BULLET_TIME");
    _puppetHitAt = SecondsFromEnv("TEMPLATE_SAMPLES_PUPPET_HIT");
    _adAt = SecondsFromEnv("TEMPLATE_SAMPLES_AD");
  }
  if (_bulletTimeAt >= 0.0f && Time::unscaledTime() >= _bulletTimeAt) {
    _bulletTimeAt = -1.0f;
    BulletTime();
  }
  if (_puppetHitAt >= 0.0f && Time::unscaledTime() >= _puppetHitAt) {
    _puppetHitAt = -1.0f;
    if (puppet) puppet->Hit({0.3f, 0, 1});
  }
  if (_adAt >= 0.0f && Time::unscaledTime() >= _adAt) {
    _adAt = -1.0f;
    if (ad) ad->RequestAd();
  }

  if (Input::GetKeyDown(KeyCode::P)) core->TogglePause(!core->IsPaused(), true);
  if (!core->IsPaused()) {
    const bool click = Input::GetMouseButtonDown(0) && !ui::EventSystem::IsPointerOverGameObject();
    if ((Input::GetKeyDown(KeyCode::Space) || click) && range) range->FireVolley();
    if (Input::GetKeyDown(KeyCode::A) && range) range->autoFire = !range->autoFire;
    if (Input::GetKeyDown(KeyCode::T)) BulletTime();
    if (Input::GetKeyDown(KeyCode::G) && windStage) {
      windStage->Gust();
      // The whoosh lives about two seconds and its pool holds two: not more than one a second.
      if (core->EffectManager && Time::time() - _lastWhoosh >= 1.2f) {
        _lastWhoosh = Time::time();
        core->EffectManager->MakeNewEffect(tpl::EffectType::WindUp, {-2.2f, 0.3f, 5.8f}, Quat(1, 0, 0, 0), true);
      }
    }
  }
  // The warp runs on real seconds and holds while paused; the combos expire on play time.
  if (time) time->DoUpdate();
  if (combos) combos->DoUpdate();
  Refresh();
}

void SamplesDirector::Refresh() {
  tpl::CoreGameManager* core = game.get();
  const float scale = Time::timeScale();
  const bool paused = core && core->IsPaused();
  const bool warping = time && time->IsTimeWarping();
  if (timeText) {
    const Color c = warping ? Color(0.55f, 0.8f, 1.0f, 1) : Colors::white;
    timeText->text = paused ? std::string("<color=#ffd24a>PAUSED</color>\nphysics stopped")
                            : fmt::format("<color={}>time \u00d7{:.2f}</color>{}\nphysics step {:.1f} ms", Hex(c),
                                          scale, warping ? "  bullet time" : "", Time::fixedDeltaTime() * 1000.0f);
  }
  if (timeBar) timeBar->fillAmount = Mathf::Clamp01(scale);
  const float slow = Mathf::Clamp01((1.0f - scale) / 0.8f);
  if (slowTint) slowTint->color.a = paused ? 0.3f : 0.28f * slow;
  if (slowBanner) slowBanner->color.a = paused ? 0.0f : slow;
  if (counterText && range) {
    const int combo = range->Combo();
    counterText->text = fmt::format("hits {}  shots {}\n{}", range->Hits(), range->Shots(),
                                    combo >= 2 ? fmt::format("<color=#ffd24a>combo \u00d7{}</color>", combo)
                                               : std::string(range->autoFire ? "rhythm on" : "rhythm off"));
  }
  if (legendText) {
    std::string lines;
    for (const auto& [key, what] : legend)
      lines += fmt::format("{}<color={}>{}</color>  {}", lines.empty() ? "" : "\n", Hex(kKeyColour), key, what);
    legendText->text = lines;
    if (legendPanel) legendPanel->sizeDelta.y = 40.0f + legendText->preferredHeight();
  }
}

}  // namespace samples
