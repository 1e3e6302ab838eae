// The race's sound switch is the template's effects volume: one mixer group, one saved value.
#include "race/screens/game_sounds.h"

#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "race/flow/my_game_manager.h"
#include "race/flow/race_game_manager.h"
#include "race/flow/tweakables.h"
#include "race/screens/game_screens_builder.h"
#include "template/frame/core_game_manager.h"
#include "template/services/save_manager.h"
#include "template/services/sound_manager.h"

#include "../race_test.h"

namespace {

// Builds the frame and the screens on demand instead of in the constructor, because several tests
// restart the engine and then need the whole scene again. Pointers from an earlier Build are dead
// after Restart.
class GameSoundsTest : public RaceTest {
 protected:
  // The provider is process-wide, so it is cleared here, before the base destructor takes the
  // engine down.
  ~GameSoundsTest() override { race::SetTemplateFrameProvider(nullptr); }
  static tpl::EventKitParts OfflineKit() {
    tpl::EventKitParts kit;
    kit.startSessionPinger = false;
    return kit;
  }
  /// The race's scene parts that matter here: the frame, then the screens with their sounds.
  race::GameSounds* Build() {
    race::SessionInfo::Instance().Load();
    eng::GameObject::Create("Tweakables")->AddComponent<race::Tweakables>();
    eng::GameObject::Create("GameManager")->AddComponent<race::MyGameManager>();
    race::BuildRaceTemplateFrame(OfflineKit());
    race::GameSounds* sounds = race::BuildGameScreens().sounds;
    // Loading is spread over frames; the loop stops as soon as it is done and gives up after 20.
    for (int i = 0; i < 20 && !Frame()->hasGameLoaded(); ++i) engine().RunFrames(1);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(Frame()->hasGameLoaded());
    return sounds;
  }
  static tpl::CoreGameManager* Frame() { return tpl::CoreGameManager::Instance(); }
  static float SfxGain() { return eng::AudioMixer::Master().GroupGain("SFX"); }
};

TEST_F(GameSoundsTest, TurningTheSwitchOffMutesTheMixerGroupAndOnBringsTheVolumeBack) {
  race::GameSounds* sounds = Build();
  Frame()->SoundManager->OnChangeVolumeSFX(0.7f);
  ASSERT_TRUE(sounds->soundOn());
  // An ordinary source made outside GameSounds, to show that the mute acts on the group and not
  // just on the clips GameSounds plays.
  auto* raceVoice = eng::GameObject::Create("RaceSounds")->AddComponent<eng::AudioSource>();
  EXPECT_GT(raceVoice->EffectiveVolume(), 0.0f);
  sounds->SetSoundOn(false);
  EXPECT_FALSE(sounds->soundOn());
  EXPECT_EQ(Frame()->SaveManager->VolumeSFX(), 0.0f);
  EXPECT_EQ(SfxGain(), 0.0f);
  EXPECT_EQ(raceVoice->EffectiveVolume(), 0.0f) << "the race's own sounds go through the same group";
  sounds->OnButton();
  EXPECT_TRUE(sounds->played().empty());
  sounds->SetSoundOn(true);
  // Switching off saved a volume of 0, so the earlier 0.7 must have been remembered apart from it.
  EXPECT_EQ(Frame()->SaveManager->VolumeSFX(), 0.7f);
  EXPECT_GT(SfxGain(), 0.0f);
  Frame()->SoundManager->OnChangeVolumeSFX(0.0f);
  EXPECT_FALSE(sounds->soundOn()) << "the volume slider at 0 is the switch off";
}

TEST_F(GameSoundsTest, TheSwitchAndTheVolumeAgreeAcrossARestart) {
  Build()->SetSoundOn(false);
  Restart();
  race::GameSounds* sounds = Build();
  EXPECT_FALSE(sounds->soundOn());
  EXPECT_EQ(SfxGain(), 0.0f);
  sounds->SetSoundOn(true);
  Restart();
  EXPECT_TRUE(Build()->soundOn());
  EXPECT_GT(SfxGain(), 0.0f);
}

// The old key holds 0 for off and 1 for on. Building the scene carries the choice over to the
// effects volume and deletes the key.
TEST_F(GameSoundsTest, AFormerSoundOffChoiceIsKeptOnceAndItsKeyGoes) {
  struct Case {
    int oldSwitch;
    bool on;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    Restart();
    // Clears what the previous case left in the preferences. The old key must be written after
    // this and before Build, which reads it.
    eng::PlayerPrefs::DeleteAll();
    eng::PlayerPrefs::SetInt(race::GameSounds::kPrefsKey, c.oldSwitch);
    race::GameSounds* sounds = Build();
    EXPECT_EQ(sounds->soundOn(), c.on) << c.oldSwitch;
    EXPECT_EQ(SfxGain() > 0.0f, c.on) << c.oldSwitch;
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(race::GameSounds::kPrefsKey));
  }
  // Read once: a later run does not undo a volume the player set since.
  Frame()->SoundManager->OnChangeVolumeSFX(0.6f);
  Restart();
  EXPECT_TRUE(Build()->soundOn());
}

}  // namespace
