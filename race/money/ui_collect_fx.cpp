/*
 * Plays a burst of pooled coins between this element and DestinationPoint. Awake fills the pool
 * and subscribes to OnCollectCoins; an event then passes the active check and the
 * direction-choosing Collect to reach the overload that animates each unit. The coin count travels
 * along but does not affect the burst, whose size is fixed by ParticleCoint when Awake runs.
 */
#include "race/money/ui_collect_fx.h"

#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/tweakables.h"
#include "race/screens/haptic_controller.h"
#include "race/screens/screen_look.h"

namespace race {

RACE_COMPONENT_DEFINE(UiCollectFx)

namespace {
float Range(eng::Random::Generator& g, float lo, float hi) { return lo + (hi - lo) * g.Value(); }
eng::Vec2 InsideUnitCircle(eng::Random::Generator& g) {
  // Draws points in the square and rejects those outside the circle, which keeps the spread even:
  // (0.9, 0.9) has squared length 1.62 and is drawn again.
  for (;;) {
    eng::Vec2 p(Range(g, -1, 1), Range(g, -1, 1));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
}  // namespace

void UiCollectFx::Awake() {
  if (!CoinTemplate) {
    eng::ui::Image* img = Look2D::MakeImage("CoinTemplate", eng::ui::CreateUiObject("Pool", &transform()),
                                            eng::Vec2(90, 90), eng::Color(1), Look2D::Coin());
    img->gameObject().SetActive(false);
    CoinTemplate = &img->gameObject();
  }
  eng::Transform* parent = CoinTemplate->transform().parent();
  for (int i = 0; i < ParticleCoint; ++i) {
    eng::GameObject* copy = eng::Instantiate(*CoinTemplate, parent);
    copy->SetName("Coin");
    copy->SetActive(false);
    _units.push_back(copy);
  }
  GameEventManager::OnCollectCoins.Subscribe(this, [this](int count) { OnCollectCoins(count); });
}

void UiCollectFx::Update() {
  // Play-testing key; a build without a keyboard never sees it.
  if (eng::Input::GetKeyDown(eng::KeyCode::U)) Collect(Tweakables::Current().CoinsPerLevelBase, false);
}

void UiCollectFx::OnCollectCoins(int count) {
  if (gameObject().activeInHierarchy()) Collect(count, false);
}

void UiCollectFx::Collect(int count, bool reverse, int) {
  const eng::Vec3 self = transform().position();
  // Without a destination both ends are this element, so the coins burst out and come back.
  const eng::Vec3 dest = DestinationPoint ? DestinationPoint->transform().position() : self;
  if (reverse)
    Collect(count, dest, self);
  else
    Collect(count, self, dest);
}

void UiCollectFx::Collect(int, const eng::Vec3& startPos, const eng::Vec3& endPos) {
  float scale = 1.0f;
  if (auto* rt = GetComponent<eng::ui::RectTransform>())
    if (auto* canvas = rt->canvas()) scale = canvas->scaleFactor();
  for (auto& unit : _units) {
    if (!unit) continue;
    const float t1 = Range(_rng, 0.25f, 0.75f), t2 = Range(_rng, 0.25f, 0.75f);
    const eng::Vec2 o = InsideUnitCircle(_rng) * BurstRadius * scale;
    // A new burst can start while the last one runs. The old sequence must go first, or it would
    // keep moving the unit; the scale is reset below because a finished run leaves it at 0.
    eng::Tweens::Kill(unit.get());
    unit->transform().SetPosition(startPos);
    unit->transform().SetLocalScale(eng::Vec3(1.0f));
    unit->SetActive(true);
    eng::Sequence s = eng::Tweens::NewSequence();
    s.SetId(unit.get());
    // Out in t1, home in 1 - t2, then a shrink in 0.1: between 0.6 and 1.6 in all, so the coins
    // land apart.
    s.Append(eng::Tweens::Move(unit->transform(), startPos + eng::Vec3(o, 0), t1));
    s.AppendCallback([] { HapticController::Haptic(eng::HapticType::LightImpact, 0.0f); });
    s.Append(eng::Tweens::Move(unit->transform(), endPos, 1.0f - t2));
    s.Append(eng::Tweens::Scale(unit->transform(), 0.0f, 0.1f));
  }
}

}  // namespace race
