// paint_on: the saved paint of a car, put on its body's shared material when the car is enabled,
// so a level shows it from the first run after the game starts (the garage's previews change the
// material while the garage is open; item 0 is the car's own colour).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class paint_on : public engine::Component {
 public:
  int32_t carnumber = 0;
  std::string material;                    // the body's shared material
  std::vector<engine::Color> colorofcars;  // the paint palette by item (item 0: factory)
  engine::Color factory{1, 1, 1, 1};       // the car's own colour, paint item 0

  void on_enable() override;

 private:
  bool reported_ = false;
};

}  // namespace game
