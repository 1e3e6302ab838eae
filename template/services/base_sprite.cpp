/*
 * Treats lists of sprite renderers, texts and particle systems as one drawable with a common
 * alpha, colour and visibility. Colours are saved once as a base, and alpha changes are computed
 * from that base rather than from what is on screen. Hide can record which parts were on, and Show
 * uses that record to bring back just those. The parallax variant shifts its x position according
 * to where its saved origin appears in the camera's view, so the origin must be saved before
 * updates begin.
 */
#include "template/services/base_sprite.h"

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/curve_manager.h"
#include "template/frame/transition_manager.h"
#include "template/services/camera_manager.h"

namespace tpl {

namespace {
template <class T>
void Record(const std::vector<eng::ObjectRef<T>>& parts, std::vector<eng::Color>& out) {
  out.clear();
  // A missing part still gets an entry, because colours are matched to parts by index.
  for (auto& p : parts) out.push_back(p ? p->color : eng::Color(1));
}
template <class T>
void Apply(const std::vector<eng::ObjectRef<T>>& parts, const std::vector<eng::Color>& colors) {
  // Parts added after the colours were recorded have no entry and keep their own colour.
  for (size_t i = 0; i < parts.size() && i < colors.size(); ++i)
    if (parts[i]) parts[i]->color = colors[i];
}
template <class T>
void Paint(const std::vector<eng::ObjectRef<T>>& parts, eng::Color c) {
  for (auto& p : parts)
    if (p) p->color = c;
}
template <class T>
void RememberEnabled(const std::vector<eng::ObjectRef<T>>& parts, std::vector<bool>& out) {
  out.clear();
  for (auto& p : parts) out.push_back(p && p->enabled());
}
template <class T>
void EnableAll(const std::vector<eng::ObjectRef<T>>& parts, bool on) {
  for (auto& p : parts)
    if (p) p->SetEnabled(on);
}
template <class T>
void RestoreEnabled(const std::vector<eng::ObjectRef<T>>& parts, const std::vector<bool>& saved) {
  // A part added since the record was taken has no entry and is switched on.
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i]) parts[i]->SetEnabled(i < saved.size() ? saved[i] : true);
}
const eng::AnimationCurve& FadeCurve() {
  // Static because the function returns a reference to it.
  static const eng::AnimationCurve fallback = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  CurveManager* c = CurveManager::Instance();
  return c ? c->curveEaseInBasic : fallback;
}
}  // namespace

// Takes the colours the parts have now as the base. Forcing this in the middle of a fade would
// make the dimmed alpha the new full alpha.
void BaseSprite::SaveInitialColors(bool force) {
  if (_hasSavedInitialColors && !force) return;
  Record(allSpriteRendererFront, _allColorsFrontInit);
  Record(allSpriteRendererBack, _allColorsBackInit);
  Record(allText, _allColorsTextInit);
  _allColorsFront = _allColorsFrontInit;
  _allColorsBack = _allColorsBackInit;
  _allColorsText = _allColorsTextInit;
  _hasSavedInitialColors = true;
}

// Works from the saved alpha, so calls do not pile up: a part saved at 0.8 goes to 0.4 for 0.5,
// and a second call with 0.5 leaves it at 0.4. The whole saved colour is written back, so a colour
// set by SetColor without saveAsInit is lost here once a base exists.
void BaseSprite::SetAlpha(float a) {
  SaveInitialColors(false);
  auto fade = [a](const std::vector<eng::Color>& init, std::vector<eng::Color>& work) {
    work.resize(init.size());
    for (size_t i = 0; i < init.size(); ++i) {
      work[i] = init[i];
      work[i].a = init[i].a * a;
    }
  };
  fade(_allColorsFrontInit, _allColorsFront);
  fade(_allColorsBackInit, _allColorsBack);
  fade(_allColorsTextInit, _allColorsText);
  Apply(allSpriteRendererFront, _allColorsFront);
  Apply(allSpriteRendererBack, _allColorsBack);
  Apply(allText, _allColorsText);
}

void BaseSprite::FadeIn(float d) {
  // Puts the sprite at the starting alpha at once, whatever an earlier fade left. On first use
  // this also saves the colours before they are dimmed.
  SetAlpha(0.0f);
  TransitionManager::ChangeAlpha(this, 0.0f, 1.0f, 0.0f, d, FadeCurve());
}

void BaseSprite::FadeOut(float d) {
  SetAlpha(1.0f);
  TransitionManager::ChangeAlpha(this, 1.0f, 0.0f, 0.0f, d, FadeCurve());
}

void BaseSprite::SetColor(eng::Color c, bool saveAsInit) {
  Paint(allSpriteRendererFront, c);
  Paint(allSpriteRendererBack, c);
  Paint(allText, c);
  if (saveAsInit) SaveInitialColors(true);
}

void BaseSprite::ChangeSortLayer(const std::string& layer) {
  for (auto& r : allSpriteRendererFront)
    if (r) r->sortingLayerName = layer;
  for (auto& r : allSpriteRendererBack)
    if (r) r->sortingLayerName = layer;
}

eng::Quat BaseSprite::Orientation() const { return transform().rotation(); }

// Switches off the parts and not the object, unlike the base class, so the object itself stays
// active.
bool BaseSprite::Hide(bool remember) {
  // Without this return, a second Hide could record every part as off, and Show would then bring
  // nothing back.
  if (!_isVisible) return false;
  // The record is taken once and kept, so later hides do not update it. Particle systems are
  // remembered by whether they were emitting, not by whether they were enabled.
  if (remember && !_hasSavedInitialVisibility) {
    RememberEnabled(allSpriteRendererFront, _allVisibilityFront);
    RememberEnabled(allSpriteRendererBack, _allVisibilityBack);
    RememberEnabled(allText, _allVisibilityText);
    _allVisibilityParticless.clear();
    for (auto& p : allParticleSystem) _allVisibilityParticless.push_back(p && p->isEmitting());
    _hasSavedInitialVisibility = true;
  }
  EnableAll(allSpriteRendererFront, false);
  EnableAll(allSpriteRendererBack, false);
  EnableAll(allText, false);
  for (auto& p : allParticleSystem)
    if (p) {
      p->Stop(true);
      p->SetEnabled(false);
    }
  _isVisible = false;
  return true;
}

// With renderers on and off, Hide(true) then Show gives on and off again. If no record was ever
// taken, both come back on.
bool BaseSprite::Show() {
  if (_isVisible) return false;
  if (_hasSavedInitialVisibility) {
    RestoreEnabled(allSpriteRendererFront, _allVisibilityFront);
    RestoreEnabled(allSpriteRendererBack, _allVisibilityBack);
    RestoreEnabled(allText, _allVisibilityText);
    for (size_t i = 0; i < allParticleSystem.size(); ++i) {
      eng::ParticleSystem* p = allParticleSystem[i].get();
      if (!p) continue;
      // A particle system without an entry stays off, the opposite of what RestoreEnabled does for
      // renderers and texts.
      if (i < _allVisibilityParticless.size() && _allVisibilityParticless[i]) {
        p->SetEnabled(true);
        p->Play(true);
      } else {
        p->SetEnabled(false);
        p->Stop(true);
      }
    }
  } else {
    EnableAll(allSpriteRendererFront, true);
    EnableAll(allSpriteRendererBack, true);
    EnableAll(allText, true);
    for (auto& p : allParticleSystem)
      if (p) {
        p->SetEnabled(true);
        p->Play(true);
      }
  }
  _isVisible = true;
  return true;
}

void BaseSprite::Reset() {
  // For a sprite with a culling sphere this also hides it, through the override above.
  BaseThing::Reset();
  if (_hasSavedInitialColors) {
    Apply(allSpriteRendererFront, _allColorsFrontInit);
    Apply(allSpriteRendererBack, _allColorsBackInit);
    Apply(allText, _allColorsTextInit);
  }
}

void BaseSprite::Clear() {
  // Does nothing when there is no current engine to destroy the object.
  if (eng::Engine::TryCurrent()) eng::Destroy(&gameObject());
}

void ParalaxSprite::SaveParalaxOriginPos() {
  _posAtReset = transform().position();
  posParalax = _posAtReset;
}

bool ParalaxSprite::DoUpdate() {
  CoreGameManager* game = CoreGameManager::Instance();
  BaseCameraManager* cam = game ? game->cam() : nullptr;
  eng::Camera* current = cam ? cam->CamCurrent.get() : nullptr;
  if (BaseSprite::DoUpdate() && current && current->orthographic) {
    UpdateParalax();
    return true;
  }
  return false;
}

void ParalaxSprite::UpdateParalax() {
  eng::Camera* main = eng::Camera::main();
  if (!main) return;
  // Measured from the saved origin, not the current position, so the shift never feeds back into
  // itself.
  const eng::Vec3 v = main->WorldToViewportPoint(_posAtReset);
  fScreen = (v.x + 1.0f) * 0.5f;
  // The band from 0 to 1 is widened on both sides by the scaled size: Size 0.4 at scale 2 gives
  // -0.8 to 1.8. Outside it the sprite keeps its last place.
  minScreenX = -Size * transform().localScale().x;
  maxScreenX = Size * transform().localScale().x + 1.0f;
  if (fScreen >= minScreenX && fScreen <= maxScreenX) {
    // The shift shrinks to nothing as fScreen reaches 1. With orthographicSize 5 and speedReducerX
    // 1, fScreen 0.5 moves the sprite 2.5 units to the right of its origin.
    const float x = _posAtReset.x + (1.0f - fScreen) * main->orthographicSize * speedReducerX;
    posParalax.x = x;
    SetPosition(eng::Vec3(x, posParalax.y, posParalax.z));
  }
}

}  // namespace tpl
