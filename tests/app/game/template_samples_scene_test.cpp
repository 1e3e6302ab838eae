// The template-samples stage, headless: the cannon's pooled bullets fly and come home, the
// bullet-time key slows time and gives the physics step back, and the wind carries its
// particles and bends the grass.
#include "app/game/scene_registry.h"
#include "app/game/template_samples.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/particles.h"
#include "engine/render/stickman.h"
#include "engine/ui/ui.h"
#include "game_process.h"
#include "template/ads/fake_ad_manager.h"
#include "template/ads/fake_ad_sample.h"
#include "template/ads/fake_ad_window.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/time_manager.h"
#include "template/samples/human_puppet_sample.h"
#include "template/services/core_data.h"
#include "template/services/options.h"
#include "template/services/pool.h"
#include "template/services/wind_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

class TemplateSamplesSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("template-samples-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    eng::EngineConfig cfg;
    cfg.persistentDataPath = dir_.string();
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    cfg.frameSeconds = FrameSeconds();
    engine_ = std::make_unique<eng::Engine>(cfg);
    const int scene = RegisterGameScenes(engine_->scenes(), "template-samples");
    ASSERT_GE(scene, 0);
    engine_->scenes().LoadScene(scene);
    engine_->RunFrames(1);  // the scene is built; the frame's start-up begins with the next
    // The frame's generator seeds the wind: a fixed one, so every run blows the same.
    tpl::CoreGameManager* core = tpl::CoreGameManager::Instance();
    ASSERT_TRUE(core && core->CoreData && core->CoreData->templateOptions);
    core->CoreData->templateOptions->isUseFixedSeed = true;
    engine_->RunFrames(9);
    range = eng::FindObjectOfType<samples::CannonRange>();
    director = eng::FindObjectOfType<samples::SamplesDirector>();
    wind = eng::FindObjectOfType<samples::WindStage>();
    ASSERT_TRUE(range && director && wind && range->bullets && director->time);
  }
  virtual double FrameSeconds() const { return 1.0 / 60.0; }
  void TearDown() override {
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Press(eng::KeyCode k) {
    eng::Input::QueueKey(k, true);
    engine_->RunFrames(1);
    eng::Input::QueueKey(k, false);
    engine_->RunFrames(1);
  }
  static std::string TextOf(const char* name) {
    for (auto* t : eng::FindObjectsOfType<eng::ui::Text>())
      if (t->gameObject().name() == name) return t->text;
    return "";
  }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
  samples::CannonRange* range = nullptr;
  samples::SamplesDirector* director = nullptr;
  samples::WindStage* wind = nullptr;
};

TEST_F(TemplateSamplesSceneTest, TheRhythmFiresPooledBulletsThatHitTheTargetAndGoBackToThePool) {
  eng::LogCapture log;
  tpl::Pool& pool = *range->bullets;
  const int size = pool.activeCount() + pool.inactiveCount();
  int mostInFlight = 0;
  for (int i = 0; i < 60 * 4; ++i) {
    engine_->RunFrames(1);
    mostInFlight = std::max(mostInFlight, pool.activeCount());
  }
  EXPECT_GE(range->Shots(), 9) << "three volleys of three in four seconds";
  EXPECT_GE(mostInFlight, 3);

  // With the rhythm off every bullet in flight lands and is taken back.
  Press(eng::KeyCode::A);
  EXPECT_FALSE(range->autoFire);
  engine_->RunFor(1.5);
  EXPECT_EQ(pool.activeCount(), 0);
  EXPECT_EQ(pool.inactiveCount(), size);
  EXPECT_EQ(range->Hits(), range->Shots()) << "every bullet meets the board before its flight ends";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

// A slow machine's frames: a bullet flies 4.2 units a frame (0, 4.2, 8.4, then 12.6: home again)
// and is never seen past the board; it still counts as a hit.
class TemplateSamplesLongFramesTest : public TemplateSamplesSceneTest {
 protected:
  double FrameSeconds() const override { return 0.3; }
};

TEST_F(TemplateSamplesLongFramesTest, BulletsThatCrossTheBoardBetweenTwoFramesStillHit) {
  engine_->RunFor(4.0);
  range->autoFire = false;
  engine_->RunFor(1.5);
  EXPECT_GE(range->Shots(), 6);
  EXPECT_EQ(range->Hits(), range->Shots());
}

TEST_F(TemplateSamplesSceneTest, SpaceFiresAVolleyAndAFingerFasterThanThePoolNeverLogsAnError) {
  Press(eng::KeyCode::A);
  engine_->RunFor(1.5);
  const int before = range->Shots();
  Press(eng::KeyCode::Space);
  engine_->RunFor(0.4);
  EXPECT_EQ(range->Shots(), before + 3);

  // Twenty volleys in a row: the pool of 24 runs dry, the barrels wait, nothing is logged.
  eng::LogCapture log;
  for (int i = 0; i < 20; ++i) Press(eng::KeyCode::Space);
  engine_->RunFor(0.2);
  EXPECT_LE(range->bullets->activeCount(), 24);
  EXPECT_GT(range->Shots(), before + 3 + 9);
  EXPECT_TRUE(range->Combo() >= 3);
  engine_->RunFor(1.5);
  EXPECT_EQ(range->bullets->activeCount(), 0);
  EXPECT_EQ(range->Hits(), range->Shots());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(TemplateSamplesSceneTest, TheWarpKeySlowsTimeAndItComesBackToOneWithThePhysicsStepRestored) {
  const float step = eng::Time::fixedDeltaTime();
  ASSERT_GT(step, 0.0f);
  Press(eng::KeyCode::T);
  ASSERT_TRUE(director->time->IsTimeWarping());
  engine_->RunFor(1.0);  // real seconds: the test clock steps unscaled frames
  EXPECT_NEAR(eng::Time::timeScale(), 0.2f, 0.01f);
  EXPECT_NEAR(eng::Time::fixedDeltaTime(), step * eng::Time::timeScale(), 1e-6f);
  EXPECT_NE(TextOf("TimeText").find("\u00d70.20"), std::string::npos) << TextOf("TimeText");
  EXPECT_NE(TextOf("TimeText").find("bullet time"), std::string::npos);

  // A second press during the warp does not restart it.
  const float into = director->time->TimeSinceTimeWarp();
  Press(eng::KeyCode::T);
  EXPECT_GT(director->time->TimeSinceTimeWarp(), into);

  engine_->RunFor(2.1);
  EXPECT_FALSE(director->time->IsTimeWarping());
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(eng::Time::fixedDeltaTime(), step);
  EXPECT_NE(TextOf("TimeText").find("\u00d71.00"), std::string::npos) << TextOf("TimeText");
}

TEST_F(TemplateSamplesSceneTest, PauseHoldsTheWarpAndStopsTheCannon) {
  Press(eng::KeyCode::T);
  engine_->RunFor(0.5);
  Press(eng::KeyCode::P);
  const float held = director->time->TimeSinceTimeWarp();
  const int shots = range->Shots();
  engine_->RunFor(4.0);
  EXPECT_TRUE(director->time->IsTimeWarping());
  EXPECT_EQ(director->time->TimeSinceTimeWarp(), held);
  EXPECT_EQ(range->Shots(), shots);
  EXPECT_NE(TextOf("TimeText").find("PAUSED"), std::string::npos);
  Press(eng::KeyCode::P);
  engine_->RunFor(3.0);
  EXPECT_FALSE(director->time->IsTimeWarping());
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_GT(range->Shots(), shots);
}

TEST_F(TemplateSamplesSceneTest, TheWindCarriesItsParticlesAndBendsTheGrass) {
  engine_->RunFor(3.0);
  eng::ParticleSystem* motes = wind->wind->PartSystemWind.get();
  ASSERT_NE(motes, nullptr);
  std::vector<eng::Particle> parts;
  motes->GetParticles(parts);
  ASSERT_GT(parts.size(), 40u);
  // Motes a second old or more move with the wind where they are.
  int settled = 0, along = 0;
  float speed = 0.0f;
  for (const eng::Particle& p : parts) {
    if (p.startLifetime - p.remainingLifetime < 1.0f) continue;
    ++settled;
    eng::Vec3 w = wind->WindAt(p.position);
    eng::Vec3 v{p.velocity.x, 0, p.velocity.z};
    speed += eng::Magnitude(v);
    if (eng::Distance(v, w) < 0.3f * eng::Magnitude(w) + 0.15f) ++along;
  }
  ASSERT_GT(settled, 20);
  EXPECT_GT(along, settled * 9 / 10) << along << " of " << settled;
  EXPECT_GT(speed / static_cast<float>(settled), 0.6f) << "the motes are blown, not just drifting";

  // Each blade leans downwind from its root.
  int leaning = 0;
  for (auto& b : wind->blades) {
    eng::Vec3 up = b->up();
    eng::Vec3 w = wind->WindAt(b->position());
    if (glm::dot(eng::Vec3(up.x, 0, up.z), w) > 0.0f && up.y < 0.999f) ++leaning;
  }
  EXPECT_EQ(leaning, static_cast<int>(wind->blades.size()));

  // A gust blows harder, then eases off; a key held down for gusts never runs its effect dry.
  const eng::Vec3 at{0, 0, 5};
  const float calm = eng::Magnitude(wind->WindAt(at));
  eng::LogCapture log;
  Press(eng::KeyCode::G);
  EXPECT_GT(eng::Magnitude(wind->WindAt(at)), calm * 1.8f);
  for (int i = 0; i < 30; ++i) Press(eng::KeyCode::G);
  engine_->RunFor(8.0);
  EXPECT_LT(wind->gust, 1.02f);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(TemplateSamplesSceneTest, HKnocksThePuppetOverAndItGetsUpToDanceOnItsFloor) {
  ASSERT_TRUE(director->puppet);
  tpl::HumanPuppetSample* puppet = director->puppet.get();
  const eng::Vec3 floor = puppet->transform().position();
  engine_->RunFor(1.0);
  EXPECT_EQ(puppet->phase(), tpl::HumanPuppetSample::Phase::Dancing);
  Press(eng::KeyCode::H);
  EXPECT_EQ(puppet->phase(), tpl::HumanPuppetSample::Phase::Lying);
  engine_->RunFor(4.0);
  EXPECT_EQ(puppet->phase(), tpl::HumanPuppetSample::Phase::Dancing);
  ASSERT_NE(puppet->stickman(), nullptr);
  // It gets up where it fell: near its floor, on the ground, not sunk or flung off the stage.
  const eng::Vec3 at = puppet->stickman()->transform().position();
  EXPECT_LT(eng::Distance(eng::Vec3(at.x, 0, at.z), eng::Vec3(floor.x, 0, floor.z)), 3.0f);
  EXPECT_NEAR(at.y, 0.0f, 0.2f);
}

TEST_F(TemplateSamplesSceneTest, WAsksForTheRewardedAdWhichPaysOneRewardWhenClosed) {
  ASSERT_TRUE(director->ad);
  tpl::FakeAdManager* ads = tpl::FakeAdManager::Instance();
  ASSERT_NE(ads, nullptr);
  Press(eng::KeyCode::A);  // the cannon's rhythm, not an ad
  EXPECT_FALSE(ads->IsWatching());
  Press(eng::KeyCode::W);
  EXPECT_TRUE(ads->IsWatching());
  engine_->RunFor(7.5);  // the clip's 5.7 s, then the close button a second after zero
  ASSERT_TRUE(ads->fakeAdInstance);
  EXPECT_TRUE(ads->fakeAdInstance->IsCloseOffered());
  ads->fakeAdInstance->closeButton->onClick.Raise();
  engine_->RunFrames(2);
  EXPECT_FALSE(ads->IsWatching());
  EXPECT_EQ(director->ad->adsSeen, 1);
}

class TemplateSamplesProcessTest : public GameProcessTest {};

TEST_F(TemplateSamplesProcessTest, AHeadlessRunPlaysTheStageWithoutAnError) {
  GameRun run = Run({"--headless", "--scene", "template-samples", "--frames", "600", "--seed", "5"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
}

}  // namespace
