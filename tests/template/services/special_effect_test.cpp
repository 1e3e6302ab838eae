/*
 * Follows effects through their whole cycle. A kind selects a record, the record's pool hands out
 * a copy, and the copy starts at a position with optional sound, stop time and return time; when
 * it is done, it is switched off and goes back under its pool. The tests steer this with frames
 * and game time, checking shortly before and after each expected change. Pools are shared within a
 * test, so an effect that is still out reduces what the next request can get.
 */
#include "template/services/special_effect.h"

#include "engine/audio/audio.h"
#include "engine/render/material.h"
#include "engine/render/projector.h"
#include "engine/render/text.h"
#include "engine/ui/ui.h"
#include "template/services/pool.h"
#include "template/services/special_effect_manager.h"
#include "template/services/special_effect_text.h"
#include "template/ui/core_ui_manager.h"

#include "../template_test.h"

using tpl::EffectType;
using tpl::SpecialEffect;

namespace {

class SpecialEffectTest : public TemplateTest {
 protected:
  void SetUp() override { Loaded(); }
  tpl::SpecialEffectManager& Fx() { return *core->EffectManager; }
  // A negative stop or destroy time means that none is given, which leaves the effect to end by
  // itself when its kind allows that.
  SpecialEffect* Make(EffectType t, float stop = -1, float destroy = -1, bool sound = true) {
    return Fx().MakeNewEffect(t, {1, 0, 2}, eng::Quat(1, 0, 0, 0), sound, stop, destroy);
  }
  // Asks for both signs, because an inactive object alone proves nothing: an effect that was
  // switched off while still in use is not ready to restart.
  static bool Returned(const SpecialEffect* fx) { return fx->IsReadyToRestart() && !fx->gameObject().activeSelf(); }
  static bool AnyParticleAlive(const SpecialEffect& fx) {
    for (auto& p : fx.particlesNow)
      if (p && p->IsAlive()) return true;
    return false;
  }
};

TEST_F(SpecialEffectTest, EveryKindHasItsPoolOfItsTemplate) {
  const auto& all = tpl::SpecialEffectInfos::GetAllSpecialEffects();
  ASSERT_EQ(all.size(), 14u);
  EXPECT_FALSE(all[0].pool);
  for (size_t i = 1; i < all.size(); ++i) {
    ASSERT_TRUE(all[i].pool) << all[i].ToString();
    EXPECT_EQ(all[i].pool->inactiveCount(), all[i].nbPooled);
    EXPECT_EQ(all[i].pool->transform().parent(), &Fx().objAllFXPools->transform());
    // The kind's number is also its index in the list. Entry 0 is None and has no pool.
    SpecialEffect* fx = Make(static_cast<EffectType>(i));
    ASSERT_NE(fx, nullptr) << all[i].ToString();
    EXPECT_TRUE(fx->gameObject().activeInHierarchy());
    EXPECT_EQ(Fx().effect.get(), fx);
  }
  // The cast shows that the pooled copies keep the derived class of their template.
  EXPECT_NE(dynamic_cast<tpl::EffectText2D*>(Make(EffectType::FlyingTextScoreSmall)), nullptr);
  EXPECT_NE(dynamic_cast<tpl::EffectText3D*>(Make(EffectType::FlyingText3D)), nullptr);
}

TEST_F(SpecialEffectTest, AnAutoReturningEffectGoesBackOneFrameAfterItsParticlesAndSoundEnd) {
  SpecialEffect* fx = Make(EffectType::GetCoin);
  ASSERT_TRUE(fx);
  ASSERT_TRUE(fx->sound1.audio1) << "the effect's sound plays from the effect";
  int frames = 0;
  // Waits for the particles and the sound, because the effect returns only after both have ended.
  // The limit of 600 frames stops the loop if one of them never does.
  while ((AnyParticleAlive(*fx) || fx->sound1.audio1->isPlaying()) && frames < 600) {
    EXPECT_FALSE(Returned(fx));
    engine_->RunFrames(1);
    ++frames;
  }
  ASSERT_LT(frames, 600);
  // Shows that the effect really ran for a while; without this, one that ended at once would pass
  // the loop unnoticed.
  EXPECT_GT(frames, 10);
  EXPECT_FALSE(Returned(fx)) << "the frame the last particle dies it is still out";
  engine_->RunFrames(1);
  EXPECT_TRUE(Returned(fx));
  EXPECT_FALSE(fx->IsAlive);
  EXPECT_EQ(fx->transform().parent(), &fx->Pool->transform()) << "back under its pool";
  EXPECT_EQ(fx->Pool->inactiveCount(), fx->Pool->NbElementsMax);
}

TEST_F(SpecialEffectTest, TimedStopThenReturn) {
  SpecialEffect* fx = Make(EffectType::EnterFever, 0.5f, 2.0f);
  ASSERT_TRUE(fx);
  eng::ParticleSystem& ps = *fx->particlesNow.at(0);
  // The checks fall at 0.45 and 0.55 s around the stop at 0.5, then at 1.9 and 2.05 s around the
  // return at 2.
  engine_->RunFor(0.45);
  EXPECT_TRUE(ps.isEmitting());
  engine_->RunFor(0.1);
  EXPECT_FALSE(ps.isEmitting());
  // The request flag is cleared once the stop has been carried out, so it is not acted on again.
  EXPECT_FALSE(fx->isWantedStop);
  engine_->RunFor(1.35);
  EXPECT_FALSE(Returned(fx));
  engine_->RunFor(0.15);
  EXPECT_TRUE(Returned(fx));
}

TEST_F(SpecialEffectTest, AReturnAskedWhileInactiveWaitsForReEnabling) {
  SpecialEffect* fx = Make(EffectType::Death, 5.0f, 5.0f);
  ASSERT_TRUE(fx);
  fx->Deactivate();
  // The effect is inactive, so the 0.1 s can't be waited for. The request is kept as a flag, and
  // the pool does not get the effect back in the meantime.
  fx->AskDestroy(0.1f);
  EXPECT_TRUE(fx->isWantedDestroy);
  engine_->RunFor(1.0);
  EXPECT_TRUE(fx->IsAlive);
  EXPECT_FALSE(fx->IsReadyToRestart());
  // Switching the effect on carries out the kept request immediately: it has returned before
  // another frame runs.
  fx->Activate();
  EXPECT_TRUE(Returned(fx));
  EXPECT_FALSE(fx->isWantedDestroy);
}

TEST_F(SpecialEffectTest, StartingAgainCancelsThePendingStopAndReturn) {
  SpecialEffect* fx = Make(EffectType::EnterFever, 0.5f, 1.0f);
  ASSERT_TRUE(fx);
  engine_->RunFor(0.3);
  // The new times count from here, 0.3 s into the first run. The check 1 s later is past the first
  // run's return at 1 s, and the one after a further 2.1 s is just past the new limit of 3.
  fx->Restart({0, 0, 0}, eng::Quat(1, 0, 0, 0), false, 3.0f, 3.0f);
  engine_->RunFor(1.0);
  EXPECT_FALSE(Returned(fx)) << "the first run's return at 1 s was cancelled";
  EXPECT_TRUE(fx->particlesNow.at(0)->isEmitting() || fx->particlesNow.at(0)->IsAlive());
  engine_->RunFor(2.1);
  EXPECT_TRUE(Returned(fx));
}

TEST_F(SpecialEffectTest, NoPoolNoFreeCopyAndNoTimeAreLogged) {
  eng::LogCapture log;
  EXPECT_EQ(Make(EffectType::None), nullptr);
  EXPECT_TRUE(log.Contains("[SpecialEffectManager] MakeNewEffect iVFX: [iVFX] Core_None(x0) no pool!"));
  const int n = core->CoreData->GetSFXInfos(EffectType::Death)->nbPooled;
  // The long times keep these copies out, so the next request finds the pool empty and gets
  // nullptr.
  for (int i = 0; i < n; ++i) EXPECT_NE(Make(EffectType::Death, 5, 5), nullptr);
  EXPECT_EQ(Make(EffectType::Death, 5, 5), nullptr);
  EXPECT_TRUE(log.Contains("[SpecialEffectManager] MakeNewEffect iVFX: [iVFX] Core_Death(x2) not enough pooled objects!"));
  SpecialEffect* fx = Make(EffectType::TouchAStar);
  // With automatic return off and both times negative, nothing would ever end this effect. The
  // restart logs that and stops the particles at once.
  fx->isAutoDestroy = false;
  fx->Restart({0, 0, 0}, eng::Quat(1, 0, 0, 0), false, -1, -1);
  EXPECT_TRUE(log.Contains("[SpecialEffect] Init not auto destroy but no time to stop! [GFX] name: "));
  EXPECT_FALSE(fx->particlesNow.at(0)->isEmitting()) << "stopped at once";
}

TEST_F(SpecialEffectTest, TheFlyingTextTakesItsSetupAndOtherKindsIgnoreIt) {
  SpecialEffect* coin = Fx().MakeNewEffectAndSetup(EffectType::GetCoin, {0, 0, 0}, eng::Quat(1, 0, 0, 0), "+5",
                                                   {1, 0, 0, 1}, false);
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->GetComponent<eng::WorldText>(), nullptr);
  // The caller asks for the same thing with either kind; only an effect with a text uses the text
  // and colour.
  auto* text = dynamic_cast<tpl::EffectText3D*>(Fx().MakeNewEffectAndSetup(
      EffectType::FlyingText3D, {2, 0, 0}, eng::Quat(1, 0, 0, 0), "+10", {0, 1, 0, 1}, false));
  ASSERT_TRUE(text);
  eng::WorldText& wt = *text->txt3DFlying;
  EXPECT_EQ(wt.text, "+10");
  engine_->RunFrames(1);
  // Taken after one frame, as the starting height for the rise. The tolerance of 0.1 covers the
  // movement of that first frame.
  const float y0 = text->transform().position().y;
  EXPECT_NEAR(y0, 0.5f, 0.1f) << "the short form raises the text by 0.5";
  const float a0 = wt.color.a;
  engine_->RunFor(0.8);
  EXPECT_GT(text->transform().position().y, y0 + 0.3f);
  EXPECT_LT(wt.color.a, a0);
  EXPECT_EQ(wt.color.g, 1.0f);
  // Brings the time to just over 1.5 s, past the 1.4 s after which the text returns.
  engine_->RunFor(0.7);
  EXPECT_TRUE(Returned(text)) << "back after 1.4 s";
}

TEST_F(SpecialEffectTest, ScreenEffectsGoToACanvasAndTheOthersToTheEffectsRoot) {
  SpecialEffect* coin = Make(EffectType::GetCoin);
  EXPECT_EQ(coin->transform().parent(), core->CoreData->rootSpecialEffects.get());
  auto* score = dynamic_cast<tpl::EffectText2D*>(Make(EffectType::FlyingTextScoreSmall));
  ASSERT_TRUE(score);
  // No UI manager exists yet at this point, and the screen effect must still be placed under a
  // canvas.
  EXPECT_NE(score->transform().parent()->GetComponent<eng::ui::Canvas>(), nullptr);
  score->SetupFlyFromSky("+1", {1, 1, 1, 1}, false);
  EXPECT_EQ(score->txtFlying->text, "+1");
  // Once the game has a UI manager, screen effects join its interactive canvas.
  auto* ui = eng::GameObject::Create("CoreUI")->AddComponent<tpl::CoreUIManager>();
  ui->canvasInteractive = &eng::ui::CreateCanvas("Interactive")->transform();
  core->UIManager = ui;
  auto* next = Make(EffectType::FlyingTextScoreSmall);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->transform().parent(), ui->canvasInteractive.get());
}

TEST_F(SpecialEffectTest, PartSystemWantsExactlyOneAndTheTextFormNamesThePath) {
  eng::LogCapture log;
  SpecialEffect* fw = Make(EffectType::DefaultFirework);
  // This kind does not have exactly one particle system, so there is no single answer: the call
  // logs and returns nullptr.
  EXPECT_EQ(fw->PartSystem(), nullptr);
  EXPECT_TRUE(log.Contains("[SpecialEffect] PartSystem but no particles!"));
  SpecialEffect* star = Make(EffectType::TouchAStar);
  EXPECT_NE(star->PartSystem(), nullptr);
  star->SetParticlePosition({{0, 1, 0}, {0, 2, 0}, {0, 3, 0}});
  std::vector<eng::Particle> ps;
  star->PartSystem()->GetParticles(ps);
  // The system may hold more particles than the three positions given, so the count is only a
  // lower bound.
  ASSERT_GE(ps.size(), 3u);
  EXPECT_EQ(ps[1].position, eng::Vec3(0, 2, 0));
  EXPECT_NE(star->ToString().find(" IsReadyToRestart: False activeInHierarchy: True"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SpecialEffectTest, ADecalColourStaysWithItsOwnEffect) {
  SpecialEffect* a = Make(EffectType::Death, 5, 5);
  SpecialEffect* b = Make(EffectType::Death, 5, 5);
  ASSERT_TRUE(a && b);
  // Both effects come from one pool and so from one template. If they shared its material,
  // colouring a would colour b as well.
  a->setProjectorSizeColor(2.0f, {1, 0, 0, 1});
  EXPECT_EQ(a->allProjectors.at(0)->material->GetColor("_Color"), eng::Color(1, 0, 0, 1));
  EXPECT_NE(b->allProjectors.at(0)->material->GetColor("_Color"), eng::Color(1, 0, 0, 1));
  EXPECT_EQ(a->allProjectors.at(0)->farClipPlane, 6.0f);
}

}  // namespace
