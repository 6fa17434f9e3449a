// QualityChoice: the settings panel's graphics quality buttons (low, medium, high). The level
// is the engine's setting, kept between runs by the platform; the marker of the level in use
// is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class QualityChoice : public engine::Component {
 public:
  std::vector<engine::GameObject*> markers;  // one per level, 0 to 2

  void start() override;
  /// Set the graphics quality level (0 to 2) and keep it for the next run.
  void SetQuality(int32_t level);

 private:
  void show();
};

}  // namespace game
