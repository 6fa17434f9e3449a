// spolier_on: on every car model (garage and level) of cars 0 to 9: shows the car's spoiler item,
// the saved one when the car is enabled, then the customization panel's preview of that car every
// 0.1 s in the garage.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

class spolier_on : public engine::Component {
 public:
  std::vector<engine::GameObject*> spolier;  // one object per spoiler item
  int32_t carnumber = 0;
  /// The car model enabled last.
  static spolier_on* instance;

  void Spolier_on(int32_t i);
  /// Take the customization panel's spoiler preview of this car.
  void follow();

  void on_enable() override;
  void on_disable() override;

 private:
  bool reported_ = false;
};

}  // namespace game
