// The loader's steps, the loading scene end to end, the transitions and the curves file.
#include "template/frame/curve_manager.h"
#include "template/frame/loader.h"
#include "template/frame/loader_scene.h"
#include "template/frame/scene_loader.h"
#include "template/frame/transition_manager.h"

#include "engine/platform/sdks.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "template/services/base_sprite.h"

#include "../template_test.h"

#include <nlohmann/json.hpp>

namespace {

class LoadingTest : public TemplateTest {};

TEST_F(LoadingTest, LoaderCountsStepsAndRefusesASecondEnd) {
  auto* loader = eng::GameObject::Create("L")->AddComponent<tpl::Loader>();
  EXPECT_TRUE(loader->IsLoading());
  EXPECT_EQ(loader->Progress(), 0.0f) << "no steps announced";
  // The checks follow without any frame being run, so both routines must do their counting as soon
  // as they are started. One step of five gives 0.2.
  loader->StartRoutine(loader->StartLoading(5, {}, tpl::EnumLoadingType::LoadAtInit));
  loader->StartRoutine(loader->UpdateLoadingOneStep({}));
  EXPECT_FLOAT_EQ(loader->Progress(), 0.2f);
  // Ending counts as a step too, which makes two of five, or 0.4. The second call further down
  // only logs and leaves the step count at 2.
  loader->EndLoading();
  EXPECT_FALSE(loader->IsLoading());
  EXPECT_FLOAT_EQ(loader->Progress(), 0.4f);
  eng::LogCapture log;
  loader->EndLoading();
  EXPECT_TRUE(log.Contains("[Loader] EndLoading but not loading...!!"));
  EXPECT_FLOAT_EQ(loader->_currentStep, 2.0f);
}

TEST_F(LoadingTest, TheFramesStartUpReadsZeroThenSixTenths) {
  Build();
  std::vector<float> seen;
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) {
    engine_->RunFrames(1);
    // A value is recorded only when it differs from the last, so the list shows the steps and not
    // how many frames each one took.
    if (seen.empty() || seen.back() != core->Loader->Progress()) seen.push_back(core->Loader->Progress());
  }
  // The start-up finishes at 0.6. Code that wants to know whether loading is over must ask
  // IsLoading and not wait for a progress of 1.
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f}));
  EXPECT_FALSE(core->Loader->IsLoading());
}

// "Loader" at 0 and a frame scene at 1, as the game registers them.
class SceneLoaderTest : public TemplateTest {
 protected:
  void SetUp() override {
    // The flag is static and survives from one test to the next. Without the reset only the first
    // test in the process would see a first load.
    tpl::SceneLoader::_hasDoneFirstSceneLoad = false;
    // The callback runs whenever the scene is loaded, so after a reload the pointer refers to the
    // new loader.
    engine_->scenes().Register(0, "Loader", [this](eng::Scene& s) {
      loader = tpl::BuildLoaderScene(s);
      // The flag is copied when the scene is built, so a test has to set fakeLoad before it loads
      // scene 0.
      loader->FakeLoad = fakeLoad;
    });
    engine_->scenes().Register(1, "game", [this](eng::Scene&) { Build(); });
  }
  void RunUntilGone(int maxFrames = 400) {
    for (int i = 0; i < maxFrames && (framesLoading++, tpl::SceneLoader::Instance() || i < 2); ++i) engine_->RunFrames(1);
  }
  // This plain pointer is not cleared when the loader scene unloads. Check SceneLoader::Instance()
  // before using it.
  tpl::SceneLoader* loader = nullptr;
  bool fakeLoad = false;
  int framesLoading = 0;
};

TEST_F(SceneLoaderTest, TheLoaderSceneFillsFadesAndUnloadsItself) {
  eng::LogCapture log;
  engine_->scenes().LoadScene(0);
  engine_->RunFrames(2);
  ASSERT_EQ(tpl::SceneLoader::Instance(), loader);
  EXPECT_TRUE(loader->IsLoadingScene());
  // The reference turns null when the gauge is destroyed with its scene. The loop tests it after
  // each frame and leaves before it would touch the loader, which is gone by then too.
  eng::ObjectRef<eng::ui::Image> gauge(loader->imgLoadingGaugeFiller.get());
  std::vector<float> fills;
  double fadeStart = -1, fadeEnd = -1;
  while (tpl::SceneLoader::Instance() && fills.size() < 400) {
    engine_->RunFrames(1);
    if (!gauge) break;
    fills.push_back(gauge->fillAmount);
    // Only the first frame below full alpha and the first frame at zero are noted, and their
    // distance is the length of the fade.
    if (fadeStart < 0 && loader->canvasGrpLoading->alpha < 1.0f) fadeStart = eng::Time::realtimeSinceStartup();
    if (loader->canvasGrpLoading->alpha == 0.0f && fadeEnd < 0) fadeEnd = eng::Time::realtimeSinceStartup();
  }
  // Two further frames let the unloading finish before the scene list is examined.
  engine_->RunFrames(2);
  EXPECT_EQ(tpl::SceneLoader::Instance(), nullptr) << "the scene loader went with its scene";
  EXPECT_EQ(engine_->scenes().GetSceneByName("Loader"), nullptr);
  ASSERT_TRUE(core && core->hasGameLoaded());
  // The gauge may pause but must never run backwards, and it has to end full.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_FLOAT_EQ(fills.back(), 1.0f);
  // Both ends are seen only at frame boundaries, hence a tolerance of two and a half frames at 60
  // per second, about 0.04 s.
  EXPECT_NEAR(fadeEnd - fadeStart, tpl::SceneLoader::TimeFadeOut, 2.5 / 60.0);
  EXPECT_EQ(engine_->scenes().GetActiveScene().name(), "game") << "what the game makes stays with it";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  // The scenes in the order they came and went, and the start-up in order.
  std::vector<std::string> lines;
  for (auto& l : log.lines())
    if (l.text.rfind("Scene \"", 0) == 0 || l.text.rfind("[CoreGameManager] start-up", 0) == 0) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Scene \"Loader\" loaded (build index 0)", "Scene \"game\" loaded (build index 1, additive)",
                       "[CoreGameManager] start-up: options", "[CoreGameManager] start-up: loader",
                       "[CoreGameManager] start-up: core data and pools",
                       "[CoreGameManager] start-up: event manager and strategies",
                       "[CoreGameManager] start-up: statistics", "[CoreGameManager] start-up: first new game",
                       "[CoreGameManager] start-up done", "Scene \"Loader\" unloading"}));
  // The cast to a reference throws if the SDK in place is not the recorder, so the test cannot
  // pass without having counted.
  auto& facebook = dynamic_cast<eng::FacebookSdkRecorder&>(eng::Sdks::Facebook());
  EXPECT_EQ(facebook.activations(), 1);
  EXPECT_TRUE(tpl::SaveManager::HasDoneFirstLoading());
}

TEST_F(SceneLoaderTest, WhileTheLoaderSceneLoadsTheGameIsNotRunning) {
  engine_->scenes().LoadScene(0);
  // The loop stops on the first frame with the game loaded, which falls before the loader scene is
  // gone. That gap is what this test is about.
  for (int i = 0; i < 60 && !(core && core->hasGameLoaded()); ++i) engine_->RunFrames(1);
  ASSERT_TRUE(core->hasGameLoaded());
  ASSERT_NE(tpl::SceneLoader::Instance(), nullptr) << "the fade is still to come";
  EXPECT_FALSE(core->IsGameRunning());
  EXPECT_EQ(core->StoppedAt, "instance null or loading");
  for (int i = 0; i < 60 && tpl::SceneLoader::Instance(); ++i) engine_->RunFrames(1);
  EXPECT_TRUE(core->IsGameRunning());
}

TEST_F(SceneLoaderTest, AFakeLoadFadesAboutASecondAfterTheGameSceneWhateverTheFrame) {
  // This has to come before LoadScene, since the flag is handed over while the loader scene is
  // built.
  fakeLoad = true;
  engine_->scenes().LoadScene(0);
  double loadedAt = -1, fadeAt = -1;
  for (int i = 0; i < 200 && fadeAt < 0; ++i) {
    engine_->RunFrames(1);
    // Game time is noted when the game scene first appears and again when the fade is first
    // visible. Each is up to a frame late, so the second between them is allowed three frames,
    // 0.05 s.
    if (loadedAt < 0 && engine_->scenes().GetSceneByName("game")) loadedAt = eng::Time::timeAsDouble();
    if (loader && tpl::SceneLoader::Instance() && loader->canvasGrpLoading->alpha < 1.0f) fadeAt = eng::Time::timeAsDouble();
  }
  EXPECT_NEAR(fadeAt - loadedAt, 1.0, 3.0 / 60.0);
}

TEST_F(SceneLoaderTest, TheFadeRunsInRealTimeAtTimeScaleZero) {
  engine_->scenes().LoadScene(0);
  for (int i = 0; i < 60 && !(core && core->hasGameLoaded()); ++i) engine_->RunFrames(1);
  eng::Time::SetTimeScale(0.0f);
  int frames = 0;
  // A fade on scaled time would never progress here, and the loop would run to its limit of 100
  // frames and fail the check for fewer than 40.
  while (tpl::SceneLoader::Instance() && frames < 100) {
    engine_->RunFrames(1);
    ++frames;
  }
  EXPECT_LT(frames, 40) << "not frozen";
  // The time scale is global, so it is put back for whatever runs next.
  eng::Time::SetTimeScale(1.0f);
}

TEST_F(SceneLoaderTest, AReloadGoesThroughTheLoaderAgainWithoutASecondSdkStart) {
  engine_->scenes().LoadScene(0);
  // Both conditions are needed: the game is loaded some frames before the first loader is gone,
  // and the reload should start from a settled state.
  for (int i = 0; i < 120 && !(core && core->hasGameLoaded() && !tpl::SceneLoader::Instance()); ++i)
    engine_->RunFrames(1);
  core->ReloadEverything();
  engine_->RunFrames(2);
  EXPECT_NE(tpl::SceneLoader::Instance(), nullptr);
  // The fresh loader has to appear first and then go. Checking only for its absence would also
  // pass if the reload did nothing.
  for (int i = 0; i < 120 && tpl::SceneLoader::Instance(); ++i) engine_->RunFrames(1);
  EXPECT_EQ(tpl::SceneLoader::Instance(), nullptr);
  EXPECT_TRUE(core->hasGameLoaded());
  auto& facebook = dynamic_cast<eng::FacebookSdkRecorder&>(eng::Sdks::Facebook());
  // The count covers both loads, so one activation means the reload added none.
  EXPECT_EQ(facebook.activations(), 1);
}

class TransitionTest : public TemplateTest {
 protected:
  void SetUp() override { Loaded(); }
  eng::AnimationCurve linear = eng::AnimationCurve::Linear(0, 0, 1, 1);
};

TEST_F(TransitionTest, ADurationOfZeroAppliesTheEndValueRightAfterTheDelay) {
  auto* renderer = eng::GameObject::Create("R")->AddComponent<eng::SpriteRenderer>();
  tpl::TransitionManager::ChangeColor(renderer, eng::Color(0, 0, 0, 1), eng::Color(1, 1, 1, 1), 0, 0, linear);
  EXPECT_EQ(renderer->color.r, 1.0f) << "not before the next frame";
  // This grey is neither a start nor an end value, so finding it unchanged proves that the call
  // itself wrote nothing. One frame later the end value of the later call stands, 0.2 and not 1.
  renderer->color = eng::Color(0.5f);
  tpl::TransitionManager::ChangeColor(renderer, eng::Color(0, 0, 0, 1), eng::Color(0.2f, 0.2f, 0.2f, 1), 0, 0, linear);
  EXPECT_FLOAT_EQ(renderer->color.r, 0.5f);
  engine_->RunFrames(1);
  EXPECT_FLOAT_EQ(renderer->color.r, 0.2f);
  // A text's colour ends exactly at its end colour, whatever the curve's last value.
  auto* label = eng::GameObject::Create("Label")->AddComponent<eng::ui::Text>();
  // The curve ends at 0.5, not 1, to tell the curve's value from the end colour. The clock starts
  // on the first frame, so after four frames 0.05 s of 0.1 s have passed and the curve gives 0.25.
  // Once the time is up the end colour itself is written, 1 and not 0.5.
  tpl::TransitionManager::ChangeTextColor(label, eng::Color(0, 0, 0, 1), eng::Color(1, 0, 0, 1), 0, 0.1f,
                                          eng::AnimationCurve::Linear(0, 0, 1, 0.5f));
  engine_->RunFrames(4);
  EXPECT_FLOAT_EQ(label->color.r, 0.25f) << "half way: the curve's blend";
  engine_->RunFrames(4);
  EXPECT_FLOAT_EQ(label->color.r, 1.0f);
  auto* t = &eng::GameObject::Create("T")->transform();
  // Unlike the colours, a move or a scale with zero duration writes nothing: the 3 never shows in
  // position or scale.
  tpl::TransitionManager::MoveY(t, 0, 0, 3, linear);
  tpl::TransitionManager::ChangeScale(t, 0, 0, 3, linear);
  engine_->RunFrames(2);
  EXPECT_EQ(t->localPosition(), eng::Vec3(0));
  EXPECT_EQ(t->localScale(), eng::Vec3(1));
}

TEST_F(TransitionTest, MoveYWithoutDelayStartsAtOnceAndTheOthersAFrameLater) {
  auto* t = &eng::GameObject::Create("T")->transform();
  t->SetLocalPosition(eng::Vec3(0, 1, 0));
  auto* text = eng::GameObject::Create("Text")->AddComponent<eng::WorldText>();
  text->color.a = 1.0f;
  // The curve begins at 0.5, so its first value differs from the untouched state and shows in
  // which frame each transition starts.
  eng::AnimationCurve up = eng::AnimationCurve::Linear(0, 0.5f, 1, 1);
  tpl::TransitionManager::MoveY(t, 0, 1, 2, up);
  tpl::TransitionManager::ChangeTextAlpha(text, 0, 1, up);
  EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f) << "1 + 2 × curve(0) in the calling frame";
  EXPECT_FLOAT_EQ(text->color.a, 1.0f);
  engine_->RunFrames(1);
  EXPECT_FLOAT_EQ(text->color.a, 0.5f);
  // 1.1 s is past the duration of 1 s. The move would reach 1 + 2 × 1 = 3 at the very end, but its
  // last write comes from a frame before that, while the alpha does get its end value.
  engine_->RunFor(1.1);
  EXPECT_LT(t->localPosition().y, 3.0f) << "no end value: the last frame within the duration";
  EXPECT_GT(t->localPosition().y, 2.9f);
  EXPECT_FLOAT_EQ(text->color.a, 1.0f);
}

TEST_F(TransitionTest, ASecondTextAlphaStopsTheFirstWhereItStands) {
  auto* first = eng::GameObject::Create("A")->AddComponent<eng::ui::Text>();
  auto* second = eng::GameObject::Create("B")->AddComponent<eng::WorldText>();
  tpl::TransitionManager::ChangeTextAlpha(first, 0, 1, linear);
  engine_->RunFor(0.5);
  const float stoodAt = first->color.a;
  EXPECT_GT(stoodAt, 0.3f);
  // Interface text and world text share one routine slot, so fading one stops the fade of the
  // other even though they are different objects. The first keeps the alpha it had and does not
  // jump to its end.
  tpl::TransitionManager::ChangeTextAlpha(second, 0, 1, linear);
  engine_->RunFor(1.1);
  EXPECT_FLOAT_EQ(first->color.a, stoodAt);
  EXPECT_FLOAT_EQ(second->color.a, 1.0f);
  EXPECT_FALSE(tpl::TransitionManager::_crtnChangeTxtAlpha.IsRunning()) << "the slot is cleared at the end";
}

TEST_F(TransitionTest, TimeScaleZeroFreezesDelayAndClock) {
  auto* t = &eng::GameObject::Create("T")->transform();
  // A delay of 0.2 s, a duration of 1 s and an amount of 1.
  tpl::TransitionManager::ChangeScale(t, 0.2f, 1, 1, linear);
  eng::Time::SetTimeScale(0.0f);
  engine_->RunFor(2.0);
  EXPECT_EQ(t->localScale().y, 1.0f);
  eng::Time::SetTimeScale(1.0f);
  // Nothing counted while time stood still, so 0.7 s less the delay leaves 0.5 s of the
  // transition, and the scale is 1 + 0.5. The tolerance of 0.05 covers three frames.
  engine_->RunFor(0.7);
  EXPECT_NEAR(t->localScale().y, 1.5f, 0.05f);
  EXPECT_EQ(t->localScale().x, 1.0f) << "only the vertical scale changes";
}

TEST_F(TransitionTest, TheImageAlphaRoutineMultipliesAllChannels) {
  auto* img = eng::GameObject::Create("I")->AddComponent<eng::ui::Image>();
  // The alpha of 0.2 is there to show that it is ignored: the routine takes the colour with alpha
  // 1 as its origin, and 0.2 does not come back at the end.
  img->color = eng::Color(0.5f, 1, 1, 0.2f);
  // This one returns a routine and does not start it, so a component is needed to run it.
  auto* runner = eng::GameObject::Create("Runner")->AddComponent<tpl::BaseSprite>();
  runner->StartRoutine(tpl::TransitionManager::crtn_setImageAlpha(img, 0.5f, 0.5f, eng::AnimationCurve::Linear(0, 0.5f, 1, 1)));
  EXPECT_FLOAT_EQ(img->color.r, 0.25f) << "before the delay: origin (alpha 1) × curve(0)";
  EXPECT_FLOAT_EQ(img->color.a, 0.5f);
  // Delay and duration are half a second each, so 1.2 s is past the end, where the curve gives 1
  // and the origin colour stands with full alpha.
  engine_->RunFor(1.2);
  EXPECT_FLOAT_EQ(img->color.r, 0.5f);
  EXPECT_FLOAT_EQ(img->color.a, 1.0f);
}

TEST_F(TransitionTest, TheCurvesComeFromTheirFileAndBadEntriesAreReported) {
  tpl::CurveManager* curves = core->CurveManager.get();
  ASSERT_EQ(tpl::CurveManager::Instance(), curves);
  EXPECT_FLOAT_EQ(curves->curveVolumeSliderToDB.Evaluate(0.0f), -80.0f);
  EXPECT_FLOAT_EQ(curves->progressiveShakeCam.LastKeyTime(), 2.0f);
  eng::LogCapture log;
  // One bad entry makes the result false, but the good ones are still applied. The keys given as 1
  // then 0 are sorted, so half way between 2 and 4 reads 3.
  EXPECT_FALSE(curves->ApplyJson(nlohmann::json::parse(
      R"({"curveEaseInLinear": [{"time": 1, "value": 4}, {"time": 0, "value": 2}], "nope": [], "curveGaussLoop": [{"time": "x"}]})")));
  EXPECT_FLOAT_EQ(curves->curveEaseInLinear.Evaluate(0.5f), 3.0f) << "keys sorted, slopes from the neighbours";
  EXPECT_TRUE(log.Contains("[CurveManager] unknown curve \"nope\""));
  EXPECT_TRUE(log.Contains("[CurveManager] curve \"curveGaussLoop\""));
  EXPECT_FLOAT_EQ(curves->curveGaussLoop.Evaluate(0.5f), 1.0f) << "a bad curve keeps its keys";
  curves->transform().SetPosition(eng::Vec3(1, 0, 0));
  // Init only reports the offset. The position is moved beforehand to provoke the message.
  curves->Init();
  EXPECT_TRUE(log.Contains("[CurveManager] ERROR position not at Zero, Generated Splines will have an offset!!"));
}

}  // namespace
