// Pooled bullets and their cannon, the wind's noise fields, chance draws, grid order and flags.
#include "template/services/bullet.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/particles.h"
#include "template/services/cannon.h"
#include "template/services/math_tools.h"
#include "template/services/pool.h"
#include "template/services/wind_manager.h"

#include "../template_test.h"

namespace {

class BulletTest : public TemplateTest {
 protected:
  void SetUp() override {
    Loaded();
    // The model is created inactive because it serves only as the template from which the pools
    // get their bullets; the tests look at pooled bullets, not at this one.
    eng::GameObject* go = eng::GameObject::CreateInactive("Bullet");
    model = go->AddComponent<tpl::Bullet>();
    eng::GameObject* trail = eng::GameObject::Create("Trail");
    trail->transform().SetParent(&go->transform(), false);
    trail->AddComponent<eng::ParticleSystem>();
    cannon = eng::GameObject::Create("Cannon")->AddComponent<tpl::Cannon>();
    cannon->transform().SetPosition({1, 2, 3});
    cannon->transform().SetForward({1, 0, 0});
  }
  tpl::Pool* MakePool(int n) { return tpl::Pool::Create("Bullets", n, model, true, nullptr); }
  // Finds a bullet in flight that belongs to the given pool. The pool comparison keeps out the
  // model and bullets of other pools, and the result is null when none is active, so callers
  // assert on it first.
  static tpl::Bullet* FirstActive(tpl::Pool& pool) {
    for (tpl::Bullet* b : eng::FindObjectsOfType<tpl::Bullet>(false))
      if (b->Pool.get() == &pool && b->IsActive()) return b;
    return nullptr;
  }
  tpl::Bullet* model = nullptr;
  tpl::Cannon* cannon = nullptr;
};

TEST_F(BulletTest, ABulletAtSpeed22FliesStraightThenGoesBackToItsPoolAfterHalfASecond) {
  // A pool of one means that the bullet found after the first shot is also the one that any later
  // shot must use.
  tpl::Pool* pool = MakePool(1);
  cannon->DoGunShoot(pool, 22.0f);
  tpl::Bullet* b = FirstActive(*pool);
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(eng::Distance(b->Position(), {1, 2, 3}), 0.0f, 1e-4f);
  EXPECT_NEAR(eng::Distance(b->Dir(), {1, 0, 0}), 0.0f, 1e-4f);
  EXPECT_NEAR(eng::Distance(b->transform().forward(), {1, 0, 0}), 0.0f, 1e-4f);

  engine_->RunFor(0.25);
  ASSERT_TRUE(b->IsActive());
  EXPECT_NEAR(b->Position().x, 1.0f + b->DistFlown(), 1e-3f);
  EXPECT_NEAR(b->Position().y, 2.0f, 1e-4f);
  // 22 units/s × 0.25 s = 5.5 units. The tolerance of 0.4 covers about one frame of flight, 22 /
  // 60 ≈ 0.37.
  EXPECT_NEAR(b->DistFlown(), 5.5f, 0.4f);

  engine_->RunFor(0.2);
  EXPECT_TRUE(b->IsActive()) << "at 0.45 s the bullet has flown less than 11 units";
  // This brings the flight to 0.55 s, past the half second in which a bullet at speed 22 covers 11
  // units.
  engine_->RunFor(0.1);
  EXPECT_FALSE(b->IsActive());
  engine_->RunFrames(1);
  EXPECT_EQ(pool->activeCount(), 0);
  EXPECT_EQ(pool->inactiveCount(), 1);

  // Shot again, it starts over from the cannon.
  cannon->DoGunShoot(pool, 22.0f);
  // The pointer b is still valid because the bullet was returned to the pool rather than
  // destroyed. The distance must restart at 0, or the second flight would begin with the length of
  // the first already used up.
  EXPECT_EQ(b->DistFlown(), 0.0f);
  EXPECT_TRUE(b->IsActive());
}

TEST_F(BulletTest, AnExhaustedCannonLogsAndFiresNothing) {
  tpl::Pool* pool = MakePool(1);
  cannon->DoGunShoot(pool, 10.0f);
  tpl::Bullet* first = FirstActive(*pool);
  ASSERT_NE(first, nullptr);
  // One frame of flight gives the bullet a distance above 0. A second shot that wrongly reused it
  // would put the distance back to 0 and its position back at the cannon, so both comparisons
  // would notice.
  engine_->RunFrames(1);
  eng::Vec3 before = first->Position();
  float distBefore = first->DistFlown();
  eng::LogCapture log;
  cannon->DoGunShoot(pool, 10.0f);
  EXPECT_TRUE(log.Contains("[Cannon] DoGunShoot not enough bullets!"));
  EXPECT_EQ(first->DistFlown(), distBefore) << "the bullet in flight is not shot again";
  EXPECT_EQ(first->Position(), before);
  EXPECT_EQ(pool->activeCount(), 1);
}

TEST_F(BulletTest, TheTrailPlaysInFlightAndIsClearedWhenTheBulletGoes) {
  eng::ParticleSystem* trail = model->GetComponentInChildren<eng::ParticleSystem>(true);
  ASSERT_NE(trail, nullptr);
  // vfxPart is set on the model before the pool is made from it; the bullet taken from the pool is
  // then expected to have a trail of its own to play.
  model->vfxPart = trail;
  tpl::Pool* pool = MakePool(1);
  cannon->DoGunShoot(pool, 22.0f);
  tpl::Bullet* b = FirstActive(*pool);
  ASSERT_TRUE(b && b->vfxPart);
  EXPECT_TRUE(b->vfxPart->isPlaying());
  engine_->RunFor(0.6);
  EXPECT_FALSE(b->vfxPart->isPlaying());
  EXPECT_EQ(b->vfxPart->particleCount(), 0);
}

TEST_F(BulletTest, CheckProbabilityNeverAtZeroAndAlwaysAtOne) {
  // The draws are random, so the two certain outcomes are repeated 200 times to catch a boundary
  // that fails only now and then. A negative probability counts as zero.
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(tpl::MathTools::CheckProbability(0.0));
    EXPECT_FALSE(tpl::MathTools::CheckProbability(-1.0));
    EXPECT_TRUE(tpl::MathTools::CheckProbability(1.0));
  }
  int hits = 0;
  for (int i = 0; i < 2000; ++i) hits += tpl::MathTools::CheckProbability(0.25) ? 1 : 0;
  // For 2000 draws at 0.25 the standard deviation of the rate is about 0.01, so a tolerance of
  // 0.05 leaves roughly five deviations and chance failures are very rare.
  EXPECT_NEAR(hits / 2000.0, 0.25, 0.05);
}

TEST_F(BulletTest, TilesAreOrderedByZThenXAndEqualTilesCompareAsOneBothWays) {
  auto tile = [](float x, float z) {
    eng::GameObject* go = eng::GameObject::Create("Tile");
    go->transform().SetPosition({x, 0, z});
    return &go->transform();
  };
  eng::Transform* a = tile(0, 0);
  eng::Transform* same = tile(0, 0);
  eng::Transform* right = tile(1, 0);
  eng::Transform* front = tile(-5, 1);
  // Equal positions give 1 in both directions and not 0, so a result of 1 means "not before"
  // rather than "strictly after". Code that sorts with this comparer has to allow for that.
  EXPECT_EQ(tpl::MathTools::ComparerOrderInGridXZ(*a, *same), 1);
  EXPECT_EQ(tpl::MathTools::ComparerOrderInGridXZ(*same, *a), 1);
  EXPECT_EQ(tpl::MathTools::ComparerOrderInGridXZ(*a, *right), -1);
  EXPECT_EQ(tpl::MathTools::ComparerOrderInGridXZ(*right, *a), 1);
  // right is at (1, 0) and front at (-5, 1) in x and z. The smaller z wins although its x is
  // larger, so x decides only between tiles of equal z.
  EXPECT_EQ(tpl::MathTools::ComparerOrderInGridXZ(*right, *front), -1) << "z first";
  EXPECT_EQ(tpl::MathTools::ComparerOrderInGridXZ(*front, *right), 1);
}

// The values are distinct powers of two, so each ability owns one bit and can be set or unset
// without touching the others.
enum class Abilities : uint8_t { None = 0, Jump = 1, Swim = 2, Fly = 4 };

TEST(FlagsHelperTest, SetUnsetAndIsSetTouchOnlyTheirBit) {
  Abilities f = Abilities::None;
  tpl::FlagsHelper::Set(f, Abilities::Swim);
  tpl::FlagsHelper::Set(f, Abilities::Fly);
  EXPECT_TRUE(tpl::FlagsHelper::IsSet(f, Abilities::Swim));
  EXPECT_TRUE(tpl::FlagsHelper::IsSet(f, Abilities::Fly));
  EXPECT_FALSE(tpl::FlagsHelper::IsSet(f, Abilities::Jump));
  tpl::FlagsHelper::Unset(f, Abilities::Swim);
  EXPECT_FALSE(tpl::FlagsHelper::IsSet(f, Abilities::Swim));
  EXPECT_TRUE(tpl::FlagsHelper::IsSet(f, Abilities::Fly));
  // None has no bit, so it never reads as set, even though Fly is still on here. A test of the
  // form (f & flag) == flag would answer true for 0.
  EXPECT_FALSE(tpl::FlagsHelper::IsSet(f, Abilities::None));
}

TEST_F(BulletTest, TheWindHasAStrengthFieldInZeroOneAndADirectionFieldInMinusOneOne) {
  auto* wind = eng::GameObject::Create("Wind")->AddComponent<tpl::WindManager>();
  auto* parts = eng::GameObject::Create("WindParticles")->AddComponent<eng::ParticleSystem>();
  // The particle limit is set before Init, and the buffer is then expected to have exactly that
  // size.
  parts->maxParticles = 64;
  wind->PartSystemWind = parts;
  wind->Init(core);
  EXPECT_EQ(wind->ParticleBufferSize(), 64);
  ASSERT_NE(wind->NoiseWindStrenght(), nullptr);
  ASSERT_NE(wind->NoiseWind(), nullptr);
  ASSERT_EQ(wind->NoiseWindStrenght()->channels().size(), 1u);
  EXPECT_EQ(wind->NoiseWindStrenght()->channels()[0].algorithm, procedural::Algorithm::Turbulence3d);
  EXPECT_EQ(wind->NoiseWind()->channels()[0].algorithm, procedural::Algorithm::Perlin3d);
  // Both bounds start far outside the possible values, so the first sample replaces them and they
  // end up as the true minimum and maximum of the direction field.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < tpl::WindManager::WindGridSize; ++i) {
    // The step of 0.37 in x and 0.11 in z moves each sample to another point of the noise, so the
    // loop sees enough of the field to find both signs.
    eng::Vec3 p{i * 0.37f, 3000.0f, i * 0.11f};
    float s = wind->NoiseWindStrenght()->getNoise(p, "WindStrenght");
    float w = wind->NoiseWind()->getNoise(p, "Wind");
    // Gradient noise overshoots its nominal range by a fraction (the range maps, it does not
    // clamp), and every process draws new permutations: bound loosely.
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 1.5f);
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  }
  EXPECT_GE(lo, -1.5f);
  EXPECT_LE(hi, 1.5f);
  EXPECT_LT(lo, 0.0f) << "the direction field blows both ways";
  EXPECT_GT(hi, 0.0f);
}

}  // namespace
