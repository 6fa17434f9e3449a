#include "engine/ui/ui_input.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/hit_test.h"
#include "engine/ui/input_field.h"

namespace engine {

namespace {

Component* first_handler(const GameObject& o) {
  for (auto& c : o.components())
    if (dynamic_cast<PointerHandler*>(c.get()) && c->is_active_and_enabled()) return c.get();
  return nullptr;
}

}  // namespace

UiInput::UiInput(World& w) : world_(w) {
  w.add_input_hook([this] { process(); });
  // A press never outlives its scene: the element it holds is gone, and its address may
  // already belong to an object of the new scene.
  w.add_scene_loaded_hook([this](const std::string&) { presses_.clear(); });
}

void UiInput::add(RectTransform* r) {
  if (std::find(rects_.begin(), rects_.end(), r) == rects_.end()) rects_.push_back(r);
}

void UiInput::remove(RectTransform* r) {
  rects_.erase(std::remove(rects_.begin(), rects_.end(), r), rects_.end());
}

GameObject* UiInput::pick(Vec2 p) const { return hit_test(world_, p).target; }

GameObject* UiInput::tap(Vec2 p) {
  GameObject* target = pick(p);
  press(kConsolePointerId, p);
  release(kConsolePointerId, p);
  return target;
}

GameObject* UiInput::pressed_object(int pointer_id) const {
  auto it = presses_.find(pointer_id);
  if (it == presses_.end() || !target_live(it->second)) return nullptr;
  return it->second.target;
}

bool UiInput::target_live(const Press& pr) const {
  return pr.anchor && world_.is_live(pr.anchor) && !pr.anchor->destroyed();
}

InputField* UiInput::focused_field() const {
  if (!focused_ || !world_.is_live(focused_) || focused_->destroyed()) return nullptr;
  return focused_;
}

void UiInput::set_focus(InputField* f) { focused_ = f; }

void UiInput::deliver_text() {
  if (world_.input().text_edits.empty()) return;  // most frames: nothing typed
  std::vector<TextEdit> edits;
  edits.swap(world_.input().text_edits);
  for (const TextEdit& e : edits) {
    // A binding may move the keyboard (a submit that closes the panel): look again each time.
    InputField* f = focused_field();
    if (!f) return;
    switch (e.kind) {
      case TextEdit::Kind::Insert: f->insert(e.text); break;
      case TextEdit::Kind::Backspace: f->backspace(); break;
      case TextEdit::Kind::Submit: f->submit(); break;
    }
  }
}

void UiInput::press(int id, Vec2 p) {
  presses_.erase(id);
  GameObject* target = pick(p);
  // A press anywhere but on the focused field takes the keyboard away from it.
  if (InputField* f = focused_field(); f && &f->game_object() != target) focused_ = nullptr;
  if (!target) return;
  Press pr;
  pr.target = target;
  pr.anchor = first_handler(*target);
  pr.last = pr.start = p;
  presses_[id] = pr;
  send_pointer_down(*target, PointerEvent{id, p, {}, p});
}

void UiInput::move(int id, Vec2 p) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  Press& pr = it->second;
  if (p == pr.last) return;
  const PointerEvent e{id, p, p - pr.last, pr.start};
  pr.last = p;
  if (!target_live(pr)) {
    presses_.erase(it);
    return;
  }
  GameObject* target = pr.target;
  send_drag(*target, e);
}

void UiInput::release(int id, Vec2 p) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  const Press pr = it->second;
  presses_.erase(it);
  if (!target_live(pr)) return;
  // Whether the release lands on the pressed element is decided before up runs, since up may
  // change the screen (a pressed look, a panel switch).
  const bool over = pick(p) == pr.target;
  send_pointer_up(*pr.target, PointerEvent{id, p, p - pr.last, pr.start});
  if (over && target_live(pr)) send_pointer_click(*pr.target, PointerEvent{id, p, {}, pr.start});
}

void UiInput::process() {
  if (!enabled_) return;
  const InputState& in = world_.input();

  // Mouse. The front end sets pressed/released for the frame of the change; the held flag alone
  // is enough too (edges are taken from it), and a stale pressed flag does not press again.
  const Vec2 mp = in.mouse_position;
  bool down = mouse_down_;
  if (down && in.mouse_pressed && in.mouse_released && in.mouse_held) {
    release(kMousePointerId, mp);  // released and pressed again within one frame
    down = false;
  }
  const bool new_press = in.mouse_held ? (in.mouse_pressed || !mouse_was_held_)
                                       : (in.mouse_pressed && in.mouse_released);
  if (!down && new_press) {
    press(kMousePointerId, mp);
    down = true;
  } else if (down && in.mouse_held) {
    move(kMousePointerId, mp);  // a release frame brings no drag, only the up
  }
  if (down && !in.mouse_held) {
    release(kMousePointerId, mp);
    down = false;
  }
  mouse_down_ = down;
  mouse_was_held_ = in.mouse_held;

  // Most frames have no finger, now or before (and nothing typed: deliver_text's own test).
  if (!in.touches.empty() || !touch_ids_.empty()) deliver_touches(in);
  deliver_text();
}

void UiInput::deliver_touches(const InputState& in) {
  // A new id presses, a known id moves, an id that is gone releases where it was.
  std::vector<int> now;
  now.reserve(in.touches.size());
  for (const Touch& t : in.touches)
    if (t.id != kMousePointerId) now.push_back(t.id);  // that id is the mouse's
  for (int id : touch_ids_)
    if (std::find(now.begin(), now.end(), id) == now.end()) {
      release(id, touch_last_[id]);
      touch_last_.erase(id);
    }
  for (const Touch& t : in.touches) {
    if (t.id == kMousePointerId) continue;
    if (std::find(touch_ids_.begin(), touch_ids_.end(), t.id) == touch_ids_.end())
      press(t.id, t.position);
    else
      move(t.id, t.position);
    touch_last_[t.id] = t.position;
  }
  touch_ids_ = std::move(now);
}

}  // namespace engine
