/*
 * Turns the window's queued SDL events into the engine's input state, once per frame. Events wait
 * in queue_ until apply drains it, stopping early when a press and its release would fall in the
 * same frame. Keys held on the keyboard and keys held by the gamepad stay in separate sets, which
 * are merged into the world's input at the end of apply. Mouse and finger places pass through
 * Layout, which converts between window coordinates and UI units. Escape and the gamepad's Start
 * button find an on-screen button and queue a mouse click on it, so they take the same path as a
 * real click.
 */
#include "app/desktop/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/hit_test.h"
#include "engine/ui/ui.h"

namespace desktop {

using engine::Key;
using engine::Vec2;

// Window places count down from the top, UI places up from the bottom, hence the flip of y. In a
// 1280x720 window with a 2560x1440 drawable and ui_scale 2, (320, 180) becomes x = 320 * 2 / 2 =
// 320 and y = (1440 - 360) / 2 = 540. ui_scale must not be zero.
Vec2 Layout::to_ui(float wx, float wy) const {
  const float rx = window_w > 0 ? static_cast<float>(drawable_w) / window_w : 1.0f;
  const float ry = window_h > 0 ? static_cast<float>(drawable_h) / window_h : 1.0f;
  return {wx * rx / ui_scale, (drawable_h - wy * ry) / ui_scale};
}

// The inverse of to_ui: with the same sizes (320, 540) goes back to (320, 180). The drawable's
// sides must not be zero, since both ratios are divisors here.
Vec2 Layout::to_window(Vec2 ui) const {
  const float rx = window_w > 0 ? static_cast<float>(drawable_w) / window_w : 1.0f;
  const float ry = window_h > 0 ? static_cast<float>(drawable_h) / window_h : 1.0f;
  return {ui.x * ui_scale / rx, (drawable_h - ui.y * ui_scale) / ry};
}

namespace {

// On false, out is left unset, so the caller must test the result before reading it.
bool key_of(SDL_Keycode k, Key& out) {
  switch (k) {
    case SDLK_UP: out = Key::Up; return true;
    case SDLK_DOWN: out = Key::Down; return true;
    case SDLK_LEFT: out = Key::Left; return true;
    case SDLK_RIGHT: out = Key::Right; return true;
    case SDLK_w: out = Key::W; return true;
    case SDLK_a: out = Key::A; return true;
    case SDLK_s: out = Key::S; return true;
    case SDLK_d: out = Key::D; return true;
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: out = Key::Shift; return true;
    case SDLK_ESCAPE: out = Key::Escape; return true;
    case SDLK_c: out = Key::C; return true;
    case SDLK_BACKQUOTE: out = Key::Backquote; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::Enter; return true;
    default: return false;
  }
}

std::string lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which the bytes
  // of a UTF-8 name can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The pointer ids this frame already pressed or released, so that the other edge waits.
struct FrameEdges {
  bool mouse_down = false, mouse_up = false;
  // Kept per finger, so one finger's press does not hold back another finger's release.
  std::unordered_set<SDL_FingerID> finger_down, finger_up;
};

}  // namespace

// Picks by parts of the name, ignoring case. A back, close or resume button beats a pause button;
// among several, the last of the former and the first of the latter win. Null when neither kind
// can be reached.
engine::GameObject* DesktopInput::escape_target(engine::World& world) {
  engine::GameObject* back = nullptr;
  engine::GameObject* pause = nullptr;
  // Only what a finger could reach, by the UI's own hit test.
  for (engine::GameObject* op : engine::pressable_elements(world)) {
    engine::GameObject& o = *op;
    if (!o.get_component<engine::Button>()) continue;
    const std::string n = lower(o.name());
    if (n.find("back") != std::string::npos || n.find("close") != std::string::npos ||
        n.find("resume") != std::string::npos) {
      back = &o;
    } else if (n.find("pause") != std::string::npos && !pause) {
      pause = &o;
    }
  }
  return back ? back : pause;
}

// Queues a press and a release at the button's centre. Called while apply drains the queue, it
// adds both at the back, and apply's edge rule then leaves the release for a later frame.
void DesktopInput::press_button(engine::World& world, const Layout& layout,
                                engine::GameObject* button) {
  if (!button) return;
  Vec2 w = layout.to_window(engine::screen_rect_of(*button).center());
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(std::lround(w.x));
  e.button.y = static_cast<int>(std::lround(w.y));
  queue_.push_back(e);
  e.type = SDL_MOUSEBUTTONUP;
  queue_.push_back(e);
  (void)world;
}

// Rebuilds the held keys from both sources, so letting go of Shift on the keyboard does not drop
// it while the pad's A button still holds it.
void DesktopInput::refresh_keys(engine::World& world) {
  engine::InputState& in = world.input();
  in.keys_held = keyboard_keys_;
  for (int k : pad_keys_) in.keys_held.insert(k);
}

void DesktopInput::key(engine::World& world, const SDL_KeyboardEvent& k, bool down,
                       FrontEndActions& a) {
  const SDL_Keycode sym = k.keysym.sym;
  // The window's own shortcuts come before the capture test, so F1 can still hide an overlay that
  // has the keyboard.
  if (down && sym == SDLK_F1 && !k.repeat) {
    a.toggle_overlay = true;
    return;
  }
  if (down && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT)) {
    // A repeat toggles nothing but still returns, so holding Alt+Enter does not reach the game as
    // Enter.
    if (!k.repeat) a.toggle_fullscreen = true;
    return;
  }
  if (keyboard_captured_) return;
  // Edits for the focused text field (the UI drops them when no field has the keyboard).
  if (down && sym == SDLK_BACKSPACE) world.input().type_backspace();
  // Backspace follows key repeat, so holding it keeps deleting; Enter counts once per press.
  if (down && !k.repeat && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) world.input().type_enter();
  Key key;
  if (!key_of(sym, key)) return;
  if (down) keyboard_keys_.insert(static_cast<int>(key));
  else keyboard_keys_.erase(static_cast<int>(key));
}

void DesktopInput::apply(engine::World& world, const Layout& layout, FrontEndActions& actions) {
  engine::InputState& in = world.input();
  // Both edges last one frame, while mouse_held carries over until a release is taken.
  in.mouse_pressed = false;
  in.mouse_released = false;
  FrameEdges edges;
  while (!queue_.empty()) {
    // A copy, because the event is popped before it is used. Breaking off below leaves this event
    // and those behind it in order: down, up, down, up arriving together take four frames.
    const SDL_Event e = queue_.front();
    // A release waits for the frame after its press, so the game sees both edges.
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && edges.mouse_down) break;
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && edges.mouse_up) break;
    if (e.type == SDL_FINGERUP && edges.finger_down.count(e.tfinger.fingerId)) break;
    if (e.type == SDL_FINGERDOWN && edges.finger_up.count(e.tfinger.fingerId)) break;
    queue_.pop_front();
    switch (e.type) {
      case SDL_QUIT: actions.quit = true; break;
      case SDL_KEYDOWN: key(world, e.key, true, actions); break;
      case SDL_KEYUP: key(world, e.key, false, actions); break;
      case SDL_TEXTINPUT:
        if (!keyboard_captured_) in.type_text(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        // Mouse events that SDL makes from touches are skipped, as the finger events already
        // report them.
        if (e.motion.which == SDL_TOUCH_MOUSEID || mouse_captured_) break;
        in.mouse_position = layout.to_ui(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (mouse_captured_) break;
        in.mouse_position = layout.to_ui(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        in.mouse_held = true;
        in.mouse_pressed = true;
        edges.mouse_down = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // Tests the held state rather than the capture, so a press the game saw still gets its
        // release if the overlay takes the mouse in between; a release without such a press is
        // dropped.
        if (!in.mouse_held) break;
        in.mouse_position = layout.to_ui(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        in.mouse_held = false;
        in.mouse_released = true;
        edges.mouse_up = true;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION: {
        // Finger places are fractions of the window.
        Vec2 p = layout.to_ui(e.tfinger.x * layout.window_w, e.tfinger.y * layout.window_h);
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) {
          // Motion from a finger that is not known to be down starts no touch.
          if (e.type == SDL_FINGERMOTION) break;
          // The game gets the lowest free number, not SDL's id: with 0, 1 and 2 down, lifting 1
          // gives the next finger 1.
          int id = 0;
          while (std::any_of(fingers_.begin(), fingers_.end(),
                             [&](const auto& f) { return f.second.id == id; }))
            ++id;
          fingers_[e.tfinger.fingerId] = {id, p};
          finger_order_.push_back(e.tfinger.fingerId);
          edges.finger_down.insert(e.tfinger.fingerId);
        } else {
          it->second.pos = p;
        }
        break;
      }
      case SDL_FINGERUP:
        if (fingers_.erase(e.tfinger.fingerId)) {
          finger_order_.erase(std::remove(finger_order_.begin(), finger_order_.end(),
                                          e.tfinger.fingerId),
                              finger_order_.end());
          edges.finger_up.insert(e.tfinger.fingerId);
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // SDL sends button and axis events only for controllers that have been opened.
        if (SDL_IsGameController(e.cdevice.which) && SDL_GameControllerOpen(e.cdevice.which))
          SDL_Log("stuntdrive: gamepad connected");
        break;
      case SDL_CONTROLLERAXISMOTION: {
        float v = e.caxis.value / 32767.0f;
        // Each event carries one axis, so the last value of each is remembered and all four keys
        // are worked out again. A stick at 12000 gives 0.366 and holds Right; back at 11000 it
        // gives 0.336 and Right stays erased.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_x_ = v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) pad_throttle_ = v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) pad_brake_ = v;
        pad_keys_.erase(static_cast<int>(Key::Left));
        pad_keys_.erase(static_cast<int>(Key::Right));
        pad_keys_.erase(static_cast<int>(Key::W));
        pad_keys_.erase(static_cast<int>(Key::S));
        // The driving controls read keys: the stick and the triggers hold them past a dead zone.
        if (pad_x_ < -0.35f) pad_keys_.insert(static_cast<int>(Key::Left));
        if (pad_x_ > 0.35f) pad_keys_.insert(static_cast<int>(Key::Right));
        if (pad_throttle_ > 0.25f) pad_keys_.insert(static_cast<int>(Key::W));
        if (pad_brake_ > 0.25f) pad_keys_.insert(static_cast<int>(Key::S));
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        auto hold = [&](Key k) {
          if (down) pad_keys_.insert(static_cast<int>(k));
          else pad_keys_.erase(static_cast<int>(k));
        };
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_A: hold(Key::Shift); break;   // nitro
          case SDL_CONTROLLER_BUTTON_B: hold(Key::Space); break;   // handbrake
          case SDL_CONTROLLER_BUTTON_START:
            // Only the press counts, or letting go of Start would click a second time.
            if (down) press_button(world, layout, escape_target(world));
            break;
          default: break;
        }
        break;
      }
      default: break;
    }
    // Escape presses the visible pause or back button, as a click at its place would.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat &&
        !keyboard_captured_)
      press_button(world, layout, escape_target(world));
  }
  // Rebuilt every frame in the order the fingers landed, so a resting finger stays listed without
  // new events and a lifted one disappears.
  in.touches.clear();
  for (SDL_FingerID f : finger_order_) {
    // finger_order_ and fingers_ must hold the same ids, since this lookup would create an entry
    // for a missing one.
    const Finger& fi = fingers_[f];
    in.touches.push_back({fi.id, fi.pos});
  }
  // Comes after the queue is drained, because the key and pad events above change only the two
  // sets.
  refresh_keys(world);
}

}  // namespace desktop
