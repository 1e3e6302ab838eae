/*
 * Checks saved values from two sides: through the running game's save manager, and directly in
 * PlayerPrefs or the prefs file. Writing on one side and reading on the other shows what is cached
 * and what has reached the store. The order around start-up matters: Loaded() brings the game up
 * completely, while Build() leaves a gap in which the template options can be changed before
 * loading reads them. Restart() followed by Loaded() shows which values come back from the file.
 */
#include "template/services/save_manager.h"

#include "engine/platform/platform.h"
#include "procedural/editor_debug.h"

#include "../template_test.h"

#include <fstream>

using tpl::EnumGamestatTypeStd;
using tpl::SaveManager;

namespace {

class SaveManagerTest : public TemplateTest {
 protected:
  // Looks the manager up through core on each call, so no reference is held across a Restart().
  SaveManager& Saves() { return *core->SaveManager; }
  // Reads the raw file, so it shows what was really written out and not what is still in memory. A
  // file that can't be opened gives an empty string.
  std::string PrefsText() const {
    std::ifstream in(dataDir_ + "/prefs.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(SaveManagerTest, TheCacheAnswersAfterTheFirstReadAndWritesGoToTheirKeys) {
  // The sound manager reads the volume at start-up, so the stored value is there before.
  eng::PlayerPrefs::SetFloat("Volume_SFX", 0.25f);
  Loaded();
  EXPECT_EQ(Saves().VolumeSFX(), 0.25f);
  eng::PlayerPrefs::SetFloat("Volume_SFX", 0.9f);
  EXPECT_EQ(Saves().VolumeSFX(), 0.25f) << "a write behind the manager's back is not seen";
  Saves().SetFinishedGame(true);
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("General_HasFinishedTheGame", -1), 1);
  Saves().SetNbGames(4);
  Saves().SetTotalBoughtValue(2.5f);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("General_NbGames"), 4);
  EXPECT_EQ(eng::PlayerPrefs::GetFloat("General_TotalBoughtValue"), 2.5f);
}

TEST_F(SaveManagerTest, OnlyOneMeansTrue) {
  Loaded();
  eng::PlayerPrefs::SetInt("General_HasRatedApp", 2);
  EXPECT_FALSE(Saves().HasRatedApp());
  eng::PlayerPrefs::SetInt("General_HasBoughtSomething", 1);
  EXPECT_TRUE(Saves().HasBoughtSomething());
  eng::PlayerPrefs::SetInt("any", 2);
  // The key exists, so the default of true plays no part: the stored 2 is read, and it is not 1.
  EXPECT_FALSE(Saves().Load("any", true));
}

TEST_F(SaveManagerTest, WithTheSwitchOffReadsGiveDefaultsAndWritesStayInMemory) {
  Build();
  // Must be changed before the loading frames below, because the run-time options are copied from
  // this template.
  core->CoreData->templateOptions->isUseSaveManager = false;
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  eng::PlayerPrefs::SetFloat("Volume_SFX", 0.8f);
  // The stored 0.8 is ignored and the default of 0.5 is returned. The later write of 0.1 is seen
  // by the manager, while the store still holds 0.8.
  EXPECT_EQ(Saves().VolumeSFX(), 0.5f);
  Saves().SetVolumeSFX(0.1f);
  EXPECT_EQ(Saves().VolumeSFX(), 0.1f);
  EXPECT_EQ(eng::PlayerPrefs::GetFloat("Volume_SFX"), 0.8f);
  EXPECT_FALSE(HasKey("General_SaveVersion"));
  SaveManager::SetHasDoneFirstLoading(true);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("General_HasDoneFirstLoading"), 1) << "stored whatever the switch says";
  EXPECT_TRUE(SaveManager::HasDoneFirstLoading());
}

TEST_F(SaveManagerTest, ASaveDuringAStatisticLoadWritesNothing) {
  Loaded();
  tpl::InfoGamestat& score = Stat(EnumGamestatTypeStd::Score);
  // The subscriber tries to save as soon as the loaded value changes the statistic, that is, while
  // the load is still under way.
  score.OnValueCurrentPersistentChanged.Subscribe([&](float, float) { Saves().Save("written_during_load", 5); });
  eng::PlayerPrefs::SetFloat(score.KeySaveValueCurrentPersistent(), 33);
  score.LoadFromSerializedData();
  EXPECT_EQ(score.ValueCurrentPersistent(), 33);
  EXPECT_FALSE(HasKey("written_during_load"));
  // The load blocks saving only for its own duration; without this return to true, every later
  // save would be lost too.
  EXPECT_TRUE(Saves().IsSaveAllowed);
  Saves().Save("written_after", 5);
  EXPECT_TRUE(HasKey("written_after"));
}

TEST_F(SaveManagerTest, StatisticsAndTheSaveVersionSurviveARestartInTheFile) {
  Loaded();
  tpl::InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::Level, 3);
  core->CoreData->SaveAllToLocalSave();
  EXPECT_NE(PrefsText().find("iGamestat_[Gamestat-Std] Level_ValueCurrentPersistent"), std::string::npos);
  EXPECT_NE(PrefsText().find("General_SaveVersion"), std::string::npos);
  Restart();
  Loaded();
  // The persistent value and the maximum come back as 3, while the current value belongs to a
  // single game and starts again at 0.
  EXPECT_EQ(Stat(EnumGamestatTypeStd::Level).ValueCurrentPersistent(), 3);
  EXPECT_EQ(Stat(EnumGamestatTypeStd::Level).ValueCurrent(), 0);
  EXPECT_EQ(Stat(EnumGamestatTypeStd::Level).ValueMax, 3);
  EXPECT_EQ(Stat(EnumGamestatTypeStd::NbGames).ValueCurrentPersistent(), 2) << "one game per start-up";
  EXPECT_EQ(eng::PlayerPrefs::GetInt("General_SaveVersion"), core->GameOptions()->SaveVersion);
}

TEST_F(SaveManagerTest, AReleaseBuildForcesItsColumn) {
  Build();
  tpl::Options* t = core->CoreData->templateOptions.get();
  // The template gets the opposite of what a release must run with, so each forced option has to
  // change visibly. SaveVersion is not forced, and its 7 must come through unchanged.
  t->isRelease = true;
  t->isUseSaveManager = false;
  t->isUseFixedSeed = true;
  t->isShowGADebug = t->isShowPoolsDebug = t->isVideoTrailerON = t->isShowEditorDebug = true;
  t->isForceLang = true;
  t->layerColTriggerInfos = 9;
  t->isPlayEffect = false;
  t->SaveVersion = 7;
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  const tpl::Options* o = core->GameOptions();
  ASSERT_NE(o, t) << "the run-time options are a copy of the template";
  EXPECT_TRUE(o->isUseSaveManager);
  EXPECT_FALSE(o->isUseFixedSeed || o->isShowGADebug || o->isShowPoolsDebug || o->isVideoTrailerON ||
               o->isShowEditorDebug || o->isForceLang);
  EXPECT_EQ(o->layerColTriggerInfos, -1);
  EXPECT_TRUE(o->isPlayEffect);
  EXPECT_EQ(o->SaveVersion, 7);
  EXPECT_TRUE(eng::Platform::isReleaseBuild());
  EXPECT_EQ(tpl::Options::Instance(), o);
  // The release flag belongs to the platform and not to this game, so it is put back for the tests
  // that run after this one.
  eng::Platform::SetReleaseBuild(false);
}

TEST_F(SaveManagerTest, TheShippedOptionsSaveAndShowTheDevicesLanguage) {
  Loaded();
  const tpl::Options* o = core->GameOptions();
  EXPECT_TRUE(o->isUseSaveManager);
  EXPECT_FALSE(o->isForceLang);
  EXPECT_FALSE(o->isRelease);
}

TEST_F(SaveManagerTest, TheEditorDebugSwitchReachesTheToolsBelowLive) {
  Loaded();
  // This is the run-time copy. The tools follow its flag at once in both directions, with no frame
  // in between.
  tpl::Options* o = tpl::Options::Instance();
  ASSERT_NE(o, nullptr);
  o->isShowEditorDebug = false;
  EXPECT_FALSE(procedural::EditorDebug::IsOn());
  o->isShowEditorDebug = true;
  EXPECT_TRUE(procedural::EditorDebug::IsOn());
  o->isShowEditorDebug = false;
}

}  // namespace
