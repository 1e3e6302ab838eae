/*
 * Adds up gains in _sum and shows them while two timed tweens run, one for the rise and one for
 * the fade. Each new gain restarts both; when the fade completes, Reset clears the sum, so the
 * next gain counts from zero.
 */
#include "race/money/player_canvas_counter.h"

#include "engine/render/text.h"
#include "engine/tween/tween.h"

#include <fmt/format.h>

#include <cmath>

namespace race {

RACE_COMPONENT_DEFINE(PlayerCanvasCounter)

namespace {
const std::string kEmpty;
}

const std::string& PlayerCanvasCounter::text() const { return Text ? Text->text : kEmpty; }

void PlayerCanvasCounter::SetAlpha(float a) {
  _alpha = a;
  if (Text) Text->color.a = a;
}

void PlayerCanvasCounter::Init() {
  _startPosition = transform().localPosition();
  Reset();
}

void PlayerCanvasCounter::Reset() {
  transform().SetLocalPosition(_startPosition);
  SetAlpha(0.0f);
  _sum = 0;
}

void PlayerCanvasCounter::UpdateWith(int delta) {
  if (delta < 0) return;
  _sum += static_cast<float>(delta);
  const int shown = static_cast<int>(std::lround(_sum));
  if (Text) Text->text = shown > 0 ? fmt::format("+{0}", shown) : fmt::format("{0}", shown);

  SetAlpha(1.0f);
  eng::Tweens::Kill(&gameObject());
  // The fade is registered under this, so it needs its own Kill; left running, its completion
  // would call Reset and wipe the sum just shown.
  eng::Tweens::Kill(this);
  transform().SetLocalScale(eng::Vec3(BaseScale));
  eng::Tweens::PunchScale(transform(), eng::Vec3(BaseScale * 0.25f), 0.25f, 10, 1.0f);
  eng::Tweens::LocalMove(transform(), _startPosition + eng::Vec3(0, MoveDistance, 0), MainTimer)
      .SetDelay(TimerDelay)
      .SetEase(eng::Ease::InSine);
  // With the defaults the fade starts at 0.7 s and ends at 0.9 s, together with the rise.
  eng::Tweens::ToFloat([this] { return _alpha; }, [this](float a) { SetAlpha(a); }, 0.0f, FadeTimer)
      .SetDelay(TimerDelay + MainTimer - FadeTimer)
      .SetEase(eng::Ease::Linear)
      .SetId(this)
      .OnComplete([this] { Reset(); });
}

}  // namespace race
