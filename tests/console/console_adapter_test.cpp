// The commands that act through other engine areas, against recording stand-ins: what each
// command hands over, and the clear error when an area is not in the build.
#include <gtest/gtest.h>

#include "engine/console/console_adapters.h"
#include "engine/console/console_parse.h"
#include "engine/core/game_object.h"
#include "tests/console/console_fixture.h"

namespace consoletest {
namespace {

using engine::ConsoleAdapters;
using engine::ContactKind;
using engine::GameObject;
using engine::ScriptResult;

// Coordinates are cut to whole numbers, so 1.9 prints as 1; fractions would not show up in the
// recorded calls.
std::string fmt(engine::Vec3 v) {
  return std::to_string(int(v.x)) + " " + std::to_string(int(v.y)) + " " + std::to_string(int(v.z));
}

// Replaces the shared adapters with lambdas that write each call to a list, so a test can compare
// what a command handed over and in which order. The lambdas hold this fixture's address, so they
// must not outlive it.
class AdapterTest : public ConsoleTest {
 protected:
  AdapterTest() : saved_(engine::console_adapters()) {
    ConsoleAdapters& a = engine::console_adapters();
    // Starting from an empty set means that an adapter not assigned below stays absent and does
    // not keep an earlier one.
    a = ConsoleAdapters{};
    // There are two ways to answer: the returned string stays empty, while why says that the
    // object could not be pressed. The call is recorded in both cases.
    a.click = [this](GameObject& o, std::string& why) {
      calls.push_back("click " + o.path());
      if (!o.active_in_hierarchy()) why = "inactive";
      return std::string();
    };
    // Marker stands in for a slider here.
    a.find_slider = [](GameObject& o) -> engine::Component* { return o.get_component<Marker>(); };
    // set_slider casts without a check, so this test and find_slider must accept nothing but a
    // Marker.
    a.is_slider = [](const engine::Component& c) { return dynamic_cast<const Marker*>(&c) != nullptr; };
    a.set_slider = [this](engine::Component& c, float v) {
      static_cast<Marker&>(c).id = static_cast<int>(v);
      calls.push_back("slider " + c.game_object().name() + " " + std::to_string(int(v)));
      return std::string();
    };
    a.add_box_collider = [this](GameObject& o, engine::Vec3 size, bool trigger) {
      calls.push_back("collider " + o.name() + " " + fmt(size) + (trigger ? " trigger" : ""));
      return std::string();
    };
    // The zone comes first and the body second, and the recorded text keeps that order.
    a.contact = [this](GameObject& zone, GameObject& body, ContactKind k) {
      const char* kind = k == ContactKind::TriggerEnter  ? "enter"
                         : k == ContactKind::TriggerExit ? "exit"
                                                         : "collide";
      calls.push_back(std::string(kind) + " " + zone.name() + " " + body.name());
      return std::string();
    };
    a.car_speed = [this](GameObject& car, float kmh) {
      calls.push_back("speed " + car.name() + " " + std::to_string(int(kmh)));
      return std::string();
    };
    a.car_place = [this](GameObject& car, engine::Vec3 p) {
      calls.push_back("place " + car.name() + " " + fmt(p));
      return std::string();
    };
    a.car_input = [this](GameObject&, std::string_view name, float v) {
      calls.push_back("input " + std::string(name) + " " + engine::console::format_float(v));
      return std::string();
    };
    a.ad = [this](engine::World&, bool complete) {
      calls.push_back(complete ? "ad complete" : "ad close");
      return std::string();
    };
  }
  // The adapters are shared by the whole process, so the saved set goes back for the tests that
  // follow.
  ~AdapterTest() override { engine::console_adapters() = saved_; }

  std::vector<std::string> calls;

 private:
  ConsoleAdapters saved_;
};

// Probe.panel leads to the inactive Pause object. The refused press counts as a failed
// expectation, giving status 1 and a line in the output, unlike the script errors below that end
// with status 2.
TEST_F(AdapterTest, ClickPressesTheButtonObjectAndFailsWhenAFingerCouldNot) {
  ScriptResult r = run("scene Arena\nclick /Canvas/Levels/L1\nclick Probe.panel\n");
  EXPECT_EQ(r.status, 1) << out();
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"click Canvas/Levels/L1", "click Canvas/Pause"}));
  EXPECT_EQ(out(), "test.txt:3: expected Probe.panel pressable but got inactive\n");
}

// The script names only the zone; the car is filled in as the body. The path /M2.Marker names a
// component, and its object M2 is handed over.
TEST_F(AdapterTest, ContactsRunBetweenTheZoneAndThePlayerCar) {
  ScriptResult r = run("scene Arena\nenter /M1\nleave /M1\ncollide /M2.Marker\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(calls, (std::vector<std::string>{"enter M1 Car Pos", "exit M1 Car Pos",
                                             "collide M2 Car Pos"}));
}

TEST_F(AdapterTest, CarCommandsNeedAPlayerCar) {
  ScriptResult r = run("scene Arena\ncar speed 80\ncar place 1 2 3\ncar input steer -0.5\n"
                       "car input nitro true\ndeactivate #Player\ncar speed 10\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"speed Car Pos 80", "place Car Pos 1 2 3",
                                             "input steer -0.5", "input nitro 1"}));
  EXPECT_NE(r.error.find("test.txt:7: error: there is no player car (no active object tagged "
                         "\"Player\")"),
            std::string::npos)
      << r.error;
}

TEST_F(AdapterTest, AdCommandsReachTheService) {
  EXPECT_EQ(run("ad complete\nad close\n").status, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"ad complete", "ad close"}));
}

// Wall shows the defaults: a solid 2 2 2 box at 0 -1000 0, with no tag or extra components.
TEST_F(AdapterTest, SpawnMakesAnActiveRootWithColliderTagPositionAndComponents) {
  ScriptResult r = run(
      "scene Arena\n"
      "spawn Coin tag Pickup trigger at 1 2 3 with Probe Marker\n"
      "spawn Wall\n"
      "expect #Pickup.position == 1 2 3\n"
      "expect @Coin.Probe active\n"
      "expect @Wall.position == 0 -1000 0\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"collider Coin 2 2 2 trigger", "collider Wall 2 2 2"}));
  GameObject* coin = world.find("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->parent(), nullptr);
  ASSERT_EQ(coin->components().size(), 2u);
  EXPECT_EQ(coin->components()[0]->class_name(), "Probe");
  EXPECT_EQ(coin->components()[1]->class_name(), "Marker");
  EXPECT_EQ(Probe::inst, coin->get_component<Probe>());  // woken: awake ran

  ScriptResult bad = run("spawn Thing with Nope\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.error.find("unknown component class 'Nope'"), std::string::npos);
}

// A path to the object is resolved by find_slider and a path to the component is recognised by
// is_slider; both reach set_slider. Naming the field id writes it directly, so the last line
// changes M2 from 6 to 3 without a recorded call.
TEST_F(AdapterTest, SetOnASliderGoesThroughTheSlider) {
  ScriptResult r = run("scene Arena\nset /M1 5\nset /M2.Marker 6\nset /M2.Marker.id 3\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(calls, (std::vector<std::string>{"slider M1 5", "slider M2 6"}));
  EXPECT_EQ(world.find("M2")->get_component<Marker>()->id, 3);
}

// Built on the plain fixture and not on AdapterTest, because it needs every adapter empty; it
// therefore saves and restores the shared set itself.
TEST_F(ConsoleTest, CommandsOfAreasNotInTheBuildSaySo) {
  ConsoleAdapters saved = engine::console_adapters();
  engine::console_adapters() = ConsoleAdapters{};
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"click /Canvas", "'click' is not available: this build has no UI module"},
      {"tap 10 10", "'tap' is not available: this build has no UI module"},
      {"expect /Canvas visible", "'expect visible' is not available"},
      {"enter /M1", "'enter' is not available: this build has no physics module"},
      {"collide /M1", "'collide' is not available"},
      {"spawn Box", "'spawn' is not available"},
      {"car speed 10", "'car' is not available: this build has no vehicle module"},
      {"ad complete", "'ad' is not available"},
  };
  ASSERT_EQ(run("scene Arena\n").status, 0);
  // Each command runs as its own script, since an error ends a run with status 2. The messages are
  // matched as parts of the error text, which also carries the script position.
  for (const Case& c : cases) {
    ScriptResult r = run(c.line);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  engine::console_adapters() = saved;
}

}  // namespace
}  // namespace consoletest
