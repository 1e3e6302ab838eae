// Shuffling and random picking on the engine's shared random generator.
#pragma once

#include "engine/core/random.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace race::ListManipulations {

/// Swaps two elements in place.
template <class T>
void Swap(std::vector<T>& list, size_t index1, size_t index2) {
  std::swap(list.at(index1), list.at(index2));
}

/// Shuffles in place (each element swapped with a uniform pick from itself to the end).
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) Swap(list, static_cast<size_t>(i), static_cast<size_t>(eng::Random::Range(i, n)));
  return list;
}

/// An element at a uniform index; an empty collection is an out-of-range error.
template <class T>
const T& SelectRandomElement(const std::vector<T>& collection) {
  if (collection.empty()) throw std::out_of_range("Cannot select an element of an empty collection.");
  return collection[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(collection.size())))];
}

/// n distinct elements drawn at random (the first n steps of a shuffle of a copy).
template <class T>
std::vector<T> SelectRandomSubset(const std::vector<T>& collection, size_t n) {
  if (n > collection.size())
    throw std::out_of_range(
        fmt::format("The subset (size {0}) cannot be larger than the set (size {1}).", n, collection.size()));
  std::vector<T> copy = collection;
  const int count = static_cast<int>(copy.size());
  for (int i = 0; i < static_cast<int>(n); ++i)
    Swap(copy, static_cast<size_t>(i), static_cast<size_t>(eng::Random::Range(i, count)));
  copy.resize(n);
  return copy;
}

/// Rearranges the list so that no position keeps an element equal to its old one. A list with
/// no such arrangement (one element, or one value filling more than half the places) raises
/// std::invalid_argument instead of retrying forever.
template <class T>
std::vector<T>& Derange(std::vector<T>& list) {
  const size_t n = list.size();
  if (n == 0) return list;
  for (size_t i = 0; i < n; ++i) {
    size_t same = 0;
    for (size_t j = 0; j < n; ++j) same += list[j] == list[i] ? 1 : 0;
    if (same * 2 > n)
      throw std::invalid_argument(
          fmt::format("The list (size {0}) has no derangement: one value fills {1} places.", n, same));
  }
  const int count = static_cast<int>(n);
  for (;;) {
    std::vector<T> copy = list;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
      Swap(copy, static_cast<size_t>(i), static_cast<size_t>(eng::Random::Range(i, count)));
      ok = !(copy[static_cast<size_t>(i)] == list[static_cast<size_t>(i)]);
    }
    if (ok) {
      list = std::move(copy);
      return list;
    }
  }
}

/// Moves every element one place towards the end; the last becomes the first.
template <class T>
std::vector<T>& Rotate(std::vector<T>& list) {
  if (list.size() > 1) {
    T last = std::move(list.back());
    for (size_t i = list.size() - 1; i > 0; --i) list[i] = std::move(list[i - 1]);
    list[0] = std::move(last);
  }
  return list;
}

/// The element at n modulo the count (negative n wraps too); empty is an out-of-range error.
template <class T>
const T& SelectElementAtModulusIndex(const std::vector<T>& collection, long long n) {
  if (collection.empty()) throw std::out_of_range("Cannot select an element of an empty collection.");
  const long long c = static_cast<long long>(collection.size());
  return collection[static_cast<size_t>(((n % c) + c) % c)];
}

}  // namespace race::ListManipulations
