// The console's link to engine areas it does not depend on (UI, physics, vehicle, ads). Each
// area's adapter file fills its entries at start-up when that area is linked into the program;
// an entry left empty makes its console command report that it is not available.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Component;
class GameObject;
class World;

/// Which hooks a contact runs between a zone and the player's car.
enum class ContactKind { TriggerEnter, TriggerExit, Collision };

/// Entries return "" when they worked, else the error text.
struct ConsoleAdapters {
  /// Press and release the pointer on an object with a button; `ran` tells whether its click
  /// bindings ran (they do not when the button is inactive or not interactable).
  std::function<std::string(GameObject& button, bool& ran)> click;
  /// Return the slider component of an object, or null.
  std::function<Component*(GameObject& o)> find_slider;
  /// Return whether a component is a slider.
  std::function<bool(const Component& c)> is_slider;
  /// Set a slider's value with notification.
  std::function<std::string(Component& slider, float value)> set_slider;
  /// Give an object (not yet woken) a box collider of that size.
  std::function<std::string(GameObject& o, Vec3 size, bool trigger)> add_box_collider;
  /// Run the trigger or collision hooks of both parties: the zone's and the body's colliders.
  std::function<std::string(GameObject& zone, GameObject& body, ContactKind kind)> contact;
  /// Give the car this speed in km/h along its forward axis.
  std::function<std::string(GameObject& car, float kmh)> car_speed;
  /// Put the car at a world position, at rest.
  std::function<std::string(GameObject& car, Vec3 position)> car_place;
  /// Hold a driving input (throttle, brake, handbrake, steer, boost, nitro) at a value.
  std::function<std::string(GameObject& car, std::string_view input, float value)> car_input;
  /// Finish the shown rewarded video: watched to the end (complete) or closed early.
  std::function<std::string(World& world, bool complete)> ad;
  /// Save the window's picture as a PNG file (desktop build).
  std::function<std::string(World& world, const std::string& path)> screenshot;
  /// Drive the window: its size, SDL mouse, finger and key events (desktop build). `target`
  /// is the object named by the command's REF, or null; what it fills into `said` is printed.
  std::function<std::string(World& world, const std::vector<std::string>& words,
                            GameObject* target, std::string& said)>
      window;
};

/// Return the process-wide adapter table.
ConsoleAdapters& console_adapters();

}  // namespace engine
