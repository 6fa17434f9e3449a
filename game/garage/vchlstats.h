// vchlstats: four stat sliders stepped by buttons or animation events (0.05 a step), and reset to
// their starting values. The sliders clamp to their own range.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Slider;
}

namespace game {

class vchlstats : public engine::Component {
 public:
  std::vector<engine::Slider*> sl;  // four sliders
  /// Set when created.
  static vchlstats* instance;

  void increase();
  void decrese();
  void reset();

  void awake() override;

 private:
  void step(float by);
};

}  // namespace game
