// DrivePath: the way through a level, written by the content generator onto each level's root.
// A list of points along the road's centre line (or through a pickup beside it), each with the
// speed to hold from there on, whether to hold the nitro on the ground from there on, and
// whether to hold it in flight (to stretch a jump). The driving bot follows it; nothing else in
// the game reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class DrivePath : public engine::Component {
 public:
  std::vector<engine::Vec3> points;  // local to the level's root, in driving order
  std::vector<float> speeds;         // km/h to hold from point k on
  std::vector<int32_t> nitro;        // 1: hold the nitro on the ground from point k on
  std::vector<int32_t> air;          // 1: hold the nitro in flight from point k on

  /// Return the number of usable points (every list as long as `points`; 0 when they differ).
  size_t size() const;
  /// Return point k in world space.
  engine::Vec3 world_point(size_t k) const;
  /// Return why the lists cannot be driven, or "" when they can.
  std::string problem() const;
};

}  // namespace game
