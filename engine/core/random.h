// The one seedable random source of the game.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed = 12345) : gen_(seed) {}
  /// Restart the sequence from a seed.
  void seed(uint32_t s) { gen_.seed(s); }
  /// Return a uniform integer in [lo, hi], both ends included (lo when hi < lo).
  int range(int lo, int hi);
  /// Return a uniform float in [0, 1).
  float value();
  /// Return a uniform float in [lo, hi).
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }
  /// Return a uniform point inside the unit sphere.
  Vec3 inside_unit_sphere();

 private:
  std::mt19937 gen_;
};

}  // namespace engine
