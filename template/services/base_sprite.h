// Things drawn by groups of sprite renderers, world texts and particle systems, with
// whole-group alpha, colour and visibility; and the sprite that slides sideways with the camera.
#pragma once

#include "template/services/base_thing.h"

#include <string>
#include <vector>

namespace eng {
class ParticleSystem;
class SpriteRenderer;
class WorldText;
}  // namespace eng

namespace tpl {

class BaseSprite : public BaseThing {
  ENGINE_COMPONENT(BaseSprite)
 public:
  std::vector<eng::ObjectRef<eng::SpriteRenderer>> allSpriteRendererFront;
  std::vector<eng::ObjectRef<eng::SpriteRenderer>> allSpriteRendererBack;
  std::vector<eng::ObjectRef<eng::WorldText>> allText;
  std::vector<eng::ObjectRef<eng::ParticleSystem>> allParticleSystem;

  void Reset() override;
  /// Visible or not.
  bool DoUpdate() override { return IsVisible(); }
  bool Show() override;
  bool Hide(bool isNeedRememberAlreadyHidden_) override;
  bool IsVisible() const override { return _isVisible; }
  /// Destroys the sprite's object.
  virtual void Clear();

  eng::Quat Orientation() const;
  /// Every part at its saved colour with the alpha multiplied by `newAlpha`.
  void SetAlpha(float newAlpha);
  void FadeIn(float durationSecs_);
  void FadeOut(float durationSecs_);
  void ChangeSortLayer(const std::string& newLayerName);
  void SetColor(eng::Color newColor, bool saveAsInit);

 protected:
  void SaveInitialColors(bool force);
  bool _isVisible = true;
  bool _hasSavedInitialColors = false;
  std::vector<eng::Color> _allColorsFrontInit, _allColorsBackInit, _allColorsTextInit;
  std::vector<eng::Color> _allColorsFront, _allColorsBack, _allColorsText;
  bool _hasSavedInitialVisibility = false;
  std::vector<bool> _allVisibilityFront, _allVisibilityBack, _allVisibilityText, _allVisibilityParticless;
};

class ParalaxSprite : public BaseSprite {
  ENGINE_COMPONENT(ParalaxSprite)
 public:
  float speedReducerX = 1.0f;
  /// Remembers the world position the parallax moves from.
  void SaveParalaxOriginPos();
  /// Follows the camera sideways while visible under an orthographic camera.
  bool DoUpdate() override;

  eng::Vec3 _posAtReset{0}, posviewAtOrigin{0}, posParalax{0};
  float minScreenX = 0, maxScreenX = 0, fScreen = 0;

 private:
  void UpdateParalax();
};

}  // namespace tpl
