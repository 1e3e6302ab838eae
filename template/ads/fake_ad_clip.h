// The simulated ad's clip: a few seconds of an advert for "Sky Stack", a made-up stacking game,
// painted frame by frame (blocks swinging in and dropping onto a tower that climbs into the sky,
// then an end card with the game's icon, stars and a pulsing "PLAY NOW").
#pragma once

#include <memory>

namespace eng {
class Texture;
class VideoClip;
}  // namespace eng

namespace tpl {

struct FakeAdClipInfo {
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 240;
  static constexpr float kFrameRate = 10.0f;
  /// 5.7 s.
  static constexpr int kFrames = 57;
  /// The game's name, as the clip and the ad window show it.
  static constexpr const char* kGameName = "Sky Stack";
};

/// The clip, painted on first use and shared while someone holds it (about 44 distinct frames
/// of 180 x 240: the end card's frames repeat).
std::shared_ptr<eng::VideoClip> FakeAdClip();
/// The game's icon (a rounded square with stacked blocks), `size` pixels square.
std::shared_ptr<eng::Texture> FakeAdIcon(int size = 96);

}  // namespace tpl
