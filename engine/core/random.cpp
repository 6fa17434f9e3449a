#include "engine/core/random.h"

namespace engine {

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Rejection sampling keeps the draw uniform and the same on every standard library.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  uint64_t limit = (uint64_t(1) << 32) / span * span;
  uint64_t x;
  do {
    x = gen_();
  } while (x >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(x % span));
}

float Random::value() {
  // 24 random bits give every float in [0, 1) on an even grid.
  return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f);
}

Vec3 Random::inside_unit_sphere() {
  for (;;) {
    Vec3 p{value() * 2 - 1, value() * 2 - 1, value() * 2 - 1};
    if (p.length_sq() <= 1.0f) return p;
  }
}

}  // namespace engine
