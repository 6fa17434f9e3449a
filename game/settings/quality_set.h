// quality_set: chooses the graphics quality level once per installation from the device's
// memory (`ab_qualityset` remembers that it ran). The level itself is the engine's setting,
// which the platform keeps between runs.
#pragma once

#include "engine/core/component.h"

namespace game {

class quality_set : public engine::Component {
 public:
  float lowestramsize = 0;  // system memory in MB, filled when the choice is made
  float graphicmemory = 0;  // graphics memory in MB

  void start() override;
};

}  // namespace game
