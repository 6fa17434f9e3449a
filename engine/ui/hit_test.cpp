/*
 * Decides which element a press at a point meets, and explains why a given element can or cannot
 * be pressed or seen. hit_test scans the elements registered with UiInput and keeps the topmost,
 * ranked by canvas sort order and then by scene-order key. reach and visibility first run the
 * common checks in shown, then hit-test the element's centre and compare the result with the
 * element. pressable_elements filters the registered elements through reach. No result is kept
 * between calls, so answers follow the current state of the scene.
 */
#include "engine/ui/hit_test.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"

namespace engine {

namespace {

// An object whose handlers are all disabled counts as having none. Its image may still catch the
// press, which then goes to an ancestor's handler.
bool has_handler(const GameObject& o) {
  for (auto& c : o.components())
    if (dynamic_cast<PointerHandler*>(c.get()) && c->is_active_and_enabled()) return true;
  return false;
}

// Whether the element stops a pointer: it handles pointers, or shows an image or a label that
// catches hits. Other elements (layout boxes) let the pointer through.
bool catches(const GameObject& o) {
  if (has_handler(o)) return true;
  if (auto* i = o.get_component<Image>(); i && i->raycast_target && i->is_active_and_enabled())
    return true;
  if (auto* t = o.get_component<Text>(); t && t->raycast_target && t->is_active_and_enabled())
    return true;
  return false;
}

// The climb starts at the object itself, and with nested canvases the nearest one sets the sort
// order.
const Canvas* canvas_of(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* c = p->get_component<Canvas>()) return c;
  return nullptr;
}

int sort_of(const GameObject& o) {
  const Canvas* c = canvas_of(o);
  return c ? c->sort_order : 0;
}

// Scene-order position: persistent roots come first, then sibling indices from the root down,
// so that an element drawn later (a later sibling, or a child) compares greater.
std::vector<size_t> order_key(const GameObject& o) {
  // A child at index 3 under a non-persistent root at index 2 collects 3, 2, 1, reversed to {1, 2,
  // 3}. Its parent's key is {1, 2}. Vectors compare lexicographically and a prefix is the smaller
  // one, so the child ranks above its parent.
  std::vector<size_t> key;
  const GameObject* p = &o;
  for (; p->parent(); p = p->parent()) key.push_back(p->sibling_index());
  key.push_back(p->sibling_index());
  key.push_back(p->persistent() ? 0 : 1);
  std::reverse(key.begin(), key.end());
  return key;
}

bool is_ancestor(const GameObject& a, const GameObject& of) {
  for (const GameObject* p = of.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}

std::string slash(const GameObject& o) { return "/" + o.path(); }

Rect screen(const World& w) {
  const Device& d = const_cast<World&>(w).device();
  return {{0, 0}, {static_cast<float>(d.screen_width), static_cast<float>(d.screen_height)}};
}

// The checks shared by reach and visibility: shown, its canvas on, its centre on screen.
bool shown(const GameObject& o, Reach& r) {
  // Filled in before the checks, so the caller gets the point even when one of them fails.
  r.at = screen_rect_of(o).center();
  if (!o.active_self()) {
    r.why = "inactive";
    return false;
  }
  // The outermost hidden ancestor: the one that has to come on first.
  const GameObject* hidden = nullptr;
  // There is no early exit: a later match overwrites an earlier one, which leaves the hidden
  // ancestor nearest the root.
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (!p->active_self()) hidden = p;
  if (hidden) {
    r.why = "hidden under " + slash(*hidden);
    return false;
  }
  // The canvas's own enabled flag is enough here, because the steps above have already shown that
  // its object and everything over it are active.
  if (const Canvas* c = canvas_of(o); c && !c->enabled()) {
    r.why = "its canvas " + slash(c->game_object()) + " is disabled";
    return false;
  }
  if (!screen(o.world()).contains(r.at)) {
    r.why = "off screen at " + std::to_string(static_cast<int>(r.at.x)) + " " +
            std::to_string(static_cast<int>(r.at.y));
    return false;
  }
  return true;
}

}  // namespace

bool drawn_above(const GameObject& a, const GameObject& b) {
  const int sa = sort_of(a), sb = sort_of(b);
  if (sa != sb) return sa > sb;
  // Equal keys give false, so an element is not above itself.
  return order_key(a) > order_key(b);
}

Hit hit_test(const World& w, Vec2 p) {
  Hit hit;
  const UiInput* ui = w.find_service<UiInput>();
  if (!ui) return hit;
  const GameObject* best = nullptr;
  int best_sort = 0;
  std::vector<size_t> best_key;
  for (RectTransform* r : ui->elements()) {
    if (!r->is_active_and_enabled()) continue;
    const GameObject& o = r->game_object();
    if (!catches(o)) continue;
    const Canvas* cv = canvas_of(o);
    if (cv && !cv->is_active_and_enabled()) continue;
    if (!r->screen_rect().contains(p)) continue;
    const int sort = cv ? cv->sort_order : 0;
    // The sort order is compared first, so the key, which takes a climb and an allocation, is
    // built just for elements that can still win.
    if (best && sort < best_sort) continue;
    std::vector<size_t> key = order_key(o);
    if (best && sort == best_sort && key < best_key) continue;
    best = &o;
    best_sort = sort;
    best_key = std::move(key);
  }
  hit.top = const_cast<GameObject*>(best);
  // Only the topmost element's ancestors are searched. If none of them handles pointers, target
  // stays null and elements underneath get nothing.
  for (const GameObject* o = best; o; o = o->parent())
    if (has_handler(*o)) {
      hit.target = const_cast<GameObject*>(o);
      break;
    }
  return hit;
}

Reach reach(const GameObject& o) {
  Reach r;
  // The specific reasons are tested before the hit test. A disabled Button is then reported as
  // such and not as covered or as taking no presses.
  if (!shown(o, r)) return r;
  if (auto* b = o.get_component<Button>()) {
    if (!b->enabled()) {
      r.why = "its Button is disabled";
      return r;
    }
    if (!b->interactable) {
      r.why = "not interactable";
      return r;
    }
  }
  if (auto* s = o.get_component<Slider>(); s && !s->interactable) {
    r.why = "not interactable";
    return r;
  }
  if (!o.get_component<RectTransform>()) {
    r.why = "it has no RectTransform, so no press can land on it";
    return r;
  }
  if (!has_handler(o)) {
    r.why = "it takes no presses";
    return r;
  }
  const Hit hit = hit_test(o.world(), r.at);
  // A press that lands on a child without a handler climbs to o and counts as reaching it. A child
  // with its own enabled handler becomes the target instead, and o is reported as covered by that
  // child.
  if (hit.target == &o) {
    r.ok = true;
    return r;
  }
  r.why = hit.top ? "covered by " + slash(*hit.top) : "it takes no presses";
  return r;
}

std::vector<GameObject*> pressable_elements(const World& w) {
  std::vector<GameObject*> out;
  const UiInput* ui = w.find_service<UiInput>();
  if (!ui) return out;
  for (RectTransform* r : ui->elements()) {
    if (!r->is_active_and_enabled()) continue;
    GameObject& o = r->game_object();
    // reach runs a full hit test for each candidate, so the cost grows with the square of the
    // element count. The handler check is cheap and drops layout boxes and pictures first.
    if (has_handler(o) && reach(o).ok) out.push_back(&o);
  }
  std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
    return order_key(*a) < order_key(*b);
  });
  // unique removes neighbours only. It relies on the sort, which brings repeated entries of one
  // object together because their keys are equal.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Reach visibility(const GameObject& o) {
  Reach r;
  if (!canvas_of(o) && !o.get_component<RectTransform>()) {
    r.why = "not a UI element (no canvas above it)";
    return r;
  }
  if (!shown(o, r)) return r;
  // If o does not catch pointers, such as a label with raycast_target off, the hit is another
  // element even when nothing covers o. The drawn_above test below tells a cover from something
  // that lies beneath.
  const Hit hit = hit_test(o.world(), r.at);
  // Its own parts and the panels it lies on do not hide it; anything else that catches the
  // pointer there and is drawn above it does.
  if (hit.top && hit.top != &o && !is_ancestor(o, *hit.top) && !is_ancestor(*hit.top, o) &&
      drawn_above(*hit.top, o)) {
    r.why = "covered by " + slash(*hit.top);
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace engine
