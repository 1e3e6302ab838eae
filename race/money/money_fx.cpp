/*
 * Flies pooled diamonds for payments and for the coin shower. Awake builds two separate pools, so
 * a shower cannot take a diamond from a transfer. Transfers walk their pool as a ring, while each
 * shower starts again at its pool's first diamond. Flights carry their diamond as id, which lets a
 * new flight cancel the old one before reusing the object.
 */
#include "race/money/money_fx.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/actors/person_manager.h"
#include "race/flow/player_tracker.h"
#include "race/flow/player_visual_data.h"
#include "race/screens/haptic_controller.h"

#include <algorithm>

namespace race {

RACE_COMPONENT_DEFINE(MoneyFx)

namespace {
float Range(eng::Random::Generator& g, float lo, float hi) { return lo + (hi - lo) * g.Value(); }
// Draws points in the enclosing cube until one falls inside the sphere, which keeps the spread
// even. About 52 percent of draws pass, so roughly two tries are needed on average.
eng::Vec3 InsideUnitSphere(eng::Random::Generator& g) {
  for (;;) {
    eng::Vec3 p(Range(g, -1, 1), Range(g, -1, 1), Range(g, -1, 1));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
}  // namespace

void MoneyFx::Awake() {
  // The template must exist before the pools are filled, since FillPool copies it. A template made
  // here is switched off so that it is not drawn itself.
  if (!DiamondTemplate) {
    auto* tmpl = eng::GameObject::Create("DiamondTemplate", &transform());
    auto* model = eng::GameObject::Create("Model", &tmpl->transform());
    model->AddComponent<eng::MeshRenderer>(eng::Meshes::Diamond(0.3f, 0.7f),
                                           eng::Material::Lit(eng::Color(0.4f, 0.9f, 1.0f, 1), "Diamond"));
    tmpl->SetActive(false);
    DiamondTemplate = tmpl;
  }
  FillPool(_coinShower, "ShowerDiamond");
  FillPool(_diamondAdhoc, "TransferDiamond");
}

void MoneyFx::FillPool(std::vector<eng::ObjectRef<eng::GameObject>>& pool, const char* name) {
  pool.clear();
  // At least one copy is made even when the configured size is zero or negative.
  const int n = std::max(ParticleCoint, 1);
  if (ParticleCoint < 10) eng::Log::Error("MoneyFx: a pool of {} diamonds is too small (the shower needs 10)", ParticleCoint);
  for (int i = 0; i < n; ++i) {
    eng::GameObject* copy = eng::Instantiate(*DiamondTemplate, &transform());
    copy->SetName(name);
    copy->SetActive(false);
    pool.push_back(copy);
  }
}

void MoneyFx::Start() {
  for (auto& d : _coinShower)
    if (d) d->SetActive(false);
}

void MoneyFx::Update() {
  // Play-testing key; a build without a keyboard never sees it.
  if (eng::Input::GetKeyDown(eng::KeyCode::S)) Collect(25, false);
}

void MoneyFx::Transfer(int count, const eng::Vec3& from, const eng::Vec3& to,
                       const std::shared_ptr<PlayerVisualData>& data) {
  // All the flights start in the same frame on the same path; a count of zero or less starts none.
  for (int i = 0; i < count; ++i) Transfer(from, to, data);
}

void MoneyFx::Transfer(const eng::Vec3& from, const eng::Vec3& to, const std::shared_ptr<PlayerVisualData>& data) {
  // Counts the request even when no diamond can fly.
  ++transfers_;
  if (_diamondAdhoc.empty()) return;
  eng::GameObject* d = _diamondAdhoc[static_cast<size_t>(_adhocCounter)].get();
  // Steps on before the null check, so a destroyed diamond costs one transfer and does not block
  // the ring. With 25 diamonds, index 24 is followed by 0.
  _adhocCounter = (_adhocCounter + 1) % static_cast<int>(_diamondAdhoc.size());
  if (!d) return;
  // Without a material the diamond keeps the one from its last flight.
  if (data && data->DiamondMaterial)
    if (auto* r = d->GetComponentInChildren<eng::MeshRenderer>(true)) r->SetSharedMaterial(data->DiamondMaterial);
  // A diamond taken over while still flying drops its old flight: the flights are known by their diamond.
  eng::Tweens::Kill(d);
  d->transform().SetPosition(from);
  d->transform().SetLocalScale(eng::Vec3(1.0f));
  d->SetActive(true);
  // The landing callback holds a checked reference, because the diamond may be destroyed during
  // the flight.
  eng::ObjectRef<eng::GameObject> ref(d);
  eng::Sequence s = eng::Tweens::NewSequence();
  s.SetId(d);
  s.Append(eng::Tweens::Move(d->transform(), to, 0.33f).SetEase(eng::Ease::InOutSine));
  s.Insert(0.0f, eng::Tweens::Scale(d->transform(), 1.0f, 0.0825f).SetEase(eng::Ease::Linear));
  // Shrinking starts at 0.2475 and takes 0.0825 seconds, so it ends together with the 0.33 second
  // move.
  s.Insert(0.2475f, eng::Tweens::Scale(d->transform(), 0.0f, 0.0825f).SetEase(eng::Ease::Linear));
  s.AppendCallback([ref] {
    if (ref) ref->SetActive(false);
  });
}

bool MoneyFx::BankPoint(eng::Vec3& out) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam || !BankUi) return false;
  // The layout is brought up to date first, so the position read next is the current one.
  eng::ui::LayoutChain(*BankUi);
  const eng::Vec2 screen = eng::ui::ScreenPositionOf(*BankUi);
  out = cam->ScreenToWorldPoint(eng::Vec3(screen, 20.0f));
  return true;
}

void MoneyFx::Collect(int count, bool reverse) {
  PlayerTracker* tracker = PlayerTracker::Instance();
  PersonManager* human = tracker ? tracker->HumanPlayer() : nullptr;
  eng::Vec3 bank;
  if (!human || !BankPoint(bank)) {
    eng::Log::Warning("MoneyFx: no human player, camera or bank on screen; no coin shower");
    return;
  }
  // Both ends are taken once, at the start; the shower does not follow a racer or camera that
  // moves afterwards.
  const eng::Vec3 player = human->PlayerPosition();
  if (reverse)
    Collect(count, bank, player);
  else
    Collect(count, player, bank);
}

void MoneyFx::Collect(int count, const eng::Vec3& startPos, const eng::Vec3& endPos) {
  // With a pool of 25, a count of 3 gives 10 diamonds, 18 gives 18 and 40 gives 25. The outer
  // limit keeps a pool smaller than 10 from being overrun.
  const int n = std::min(static_cast<int>(_coinShower.size()), std::max(std::min(static_cast<int>(_coinShower.size()), count), 10));
  for (int i = 0; i < n; ++i) {
    eng::GameObject* d = _coinShower[static_cast<size_t>(i)].get();
    if (!d) continue;
    // The outward and homeward times vary separately, so the two moves together last between 0.5
    // and 1.5 seconds and the diamonds arrive spread out.
    const float t1 = Range(_rng, 0.25f, 0.75f), t2 = Range(_rng, 0.25f, 0.75f);
    eng::Vec3 offset = InsideUnitSphere(_rng) * Range(_rng, 2.5f, 5.0f);
    // Folding the height upward keeps the burst from going below its starting point.
    offset.y = std::fabs(offset.y);
    // A shower begun while another is flying takes over the same diamonds, so their old flights
    // must stop first.
    eng::Tweens::Kill(d);
    d->transform().SetRotation(eng::Euler(Range(_rng, 0, 360), Range(_rng, 0, 360), Range(_rng, 0, 360)));
    d->transform().SetPosition(startPos);
    d->transform().SetLocalScale(eng::Vec3(1.0f));
    d->SetActive(true);
    eng::Sequence s = eng::Tweens::NewSequence();
    s.SetId(d);
    s.Append(eng::Tweens::Move(d->transform(), startPos + offset, t1));
    s.AppendCallback([] { HapticController::Haptic(eng::HapticType::LightImpact, 0.0f); });
    s.Append(eng::Tweens::Move(d->transform(), endPos, 1.0f - t2));
    // The diamond ends at scale zero but stays active; the next shower sets its scale back to one.
    s.Append(eng::Tweens::Scale(d->transform(), 0.0f, 0.1f));
  }
}

}  // namespace race
