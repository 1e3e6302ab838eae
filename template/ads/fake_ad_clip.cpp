/*
 * Paints a whole video clip in memory: 40 gameplay frames, then an end card whose four pictures
 * repeat for the remaining 17. A gameplay frame is computed from its time alone and an end card
 * frame from its loop index, so no state passes from one frame to the next. FakeAdClip gives a new
 * texture its own painter, has the frame drawn from back to front, and applies the texture before
 * adding it to the clip. The same icon drawing serves the end card and the separate icon texture.
 */
#include "template/ads/fake_ad_clip.h"

#include "engine/render/material.h"
#include "engine/render/video.h"
#include "template/ads/ad_painter.h"

#include <cmath>
#include <string>

namespace tpl {

namespace {

using eng::Color;
using eng::Rect;
using eng::Vec2;

constexpr float W = FakeAdClipInfo::kWidth, H = FakeAdClipInfo::kHeight;
constexpr float kFrameSeconds = 1.0f / FakeAdClipInfo::kFrameRate;

// [SECTION] the game's look

constexpr float kBlockHeight = 16.0f;
constexpr float kGroundTop = 34.0f;
constexpr int kStandingBlocks = 3;
constexpr int kDrops = 4;
constexpr float kDropSeconds = 1.0f;
// A block lands 0.6 + 0.2 = 0.8 s into its drop. The scroll that follows takes 0.25 s, so it runs
// 0.05 s into the next drop.
constexpr float kSlideSeconds = 0.6f, kFallSeconds = 0.2f, kScrollSeconds = 0.25f;
// Adding 0.5 rounds to the nearest frame, so a product a hair under 40 is not cut to 39.
constexpr int kGameplayFrames = static_cast<int>(kDrops * kDropSeconds * FakeAdClipInfo::kFrameRate + 0.5f);
// The end card loops on this many frames (its rays turn by one ray gap per loop).
constexpr int kEndCardFrames = 4;

const Color kBlockColours[] = {{1.0f, 0.42f, 0.42f, 1},
                               {1.0f, 0.76f, 0.2f, 1},
                               {0.3f, 0.84f, 0.58f, 1},
                               {0.58f, 0.45f, 0.96f, 1},
                               {0.25f, 0.64f, 1.0f, 1}};
// The tower from the bottom: three blocks standing, then the four that drop, a little off
// centre as a player drops them, each a little narrower.
constexpr float kBlockX[kStandingBlocks + kDrops] = {90, 92, 88, 93, 90, 91, 94};
// Both tables need an entry for each block. Raising a count without adding entries still compiles,
// but the new blocks get x and width 0.
constexpr float kBlockWidth[kStandingBlocks + kDrops] = {100, 94, 90, 88, 86, 85, 84};
const Color kInkBlue{0.1f, 0.2f, 0.45f, 0.6f};
const Color kWhite{1, 1, 1, 1};
const Color kGold{1.0f, 0.83f, 0.2f, 1};

// Fast at first, slowing to a stop: 0.5 gives 0.75. Callers clamp t first, because beyond 1 the
// curve turns back down and reaches 0 at t = 2.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float Clamp01(float t) { return eng::Mathf::Clamp01(t); }
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Faded(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// Three layers: a dark base, the colour raised by 3 pixels so that a shaded lip shows below it,
// and a pale highlight near the top.
void Block(AdPainter& p, Vec2 bottomCentre, float width, Color colour) {
  const Rect r{bottomCentre.x - width * 0.5f, bottomCentre.y, width, kBlockHeight};
  p.RoundRect(r, 3, Shade(colour, 0.72f));
  p.RoundRect({r.x, r.y + 3, r.width, r.height - 3}, 3, colour);
  p.RoundRect({r.x + 4, r.yMax() - 5, r.width - 8, 2}, 1, Faded(kWhite, 0.45f));
}

void Cloud(AdPainter& p, Vec2 c, float s) {
  const Color white = Faded(kWhite, 0.92f);
  p.Circle(c + Vec2(-9, 0) * s, 7 * s, white);
  p.Circle(c + Vec2(9, 0) * s, 7 * s, white);
  p.Circle(c + Vec2(0, 5) * s, 10 * s, white);
  p.RoundRect({c.x - 16 * s, c.y - 7 * s, 32 * s, 9 * s}, 4.5f * s, white);
}

// The game's icon in `box`: sky, a cloud and three stacked blocks.
void Icon(AdPainter& p, Rect box) {
  // Measures are in units of a 96-unit square and scaled to the box; the end card's 80-pixel icon
  // has s = 0.83.
  const float s = box.width / 96.0f, radius = 22 * s;
  p.RoundRect(box, radius, {0.13f, 0.3f, 0.72f, 1});
  // The inner radius shrinks by the same 3 units as the inset, so the rim keeps its width around
  // the corners.
  p.RoundRect({box.x + 3 * s, box.y + 3 * s, box.width - 6 * s, box.height - 6 * s}, radius - 3 * s,
              {0.38f, 0.66f, 1, 1});
  p.RoundRect({box.x + 3 * s, box.y + 3 * s, box.width - 6 * s, 24 * s}, 10 * s, {0.33f, 0.75f, 0.4f, 1});
  Cloud(p, {box.x + 30 * s, box.y + 76 * s}, 0.8f * s);
  const float cx = box.center().x;
  const float widths[] = {58, 50, 42};
  const float offsets[] = {0, 3, -2};
  for (int i = 0; i < 3; ++i) {
    // Blocks 15 units tall in steps of 16 leave a gap of one unit between them.
    const Rect r{cx + offsets[i] * s - widths[i] * 0.5f * s, box.y + (22 + 16 * static_cast<float>(i)) * s,
                 widths[i] * s, 15 * s};
    p.RoundRect(r, 3 * s, Shade(kBlockColours[i], 0.72f));
    p.RoundRect({r.x, r.y + 3 * s, r.width, r.height - 3 * s}, 3 * s, kBlockColours[i]);
  }
}

// [SECTION] the frames

// Height the view has climbed by at `t`: one block for each landed one, eased in.
float Climb(float t) {
  // A drop that has not landed clamps to 0 and a finished scroll adds a full 16. At t = 1.0 the
  // first drop is 0.2 / 0.25 = 0.8 through its scroll, eased to 0.96, so the climb is 15.36
  // pixels.
  float climb = 0;
  for (int k = 0; k < kDrops; ++k) {
    const float landed = static_cast<float>(k) * kDropSeconds + kSlideSeconds + kFallSeconds;
    climb += kBlockHeight * EaseOut(Clamp01((t - landed) / kScrollSeconds));
  }
  return climb;
}

void GameplayFrame(AdPainter& p, float t) {
  const float climb = Climb(t);
  p.VerticalGradient({0.78f, 0.92f, 1, 1}, {0.36f, 0.6f, 0.97f, 1});
  // Clouds drift and climb slower than the tower (they are far away).
  const Vec2 clouds[] = {{20, 176}, {128, 120}, {150, 214}, {60, 262}};
  for (size_t i = 0; i < std::size(clouds); ++i) {
    // Wraps x from W + 40 to -40. A cloud reaches at most 16 pixels to either side, so both ends
    // of the jump are out of view.
    const float x = std::fmod(clouds[i].x + t * (5.0f + 2.0f * static_cast<float>(i)) + 40.0f, W + 80.0f) - 40.0f;
    Cloud(p, {x, clouds[i].y - climb * 0.5f}, i % 2 == 0 ? 1.0f : 0.75f);
  }
  // The hill the tower stands on.
  const float ground = kGroundTop - climb;
  // The centre lies one radius below the ground line, so the top of the circle touches it. The
  // darker circle 6 pixels lower leaves a lighter rim along the crest.
  p.Circle({W * 0.5f, ground - 230}, 230, {0.36f, 0.76f, 0.38f, 1});
  p.Circle({W * 0.5f, ground - 236}, 230, {0.3f, 0.66f, 0.32f, 1});

  int landed = kStandingBlocks;
  // Counts landings by the same slide and fall times that end the falling block's drawing below.
  // At t = 2.0 the drops due at 0.8 and 1.8 have landed, making five blocks.
  for (int k = 0; k < kDrops; ++k)
    if (t >= static_cast<float>(k) * kDropSeconds + kSlideSeconds + kFallSeconds) ++landed;
  for (int i = 0; i < landed; ++i)
    Block(p, {kBlockX[i], ground + kBlockHeight * static_cast<float>(i)}, kBlockWidth[i], kBlockColours[i % 5]);

  // The block of this drop: slides in from alternate sides, hangs, then falls.
  const int k = std::min(kDrops - 1, static_cast<int>(t / kDropSeconds));
  // Time since this drop began: t = 2.5 gives drop 2 and phase 0.5.
  const float phase = t - static_cast<float>(k) * kDropSeconds;
  const int i = kStandingBlocks + k;
  const float landY = ground + kBlockHeight * static_cast<float>(i), hoverY = landY + 46;
  if (phase < kSlideSeconds + kFallSeconds) {
    const float side = k % 2 == 0 ? -1.0f : 1.0f;
    // Starts 120 pixels to one side, left for even drops. Halfway through the slide the ease is
    // 0.75, so 30 pixels remain.
    const float x = kBlockX[i] + side * 120.0f * (1.0f - EaseOut(Clamp01(phase / kSlideSeconds)));
    const float fall = Clamp01((phase - kSlideSeconds) / kFallSeconds);
    // Squaring makes the fall accelerate: halfway through its time the block has dropped a quarter
    // of the 46 pixels, 11.5.
    Block(p, {x, hoverY - (hoverY - landY) * fall * fall}, kBlockWidth[i], kBlockColours[i % 5]);
  }
  // The tap that dropped it, at the bottom right.
  if (phase > kSlideSeconds - 0.1f && phase < kSlideSeconds + 0.3f) {
    // Runs from 0 to 1 over 0.4 s, beginning 0.1 s before the fall, while the ring grows from
    // radius 5 to 19 and fades out.
    const float a = Clamp01((phase - (kSlideSeconds - 0.1f)) / 0.4f);
    p.Ring({148, 34}, 5 + 14 * a, 3, Faded(kWhite, 1.0f - a));
    p.Circle({148, 34}, 6, Faded(kWhite, 0.9f * (1.0f - a)));
  }
  // "PERFECT!" rises and fades over the block that landed; sparks fly off its corners.
  const float since = phase - (kSlideSeconds + kFallSeconds);
  if (since >= 0 && since < 0.5f) {
    const float a = 1.0f - Clamp01((since - 0.25f) / 0.25f);
    p.Text("PERFECT!", {W * 0.5f, landY + kBlockHeight + 16 + since * 30}, 11, Faded(kGold, a), Faded(kInkBlue, a));
    for (float dir : {-1.0f, 1.0f}) {
      const Vec2 corner{kBlockX[i] + dir * kBlockWidth[i] * 0.5f, landY + kBlockHeight * 0.5f};
      for (int s = 0; s < 2; ++s) {
        // The first spark of a corner flies up and outwards, the second faster outwards and
        // slightly down. Their radius stays positive because since is below 0.5 here.
        const Vec2 v = Vec2(dir * (18.0f + 10.0f * static_cast<float>(s)), 10.0f - 14.0f * static_cast<float>(s));
        p.Star(corner + v * since * 2.0f, 3.5f * (1.0f - since * 1.6f), Faded(kWhite, a));
      }
    }
  }
  // The score and the title over the sky.
  const int score = 24 + landed - kStandingBlocks;
  // The count starts at the three standing blocks, so the score opens at 24 and reaches 28 after
  // the fourth landing.
  p.Text(std::to_string(score), {W * 0.5f, H - 58}, 24, kWhite, kInkBlue);
  p.RoundRect({W * 0.5f - 62, H - 31, 124, 22}, 11, {0.08f, 0.16f, 0.4f, 0.5f});
  p.Text("SKY STACK", {W * 0.5f, H - 20}, 11, kWhite, kInkBlue);
  if (k == 0 && phase < kSlideSeconds) p.Text("TAP TO DROP!", {W * 0.5f, 16}, 8, kWhite, kInkBlue);
}

void EndCardFrame(AdPainter& p, int loopFrame) {
  p.VerticalGradient({0.95f, 0.43f, 0.66f, 1}, {0.43f, 0.32f, 0.93f, 1});
  // Rays turning behind the icon: sixteen gaps, one gap further each loop, so the loop is seamless.
  const Vec2 c{W * 0.5f, 158};
  const float gap = eng::Mathf::PI / 8.0f;
  // A ray and the gap beside it span 45 degrees, and each of the four frames turns by 11.25. A
  // fifth step would complete the 45 and match the first frame.
  const float turn = gap * 2.0f * static_cast<float>(loopFrame) / kEndCardFrames;
  p.Shape({0, 0, W, H}, Faded(kWhite, 0.13f), [&](Vec2 q) {
    const Vec2 d = q - c;
    const float r = glm::length(d);
    // The angle means nothing at the very centre, so that pixel's worth counts as outside a ray.
    if (r < 1) return 1.0f;
    // Adding 8 pi keeps the argument of fmod positive, and as 32 whole periods it does not shift
    // the pattern.
    float a = std::fmod(std::atan2(d.y, d.x) - turn + 8.0f * eng::Mathf::PI, 2.0f * gap);
    // The angle to the nearest ray edge, multiplied by r below, becomes an arc length in pixels,
    // so the edges stay equally soft at any distance.
    const float edge = a < gap ? std::min(a, gap - a) : std::min(a - gap, 2.0f * gap - a);
    return (a < gap ? -edge : edge) * r;
  });
  Icon(p, {c.x - 40, c.y - 40, 80, 80});
  p.Text("SKY STACK", {W * 0.5f, 98}, 17, kWhite, {0.25f, 0.1f, 0.45f, 0.7f});
  for (int s = 0; s < 5; ++s) {
    const Vec2 at{W * 0.5f + static_cast<float>(s - 2) * 18.0f, 74};
    p.Star(at + Vec2(1, -1), 8, {0.3f, 0.1f, 0.4f, 0.45f});
    p.Star(at, 8, kGold);
  }
  // Falls back through 1.05 so that the step to the next loop's 1.0 is small. It needs one value
  // for each end card frame.
  const float pulse[kEndCardFrames] = {1.0f, 1.05f, 1.09f, 1.05f};
  const float s = pulse[loopFrame % kEndCardFrames];
  const Vec2 size = Vec2(116, 30) * s;
  const Rect button{W * 0.5f - size.x * 0.5f, 38 - size.y * 0.5f, size.x, size.y};
  // A darker copy 3 pixels lower, drawn first, shows as the button's thickness.
  p.RoundRect({button.x, button.y - 3, button.width, button.height}, size.y * 0.5f, {0.14f, 0.5f, 0.22f, 1});
  p.RoundRect(button, size.y * 0.5f, {0.27f, 0.8f, 0.37f, 1});
  p.Text("PLAY NOW", button.center(), 10 * s, kWhite, {0.1f, 0.35f, 0.15f, 0.6f});
}

std::shared_ptr<eng::Texture> NewFrame() {
  return std::make_shared<eng::Texture>(FakeAdClipInfo::kWidth, FakeAdClipInfo::kHeight, Color(0, 0, 0, 1));
}

}  // namespace

std::shared_ptr<eng::VideoClip> FakeAdClip() {
  // A weak reference, so the cache does not keep the frames alive: once the last holder lets go,
  // the next call paints them again.
  static std::weak_ptr<eng::VideoClip> cache;
  if (auto clip = cache.lock()) return clip;
  auto clip = std::make_shared<eng::VideoClip>();
  clip->frameRate = FakeAdClipInfo::kFrameRate;
  for (int f = 0; f < kGameplayFrames; ++f) {
    auto frame = NewFrame();
    AdPainter p(*frame);
    GameplayFrame(p, static_cast<float>(f) * kFrameSeconds);
    frame->Apply();
    clip->frames.push_back(std::move(frame));
  }
  std::shared_ptr<eng::Texture> endCard[kEndCardFrames];
  for (int f = kGameplayFrames; f < FakeAdClipInfo::kFrames; ++f) {
    // Frames 40, 44, 48 and so on share slot 0. Being a reference, it stores the new picture in
    // the slot.
    auto& frame = endCard[(f - kGameplayFrames) % kEndCardFrames];
    if (!frame) {
      frame = NewFrame();
      AdPainter p(*frame);
      EndCardFrame(p, (f - kGameplayFrames) % kEndCardFrames);
      frame->Apply();
    }
    // Copied, not moved, because the slot must keep the picture for later frames.
    clip->frames.push_back(frame);
  }
  cache = clip;
  return clip;
}

std::shared_ptr<eng::Texture> FakeAdIcon(int size) {
  // Starts fully transparent, so the area outside the rounded corners stays clear.
  auto icon = std::make_shared<eng::Texture>(size, size, Color(0, 0, 0, 0));
  AdPainter p(*icon);
  Icon(p, {0, 0, static_cast<float>(size), static_cast<float>(size)});
  icon->Apply();
  return icon;
}

}  // namespace tpl
