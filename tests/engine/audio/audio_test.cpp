/*
 * Drives audio sources against a headless engine whose backend records each voice, and checks the
 * effect synthesizer by way of real WAV files. Every fixture test gets its own engine, one speaker
 * object with a source, and one loaded clip. A test sets up the source, lets game time pass
 * through the engine, then reads the recorded voices back. Nothing waits on the wall clock: a
 * voice ends when the engine has run past its length.
 */
#include "engine/audio/audio.h"
#include "engine/audio/sfx_synth.h"
#include "engine/core/core.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace eng {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  // The engine has to exist before the object and its source are made. A failed ASSERT here makes
  // gtest skip the test body, so the tests use `pay` without checking it again.
  void SetUp() override {
    Log::SetEcho(false);
    EngineConfig cfg;
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    cfg.persistentDataPath = (std::filesystem::temp_directory_path() / "audio_tests").string();
    Resources::SetRoot(cfg.assetsPath);
    engine = std::make_unique<Engine>(cfg);
    go = GameObject::Create("Speaker");
    source = go->AddComponent<AudioSource>();
    pay = AudioClip::Load("sounds/pay.wav");
    ASSERT_NE(pay, nullptr);
  }
  NullAudioBackend& Rec() { return *AudioSystem::current().recorder(); }

  // Members are destroyed in reverse order, so the fixture lets go of its share of the clip before
  // the engine goes.
  std::unique_ptr<Engine> engine;
  GameObject* go = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> pay;
};

TEST_F(AudioTest, HeadlessUsesTheRecordingBackend) {
  ASSERT_NE(AudioSystem::current().recorder(), nullptr);
  EXPECT_NEAR(pay->length, 0.28f, 0.01f);
  EXPECT_EQ(pay->frequency, 22050);
}

TEST_F(AudioTest, PlayEndsAfterTheClipLengthInGameTime) {
  source->clip = pay;
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // The clip lasts about 0.28 s: it still sounds at 0.2 s and is over at 0.3 s.
  engine->RunFor(0.2);
  EXPECT_TRUE(source->isPlaying());
  engine->RunFor(0.1);
  EXPECT_FALSE(source->isPlaying());
  // A voice that has ended stays in the record, which is why it can still be inspected here.
  ASSERT_EQ(Rec().voices().size(), 1u);
  EXPECT_EQ(Rec().voices()[0].clip, "sounds/pay.wav");
}

TEST_F(AudioTest, PitchChangesTheLengthAndLoopsPlayUntilStopped) {
  source->clip = pay;
  source->pitch = 2.0f;
  source->Play();
  // Double pitch halves the length to about 0.14 s, so 0.15 s is enough to end it.
  engine->RunFor(0.15);
  EXPECT_FALSE(source->isPlaying());

  source->pitch = 1.0f;
  source->loop = true;
  source->Play();
  // About seven clip lengths: without the loop flag the voice would have ended long before.
  engine->RunFor(2.0);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Rec().voices().back().stopped);
}

TEST_F(AudioTest, OneShotsOverlapAndStopEndsThem) {
  auto win = AudioClip::Load("sounds/win.wav");
  ASSERT_NE(win, nullptr);
  source->PlayOneShot(pay, 0.5f);
  source->PlayOneShot(win);
  EXPECT_EQ(Rec().PlayingCount(), 2);
  EXPECT_FLOAT_EQ(Rec().voices()[0].volume, 0.5f);
  engine->RunFor(0.4);  // pay is over, win still sounds
  EXPECT_EQ(Rec().PlayingCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_EQ(Rec().PlayingCount(), 0);
  source->PlayOneShot(nullptr);  // warned, nothing played
  // Still the two earlier voices: ended ones remain listed and the null clip added none.
  EXPECT_EQ(Rec().voices().size(), 2u);
}

TEST_F(AudioTest, ChangingTheClipOrDisablingStops) {
  source->clip = pay;
  source->Play();
  source->SetClip(AudioClip::Load("sounds/dash.wav"));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // refused while inactive
  // One voice for each of the two accepted plays; the refused one leaves no trace in the record.
  EXPECT_EQ(Rec().voices().size(), 2u);
}

TEST_F(AudioTest, MixerParametersInDecibels) {
  AudioMixer& mixer = AudioMixer::Master();
  source->clip = pay;
  source->loop = true;
  source->Play();
  EXPECT_TRUE(mixer.SetFloat("volumeSFX", -6.0f));
  engine->RunFrames(1);
  // Decibels become a linear factor as 10^(dB/20): 10^(-6/20) is about 0.501. The voice was
  // already playing, so the mixer change reaches running voices within a frame.
  EXPECT_NEAR(Rec().voices().back().volume, 0.501f, 0.001f);
  float db = 0;
  // Set under one spelling and read under the other: both names lead to the same parameter.
  EXPECT_TRUE(mixer.GetFloat("Volume_SFX", db));
  EXPECT_FLOAT_EQ(db, -6.0f);
  EXPECT_TRUE(mixer.SetFloat("volumeSFX", -80.0f));
  engine->RunFrames(1);
  // The formula alone would give 0.0001 at -80 dB; exact zero is expected, so the bottom of the
  // scale counts as silence.
  EXPECT_FLOAT_EQ(Rec().voices().back().volume, 0.0f);
  EXPECT_FALSE(mixer.SetFloat("noSuchParameter", 0.0f));
  EXPECT_FALSE(mixer.GetFloat("noSuchParameter", db));
  // Music is its own group.
  EXPECT_FLOAT_EQ(mixer.GroupGain("Music"), 1.0f);
}

TEST_F(AudioTest, DistanceFadeOf3DSources) {
  GameObject* ear = GameObject::Create("Ear");
  ear->AddComponent<AudioListener>();
  source->spatialBlend = 1.0f;
  source->minDistance = 2;
  source->maxDistance = 12;
  struct Case {
    float distance, gain;
  };
  // Full gain up to minDistance, then a straight line down to zero at maxDistance. At 7 that is
  // (12 - 7) / (12 - 2) = 0.5. The distances hold because the ear stays at the origin.
  for (Case c : {Case{1, 1.0f}, Case{7, 0.5f}, Case{20, 0.0f}}) {
    go->transform().SetPosition({0, 0, c.distance});
    EXPECT_NEAR(source->EffectiveVolume(), c.gain, 1e-5f) << c.distance;
  }
  source->spatialBlend = 0;
  // The speaker is still 20 away from the last case, yet a blend of 0 ignores distance.
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 1.0f);
}

TEST_F(AudioTest, MissingClipIsAnErrorNotACrash) {
  LogCapture log;
  EXPECT_EQ(AudioClip::Load("sounds/none.wav"), nullptr);
  EXPECT_GE(log.Count(LogLevel::Error), 1);
}

TEST(SfxSynth, EveryEffectRoundTripsThroughAWavFile) {
  auto dir = std::filesystem::temp_directory_path() / "sfx_test";
  std::filesystem::create_directories(dir);
  for (const std::string& name : Sfx::Names()) {
    auto samples = Sfx::Synthesize(name, 22050);
    ASSERT_FALSE(samples.empty()) << name;
    int16_t peak = 0;
    for (int16_t s : samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    EXPECT_GT(peak, 20000) << name;  // normalised, not silent
    std::string path = (dir / (name + ".wav")).string();
    ASSERT_TRUE(Files::WriteAtomic(path, Sfx::EncodeWav(samples, 22050)));
    auto clip = AudioClip::FromFile(path);
    ASSERT_NE(clip, nullptr) << name;
    // The tolerance is about two samples at this rate, so a header or size error of a few samples
    // shows up.
    EXPECT_NEAR(clip->length, static_cast<float>(samples.size()) / 22050.0f, 1e-4f) << name;
  }
  EXPECT_TRUE(Sfx::Synthesize("nonsense").empty());
}

TEST_F(AudioTest, TheRecordingBackendKeepsWhatSoundsAndTheRecentOnesNotEveryVoice) {
  NullAudioBackend& rec = Rec();
  int loop = rec.Play(*pay, 1.0f, 1.0f, true);
  for (int i = 0; i < 10000; ++i) {
    rec.Play(*pay, 1.0f, 1.0f, false);
    // Half a second outlasts the 0.28 s clip, so each run ends all the one-shots started before
    // it. Only the last 49 are still sounding after the loop.
    if (i % 50 == 0) engine->RunFor(0.5);  // most of them have ended
  }
  // The bound leaves one extra place for the looping voice, which may not be dropped however old
  // it is.
  EXPECT_LE(rec.voices().size(), 2 * NullAudioBackend::kRecentVoices + 1);
  EXPECT_EQ(rec.startedCount(), 10001);
  // The loop started first still sounds, is found and can be stopped.
  ASSERT_NE(rec.Find(loop), nullptr);
  EXPECT_TRUE(rec.IsPlaying(loop));
  rec.Stop(loop);
  EXPECT_FALSE(rec.IsPlaying(loop));
  // The last id equals the number of voices started, so dropping old records does not renumber the
  // rest.
  EXPECT_EQ(rec.voices().back().id, 10001);
  EXPECT_EQ(rec.Find(2), nullptr);  // long ended, forgotten
}

}  // namespace
}  // namespace eng
