// The template-fx stage, headless: it steps by itself through every effect kind and every
// standard sound, and L switches its texts between the forced and the device language.
#include "app/game/scene_registry.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "template/services/type_refs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Builds a new engine and data folder per test. LC_ALL is set before the engine exists, so the
// device language is English whatever the machine uses, and unset again afterwards.
class TemplateFxSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("template-fx-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    eng::EngineConfig cfg;
    cfg.persistentDataPath = dir_.string();
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    engine_ = std::make_unique<eng::Engine>(cfg);
    const int fx = RegisterGameScenes(engine_->scenes(), "template-fx");
    ASSERT_GE(fx, 0);
    engine_->scenes().LoadScene(fx);
    // Gives the scene a few frames to build its objects before a test looks for them by name.
    engine_->RunFrames(10);
  }
  void TearDown() override {
    // The engine goes first, while its data folder still exists.
    engine_.reset();
    ::unsetenv("LC_ALL");
    std::filesystem::remove_all(dir_);
  }
  // Takes the first text whose object has this name; a missing one gives an empty string, not a
  // failure.
  static std::string TextOf(const char* name) {
    for (auto* t : eng::FindObjectsOfType<eng::ui::Text>())
      if (t->gameObject().name() == name) return t->text;
    return "";
  }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(TemplateFxSceneTest, EveryEffectAndEverySoundComesByWithoutAnError) {
  eng::LogCapture log;
  std::set<std::string> captions;
  // 3180 frames, or 53 seconds at 60 frames a second. The caption is read after each frame so that
  // none can pass unseen; the set keeps one copy of each.
  for (int i = 0; i < 60 * 53; ++i) {
    engine_->RunFrames(1);
    captions.insert(TextOf("Caption"));
  }
  EXPECT_TRUE(captions.count("Effect 1/13: FlyingTextScoreSmall"));
  EXPECT_TRUE(captions.count("Effect 13/13: FlyingText3D"));
  EXPECT_TRUE(captions.count("Sound 21/21: Core_WindFeedback"));
  // 13 effects and 21 sounds make 34 different captions.
  EXPECT_GE(captions.size(), 34u);
  std::set<std::string> heard;
  // "template/sounds/Core_Buy_1.wav" is a variant of Core_Buy.
  for (const auto& v : eng::AudioSystem::current().recorder()->voices()) {
    const std::string file = std::filesystem::path(v.clip).stem().string();
    // Cuts at the last underscore, which leaves the name shared by a sound's variants.
    heard.insert(file.substr(0, file.rfind('_')));
  }
  // Starts at 1, so the enum's value 0 is not expected to be heard.
  for (int s = 1; s < tpl::kSoundRefCount; ++s) {
    const std::string name = tpl::EnumName(static_cast<tpl::SoundRef>(s));
    EXPECT_TRUE(heard.count(name)) << name;
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(TemplateFxSceneTest, LSwitchesBetweenTheForcedAndTheDeviceLanguage) {
  engine_->RunFrames(2);
  // The stage starts in its forced language, French, although the device is set to English.
  EXPECT_NE(TextOf("Sample").find("Niveau 12"), std::string::npos) << TextOf("Sample");
  // The press and the release get a frame each, so the scene sees one complete key stroke.
  eng::Input::QueueKey(eng::KeyCode::L, true);
  engine_->RunFrames(1);
  eng::Input::QueueKey(eng::KeyCode::L, false);
  engine_->RunFrames(1);
  EXPECT_NE(TextOf("Sample").find("Level 12"), std::string::npos) << TextOf("Sample");
  EXPECT_NE(TextOf("Help").find("now device"), std::string::npos);
}

}  // namespace
