// A small video player for short clips of our own: a generated clip or an image sequence,
// shown through a texture (on a renderer's material or read by the UI).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/material.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class VideoClip {
 public:
  /// `frames` frames of width x height drawn by `draw(frameIndex, texture)`.
  static std::shared_ptr<VideoClip> Generate(int width, int height, int frames, float frameRate,
                                             const std::function<void(int, Texture&)>& draw);
  /// One image file per frame; frames that fail to load are skipped with an error line.
  static std::shared_ptr<VideoClip> FromImages(const std::vector<std::string>& paths, float frameRate);

  float frameRate = 30.0f;
  std::vector<std::shared_ptr<Texture>> frames;
  /// Seconds.
  double length() const { return frameRate > 0 ? frames.size() / static_cast<double>(frameRate) : 0.0; }
  int frameCount() const { return static_cast<int>(frames.size()); }
};

class VideoPlayer final : public Behaviour {
  ENGINE_COMPONENT(VideoPlayer)
 public:
  std::shared_ptr<VideoClip> clip;
  bool playOnAwake = false;
  bool isLooping = false;
  float playbackSpeed = 1.0f;
  /// Plays on real time, so it keeps going while the game is paused or slowed down.
  bool unscaledTime = false;
  /// When set, its "_MainTex" shows the current frame.
  std::shared_ptr<Material> targetMaterial;

  void Play();
  void Pause();
  /// Stops and rewinds to the start.
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Seconds into the clip.
  double time() const { return time_; }
  void SetTime(double t);
  double length() const { return clip ? clip->length() : 0.0; }
  long frame() const;
  /// The frame shown now (nullptr without a clip).
  std::shared_ptr<Texture> texture() const;
  /// Raised once when a non-looping clip reaches its end.
  Event<VideoPlayer&> loopPointReached;

  void OnEnable() override;
  void Update() override;

 private:
  void Show();
  bool playing_ = false;
  double time_ = 0;
};

}  // namespace eng
