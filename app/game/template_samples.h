// "template-samples": the template's small pieces at work on one lit stage: a three-barrel
// cannon firing pooled bullets at a target, wind blowing particles, grass and a flag, a
// bullet-time warp, animated parameters (a spinning, bobbing diamond and a pulsing lamp) and a
// caterpillar whose body follows the trail its head leaves. The parts live in their own files:
// template_samples_cannon.cpp, template_samples_wind.cpp, template_samples_hud.cpp.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/particles.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/time_manager.h"
#include "template/services/cannon.h"
#include "template/services/type_refs.h"

#include <string>
#include <vector>

namespace eng {
class ParticleSystem;
class Rigidbody;
class Transform;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace eng

namespace tpl {
class FakeAdSample;
class HumanPuppetSample;
}  // namespace tpl

namespace tpl {
class CoreGameManager;
class EventRecorder;
class PastRecorder;
class Pool;
class TimeManager;
class WindManager;
}  // namespace tpl

namespace samples {

/// The samples' game: always running, no levels, no screens of the template.
class SamplesGame final : public tpl::BaseGameManager {
  ENGINE_COMPONENT(SamplesGame)
 public:
  tpl::BaseUIManager* GetUIManager() override { return nullptr; }
  tpl::BaseCameraManager* GetCameraManager() override { return nullptr; }
  eng::Routine ctrn_NewGame() override;
  int GetNbMaxLevel() override { return 0; }
  void DoUpdate() override {}
};

/// The cannon range: volleys of pooled bullets on a rhythm or on demand, hits on the target
/// (a punch, an effect, a combo count) and bouncing balls knocked out of it.
class CannonRange final : public eng::Behaviour {
  ENGINE_COMPONENT(CannonRange)
 public:
  tpl::InfoMultiCannon multiCannon;
  eng::ObjectRef<tpl::Pool> bullets;
  eng::ObjectRef<eng::Transform> target;
  eng::ObjectRef<tpl::EventRecorder> combos;
  /// One muzzle flash per barrel and the sparks of a hit.
  std::vector<eng::ObjectRef<eng::ParticleSystem>> flashes;
  eng::ObjectRef<eng::ParticleSystem> hitSparks;
  /// Balls knocked out by hits, reused in turn.
  std::vector<eng::ObjectRef<eng::Rigidbody>> balls;
  float bulletSpeed = 14.0f;
  /// Game seconds between two volleys of the rhythm (0: only on demand).
  float volleyEvery = 1.2f;
  /// Seconds between the barrels of one volley.
  float barrelDelay = 0.09f;
  bool autoFire = true;
  /// Distance flown at which a bullet meets the target's face.
  float hitDistance = 10.5f;

  /// Fires every barrel in turn; barrels whose bullet the pool cannot give wait for the next.
  void FireVolley();
  int Hits() const { return _hits; }
  int Shots() const { return _shots; }
  /// Hits in the last 1.5 s of play.
  int Combo();

  void Update() override;

 private:
  void Shoot(size_t barrel);
  void OnHit(eng::Vec3 at);
  std::vector<float> _pending;  // per barrel: game seconds until it fires, < 0 when idle
  enum class Flight : char { Home, Flying, Hit };
  std::vector<Flight> _flight;  // per pooled bullet, by its place under the pool
  float _sinceVolley = 0.0f;
  float _lastComboText = -10.0f;
  int _hits = 0;
  int _shots = 0;
  size_t _nextBall = 0;
  std::vector<float> _ballAge;  // game seconds since each ball was knocked out
};

/// The wind at work: samples the wind manager's noise fields into a wind velocity, carries the
/// wind particles with it and bends the grass and the flag.
class WindStage final : public eng::Behaviour {
  ENGINE_COMPONENT(WindStage)
 public:
  eng::ObjectRef<tpl::WindManager> wind;
  std::vector<eng::ObjectRef<eng::Transform>> blades;
  /// Segments of the flag's cloth, from the pole outwards; the first hangs on the pole.
  std::vector<eng::ObjectRef<eng::Transform>> flag;
  /// Units per second of a full-strength wind.
  float maxSpeed = 2.6f;
  /// Wind strength multiplier of a gust, easing back to 1.
  float gust = 1.0f;

  /// The wind's velocity on the ground plane at a point (y is 0), at the current game time.
  eng::Vec3 WindAt(eng::Vec3 p) const;
  /// The wind's strength there, 0 to 1 before the gust.
  float StrengthAt(eng::Vec3 p) const;
  void Gust() { gust = 2.6f; }

  void Update() override;

 private:
  void MoveParticles(float dt);
  std::vector<eng::Particle> _buffer;
};

/// A caterpillar: the head walks a loop and the body segments sit along its recorded trail.
class TrailWalker final : public eng::Behaviour {
  ENGINE_COMPONENT(TrailWalker)
 public:
  eng::ObjectRef<tpl::PastRecorder> recorder;
  std::vector<eng::ObjectRef<eng::Transform>> segments;
  eng::Vec3 centre{0, 0, 0};
  eng::Vec2 radii{2.4f, 1.3f};
  float speed = 0.35f;
  float spacing = 0.3f;

  void Start() override;
  void Update() override;

 private:
  eng::Vec3 PathAt(float t) const;
  float _t = 0.0f;
};

/// Keys and screen: fire, bullet time, gust, auto-fire, pause; the time read-out, the counters
/// and the legend.
class SamplesDirector final : public eng::Behaviour {
  ENGINE_COMPONENT(SamplesDirector)
 public:
  eng::ObjectRef<tpl::CoreGameManager> game;
  eng::ObjectRef<tpl::TimeManager> time;
  eng::ObjectRef<CannonRange> range;
  eng::ObjectRef<WindStage> windStage;
  eng::ObjectRef<tpl::EventRecorder> combos;
  eng::ObjectRef<tpl::HumanPuppetSample> puppet;
  eng::ObjectRef<tpl::FakeAdSample> ad;
  eng::ObjectRef<eng::ui::Text> timeText, counterText, legendText, slowBanner;
  eng::ObjectRef<eng::ui::Image> timeBar, slowTint;
  eng::ObjectRef<eng::ui::RectTransform> legendPanel;
  /// Lines of the legend: a key and what it does.
  std::vector<std::pair<std::string, std::string>> legend;

  /// Starts the bullet-time warp (ignored while one runs).
  void BulletTime();
  void Update() override;

 private:
  void Refresh();
  bool _started = false;
  float _bulletTimeAt = -1.0f;
  float _puppetHitAt = -1.0f;
  float _adAt = -1.0f;
  float _lastWhoosh = -10.0f;
};

/// The bullet-time warp of the samples: down to a fifth at once, held, then back to normal.
tpl::TimewarpSettings BulletTimeWarp();

/// Plays one of the template's standard sounds from a place.
void PlaySample(tpl::SoundRef s, eng::Transform* at);

/// Builders of the stage's parts (template_samples_*.cpp).
CannonRange* BuildCannonRange(eng::Vec3 turretAt, eng::Vec3 aimAt);
WindStage* BuildWindStage(eng::Vec3 grassCentre, eng::Vec3 flagAt);
SamplesDirector* BuildHud(tpl::CoreGameManager* game);

}  // namespace samples
