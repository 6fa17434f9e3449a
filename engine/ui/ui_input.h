// UiInput: turns this frame's raw pointer and touches into pointer events for UI elements.
// Created on first use (every enabled RectTransform registers with it), it runs in the input
// phase of the frame, so a button's bindings run before that frame's update.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"

namespace engine {

class InputField;

class UiInput : public Service {
 public:
  explicit UiInput(World& w);

  /// Read world.input() and deliver down, drag, up and click (the input hook calls it).
  void process();
  /// Return the object that would take a press at p (hit_test's target: the topmost element
  /// under p, or its nearest ancestor with a pointer handler), or null when nothing takes it.
  GameObject* pick(Vec2 p) const;
  /// Press and release at p at once, as a quick tap of a finger (pointer kConsolePointerId),
  /// through the same hit-testing and delivery as real input; return the object that took the
  /// press, or null.
  GameObject* tap(Vec2 p);
  /// Return the object a pointer is pressing, or null.
  GameObject* pressed_object(int pointer_id) const;
  /// Return the text field that has the keyboard, or null.
  InputField* focused_field() const;
  /// Give the keyboard to a text field (null: to none).
  void set_focus(InputField* f);
  /// Hand this frame's typed text (world.input().text_edits) to the focused field and empty the
  /// list; with no focused field the text is dropped. process() calls it.
  void deliver_text();
  /// Turn processing off or on (the console drives elements directly when off).
  void set_enabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  /// Return the enabled elements (RectTransforms) in the order they were enabled.
  const std::vector<RectTransform*>& elements() const { return rects_; }

  // Used by RectTransform.
  void add(RectTransform* r);
  void remove(RectTransform* r);

 private:
  struct Press {
    GameObject* target = nullptr;
    Component* anchor = nullptr;  // a component of target, checked for liveness before delivery
    Vec2 last;
    Vec2 start;
  };
  // This frame's fingers: presses, moves and releases against the ones of the last frame.
  void deliver_touches(const InputState& in);
  void press(int id, Vec2 p);
  void move(int id, Vec2 p);
  void release(int id, Vec2 p);
  bool target_live(const Press& pr) const;

  World& world_;
  std::vector<RectTransform*> rects_;
  std::unordered_map<int, Press> presses_;
  std::vector<int> touch_ids_;  // touch ids seen last frame
  std::unordered_map<int, Vec2> touch_last_;
  bool mouse_was_held_ = false;
  bool mouse_down_ = false;  // a mouse press is in progress (on an element or not)
  bool enabled_ = true;
  InputField* focused_ = nullptr;
};

}  // namespace engine
