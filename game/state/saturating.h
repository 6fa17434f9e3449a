// Coin sums and counters that saturate at the ends of the 32-bit range instead of wrapping.
// A balance near 2^31 - 1 stays at 2^31 - 1 when more is credited; it never turns negative.
//
//   keys::cashin.set(prefs, sat::add(keys::cashin.get(prefs), reward));
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace game::sat {

inline constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

/// Return a + b, held at the int32 range's ends.
constexpr int32_t add(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  return s > kMax ? kMax : s < kMin ? kMin : static_cast<int32_t>(s);
}

/// Return a float truncated toward zero as an int32, held at the range's ends (NaN gives 0).
inline int32_t truncate(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return kMax;
  if (v <= -2147483648.0f) return kMin;
  return static_cast<int32_t>(v);
}

}  // namespace game::sat
