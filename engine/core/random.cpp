#include "engine/core/random.h"

namespace eng::Random {
namespace {
Generator& Shared() {
  static Generator g(12345);
  return g;
}
}  // namespace

void Generator::Seed(uint32_t seed) {
  // Spread the seed over the state (a Mersenne-style initialiser), never all zero.
  x = seed;
  y = x * 1812433253u + 1u;
  z = y * 1812433253u + 1u;
  w = z * 1812433253u + 1u;
  if ((x | y | z | w) == 0) w = 1;
}

uint32_t Generator::Next() {
  uint32_t t = x ^ (x << 11);
  x = y;
  y = z;
  z = w;
  w = w ^ (w >> 19) ^ t ^ (t >> 8);
  return w;
}

void InitState(uint32_t seed) { Shared().Seed(seed); }
uint32_t NextUInt() { return Shared().Next(); }
float value() { return Shared().Value(); }
double valueDouble() { return Shared().NextDouble(); }

float Range(float min, float max) {
  // Inclusive: scale by 2^24 - 1 steps so max itself can come out.
  float t = (Shared().Next() >> 8) * (1.0f / 16777215.0f);
  return min + (max - min) * t;
}

int Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint32_t span = static_cast<uint32_t>(maxExclusive - min);
  return min + static_cast<int>(Shared().Next() % span);
}

int RangeInclusive(int min, int max) { return max < min ? min : Range(min, max + 1); }

// One draw per statement: the order in which a call's arguments are evaluated is the
// compiler's choice, and a seed must give the same sequence with any compiler.
Vec2 insideUnitCircle() {
  for (;;) {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    Vec2 p(x, y);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 insideUnitSphere() {
  for (;;) {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const float z = Range(-1.0f, 1.0f);
    Vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float m = glm::length(p);
    if (m > 1e-4f) return p / m;
  }
}

Quat rotationUniform() {
  // Shoemake's method.
  float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace eng::Random
