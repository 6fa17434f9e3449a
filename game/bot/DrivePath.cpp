/*
 * Checks and hands out the stretches of a level's path, kept as four parallel lists where index k
 * describes one point. Callers should ask problem() first, since world_point() indexes without a
 * bounds check.
 */
#include "game/bot/DrivePath.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace game {

size_t DrivePath::size() const {
  // Lists of unequal length give 0, so a loop up to size() never reads past the shortest one.
  const size_t n = points.size();
  if (speeds.size() != n || nitro.size() != n || air.size() != n) return 0;
  return n;
}

engine::Vec3 DrivePath::world_point(size_t k) const {
  return game_object().transform_point(points[k]);
}

std::string DrivePath::problem() const {
  if (points.size() < 2) return "fewer than two points";
  // At least two points exist by now, so a size of 0 can only mean a length mismatch.
  if (size() == 0)
    return "points, speeds, nitro and air differ in length (" + std::to_string(points.size()) +
           ", " + std::to_string(speeds.size()) + ", " + std::to_string(nitro.size()) + ", " +
           std::to_string(air.size()) + ")";
  for (size_t k = 0; k < points.size(); ++k) {
    const engine::Vec3& p = points[k];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
        !std::isfinite(speeds[k]) || speeds[k] < 0)
      return "point " + std::to_string(k) + " is not a finite place with a speed of 0 or more";
  }
  return {};
}

STUNT_REGISTER_AS(DrivePath, "DrivePath") {
  c.field("points", &DrivePath::points);
  c.field("speeds", &DrivePath::speeds);
  c.field("nitro", &DrivePath::nitro);
  c.field("air", &DrivePath::air);
}

}  // namespace game
