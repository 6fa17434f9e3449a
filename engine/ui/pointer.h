// Pointer events for UI elements that react to presses, releases and drags (buttons, sliders,
// touch areas, on-screen joysticks).
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Component;
class GameObject;

/// The mouse's pointer id; touches use their own ids (0, 1, ...).
constexpr int kMousePointerId = -1;
/// The pointer id of taps made by the console (UiInput::tap).
constexpr int kConsolePointerId = -2;

struct PointerEvent {
  /// Pointer id: kMousePointerId (-1) for the mouse, the touch id for a finger.
  int pointer_id = kMousePointerId;
  /// Current position in pixels, origin bottom-left.
  Vec2 position;
  /// Movement since the previous event of this press (zero for down and click).
  Vec2 delta;
  /// Where the press began.
  Vec2 press_position;
};

/// Mix-in for components that want pointer events. UiInput delivers them to every active and
/// enabled PointerHandler component of the pressed object. Down goes to the topmost element
/// under the pointer (or the nearest ancestor that handles pointers); drag and up go to the
/// object that took the down, whatever the pointer is over; click follows up when the pointer
/// is released over that same object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// React to a press on this element.
  virtual void on_pointer_down(const PointerEvent& e) { (void)e; }
  /// React to the release of a press that began on this element.
  virtual void on_pointer_up(const PointerEvent& e) { (void)e; }
  /// React to the movement of a press that began on this element (sent in frames it moved).
  virtual void on_drag(const PointerEvent& e) { (void)e; }
  /// React to a release over the element that took the press.
  virtual void on_pointer_click(const PointerEvent& e) { (void)e; }
};

/// Deliver a pointer-down to one component, if it handles pointers and is active and enabled;
/// return whether it was delivered.
bool send_pointer_down(Component& c, const PointerEvent& e);
/// Deliver a pointer-up to one component (same rules).
bool send_pointer_up(Component& c, const PointerEvent& e);
/// Deliver a drag to one component (same rules).
bool send_drag(Component& c, const PointerEvent& e);
/// Deliver a click to one component (same rules).
bool send_pointer_click(Component& c, const PointerEvent& e);
/// Deliver a pointer-down to every pointer handler of an object; return how many took it.
int send_pointer_down(GameObject& o, const PointerEvent& e);
/// Deliver a pointer-up to every pointer handler of an object.
int send_pointer_up(GameObject& o, const PointerEvent& e);
/// Deliver a drag to every pointer handler of an object.
int send_drag(GameObject& o, const PointerEvent& e);
/// Deliver a click to every pointer handler of an object.
int send_pointer_click(GameObject& o, const PointerEvent& e);

}  // namespace engine
