// Canvas and layout rectangles of the screen-space UI. Positions are pixels with the origin at
// the bottom-left of the screen (the same frame as the raw pointer input).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// An axis-aligned screen rectangle in pixels.
struct Rect {
  Vec2 min;
  Vec2 max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  /// Return whether p lies inside (edges included).
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

/// The root of a UI tree: its rectangle is the whole screen (world.device() size). Canvases with
/// a higher sort order lie on top for pointer hits; a disabled canvas takes no pointer events.
class Canvas : public Component {
 public:
  int32_t sort_order = 0;

  /// Return the screen rectangle.
  Rect screen_rect() const;
};

/// Layout of a UI element inside its parent's rectangle (the nearest ancestor with a
/// RectTransform or a Canvas, else the screen). Each corner is the parent rectangle's point at
/// the anchor (0..1 of its size) moved by the offset in pixels, so anchors (0.5, 0.5) with
/// offsets (-50, -50) and (50, 50) give a 100 x 100 box at the parent's centre (the default),
/// and anchors (0, 0) and (1, 1) with zero offsets fill the parent.
class RectTransform : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 offset_min{-50, -50};
  Vec2 offset_max{50, 50};

  /// Return the element's rectangle on the screen.
  Rect screen_rect() const;
  /// Place the element: centre (in pixels from the anchor point) and size, with both anchors at
  /// `anchor`.
  void set_position_size(Vec2 anchor, Vec2 position, Vec2 size);
  /// Make the element fill its parent.
  void stretch();

  void on_enable() override;
  void on_disable() override;
};

/// Return the rectangle of an object: its RectTransform's, a Canvas's (the screen), or the
/// parent's rectangle when it has neither (the screen for a root).
Rect screen_rect_of(const GameObject& o);

}  // namespace engine
