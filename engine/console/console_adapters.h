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
  /// Tap the centre of an object with a button through the UI's hit-testing. When a finger
  /// could not press it there, nothing is pressed and `why` says why ("hidden under /X",
  /// "covered by /Y", "not interactable").
  std::function<std::string(GameObject& button, std::string& why)> click;
  /// Tap a screen point (UI pixels, origin bottom-left); `pressed` names the object that took
  /// the press ("" when nothing did).
  std::function<std::string(World& world, Vec2 at, std::string& pressed)> tap;
  /// Type text into a text field as the keyboard would: a tap on the field (the same rule as
  /// click; `why` says why a finger could not reach it) gives it the keyboard, then the text
  /// goes through the input's typed-text path.
  std::function<std::string(GameObject& field, const std::string& text, std::string& why)>
      type_text;
  /// Check that an object can be seen (active in the hierarchy, not covered at its centre);
  /// `why` says why not.
  std::function<std::string(GameObject& o, std::string& why)> visible;
  /// List what a finger could press now, one entry per element: its path from the root with a
  /// slash in front, then the classes that take the press ("/Panels/PausePanel/Resume  (Button)").
  std::function<std::vector<std::string>(World& world)> pressable;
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
  /// Let the driving bot take over the player car's inputs for the rest of the level.
  std::function<std::string(World& world)> bot_drive;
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
