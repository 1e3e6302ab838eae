/*
 * Paints a gate's board in the colour it is given and shows the price left to pay. Setup must run
 * again before a paid-off board is reused, because UpdatePrice shrinks it to nothing at zero and
 * does not bring it back.
 */
#include "race/money/toll_till.h"

#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "race/flow/player_visual_data.h"

#include <fmt/format.h>

namespace race {

RACE_COMPONENT_DEFINE(TollTill)

void TollTill::Setup(const PlayerVisualData* data) {
  if (data) _color = data->UiColor;
  if (Background)
    if (auto* r = Background->GetComponent<eng::MeshRenderer>()) r->material().SetColor(_color);
  if (TollPriceText)
    if (auto* t = TollPriceText->GetComponent<eng::WorldText>()) t->color = _color;
  // A shrink still running would pull the scale back towards 0 after the reset, so it is stopped
  // first.
  eng::Tweens::Kill(&transform());
  transform().SetLocalScale(eng::Vec3(1.0f));
}

void TollTill::UpdatePrice(int remainingPrice) {
  if (remainingPrice <= 0) {
    if (TollPriceText) eng::Tweens::Complete(TollPriceText.get());
    eng::Tweens::Scale(transform(), 0.0f, 0.25f).SetEase(eng::Ease::InBack);
    return;
  }
  _text = fmt::format("${0}", remainingPrice);
  if (TollPriceText)
    if (auto* t = TollPriceText->GetComponent<eng::WorldText>()) t->text = _text;
  if (TollPriceText) {
    eng::Tweens::Complete(TollPriceText.get());
    eng::Tweens::PunchScale(TollPriceText->transform(), eng::Vec3(0.1f), 0.25f, 10, 1.0f);
  }
}

}  // namespace race
