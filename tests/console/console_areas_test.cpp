// The console commands that go through other engine areas, with those areas' real components:
// buttons and sliders, trigger and collision hooks, the car's driving model, rewarded videos.
// Each group runs only when its adapter is in the build.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/console/console_fixture.h"

#if STUNT_HAS_ENGINE_CONSOLE_UI
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#endif
#if STUNT_HAS_ENGINE_CONSOLE_PHYSICS
#include "engine/physics/collider.h"
#endif
#if STUNT_HAS_ENGINE_CONSOLE_VEHICLE
#include "engine/vehicle/test_track.h"
#include "engine/vehicle/vehicle_controller.h"
#endif
#if STUNT_HAS_ENGINE_CONSOLE_ADS
#include "engine/platform/ads.h"
#endif

namespace consoletest {

#if STUNT_HAS_ENGINE_CONSOLE_PHYSICS
// Writes every contact hook it receives into the diagnostic log.
class Contacts : public engine::Component {
 public:
  // Both hooks of one contact can be told apart in the log because the receiver's own name comes
  // first: on Zone, a visit by Car gives "Zone enter Car", while Car's copy gives "Car enter
  // Zone".
  void on_trigger_enter(engine::Collider& other) override { note("enter", other); }
  void on_trigger_exit(engine::Collider& other) override { note("exit", other); }
  void on_collision_enter(engine::Collider& other) override { note("collide", other); }

 private:
  void note(const char* what, engine::Collider& other) {
    engine::debug_log(game_object().name() + " " + what + " " + other.game_object().name());
  }
};

// The body is empty because the class has no fields or operations to offer. The registered name is
// what scripts write in "spawn ... with Contacts", so it must stay in step with them.
STUNT_REGISTER_AS(Contacts, "Contacts") {}
#endif

namespace {

using engine::ScriptResult;

#if STUNT_HAS_ENGINE_CONSOLE_UI
// A click on a disabled button counts as a failed expectation, not as an error, so the script goes
// on and the second click can prove that the bindings work.
TEST_F(ConsoleTest, ClickRunsTheButtonsBindingsOnlyWhenAFingerCouldPressIt) {
  ASSERT_EQ(run("scene Arena\n").status, 0);
  engine::GameObject* canvas = world.find("Canvas");
  engine::GameObject* play = world.spawn("Play", canvas, [&](engine::GameObject& o) {
    o.add_component<engine::RectTransform>();
    auto* b = o.add_component<engine::Button>();
    // The argument is kept as text with its kind beside it. "4" with ArgKind::Int reaches
    // LevelSelection as the number 4, which moves Probe.selected from its initial -1 to 4.
    b->on_click.push_back({canvas, "Probe", "LevelSelection", engine::ArgKind::Int, "4"});
    b->on_click.push_back({canvas, "Probe", "OnPause", engine::ArgKind::None, ""});
  });
  ASSERT_NE(play, nullptr);
  ScriptResult r = run(
      "set /Canvas/Play.Button.interactable false\n"
      "click /Canvas/Play\n"
      "expect Probe.selected == -1\n"
      "set /Canvas/Play.Button.interactable true\n"
      "expect /Canvas/Play visible\n"
      "click /Canvas/Play\n"
      "expect Probe.selected == 4\n"
      "expect Probe.paused == true\n");
  EXPECT_EQ(r.status, 1) << out();
  EXPECT_EQ(r.failed, 1) << out();
  EXPECT_NE(out().find("test.txt:2: expected /Canvas/Play pressable but got not interactable"),
            std::string::npos)
      << out();
  // Levels exists in the arena but was built without a Button. That is a mistake in the script
  // rather than a state of the game, so it stops with status 2.
  ScriptResult no_button = run("click /Canvas/Levels\n");
  EXPECT_EQ(no_button.status, 2);
  EXPECT_NE(no_button.error.find("'/Canvas/Levels' has no Button"), std::string::npos)
      << no_button.error;
}

TEST_F(ConsoleTest, TapPressesWhateverIsTopmostAtThePoint) {
  ASSERT_EQ(run("scene Arena\n").status, 0);
  engine::GameObject* canvas = world.find("Canvas");
  world.spawn("Play", canvas, [&](engine::GameObject& o) {
    // The rectangle has to take in the point 120 80 and leave out 400 400, since the script below
    // taps both. Change these numbers and the taps together.
    o.add_component<engine::RectTransform>()->set_position_size({0, 0}, {100, 100}, {100, 100});
    auto* b = o.add_component<engine::Button>();
    b->on_click.push_back({canvas, "Probe", "LevelSelection", engine::ArgKind::Int, "2"});
  });
  // A tap that hits nothing only writes a note: selected stays -1 and the status stays 0. This
  // differs from click, which names its target and fails when the target can't be pressed.
  ScriptResult r = run(
      "tap 400 400\nexpect Probe.selected == -1\ntap 120 80\nexpect Probe.selected == 2\n"
      "print pressable\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_NE(out().find("test.txt:1: note: the tap met nothing that takes a press"), std::string::npos)
      << out();
  EXPECT_NE(out().find("pressable: 1\n  /Canvas/Play  (Button)\n"), std::string::npos) << out();
}

// Writing a slider from a script must have the effect of a player moving it, so each write is
// checked through the Probe field that the binding feeds.
TEST_F(ConsoleTest, SetOnASliderNotifiesItsBindings) {
  ASSERT_EQ(run("scene Arena\n").status, 0);
  engine::GameObject* canvas = world.find("Canvas");
  world.spawn("Volume", canvas, [&](engine::GameObject& o) {
    auto* s = o.add_component<engine::Slider>();
    // The binding holds no argument of its own, yet SetSpeed takes a float: the slider's new value
    // is passed in its place, so setting 0.25 makes Probe.speed 0.25.
    s->on_value_changed.push_back({canvas, "Probe", "SetSpeed", engine::ArgKind::None, ""});
  });
  // The value can be set through the object, the field or the component. The last write asks for
  // 3, which is limited to 1 before the bindings hear of it, so Probe.speed also becomes 1.
  ScriptResult r = run(
      "set /Canvas/Volume 0.25\n"
      "expect Probe.speed == 0.25\n"
      "set /Canvas/Volume.Slider.value 0.5\n"
      "expect Probe.speed == 0.5\n"
      "set /Canvas/Volume.Slider 3\n"
      "expect /Canvas/Volume.Slider.value == 1\n"
      "expect Probe.speed == 1\n");
  EXPECT_EQ(r.status, 0) << out();
}
#endif

#if STUNT_HAS_ENGINE_CONSOLE_PHYSICS
TEST_F(ConsoleTest, EnterLeaveAndCollideRunTheHooksOfBothParties) {
  // The commands name one party; the other is the object tagged Player, here Car. Contacts sits on
  // both, so each command leaves two log lines. The last expectation shows that Car was not moved
  // to Zone or Wall to get them.
  ScriptResult r = run(
      "spawn Car tag Player at 0 0 0 with Contacts\n"
      "spawn Zone trigger at 0 0 30 with Contacts\n"
      "spawn Wall at 0 0 60 with Contacts\n"
      "enter /Zone\n"
      "expect log \"Zone enter Car\"\n"
      "expect log \"Car enter Zone\"\n"
      "leave /Zone\n"
      "expect log \"Zone exit Car\"\n"
      "expect log \"Car exit Zone\"\n"
      "collide /Wall\n"
      "expect log \"Wall collide Car\"\n"
      "expect log \"Car collide Wall\"\n"
      "expect #Player.position == 0 0 0\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 7);

  // Wall was spawned without the word "trigger", so its collider is solid and enter refuses it.
  // The object is still there because successive runs share the fixture's world.
  ScriptResult not_a_trigger = run("enter /Wall\n");
  EXPECT_EQ(not_a_trigger.status, 2);
  EXPECT_NE(not_a_trigger.error.find("'/Wall' has no trigger collider"), std::string::npos)
      << not_a_trigger.error;
}

TEST_F(ConsoleTest, SpawnGivesATwoMetreBoxCollider) {
  ASSERT_EQ(run("spawn Coin trigger at 1 2 3\nspawn Crate\n").status, 0) << out();
  auto* coin = world.find("Coin")->get_component<engine::BoxCollider>();
  auto* crate = world.find("Crate")->get_component<engine::BoxCollider>();
  // The checks below read through both pointers, so a missing collider must end the test here.
  ASSERT_TRUE(coin && crate);
  EXPECT_TRUE(coin->is_trigger);
  EXPECT_FALSE(crate->is_trigger);
  EXPECT_EQ(coin->size, (engine::Vec3{2, 2, 2}));
}
#endif

#if STUNT_HAS_ENGINE_CONSOLE_VEHICLE
TEST_F(ConsoleTest, CarCommandsDriveThePlayersVehicleController) {
  // The track has to be registered before the script runs, because its first line loads TestTrack
  // by name.
  engine::register_test_track(world);
  // Placing the car also takes away its speed: it goes from 80 to below 1. The later reading above
  // 20 can therefore come only from two seconds of throttle.
  ScriptResult r = run(
      "scene TestTrack\n"
      "car speed 80\n"
      "expect #Player.VehicleController.speed ~= 80\n"
      "car place 10 0.9 -120\n"
      "expect #Player.VehicleController.speed < 1\n"
      "car input throttle 1\n"
      "seconds 2\n"
      "expect #Player.VehicleController.speed > 20\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 3);
  engine::Vec3 p = world.find("Car")->position();
  EXPECT_NEAR(p.x, 10, 0.5);  // placed there (settled on its wheels), then driven forward
  EXPECT_GT(p.z, -120);

  // With Car inactive, Walker is the active object tagged Player, so the car command picks it and
  // fails for want of a controller. Leaving Car active would give two candidates.
  ScriptResult bare = run("spawn Walker tag Player\ndeactivate /Car\ncar speed 10\n");
  EXPECT_EQ(bare.status, 2);
  EXPECT_NE(bare.error.find("'/Walker' has no VehicleController"), std::string::npos) << bare.error;
}
#endif

#if STUNT_HAS_ENGINE_CONSOLE_ADS
TEST_F(ConsoleTest, AdCompleteAndCloseFinishTheShownVideo) {
  int completed = 0;
  engine::AdService& ads = world.service<engine::AdService>();
  ads.set_consent_check([] { return true; });
  ads.set_completion_callback([&] { ++completed; });

  // No video has been started yet, so there is nothing to complete and the command is an error.
  ScriptResult none = run("ad complete\n");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.error.find("no rewarded video is being shown"), std::string::npos) << none.error;

  ads.show_rewarded_video();
  // Closing ends the video without running the completion callback, so the count stays 0.
  EXPECT_EQ(run("ad close\n").status, 0);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(ads.video_showing());

  // The close above ended the first video, so a second has to be shown before "ad complete" has
  // anything to act on.
  ads.show_rewarded_video();
  EXPECT_EQ(run("ad complete\n").status, 0);
  EXPECT_EQ(completed, 1);
}
#endif

}  // namespace
}  // namespace consoletest
