// Helpers of the car item components (rims_on, spolier_on, paint_on): showing one item of a
// list, the saved item of a car with its range check, the customization panel of a car, and the
// part rims_on and spolier_on share (the saved item when enabled, then the panel's preview).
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

/// On enable of an item list of a car: show the item saved for it in the category, then run
/// self's "follow" every 0.1 s (in the garage it takes the panel's preview; in a level no panel
/// exists, so the saved item stays).
void show_saved_and_follow(engine::Component& self, const std::vector<engine::GameObject*>& items,
                           std::string_view category, int32_t car, bool& reported);

/// The "follow" of an item list (self's): show the item the panel previews (its field
/// `previewed`) when the panel is customizing that car and the preview names an item of the
/// list. Where no panel exists at all (a level) the repeat stops: it would never show anything.
void show_previewed(engine::Component& self, const std::vector<engine::GameObject*>& items,
                    int32_t car, int32_t qv_customization::*previewed);

}  // namespace game
