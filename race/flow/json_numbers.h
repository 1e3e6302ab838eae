// Numbers read from the designers' JSON files, range-checked before they are converted: a
// value that does not fit the field (1e20 for an int, 1e300 for a float) is an error, never a
// conversion whose result is undefined.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace race {

template <class T>
T NumberFrom(const nlohmann::json& j, const std::string& what) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (!j.is_number()) throw std::runtime_error(what + " must be a number, not " + j.dump());
  if constexpr (std::is_integral_v<T>) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
      auto v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(L::max())) throw std::runtime_error(what + " is out of range: " + j.dump());
      return static_cast<T>(v);
    }
    if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      if (v < static_cast<int64_t>(L::min()) || (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())))
        throw std::runtime_error(what + " is out of range: " + j.dump());
      return static_cast<T>(v);
    }
    // A float where a whole number belongs: only a whole value within range (3.0, not 1e20 or 2.5).
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(L::min()) || d > static_cast<double>(L::max()))
      throw std::runtime_error(what + " must be a whole number within range, not " + j.dump());
    return static_cast<T>(d);
  } else {
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      throw std::runtime_error(what + " is out of range: " + j.dump());
    return static_cast<T>(d);
  }
}

/// `out` from `j[key]` when present: numbers through NumberFrom, other types as they are.
template <class T>
void ReadField(const nlohmann::json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    out = NumberFrom<T>(*it, key);
  } else {
    out = it->template get<T>();
  }
}

}  // namespace race
