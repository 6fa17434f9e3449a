// The on-screen driving buttons held by mouse and finger presses through the UI input.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/vehicle/vehicle_button.h"

using namespace engine;

namespace {

// Drives one button through the world's input state: a test edits the mouse or touch fields, runs
// a frame so that the UI can turn them into a press or release, then reads the button. The pressed
// and released fields mark a single frame, so the tests clear them by hand, while held stays up
// for the whole press. The last test bypasses that state and sends pointer events directly.
class ButtonPointerTest : public ::testing::Test {
 protected:
  ButtonPointerTest() {
    w.device().screen_width = 800;
    w.device().screen_height = 600;
    canvas = w.create_object("Canvas");
    canvas->add_component<Canvas>();
    GameObject* o = w.create_object("Gas", canvas);
    o->add_component<RectTransform>()->set_position_size({0, 0}, {700, 100}, {150, 190});
    o->add_component<Image>()->raycast_target = true;
    gas = o->add_component<VehicleButton>();
    w.wake(canvas);
    frame();
  }
  void frame() { w.frame(1.0f / 50.0f); }

  World w;
  GameObject* canvas = nullptr;
  VehicleButton* gas = nullptr;
};

TEST_F(ButtonPointerTest, MousePressHoldsTheButtonUntilReleasedAnywhere) {
  auto& in = w.input();
  in.mouse_position = {690, 120};
  in.mouse_held = in.mouse_pressed = true;
  frame();
  in.mouse_pressed = false;
  EXPECT_TRUE(gas->pressed);
  for (int i = 0; i < 5; ++i) frame();
  // The press frame and five more last at most 0.12 s, so the default sensitivity has to exceed
  // about 3.3 per second.
  EXPECT_GT(gas->input, 0.4f);  // ramps while held

  in.mouse_position = {100, 500};  // slides off the button: still held
  frame();
  EXPECT_TRUE(gas->pressed);
  in.mouse_held = false;
  in.mouse_released = true;
  frame();
  in.mouse_released = false;
  EXPECT_FALSE(gas->pressed);

  // A press that begins elsewhere does not hold it.
  in.mouse_position = {100, 500};
  in.mouse_held = in.mouse_pressed = true;
  frame();
  in.mouse_pressed = false;
  // The pointer now reaches the button with the mouse still held, but without a new press edge.
  in.mouse_position = {700, 100};
  frame();
  EXPECT_FALSE(gas->pressed);
  in.mouse_held = false;
  in.mouse_released = true;
  frame();
}

TEST_F(ButtonPointerTest, TwoFingersHoldItUntilBothLift) {
  auto& in = w.input();
  in.touches = {{0, {680, 90}}};
  frame();
  EXPECT_TRUE(gas->pressed);
  in.touches = {{0, {680, 90}}, {1, {720, 130}}};
  frame();
  // Finger 1 keeps its id, so lifting finger 0 must not end the hold.
  in.touches = {{1, {720, 130}}};  // the first finger lifts
  frame();
  EXPECT_TRUE(gas->pressed);
  in.touches = {};
  frame();
  EXPECT_FALSE(gas->pressed);
}

TEST_F(ButtonPointerTest, EventsSentStraightToTheButtonPressAndReleaseIt) {
  PointerEvent e;
  e.position = e.press_position = {700, 100};
  EXPECT_TRUE(send_pointer_down(*gas, e));
  EXPECT_TRUE(gas->pressed);
  EXPECT_TRUE(send_pointer_up(*gas, e));
  EXPECT_FALSE(gas->pressed);
  // Disabled while held: released, and a later release changes nothing.
  send_pointer_down(*gas, e);
  gas->set_enabled(false);
  EXPECT_FALSE(gas->pressed);
  // False here means that the disabled button did not take the event.
  EXPECT_FALSE(send_pointer_up(*gas, e));
}

}  // namespace
