// The garage's calls into screens it does not build on: the main menu (whether its car-selection
// panel is showing, refreshing its coin label) and the profile (refreshing the name labels).
// They are reached by their registered class names and registration fields, so the garage works
// (and is tested) without them; a screen that is not loaded is simply not called.
#pragma once

#include <string_view>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game::garage {

/// The live component registered in the self-registration field of a class, or null.
engine::Component* registered_live(std::string_view class_name);
/// An object field of a component by name, or null.
engine::GameObject* object_field(const engine::Component& c, std::string_view field);

/// Return whether the main menu's car-selection panel is active in the scene; without a live
/// menu controller, whether `fallback` (the garage's own panel) is.
bool menu_carselection_active(const engine::GameObject* fallback);
/// Ask the live main menu to show the balance on its coin label (coinsupdate).
void menu_coins_refresh();
/// Ask the live profile screen to refresh its name labels (set_name).
void profile_set_name();

}  // namespace game::garage
