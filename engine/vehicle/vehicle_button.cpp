#include "engine/vehicle/vehicle_button.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/vehicle/motion_blur.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

std::function<void(bool pressed)> VehicleButton::nitro_hook;

// The UI button on the same object, when there is one, also decides whether this one can be
// pressed. Components live as long as their object, so only an added one changes the answer.
bool VehicleButton::ui_interactable() {
  const GameObject& o = game_object();
  if (o.components().size() != ui_components_seen_) {
    ui_components_seen_ = o.components().size();
    // By its registered name, one look-up when the object gains a component; the class of
    // that name is engine::Button.
    ui_ = static_cast<Button*>(o.get_component(std::string_view("Button")));
  }
  return !ui_ || ui_->interactable;
}

void VehicleButton::update() {
  // Released and run down (the nitro button aside, whose effects follow it every frame): this
  // frame would leave it as it is. The rest is out of line, so that this test stays cheap.
  if (!pressed && input == 0 && !nos && gravity >= 0) return;
  step();
}

MotionBlur* VehicleButton::blur() {
  if (!nos || !nitrocam) return nullptr;
  const World& w = world();
  if (nitrocam != blur_of_ || nitrocam->components().size() != blur_components_ ||
      w.live_epoch() != blur_live_) {
    blur_of_ = nitrocam;
    blur_components_ = nitrocam->components().size();
    blur_live_ = w.live_epoch();
    blur_ = nitrocam->get_component<MotionBlur>();
  }
  return blur_;
}

void VehicleButton::step() {
  if (!interactable || !ui_interactable()) {
    pressed = false;
    input = 0;
    return;
  }
  float dt = world().delta_time();
  MotionBlur* blur = this->blur();
  if (pressed) {
    input += dt * sensitivity;
    if (nos) {
      if (blur) blur->set_enabled(true);
      if (VehicleController* car = VehicleController::player(world())) car->boost = clamp01(input);
      if (nitro_hook) nitro_hook(true);
    }
  } else {
    input -= dt * gravity;
    if (nos) {
      if (blur) blur->set_enabled(false);
      if (nitro_hook) nitro_hook(false);
    }
  }
  input = clamp01(input);
}

void VehicleButton::on_pointer_down(const PointerEvent& e) {
  if (std::find(presses_.begin(), presses_.end(), e.pointer_id) == presses_.end())
    presses_.push_back(e.pointer_id);
  pressed = true;
}

void VehicleButton::on_pointer_up(const PointerEvent& e) {
  std::erase(presses_, e.pointer_id);
  if (presses_.empty()) pressed = false;
}

void VehicleButton::on_disable() {
  presses_.clear();
  pressed = false;
  input = 0;
}

STUNT_REGISTER_AS(VehicleButton, "VehicleButton") {
  c.field("pressed", &VehicleButton::pressed);
  c.field("input", &VehicleButton::input);
  c.field("sensitivity", &VehicleButton::sensitivity);
  c.field("gravity", &VehicleButton::gravity);
  c.field("interactable", &VehicleButton::interactable);
  c.field("nos", &VehicleButton::nos);
  c.field("nitrocam", &VehicleButton::nitrocam);
  c.op("OnPointerDown", &VehicleButton::OnPointerDown);
  c.op("OnPointerUp", &VehicleButton::OnPointerUp);
}

}  // namespace engine
