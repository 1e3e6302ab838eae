/*
 * Keeps two lists in step, newest first: the breadcrumb objects and the points they belong to.
 * Glide measures how far the tracked object is from the front point, then either drops a new
 * breadcrumb or shifts the points and slides the existing breadcrumbs along them. Adding,
 * appending and resetting must change both lists together, since index i pairs a breadcrumb with
 * its point. Init comes before Start, which makes the first breadcrumb and needs the material.
 */
#include "prototypes/hair/breadcrumb_trail.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "race/flow/game_event_manager.h"

namespace proto {

using eng::Vec3;

void Breadcrumb::AssignMaterial(const std::shared_ptr<eng::Material>& material) {
  if (!material) return;
  for (auto& r : Renderers)
    if (r) r->SetSharedMaterial(material);
}

// Copies the settings only. The lists and the material start empty, so a copy begins a trail of
// its own, and without its own Init its breadcrumbs keep the template's material.
BreadcrumbTrail::BreadcrumbTrail(const BreadcrumbTrail& o)
    : eng::Behaviour(o),
      BreadcrumbTemplate(o.BreadcrumbTemplate),
      TransformToTrack(o.TransformToTrack),
      TrackDistance(o.TrackDistance),
      MoveDontTrack(o.MoveDontTrack),
      ToggleKey(o.ToggleKey) {}

void BreadcrumbTrail::Init(std::shared_ptr<eng::Material> material) {
  race::GameEventManager::OnReset.Subscribe(this, [this] { OnReset(); });
  _hairMaterial = std::move(material);
}

void BreadcrumbTrail::Start() { AddBreadcrumb(TransformToTrack.get()); }

Breadcrumb* BreadcrumbTrail::MakeBreadcrumb(const Vec3& position, const eng::Quat& rotation) {
  if (!BreadcrumbTemplate) {
    eng::Log::Error("BreadcrumbTrail: no breadcrumb template");
    return nullptr;
  }
  auto* crumb = eng::Instantiate(*BreadcrumbTemplate, &transform());
  crumb->transform().SetPositionAndRotation(position, rotation);
  crumb->AssignMaterial(_hairMaterial);
  return crumb;
}

void BreadcrumbTrail::AddBreadcrumb() { AddBreadcrumb(TransformToTrack.get()); }

void BreadcrumbTrail::AddBreadcrumb(eng::Transform* t) {
  if (!t) return;
  Breadcrumb* crumb = MakeBreadcrumb(t->position(), t->rotation());
  if (!crumb) return;
  _breadcrumbs.insert(_breadcrumbs.begin(), crumb);
  // The newest sits at the tracked object: it shows once a newer one takes its place.
  crumb->gameObject().SetActive(false);
  if (_breadcrumbs.size() > 1)
    if (Breadcrumb* previous = _breadcrumbs[1].get()) previous->gameObject().SetActive(true);
  _breadcrumbDesiredPositions.insert(_breadcrumbDesiredPositions.begin(), t->position());
}

void BreadcrumbTrail::AppendBreadcrumb() {
  if (_breadcrumbs.empty() || !_breadcrumbs.back()) return;
  // Refers to the transform itself, not to a list slot, so the push_back below does not invalidate
  // it.
  eng::Transform& oldest = _breadcrumbs.back()->transform();
  Breadcrumb* crumb = MakeBreadcrumb(oldest.position(), oldest.rotation());
  if (!crumb) return;
  crumb->gameObject().SetActive(true);
  _breadcrumbs.push_back(crumb);
  // The oldest point is doubled, so the trail grows at the next shift: C, B, A becomes C, B, A, A,
  // and moving on to D gives D, C, B, A.
  _breadcrumbDesiredPositions.push_back(oldest.position());
}

void BreadcrumbTrail::MoveBreadcrumb(eng::Transform* t) {
  if (!t || _breadcrumbDesiredPositions.empty()) return;
  _breadcrumbDesiredPositions.insert(_breadcrumbDesiredPositions.begin(), t->position());
  _breadcrumbDesiredPositions.pop_back();
}

Vec3 BreadcrumbTrail::LastPosition() const {
  return _breadcrumbDesiredPositions.empty() ? Vec3(0.0f) : _breadcrumbDesiredPositions.front();
}

void BreadcrumbTrail::OnReset() {
  // The front pair stays, so Glide still has a point to measure from. Entries whose breadcrumb is
  // already gone are popped too, which keeps the lists the same length.
  while (_breadcrumbs.size() > 1) {
    if (Breadcrumb* oldest = _breadcrumbs.back().get()) eng::Destroy(&oldest->gameObject());
    _breadcrumbs.pop_back();
    _breadcrumbDesiredPositions.pop_back();
  }
}

void BreadcrumbTrail::Update() {
  if (eng::Input::GetKeyDown(ToggleKey)) MoveDontTrack = !MoveDontTrack;
  if (eng::Input::GetKeyDown(eng::KeyCode::Y)) eng::Time::SetTimeScale(eng::Time::timeScale() * 0.9f);
  if (eng::Input::GetKeyDown(eng::KeyCode::U)) eng::Time::SetTimeScale(eng::Time::timeScale() / 0.9f);
  if (eng::Input::GetKeyDown(eng::KeyCode::Period)) AddBreadcrumb(TransformToTrack.get());
  Glide();
}

void BreadcrumbTrail::Glide() {
  eng::Transform* tracked = TransformToTrack.get();
  if (!tracked || _breadcrumbDesiredPositions.empty()) return;
  const float d = eng::Distance(tracked->position(), LastPosition());
  if (!MoveDontTrack) {
    if (d > TrackDistance) AddBreadcrumb(tracked);
    return;
  }
  // The share of the way to the next point. With TrackDistance 0.5 and d = 0.2 it is 0.4, so each
  // breadcrumb sits 40% of the way to the point ahead. After a shift it stays 0, because the
  // points have just moved on by one. A TrackDistance of 0 also gives 0 instead of dividing by it.
  float f = 0.0f;
  if (d > TrackDistance)
    MoveBreadcrumb(tracked);
  else
    f = TrackDistance > 0.0f ? d / TrackDistance : 0.0f;
  const size_t n = std::min(_breadcrumbs.size(), _breadcrumbDesiredPositions.size());
  for (size_t i = n; i-- > 0;) {
    Breadcrumb* crumb = _breadcrumbs[i].get();
    if (!crumb) continue;
    const Vec3 to = i == 0 ? tracked->position() : _breadcrumbDesiredPositions[i - 1];
    crumb->transform().SetPosition(eng::LerpUnclamped(_breadcrumbDesiredPositions[i], to, f));
    Breadcrumb* ahead = i == 0 ? nullptr : _breadcrumbs[i - 1].get();
    const Vec3 look = ahead ? ahead->transform().position() : tracked->position();
    // Two breadcrumbs at the same spot, as after AppendBreadcrumb, give no direction to look in,
    // so the old rotation is kept.
    if (eng::Distance(look, crumb->transform().position()) > 1e-4f) crumb->transform().LookAt(look);
  }
}

}  // namespace proto
