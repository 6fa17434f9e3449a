// The customization items on a car model, in the garage and in the level: rims_on shows the
// car's rim item, spolier_on its spoiler item, paint_on puts its paint on the body's shared
// material. Each shows the item saved for its `carnumber` when the car is enabled; in the garage
// rims and spoilers then follow the customization panel's preview of that car every 0.1 s.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

/// Hide every object of a list, then show object i (an index outside it shows none).
void show_only(const std::vector<engine::GameObject*>& items, int32_t i);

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

/// The saved paint of a car, put on its body material when the car is enabled, so a level shows
/// it from the first run after the game starts (the garage's previews change it while it runs).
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
