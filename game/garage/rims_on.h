// rims_on: on every car model (garage and level) of cars 0 to 9: shows the car's rim item. When the
// car is enabled it shows the rim saved for its `carnumber`; in the garage it then follows the
// customization panel's preview of that car every 0.1 s (in the level no panel exists, so the saved
// rim stays).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

class rims_on : public engine::Component {
 public:
  std::vector<engine::GameObject*> tires;  // one object per rim item
  /// The car model enabled last.
  static rims_on* instance;
  int32_t carnumber = 0;

  void Rim_on(int32_t i);
  /// Take the customization panel's rim preview of this car.
  void follow();

  void on_enable() override;
  void on_disable() override;

 private:
  bool reported_ = false;
};

}  // namespace game
