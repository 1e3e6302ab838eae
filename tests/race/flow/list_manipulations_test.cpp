/*
 * Checks the list helpers for random order, selection and rotation. Shuffle, Derange, Rotate and
 * Swap change the vector they are given, so tests keep a copy to compare with, while the selectors
 * return their result. Requests that cannot be met must throw.
 */
#include "race/flow/list_manipulations.h"

#include "../race_test.h"

#include <algorithm>
#include <numeric>

namespace LM = race::ListManipulations;

class ListManipulationsTest : public RaceTest {};

TEST_F(ListManipulationsTest, ShuffleKeepsTheElements) {
  std::vector<int> v(20);
  std::iota(v.begin(), v.end(), 0);
  auto copy = v;
  LM::Shuffle(v);
  // Twenty elements make an unchanged order after a fair shuffle practically impossible.
  EXPECT_NE(v, copy);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, copy);
}

TEST_F(ListManipulationsTest, SubsetIsDistinctAndBounded) {
  std::vector<int> v{1, 2, 3, 4, 5};
  auto s = LM::SelectRandomSubset(v, 3);
  ASSERT_EQ(s.size(), 3u);
  // Sorting comes first because std::unique only finds equal neighbours.
  std::sort(s.begin(), s.end());
  EXPECT_EQ(std::unique(s.begin(), s.end()), s.end());
  try {
    LM::SelectRandomSubset(v, 6);
    FAIL() << "expected an out-of-range error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "The subset (size 6) cannot be larger than the set (size 5).");
  }
}

TEST_F(ListManipulationsTest, DerangeMovesEveryElement) {
  // Repeated because the result is random: a plain shuffle of four elements moves all of them in
  // only 9 of 24 cases.
  for (int round = 0; round < 50; ++round) {
    std::vector<int> v{1, 2, 3, 4};
    auto before = v;
    LM::Derange(v);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NE(v[i], before[i]);
  }
  // Values are compared, not positions, so both sevens must end up in the last two places.
  std::vector<int> half{7, 7, 1, 2};
  auto before = half;
  LM::Derange(half);
  for (size_t i = 0; i < half.size(); ++i) EXPECT_NE(half[i], before[i]);
}

TEST_F(ListManipulationsTest, DerangeWithoutAnyDerangementIsAnArgumentError) {
  std::vector<int> one{3};
  std::vector<int> equal{2, 2, 2};
  // Two fives need two places that held no five, but there is only one.
  std::vector<int> mostly{5, 5, 1};
  EXPECT_THROW(LM::Derange(one), std::invalid_argument);
  EXPECT_THROW(LM::Derange(equal), std::invalid_argument);
  EXPECT_THROW(LM::Derange(mostly), std::invalid_argument);
  EXPECT_EQ(one, std::vector<int>{3}) << "left untouched";
  std::vector<int> empty;
  EXPECT_NO_THROW(LM::Derange(empty));
}

TEST_F(ListManipulationsTest, RotateModulusAndSwap) {
  std::vector<int> v{1, 2, 3, 4};
  EXPECT_EQ(LM::Rotate(v), (std::vector<int>{4, 1, 2, 3}));
  // Works on the rotated list {4, 1, 2, 3}: index 5 wraps to 1, -1 to 3 and -8 to 0.
  EXPECT_EQ(LM::SelectElementAtModulusIndex(v, 5), 1);
  EXPECT_EQ(LM::SelectElementAtModulusIndex(v, -1), 3);
  EXPECT_EQ(LM::SelectElementAtModulusIndex(v, -8), 4);
  LM::Swap(v, 0, 3);
  EXPECT_EQ(v, (std::vector<int>{3, 1, 2, 4}));
  std::vector<int> empty;
  EXPECT_THROW(LM::SelectRandomElement(empty), std::out_of_range);
  EXPECT_THROW(LM::SelectElementAtModulusIndex(empty, 0), std::out_of_range);
}
