/*
 * Works out where UI elements sit on the screen. Nothing is cached: a call climbs the parent chain
 * until it meets a Canvas or runs out of parents, takes the device size as the rectangle there,
 * and applies anchors and offsets on the way back down. RectTransform::screen_rect and
 * screen_rect_of call each other to do this, one level at a time. Enabling a RectTransform also
 * adds it to UiInput, whose element list the hit test walks.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_input.h"

namespace engine {

namespace {
Rect screen_of(const World& w) {
  const Device& d = const_cast<World&>(w).device();
  return {{0, 0}, {static_cast<float>(d.screen_width), static_cast<float>(d.screen_height)}};
}

// Across a parent that starts at x 0 and is 800 wide, anchors of 0.5 with offsets -50 and 50 give
// x from 350 to 450. Corners are not reordered, so offsets that cross give a negative width.
Rect place(const Rect& parent, Vec2 amin, Vec2 amax, Vec2 omin, Vec2 omax) {
  const float w = parent.width(), h = parent.height();
  Rect r;
  r.min = {parent.min.x + amin.x * w + omin.x, parent.min.y + amin.y * h + omin.y};
  r.max = {parent.min.x + amax.x * w + omax.x, parent.min.y + amax.y * h + omax.y};
  return r;
}
}  // namespace

Rect Canvas::screen_rect() const { return screen_of(world()); }

Rect screen_rect_of(const GameObject& o) {
  // Canvas is tested before RectTransform, so an object with both counts as the whole screen.
  if (o.get_component<Canvas>()) return screen_of(o.world());
  if (auto* r = o.get_component<RectTransform>()) return r->screen_rect();
  if (o.parent()) return screen_rect_of(*o.parent());
  return screen_of(o.world());
}

Rect RectTransform::screen_rect() const {
  const GameObject& o = game_object();
  if (o.get_component<Canvas>()) return screen_of(o.world());
  const Rect parent = o.parent() ? screen_rect_of(*o.parent()) : screen_of(o.world());
  return place(parent, anchor_min, anchor_max, offset_min, offset_max);
}

void RectTransform::set_position_size(Vec2 anchor, Vec2 position, Vec2 size) {
  // With equal anchors the parent's size drops out of the element's size. Position (10, 20) and
  // size (100, 40) give offsets (-40, 0) and (60, 40).
  anchor_min = anchor_max = anchor;
  offset_min = {position.x - size.x * 0.5f, position.y - size.y * 0.5f};
  offset_max = {position.x + size.x * 0.5f, position.y + size.y * 0.5f};
}

void RectTransform::stretch() {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  offset_min = offset_max = {0, 0};
}

void RectTransform::on_enable() { world().service<UiInput>().add(this); }

void RectTransform::on_disable() {
  // The null check lets the element be disabled in a world that has no UiInput.
  if (auto* ui = world().find_service<UiInput>()) ui->remove(this);
}

STUNT_REGISTER_AS(Canvas, "Canvas") { c.field("sort_order", &Canvas::sort_order); }

STUNT_REGISTER_AS(RectTransform, "RectTransform") {
  c.field("anchor_min", &RectTransform::anchor_min);
  c.field("anchor_max", &RectTransform::anchor_max);
  c.field("offset_min", &RectTransform::offset_min);
  c.field("offset_max", &RectTransform::offset_max);
}

}  // namespace engine
