/*
 * Builds clips as lists of textures with one frame rate, and plays them by keeping a position in
 * seconds. The frame to show is worked out from that position on request, so Update, Stop and
 * SetTime only move the time and then have Show hand the matching texture to the material.
 */
#include "engine/render/video.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

std::shared_ptr<VideoClip> VideoClip::Generate(int w, int h, int n, float fps, const std::function<void(int, Texture&)>& draw) {
  auto c = std::make_shared<VideoClip>();
  c->frameRate = fps;
  for (int i = 0; i < n; ++i) {
    auto t = std::make_shared<Texture>(w, h);
    if (draw) draw(i, *t);
    t->Apply();
    c->frames.push_back(t);
  }
  return c;
}

std::shared_ptr<VideoClip> VideoClip::FromImages(const std::vector<std::string>& paths, float fps) {
  auto c = std::make_shared<VideoClip>();
  c->frameRate = fps;
  for (auto& p : paths)
    if (auto t = Texture::Load(p)) c->frames.push_back(t);
  return c;
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::Play() {
  if (!clip || clip->frames.empty()) {
    Log::Warning("VideoPlayer on '{}': no clip to play", name());
    return;
  }
  playing_ = true;
  Show();
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  time_ = 0;
  Show();
}

void VideoPlayer::SetTime(double t) {
  time_ = std::clamp(t, 0.0, length());
  Show();
}

long VideoPlayer::frame() const {
  if (!clip || clip->frames.empty()) return -1;
  // The position may equal the clip's length, which would be one past the last frame: 30 frames at
  // 30 fps and time 1.0 give 30, held to 29.
  return std::min<long>(static_cast<long>(time_ * clip->frameRate), clip->frameCount() - 1);
}

std::shared_ptr<Texture> VideoPlayer::texture() const {
  long f = frame();
  return f < 0 ? nullptr : clip->frames[static_cast<size_t>(f)];
}

void VideoPlayer::Update() {
  if (!playing_ || !clip) return;
  time_ += (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * playbackSpeed;
  double len = length();
  if (time_ >= len) {
    if (isLooping && len > 0) {
      // Keeps the overshoot so loops do not drift: 1.05 s in a 1 s clip goes on at 0.05 s.
      time_ = std::fmod(time_, len);
    } else {
      time_ = len;
      // Cleared before the event, so a handler that rewinds and calls Play is not overruled
      // afterwards.
      playing_ = false;
      loopPointReached.Raise(*this);
    }
  }
  Show();
}

void VideoPlayer::Show() {
  if (targetMaterial) targetMaterial->SetMainTexture(texture());
}

}  // namespace eng
