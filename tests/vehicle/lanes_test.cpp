// The car's four-lane arithmetic gives, lane by lane, the bits of the one-float expressions it
// stands for: NaNs, infinities, signed zeros and ties included (std::max and std::min keep their
// first operand on a NaN or a tie, which SSE's own max and min do not).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/vehicle/lanes.h"

using namespace engine;
using lanes::F4;
using lanes::V4;

namespace {

uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The same float, NaNs of any payload counted as the same.
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }

// Values that tell the operations apart, then random ones of every size.
std::vector<float> samples() {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> v = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-12f, 1e-13f, 3e38f, -3e38f,
                          inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e-40f, 2.0f};
  Random rng(3);
  for (int i = 0; i < 60; ++i) v.push_back((rng.value() - 0.5f) * std::pow(10.0f, float(i % 9) - 4));
  return v;
}

F4 four(const std::vector<float>& v, size_t i) {
  return F4::of(v[i % v.size()], v[(i + 1) % v.size()], v[(i + 3) % v.size()], v[(i + 7) % v.size()]);
}

float lane(F4 a, int k) {
  float f[4];
  lanes::store(a, f);
  return f[k];
}

}  // namespace

TEST(Lanes, EachOperationIsTheOneFloatOperation) {
  const std::vector<float> v = samples();
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; j += 3) {
      const F4 a = four(v, i), b = four(v, j);
      const F4 sum = a + b, diff = a - b, prod = a * b, quot = a / b, neg = -a;
      const F4 hi = lanes::max_of(a, b), lo = lanes::min_of(a, b);
      const F4 root = lanes::sqrt_of(a), size = lanes::abs_of(a);
      const F4 picked = lanes::select(a < b, a, b), picked_gt = lanes::select(a > b, a, b);
      const F4 picked_eq = lanes::select(a == b, a, b);
      for (int k = 0; k < 4; ++k) {
        const float x = lane(a, k), y = lane(b, k);
        SCOPED_TRACE(testing::Message() << x << " and " << y);
        EXPECT_TRUE(same(lane(sum, k), x + y));
        EXPECT_TRUE(same(lane(diff, k), x - y));
        EXPECT_TRUE(same(lane(prod, k), x * y));
        EXPECT_TRUE(same(lane(quot, k), x / y));
        EXPECT_TRUE(same(lane(neg, k), -x));
        EXPECT_TRUE(same(lane(hi, k), std::max(x, y)));
        EXPECT_TRUE(same(lane(lo, k), std::min(x, y)));
        EXPECT_TRUE(same(lane(root, k), std::sqrt(x)));
        EXPECT_TRUE(same(lane(size, k), std::fabs(x)));
        EXPECT_TRUE(same(lane(picked, k), x < y ? x : y));
        EXPECT_TRUE(same(lane(picked_gt, k), x > y ? x : y));
        EXPECT_TRUE(same(lane(picked_eq, k), x == y ? x : y));
      }
    }
  }
}

TEST(Lanes, VectorsAreTheEngineVectors) {
  Random rng(11);
  auto r = [&] { return (rng.value() - 0.5f) * 40.0f; };
  for (int round = 0; round < 200; ++round) {
    Vec3 a[4], b[4];
    for (int k = 0; k < 4; ++k) {
      a[k] = {r(), r(), r()};
      b[k] = {r(), r(), r()};
    }
    if (round % 5 == 0) a[round % 4] = Vec3::up();  // unit already: normalized keeps it
    if (round % 7 == 0) a[(round + 1) % 4] = Vec3{};
    const V4 va = V4::of(a[0], a[1], a[2], a[3]), vb = V4::of(b[0], b[1], b[2], b[3]);
    Vec3 crossed[4], unit[4], moved[4];
    lanes::cross(va, vb).store(crossed);
    lanes::normalized(va).store(unit);
    (va + vb * lanes::dot(va, vb)).store(moved);
    float dots[4];
    lanes::store(lanes::dot(va, vb), dots);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(crossed[k], cross(a[k], b[k]));
      EXPECT_EQ(unit[k], a[k].normalized());
      EXPECT_EQ(moved[k], a[k] + b[k] * dot(a[k], b[k]));
      EXPECT_TRUE(same(dots[k], dot(a[k], b[k])));
    }
  }
}
