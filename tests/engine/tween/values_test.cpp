/*
 * Checks the values that tweens write on their way and at their end: rotations, punches, blended
 * and relative moves, fades, text and plain variables behind a getter and a setter. A test sets a
 * start state, creates its tweens and calls Play, whose first update starts them at time 0. Linear
 * easing is used where a value is checked midway, so that the expected number follows from the
 * time alone. The last run goes a little past the end, as the clock moves in whole frames. Two
 * small fakes stand in for the targets of fades and text.
 */
#include "engine/core/math.h"
#include "tween_fixture.h"

#include <cctype>

namespace eng::test {
namespace {

// From 170 to -170 is 20 degrees through 180 but 340 through 0. Halfway is therefore 180, and the
// end, -170, is the same turn as 190.
TEST_F(TweenTest, RotationAcross180DegreesTakesTheShortWay) {
  tr.SetRotation(Euler(0, 170, 0));
  Tweens::Rotate(tr, Vec3(0, -170, 0), 1.0f).SetEase(Ease::Linear);
  Play(0.5);
  EXPECT_LT(Angle(tr.rotation(), Euler(0, 180, 0)), 0.5f);  // through 180, not through 0
  engine.RunFor(0.6);
  EXPECT_LT(Angle(tr.rotation(), Euler(0, 190, 0)), 0.01f);
}

TEST_F(TweenTest, LocalRotationFromQuaternionsAndEulerTakesTheShortWay) {
  GameObject* child = GameObject::Create("Arm", &tr);
  tr.SetRotation(Euler(0, 90, 0));  // the parent's turn must not matter to a local tween
  child->transform().SetLocalRotation(Euler(0, 10, 0));
  // 350 is the same turn as -10, so the short way from 10 crosses 0 and the midpoint is the
  // identity.
  Tweens::LocalRotateQuaternion(child->transform(), Euler(0, 350, 0), 1.0f).SetEase(Ease::Linear);
  Play(0.5);
  EXPECT_LT(Angle(child->transform().localRotation(), kIdentity), 0.5f);
  engine.RunFor(0.6);
  EXPECT_LT(Angle(child->transform().localRotation(), Euler(0, -10, 0)), 0.01f);

  Tweens::LocalRotate(child->transform(), Vec3(180, 0, 0), 0.2f);
  engine.RunFor(0.3);
  EXPECT_LT(Angle(child->transform().localRotation(), Euler(180, 0, 0)), 0.01f);
}

TEST_F(TweenTest, PunchScaleSwingsAroundTheStartAndReturnsToIt) {
  tr.SetLocalScale(Vec3(0.5f));
  Tweens::PunchScale(tr, Vec3(0.2f), 0.2f, 10, 1.0f);
  Play();
  float most = 0.5f, least = 0.5f;
  // The punch lasts 0.2 s, which is 12 frames. These 11 samples stay inside it, and the two frames
  // after the loop carry it past its end.
  for (int i = 0; i < 11; ++i) {
    engine.RunFrames(1);
    most = std::max(most, tr.localScale().x);
    least = std::min(least, tr.localScale().x);
  }
  EXPECT_GT(most, 0.6f);
  EXPECT_LT(least, 0.45f);  // elasticity 1: swings back past the start
  // Start plus the whole punch, 0.5 + 0.2, is the furthest the scale may go.
  EXPECT_LE(most, 0.7f + 1e-4f);
  engine.RunFrames(2);
  EXPECT_TRUE(Near(tr.localScale(), Vec3(0.5f), 1e-6f));
}

TEST_F(TweenTest, PunchWithoutElasticityNeverGoesBelowTheStart) {
  Vec3 v(1.0f);
  // The last argument is the elasticity: at 0 the value swings between the start and the punch
  // side only. The 40 frames below cover the 30 of the punch and some rest after it.
  Tweens::PunchVec3([&] { return v; }, [&](const Vec3& x) { v = x; }, Vec3(0, 1, 0), 0.5f, 6, 0.0f);
  Play();
  for (int i = 0; i < 40; ++i) {
    engine.RunFrames(1);
    EXPECT_GE(v.y, 1.0f - 1e-6f);
  }
  EXPECT_TRUE(Near(v, Vec3(1.0f), 1e-6f));
}

// Each tween adds only its own change, so neither overwrites the other. At 0.5 s the first has
// given its full 2 in y and the second half of its 3 in x: 1 + 1.5 = 2.5.
TEST_F(TweenTest, BlendableMovesOnOneTargetAddUp) {
  tr.SetPosition(Vec3(1, 0, 5));
  Tweens::BlendableMoveBy(tr, Vec3(0, 2, 0), 0.5f).SetEase(Ease::OutQuad);
  Tweens::BlendableMoveBy(tr, Vec3(3, 0, 0), 1.0f).SetEase(Ease::Linear);
  Play(0.5);
  EXPECT_TRUE(Near(tr.position(), Vec3(2.5f, 2, 5), 1e-3f));
  engine.RunFor(0.6);
  EXPECT_TRUE(Near(tr.position(), Vec3(4, 2, 5)));
}

TEST_F(TweenTest, HopOfRelativeMovesLandsOnItsEndPoint) {
  // A pickup hops from p0 to p1: up and down by r while it moves by p1 - p0, all relative.
  Vec3 p0(0, 1, 0), p1(2, 0, 1);
  float r = 1.5f, t = 0.5f;
  tr.SetPosition(p0);
  tr.SetLocalScale(Vec3(0));
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::BlendableMoveBy(tr, Vec3(0, r, 0), t / 2).SetEase(Ease::OutQuad));
  s.Append(Tweens::BlendableMoveBy(tr, Vec3(0, -r, 0), t / 2).SetEase(Ease::InQuad));
  // Inserted at 0, the move runs beside both halves of the hop and ends with them, so the sequence
  // stays t long and the callback comes at 0.5 s.
  s.Insert(0, Tweens::BlendableMoveBy(tr, p1 - p0, t).SetEase(Ease::Linear));
  s.Insert(0, Tweens::Scale(tr, 0.8f, t / 4).SetEase(Ease::OutSine));
  s.AppendCallback(Record("landed"));
  Play(t / 2);
  // At the top of the hop, 1 + 1.5 - 0.5 = 2. The rise and fall cancel out by the end, which
  // leaves just p1 - p0.
  EXPECT_NEAR(tr.position().y, p0.y + r + (p1 - p0).y / 2, 1e-3f);
  engine.RunFor(t / 2 + 0.02);
  EXPECT_TRUE(Near(tr.position(), p1));
  EXPECT_TRUE(Near(tr.localScale(), Vec3(0.8f)));
  EXPECT_EQ(calls, (std::vector<std::string>{"landed"}));
}

TEST_F(TweenTest, RelativeAndSingleAxisLocalMoves) {
  tr.SetLocalPosition(Vec3(1, 2, 3));
  // Relative, so the end is the start plus the offset: y goes from 2 to 2.5. It is over before the
  // next tweens start.
  Tweens::LocalMove(tr, Vec3(0, 0.5f, 0), 0.1f).SetRelative();
  Play(0.2);
  Tweens::LocalMoveZ(tr, -4.0f, 0.1f);
  // Axis 1 is y; the other two keep their scale of 1.
  Tweens::ScaleAxis(tr, 1, 3.0f, 0.1f);
  engine.RunFor(0.2);
  EXPECT_TRUE(Near(tr.localPosition(), Vec3(1, 2.5f, -4)));
  EXPECT_TRUE(Near(tr.localScale(), Vec3(1, 3, 1)));
}

TEST_F(TweenTest, WorldMoveOfAChildReachesTheWorldPoint) {
  tr.SetPosition(Vec3(10, 0, 0));
  tr.SetLocalScale(Vec3(2));
  GameObject* boat = GameObject::Create("Boat", &tr);
  Tweens::Move(boat->transform(), Vec3(0, 0, 7), 0.2f);
  // The parent stops first: a world move holds its point against the parent's moves up to then.
  Tweens::MoveY(tr, 1.0f, 0.1f);
  Play(0.3);
  // With the parent at (10, 1, 0) and scaled by 2, this world point is (-5, -0.5, 3.5) in the
  // parent's space.
  EXPECT_TRUE(Near(boat->transform().position(), Vec3(0, 0, 7)));
  EXPECT_NEAR(tr.position().y, 1.0f, 1e-5f);
}

TEST_F(TweenTest, GettersAndSettersTweenNumbersVectorsColoursAndRotations) {
  // The tweens hold references to these locals, so they have to finish before the test returns:
  // the longest takes 0.75 s and the run is 0.8 s.
  float f = 3.0f;
  int coins = 0;
  Vec3 anchor(0);
  Color c = Colors::black;
  Quat body = kIdentity;
  std::vector<int> seen;
  Tweens::ToFloat([&] { return f; }, [&](float v) { f = v; }, 1.0f, 0.75f).SetEase(Ease::InSine);
  Tweens::ToInt([&] { return coins; }, [&](int v) { coins = v, seen.push_back(v); }, 10, 0.5f).SetEase(Ease::Linear);
  Tweens::ToVec3([&] { return anchor; }, [&](const Vec3& v) { anchor = v; }, Vec3(-0.5f, 0, 0), 0.5f);
  Tweens::ToColor([&] { return c; }, [&](const Color& v) { c = v; }, Colors::white, 0.5f);
  Tweens::ToRotation([&] { return body; }, [&](const Quat& q) { body = q; }, Euler(0, 180, 0), 0.5f);
  Play(0.8);
  EXPECT_FLOAT_EQ(f, 1.0f);
  EXPECT_EQ(coins, 10);
  // Each value the setter was given is kept in seen, so a step backwards on the way from 0 to 10
  // would show here.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(Near(anchor, Vec3(-0.5f, 0, 0)));
  EXPECT_EQ(c, Colors::white);
  EXPECT_LT(Angle(body, Euler(0, 180, 0)), 0.01f);
}

// An alpha hook that is also a component, so that a fade on it belongs to a game object and can
// end with the component.
class FakeFader : public Behaviour, public IFadeTarget {
  ENGINE_COMPONENT(FakeFader)
 public:
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  float alpha = 1.0f;
};

// A text target that is no component: it lives on the test's stack and must outlast the tween that
// writes to it.
class FakeText : public ITextTarget {
 public:
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  std::string text;
};

TEST_F(TweenTest, FadesGoThroughTheHookAndDieWithTheirComponent) {
  auto* fader = box->AddComponent<FakeFader>();
  Tweens::Fade(*fader, 0.0f, 0.5f).SetEase(Ease::Linear);
  Play(0.25);
  EXPECT_NEAR(fader->alpha, 0.5f, 1e-3f);
  EXPECT_TRUE(Tweens::IsTweening(box));  // the hook is a component of the box
  Destroy(fader);
  // Only about 0.28 s of the 0.5 s have passed, so the count drops because the component is gone
  // and not because the fade finished.
  engine.RunFrames(2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TextRevealsLetterByLetterWithScrambledNumerals) {
  FakeText label;
  label.text = "0";
  Tweens::Text(label, "12345", 1.0f, ScrambleMode::Numerals).SetEase(Ease::Linear);
  // 0.41 * 5 letters is 2.05, just past the second one. At exactly 0.4, rounding could leave one
  // letter fewer.
  Play(0.41);
  ASSERT_EQ(label.text.size(), 5u);
  EXPECT_EQ(label.text.substr(0, 2), "12");
  // The three letters not yet revealed are scrambled, so only their kind is checked. The cast is
  // needed because isdigit is undefined for negative char values.
  for (char ch : label.text) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch)));
  engine.RunFor(0.6);
  EXPECT_EQ(label.text, "12345");
}

TEST_F(TweenTest, TextWithoutScrambleReplacesTheOldTextFromTheLeft) {
  std::string shown = "$100";
  Tweens::ToText([&] { return shown; }, [&](const std::string& s) { shown = s; }, "OK", 1.0f).SetEase(Ease::Linear);
  Play(0.5);
  // Half of "OK" is one letter, which covers the "$"; the rest of the old text stays until the
  // end.
  EXPECT_EQ(shown, "O100");
  engine.RunFor(0.6);
  EXPECT_EQ(shown, "OK");
}

}  // namespace
}  // namespace eng::test
