// Helpers of the car item components (rims_on, spolier_on, paint_on): showing one item of a
// list, the saved item of a car with its range check, and the customization panel of a car.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

class qv_customization;

/// Hide every object of a list, then show object i (an index outside it shows none).
void show_only(const std::vector<engine::GameObject*>& items, int32_t i);

/// The saved item of a category for a car; one outside 0..count-1 gives item 0, said once per
/// component (`reported` remembers it).
int32_t saved_item(engine::Component& self, std::string_view category, int32_t car, size_t count,
                   bool& reported);

/// The live customization panel, if it is customizing that car.
qv_customization* panel_for(int32_t car);

}  // namespace game
