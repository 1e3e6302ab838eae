/*
 * Plays sounds through the running game and checks the result in two places: the settings object,
 * which keeps its voice in audio1, and the recording audio backend, which lists the voices played.
 * A play request only starts a routine, so a frame has to run before either place can be checked.
 * Volume is followed from the slider to the saved value and the mixer, also over a restart. The
 * tutorial tests share the fixture, since showing a tutorial pauses the game and plays a sound.
 */
#include "template/services/sound_manager.h"

#include "engine/audio/audio.h"
#include "template/frame/curve_manager.h"
#include "template/services/tutorial_manager.h"

#include "../template_test.h"

#include <set>

using tpl::SoundRef;
using tpl::SoundSettings;

namespace {

class SoundManagerTest : public TemplateTest {
 protected:
  void SetUp() override { Loaded(); }
  tpl::SoundManager& Sounds() { return *core->SoundManager; }
  // Dereferences the recorder without a check, so it needs the audio system to be running on the
  // recording backend.
  eng::NullAudioBackend& Recorder() { return *eng::AudioSystem::current().recorder(); }
  // The returned transform belongs to the new object, so the pointer is good only as long as that
  // object exists.
  eng::Transform* Place(const char* name, eng::Vec3 at = {}) {
    auto* go = eng::GameObject::Create(name);
    go->transform().SetPosition(at);
    return &go->transform();
  }
  /// Plays and lets the routine run its frame.
  void Play(SoundSettings& s, eng::Transform* where) {
    Sounds().PlayFromTransformLocalNeutral(s, where);
    engine_->RunFrames(1);
  }
};

TEST_F(SoundManagerTest, EveryShippedSoundHasItsVariantsWithClips) {
  const auto& all = core->CoreData->allSoundInfos;
  ASSERT_EQ(all.size(), 22u);
  // Entry 0 is the None sound and has no variants, which is why the loop starts at 1.
  EXPECT_TRUE(all[0].allAudio.empty());
  for (size_t i = 1; i < all.size(); ++i) {
    ASSERT_FALSE(all[i].allAudio.empty()) << all[i].TypeSound.ToString();
    for (const auto& v : all[i].allAudio) {
      ASSERT_TRUE(v && v->clip) << all[i].TypeSound.ToString();
      EXPECT_GT(v->clip->length, 0.03f);
      EXPECT_FALSE(v->gameObject().activeInHierarchy()) << "a template never plays itself";
    }
  }
  EXPECT_EQ(core->CoreData->GetSoundInfos(SoundRef::Core_GatherRuby1)->allAudio.size(), 3u);
}

TEST_F(SoundManagerTest, AtVolumeZeroNothingPlaysAndNoVoiceIsMade) {
  Sounds().OnChangeVolumeSFX(0.0f);
  SoundSettings s(SoundRef::Core_Buy);
  // Counted relative to this moment, because start-up may already have played something.
  const size_t before = Recorder().voices().size();
  Play(s, Place("Shop"));
  EXPECT_FALSE(s.audio1);
  EXPECT_EQ(Recorder().voices().size(), before);
}

TEST_F(SoundManagerTest, NothingPlaysForNoneAnOutOfGameSoundOrWithEffectsOff) {
  struct Case {
    const char* name;
    std::function<void(SoundSettings&)> change;
  } cases[] = {
      {"none", [](SoundSettings& s) { s.TypeSound.valStandard = SoundRef::None; }},
      {"not in game", [](SoundSettings& s) { s.IsInGame = false; }},
      {"effects off", [this](SoundSettings&) { core->GameOptions()->isPlayEffect = false; }},
  };
  for (auto& c : cases) {
    // New settings for each case, so a voice left from one case can't hide a failure in the next.
    SoundSettings s(SoundRef::Core_Buy);
    c.change(s);
    Play(s, Place("Shop"));
    EXPECT_FALSE(s.audio1) << c.name;
    // The option belongs to the running game and not to the settings, so it has to be switched on
    // again before the next case.
    core->GameOptions()->isPlayEffect = true;
  }
}

TEST_F(SoundManagerTest, PitchStaysAtOneOrIsDrawnInItsRange) {
  SoundSettings plain(SoundRef::Core_Buy);
  Play(plain, Place("A"));
  ASSERT_TRUE(plain.audio1);
  EXPECT_EQ(plain.audio1->pitch, 1.0f);
  EXPECT_EQ(Recorder().voices().back().pitch, 1.0f);
  // The arguments after the sound are the delay, the volume factor and the lowest and highest
  // pitch.
  SoundSettings ranged(SoundRef::Core_Buy, 0.0f, 1.0f, 0.9f, 1.1f);
  eng::Transform* b = Place("B");
  std::set<float> pitches;
  for (int i = 0; i < 20; ++i) {
    Play(ranged, b);
    ASSERT_TRUE(ranged.audio1);
    const float p = ranged.audio1->pitch;
    EXPECT_GE(p, 0.9f);
    EXPECT_LE(p, 1.1f);
    pitches.insert(p);
  }
  // More than 10 different values in 20 plays rules out a fixed pitch or a choice among a few
  // steps, and still allows some repeats.
  EXPECT_GT(pitches.size(), 10u);
}

TEST_F(SoundManagerTest, OneVariantAlwaysPlaysAndThreeAreAllChosen) {
  auto clipsOf = [&](SoundRef ref) {
    SoundSettings s(ref);
    eng::Transform* at = Place("At");
    std::set<std::string> clips;
    // With three variants drawn evenly, the chance that 60 plays miss one of them is about 3 ×
    // (2/3)^60, below one in a billion.
    for (int i = 0; i < 60; ++i) {
      Play(s, at);
      clips.insert(s.audio1->clip->name);
    }
    return clips;
  };
  EXPECT_EQ(clipsOf(SoundRef::Core_Buy).size(), 1u);
  EXPECT_EQ(clipsOf(SoundRef::Core_GatherRuby1).size(), 3u);
}

TEST_F(SoundManagerTest, VolumeIsTheVariantsTimesTheFactor) {
  SoundSettings s(SoundRef::Core_GatherRuby1, 0.0f, 0.5f);
  Play(s, Place("At"));
  ASSERT_TRUE(s.audio1);
  const float variant = core->CoreData->GetSoundInfos(SoundRef::Core_GatherRuby1)->Audio()->volume;
  EXPECT_FLOAT_EQ(s.audio1->volume, variant * 0.5f);
  EXPECT_EQ(Sounds().LastAudioPlayed(), s.audio1.get());
}

TEST_F(SoundManagerTest, ASecondPlaceReplaysTheVoiceAtTheFirst) {
  SoundSettings s(SoundRef::Core_Equip);
  eng::Transform* first = Place("First", {1, 0, 0});
  eng::Transform* second = Place("Second", {9, 0, 0});
  Play(s, first);
  eng::AudioSource* voice = s.audio1.get();
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->transform().parent(), first);
  const size_t before = Recorder().voices().size();
  // The settings already hold a voice, so the second place is not used: the voice stays under the
  // first and is played again from there.
  Play(s, second);
  EXPECT_EQ(s.audio1.get(), voice);
  EXPECT_EQ(voice->transform().parent(), first);
  EXPECT_EQ(Recorder().voices().size(), before + 1) << "replayed from its start";
}

TEST_F(SoundManagerTest, AnInactivePlaceMakesNoVoice) {
  SoundSettings s(SoundRef::Core_Equip);
  eng::Transform* off = Place("Off");
  off->gameObject().SetActive(false);
  Play(s, off);
  EXPECT_FALSE(s.audio1);
}

TEST_F(SoundManagerTest, TheVolumeSliderSetsTheMixerInDecibelsAndIsSaved) {
  Sounds().OnChangeVolumeSFX(0.5f);
  EXPECT_EQ(core->SaveManager->VolumeSFX(), 0.5f);
  float db = 0;
  ASSERT_TRUE(eng::AudioMixer::Master().GetFloat("volumeSFX", db));
  ASSERT_TRUE(tpl::CurveManager::Instance());
  // The expected level comes from the same curve the manager uses, so retuning the curve does not
  // break the test.
  EXPECT_FLOAT_EQ(db, tpl::CurveManager::Instance()->curveVolumeSliderToDB.Evaluate(0.5f));
  EXPECT_LT(db, 0.0f);
  Sounds().OnChangeVolumeSFX(0.0f);
  // Checked as a gain, because a finite decibel value only comes close to silence. The bottom of
  // the slider has to give exactly 0.
  EXPECT_EQ(eng::AudioMixer::Master().GroupGain("SFX"), 0.0f) << "the bottom of the slider is silence";
  Sounds().OnChangeVolumeSFX(1.0f);
  EXPECT_FLOAT_EQ(eng::AudioMixer::Master().GroupGain("SFX"), 1.0f);
}

TEST_F(SoundManagerTest, ASliderValueOutsideZeroToOneIsHeldToItAndNaNIsRefused) {
  Sounds().OnChangeVolumeSFX(1.7f);
  EXPECT_EQ(core->SaveManager->VolumeSFX(), 1.0f);
  eng::LogCapture log;
  // NaN compares false with every number, so a plain clamp could let it through. It is refused as
  // a whole, and the 1.0 saved just before stays.
  Sounds().OnChangeVolumeSFX(std::nanf(""));
  EXPECT_TRUE(log.Contains("[SoundManager] OnChangeVolumeSFX didn't work :("));
  EXPECT_EQ(core->SaveManager->VolumeSFX(), 1.0f) << "the saved volume is kept";
}

TEST_F(SoundManagerTest, ADelayedPlayWaitsForGameTimeAndNotAtTimeScaleZero) {
  SoundSettings s(SoundRef::Core_Sell, 0.3f);
  eng::Transform* at = Place("At");
  eng::Time::SetTimeScale(0.0f);
  Sounds().PlayFromTransformLocalNeutral(s, at);
  // A full second of real frames passes, but the 0.3 s delay counts game time, which stands still
  // at scale 0.
  engine_->RunFor(1.0);
  EXPECT_FALSE(s.audio1) << "no game time passes at time scale 0";
  eng::Time::SetTimeScale(1.0f);
  // The delay has only now begun to run: 0.25 s is still short of 0.3, and the next 0.1 takes it
  // to 0.35.
  engine_->RunFor(0.25);
  EXPECT_FALSE(s.audio1);
  engine_->RunFor(0.1);
  EXPECT_TRUE(s.audio1);
}

TEST_F(SoundManagerTest, AStartUpAppliesTheSavedVolume) {
  Sounds().OnChangeVolumeSFX(0.0f);
  // Writes the preferences out before the restart, so the new start-up can find the volume of 0.
  eng::PlayerPrefs::Save();
  Restart();
  Loaded();
  EXPECT_EQ(eng::AudioMixer::Master().GroupGain("SFX"), 0.0f);
}

TEST_F(SoundManagerTest, ShowingThenHidingATutorialPausesAndResumes) {
  tpl::TutorialManager& tuto = *core->TutoManager;
  tuto.ShowTutoPopup();
  engine_->RunFrames(1);
  EXPECT_TRUE(tuto.IsShowingTutorialPopup());
  // The pause is a state of core. Code that must stop during a tutorial has to ask core, because
  // the time scale stays at 1.
  EXPECT_TRUE(core->IsPaused());
  EXPECT_EQ(eng::Time::timeScale(), 1.0f) << "the time scale is left alone";
  EXPECT_TRUE(tuto.soundOnShow.audio1) << "the show sound played";
  tuto.OnHideCurrentTutoPopup();
  EXPECT_FALSE(tuto.IsShowingTutorialPopup());
  EXPECT_FALSE(core->IsPaused());
  // The game manager keeps the pause changes it was told about, so a last entry of false means the
  // resume reached the game as well.
  EXPECT_EQ(game->pauses.back(), false);
}

TEST_F(SoundManagerTest, TutorialsSortByPriorityAndTheirExtraObjectHidesAfterTheDelay) {
  tpl::TutorialManager& tuto = *core->TutoManager;
  std::vector<tpl::InfoTutorial> list(3);
  list[0].PriorityHelp = 5;
  list[1].PriorityHelp = -1;
  list[2].PriorityHelp = 2;
  // Sorts upwards, giving -1, 2, 5: the lowest number comes first.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list[0].PriorityHelp, -1);
  EXPECT_EQ(list[2].PriorityHelp, 5);
  auto* extra = eng::GameObject::Create("Arrow");
  list[0].objToShowOutsidePopup = extra;
  tuto._iTutoShowingPopup = &list[0];
  // The routine is started by hand, without opening a popup. It gets a pointer into the vector, so
  // the list must not be sorted or resized while the delay runs.
  tuto.StartRoutine(tuto.crtn_DelayedRessourceRelease(0.5f, &list[0]));
  // 0.4 s is before the 0.5 s delay ends, and the further 0.2 s takes the total to 0.6.
  engine_->RunFor(0.4);
  EXPECT_TRUE(extra->activeSelf());
  engine_->RunFor(0.2);
  EXPECT_FALSE(extra->activeSelf());
}

}  // namespace
