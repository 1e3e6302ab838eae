/*
 * Animates the flying texts. Set-up methods store a run's text, colour and follow choice; each
 * DoUpdate then turns time alive into a progress from 0 to 1 and derives fade and position from
 * it. Set-up belongs after the effect's start, since it builds on the run's start point and stop
 * time.
 */
#include "template/services/special_effect_text.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/text.h"
#include "engine/ui/ui.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/curve_manager.h"

#include <algorithm>

namespace tpl {

namespace {
float EaseIn(float t) {
  // Without a curve manager the fade is simply linear.
  if (CurveManager* c = CurveManager::Instance()) return c->curveEaseInBasic.Evaluate(t);
  return t;
}

eng::Vec3 Anchor(bool follow, eng::Vec3 posInit) {
  if (!follow) return posInit;
  CoreGameManager* game = CoreGameManager::Instance();
  // Asked anew at each update, so the text moves with the character; without a game manager it
  // stays at the start point.
  return game ? game->PosChar() : posInit;
}
}  // namespace

float FlyingTextProgress(float timeAlive, float timeStop) {
  // At 0.65 s of a 1.3 s run this gives 0.5. A stop time of 0 or -1 counts as 1 s, which also
  // avoids dividing by zero.
  return std::clamp(timeAlive / (timeStop > 0.0f ? timeStop : 1.0f), 0.0f, 1.0f);
}

// [SECTION] 2D

void EffectText2D::SetupBouncesOnGround(const std::string& text, eng::Color c) {
  transform().SetLocalScale({1, 1, 1});
  fUpDown = -22.0f;
  SetPosition(_posInit);
  if (txtFlying) {
    txtFlying->color = c;
    txtFlying->text = text;
    txtFlying->gameObject().SetActive(true);
  }
  _isFollowChar = false;
}

void EffectText2D::SetupFlyFromSky(const std::string& text, eng::Color c, bool follow) {
  transform().SetLocalScale({1, 1, 1});
  SetPosition(_posInit);
  if (txtFlying) {
    txtFlying->color = c;
    txtFlying->text = text;
    txtFlying->gameObject().SetActive(true);
  }
  _isFollowChar = follow;
  // Replaces the world point set above with the projected screen point at once, instead of waiting
  // for the next update. The follow flag must already be set.
  DoUpdate();
}

bool EffectText2D::DoUpdate() {
  if (!SpecialEffect::DoUpdate()) return false;
  const float t = FlyingTextProgress(timeAlive, _timeStop);
  if (txtFlying) txtFlying->color.a = curveTxtAlpha.Evaluate(EaseIn(t));
  // With the default curve falling from 1 to 0 the shift grows: half-way, 1.5 * (1 - 0.5) raises
  // the point by 0.75.
  const eng::Vec3 world = Anchor(_isFollowChar, _posInit) + offset +
                          eng::Vec3(0, fUpDown * (1.0f - curveMoveUpDown.Evaluate(t)), 0);
  // The overlay canvas draws in screen pixels, so the screen point is the text's position.
  if (eng::Camera* cam = eng::Camera::main()) {
    const eng::Vec3 screen = cam->WorldToScreenPoint(world);
    SetPosition({screen.x, screen.y, 0});
  }
  const float s = cScale.Evaluate(t);
  transform().SetLocalScale({s, s, s});
  return true;
}

// [SECTION] 3D

void EffectText3D::Init() {
  SpecialEffect::Init();
  if (txt3DFlying) _fontSizeInit = txt3DFlying->fontSize;
}

void EffectText3D::SetupFly(const std::string& text, bool follow, eng::Color c, eng::Vec3 offset, bool billboard) {
  if (txt3DFlying) {
    txt3DFlying->text = text;
    // Undoes a SetFontSize from an earlier run of the same pooled object.
    txt3DFlying->fontSize = _fontSizeInit;
    txt3DFlying->billboard = billboard;
  }
  _isFollowChar = follow;
  _colUpdate = c;
  _offsetFixed = offset;
  _isBillboard = billboard;
}

void EffectText3D::SetFontSize(float size) {
  if (txt3DFlying) txt3DFlying->fontSize = size;
}

bool EffectText3D::DoUpdate() {
  if (!SpecialEffect::DoUpdate()) return false;
  const float t = FlyingTextProgress(timeAlive, _timeStop);
  eng::Color c = _colUpdate;
  // Scales the stored colour's alpha, not last frame's, so the fade does not compound.
  c.a = _colUpdate.a * curveTxtAlpha.Evaluate(EaseIn(t));
  if (txt3DFlying) txt3DFlying->color = c;
  SetPosition(Anchor(_isFollowChar, _posInit) + _offsetFixed + eng::Vec3(0, factorUpDown * curveMoveUpDown.Evaluate(t), 0));
  // Copying the camera's rotation keeps the text parallel to the screen.
  if (_isBillboard)
    if (eng::Camera* cam = eng::Camera::main()) transform().SetRotation(cam->transform().rotation());
  return true;
}

}  // namespace tpl
