// The nitro and brake buttons, the touch-drag area, the walking character's camera and the
// click sound.
#include "tests/game/vehicle/vehicle_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/pointer.h"
#include "engine/vehicle/character_controller.h"
#include "engine/vehicle/joystick.h"
#include "engine/vehicle/motion_blur.h"
#include "engine/vehicle/vehicle_button.h"
#include "game/vehicle/Btn_Click.h"
#include "game/vehicle/FixedTouchField.h"
#include "game/vehicle/NoS_On.h"
#include "game/vehicle/ThirdPersonInput.h"
#include "game/vehicle/nos.h"

using namespace engine;

namespace {

// Presses, drags and clicks the on-screen controls and checks what reaches the car, the walker and
// the sound. Nitro travels in two stages: NoS_On or nos sets pressed on the VehicleButton, and the
// button writes that state to the car's nosbol every frame, so the button has the last word. The
// brake skips the button and sets brakebol on the car directly. Drags are turned into a distance
// per frame by FixedTouchField, which ThirdPersonInput reads to turn the camera. TearDown clears
// the static instances before the base fixture goes, so none points into a finished test's world.
class ControlsTest : public vehicletest::VehicleTest {
 protected:
  void TearDown() override {
    game::ThirdPersonInput::inst = nullptr;
    game::Btn_Click::inst = nullptr;
    VehicleTest::TearDown();
  }
  VehicleButton* nitro_button() {
    GameObject* o = w.create_object("NitroButton");
    auto* b = o->add_component<VehicleButton>();
    b->nos = true;
    b->nitrocam = object("nitrocam");
    // The blur starts disabled, so finding it enabled later proves that the button switched it on.
    b->nitrocam->add_component<MotionBlur>()->set_enabled(false);
    w.wake(o);
    return b;
  }
};

TEST_F(ControlsTest, TheNitroButtonRewritesTheCarsFlagEveryFrame) {
  make_flying_car();
  VehicleButton* button = nitro_button();
  auto* press = add<game::NoS_On>("NoS_On");
  press->vhc = button;
  // Press_N() sets both the button's state and the car's flag at once; the checks before the first
  // frame depend on that.
  press->Press_N();
  EXPECT_TRUE(button->pressed);
  EXPECT_TRUE(events->nosbol);
  frames(1);
  EXPECT_TRUE(events->nosbol);
  EXPECT_TRUE(button->nitrocam->get_component<MotionBlur>()->enabled());
  EXPECT_GT(vc->boost, 0.0f);
  // Released by the button's own pointer-up: the next frame clears the car's flag.
  button->OnPointerUp();
  EXPECT_TRUE(events->nosbol);
  frames(1);
  EXPECT_FALSE(events->nosbol);
  EXPECT_FALSE(button->nitrocam->get_component<MotionBlur>()->enabled());
  // Set by hand while released: the button takes it back the next frame.
  events->nosbol = true;
  frames(1);
  EXPECT_FALSE(events->nosbol);
  press->Press_N();
  // The release is just as immediate: both flags are down without a frame in between.
  press->unPress_N();
  EXPECT_FALSE(button->pressed);
  EXPECT_FALSE(events->nosbol);
}

TEST_F(ControlsTest, NosPressesTheButtonWithItsAfterburnerAndHoldsTheBrake) {
  make_flying_car();
  VehicleButton* button = nitro_button();
  auto* n = add<game::nos>("nos");
  n->NOSButton = button;
  n->afterburn = object("afterburn", false);
  n->OnPointerDown();
  EXPECT_TRUE(button->pressed);
  EXPECT_TRUE(n->afterburn->active_self());
  // The car's nitro flag is checked after a frame because the button passes it on in its update,
  // whereas the brake calls below take effect at once.
  frames(1);
  EXPECT_TRUE(events->nosbol);
  n->OnPointerUp();
  EXPECT_FALSE(button->pressed);
  EXPECT_FALSE(n->afterburn->active_self());
  n->OnBrakePointerDown();
  EXPECT_TRUE(events->brakebol);
  n->OnBrakePointerUp();
  EXPECT_FALSE(events->brakebol);
}

TEST_F(ControlsTest, NosTakesThePressesOfItsOwnObject) {
  make_flying_car();
  VehicleButton* button = nitro_button();
  auto* n = add<game::nos>("nos");
  n->NOSButton = button;
  n->afterburn = object("afterburn", false);
  PointerEvent e;
  // Sent through the event dispatch instead of called directly, so this fails if nos doesn't take
  // pointer events on its own object.
  EXPECT_EQ(send_pointer_down(n->game_object(), e), 1);
  EXPECT_TRUE(button->pressed);
  EXPECT_TRUE(n->afterburn->active_self());
  send_pointer_up(n->game_object(), e);
  EXPECT_FALSE(button->pressed);
  EXPECT_FALSE(n->afterburn->active_self());
}

TEST_F(ControlsTest, ButtonsWithoutACarAreLoggedNotFatal) {
  // No car is built and the button and afterburner fields are left unset, so each press has to get
  // past the missing objects and leave only a log line.
  auto* n = add<game::nos>("nos");
  n->OnPointerDown();
  n->OnBrakePointerDown();
  auto* p = add<game::NoS_On>("NoS_On");
  p->Press_N();
  EXPECT_TRUE(logged("no live player_Car in the scene"));
}

TEST_F(ControlsTest, TouchFieldFollowsTheMouseForTheMousePointer) {
  auto* field = add<game::FixedTouchField>("TouchField");
  frames(1);
  PointerEvent down;
  down.pointer_id = kMousePointerId;
  down.position = {100, 100};
  field->on_pointer_down(down);
  EXPECT_TRUE(field->Pressed);
  w.input().mouse_position = {150, 90};
  frames(1);
  // The distance is the pointer's position now minus PointerOld: (150, 90) - (100, 100) = (50,
  // -10). PointerOld then moves up to the pointer, so a still pointer gives zero in the next
  // frame.
  EXPECT_EQ(field->TouchDist, (Vec2{50, -10}));
  EXPECT_EQ(field->PointerOld, (Vec2{150, 90}));
  frames(1);
  EXPECT_EQ(field->TouchDist, (Vec2{0, 0}));
  field->on_pointer_up(down);
  // A large move after the release must not count as a drag.
  w.input().mouse_position = {400, 400};
  frames(1);
  EXPECT_EQ(field->TouchDist, (Vec2{0, 0}));
}

TEST_F(ControlsTest, TouchFieldReadsTheTouchAtItsPointerIdsListIndex) {
  auto* field = add<game::FixedTouchField>("TouchField");
  frames(1);
  PointerEvent down;
  down.pointer_id = 1;
  down.position = {10, 10};
  field->on_pointer_down(down);
  // Another finger now sits at index 1 of the list.
  w.input().touches = {Touch{1, {500, 500}}, Touch{7, {30, 40}}};
  frames(1);
  // Pointer id 1 is used as an index, so the finger with id 7 is read: (30, 40) - (10, 10) = (20,
  // 30).
  EXPECT_EQ(field->TouchDist, (Vec2{20, 30}));
  // Fewer touches than the id: the mouse position.
  w.input().touches = {Touch{1, {500, 500}}};
  w.input().mouse_position = {35, 40};
  frames(1);
  // Index 1 is now past the end of the list, so the mouse is compared with the last touch
  // position: (35, 40) - (30, 40) = (5, 0).
  EXPECT_EQ(field->TouchDist, (Vec2{5, 0}));
}

TEST_F(ControlsTest, WalkingCameraFollowsTheCharacterAndTurnsWithTheDrag) {
  GameObject* field_obj = nullptr;
  auto* field = add<game::FixedTouchField>("TouchField", &field_obj);
  auto* stick = add<Joystick>("LeftJoystick");
  GameObject* camera = object("Main Camera");
  GameObject* walker_obj = w.create_object("Walker");
  walker_obj->set_position({10, 0, 20});
  auto* ctrl = walker_obj->add_component<CharacterController>();
  auto* walker = walker_obj->add_component<game::ThirdPersonInput>();
  walker->LeftJoystick = stick;
  walker->TouchField = field;
  w.wake(walker_obj);
  // The static instance is already set by the wake, while Control is checked only after a frame.
  EXPECT_EQ(game::ThirdPersonInput::inst, walker);
  frames(1);
  EXPECT_EQ(walker->Control, ctrl);

  // The W key gives full forward input while the joystick stays untouched.
  w.input().set_key(Key::W, true);
  PointerEvent down;
  down.pointer_id = kMousePointerId;
  down.position = {0, 0};
  field->on_pointer_down(down);
  w.input().mouse_position = {100, 0};
  frames(1);
  EXPECT_FLOAT_EQ(ctrl->vertical, 1.0f);
  EXPECT_FLOAT_EQ(ctrl->horizontal, 0.0f);
  EXPECT_NEAR(walker->CameraAngle, 20.0f, 1e-4f);  // 100 px at 0.2 degrees per pixel

  // Read after the frame, since holding W may have moved the walker and the camera is placed
  // relative to where it is now.
  const Vec3 pos = walker_obj->position();
  // Turned by 20 degrees, the offset (0, 2.5, -5.5) becomes about (-1.88, 2.5, -5.17): the camera
  // swings round the walker at an unchanged height and distance.
  const Vec3 expect = pos + Quat::angle_axis(20, Vec3::up()) * Vec3{0, 2.5f, -5.5f};
  EXPECT_NEAR(distance(camera->position(), expect), 0.0f, 1e-3f);
  // The camera aims at a point 2 above the walker's position, and a dot product of 1 means the two
  // directions coincide.
  const Vec3 look = (pos + Vec3{0, 2, 0} - camera->position()).normalized();
  EXPECT_NEAR(dot(camera->forward(), look), 1.0f, 1e-4f);
}

TEST_F(ControlsTest, ClickPlaysTheSound) {
  GameObject* o = w.create_object("ClickSound");
  auto* src = o->add_component<AudioSource>();
  auto* click = o->add_component<game::Btn_Click>();
  // The source is wired by hand before the wake, and Click() plays through it.
  click->btn = src;
  w.wake(o);
  EXPECT_EQ(game::Btn_Click::inst, click);
  click->Click();
  EXPECT_TRUE(src->is_playing());
}

}  // namespace
