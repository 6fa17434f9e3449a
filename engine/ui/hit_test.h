// Hit-testing of the screen-space UI: which element a press at a point meets, and whether a
// finger could press a given element. Pointer delivery (UiInput), the console's click and tap,
// and the window's mouse and touch input all go through these, so there is one rule:
//
//   An element takes part when its RectTransform is enabled on an object active in the
//   hierarchy, under an enabled canvas (or no canvas), and it catches pointers: it has an
//   enabled pointer handler (a button, a slider, a touch area), or an image or a label that is
//   a raycast target. Among those whose rectangle holds the point, the topmost wins: the higher
//   canvas sort order, then the later in scene order (a later sibling, or a child over its
//   parent). The press goes to that element or to its nearest ancestor that handles pointers
//   (a button's picture child passes the press to the button); when neither handles pointers,
//   the element swallows the press.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class World;

/// What a press at one point meets.
struct Hit {
  /// The topmost element that catches pointers there, or null.
  GameObject* top = nullptr;
  /// The object the press goes to: `top` or its nearest ancestor that handles pointers; null
  /// when nothing handles it.
  GameObject* target = nullptr;
};

/// Return what a press at p (pixels, origin bottom-left) meets in the world's UI.
Hit hit_test(const World& w, Vec2 p);

/// Return whether element a is drawn above element b (higher canvas sort order, or later in
/// scene order within the same sort order).
bool drawn_above(const GameObject& a, const GameObject& b);

/// Whether a finger could press an element, and if not, why.
struct Reach {
  bool ok = false;
  /// The centre of the element's rectangle: where the press lands.
  Vec2 at;
  /// When not ok: why, e.g. "hidden under /zor_canvas", "covered by /Canvas/Offer".
  std::string why;
};

/// Return whether a press at the centre of o would reach o itself: o is active in the
/// hierarchy, on screen, its pointer handlers are enabled (for a button: interactable) and it
/// is what the hit test at its centre gives the press to.
Reach reach(const GameObject& o);

/// Return every element a finger could press now (reach is ok), in scene order.
std::vector<GameObject*> pressable_elements(const World& w);

/// Return whether o can be seen: active in the hierarchy, its centre on screen and not covered
/// there by another element that catches pointers and is drawn above it.
Reach visibility(const GameObject& o);

}  // namespace engine
