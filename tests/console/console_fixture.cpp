/*
 * Registers the test components under the names that scripts use, builds the scenes in code and
 * prepares each test's world and console. A scene loader fills the world it is given and returns
 * true, or returns false with a message. The ConsoleTest constructor first resets the log and the
 * Probe statics, which outlive a single test, then registers the scenes and directs console output
 * into a string. After that, tests drive everything through run, whose file name shows up in
 * messages.
 */
#include "tests/console/console_fixture.h"

namespace consoletest {

Probe* Probe::inst = nullptr;
int32_t Probe::isnextClick = 0;

STUNT_REGISTER_AS(Probe, "Probe") {
  c.instance_field("inst", &Probe::inst);
  c.static_field("isnextClick", &Probe::isnextClick);
  c.field("lifes", &Probe::lifes);
  c.field("updates", &Probe::updates);
  c.field("selected", &Probe::selected);
  c.field("speed", &Probe::speed);
  c.field("paused", &Probe::paused);
  c.field("title", &Probe::title);
  c.field("offset", &Probe::offset);
  c.field("tint", &Probe::tint);
  c.field("panel", &Probe::panel);
  c.field("missing", &Probe::missing);
  c.field("levels", &Probe::levels);
  c.field("scores", &Probe::scores);
  c.field("peer", &Probe::peer);
  // Error messages list the operations in this order, and a case in the console tests expects
  // OnPause and then LevelSelection.
  c.op("OnPause", &Probe::OnPause);
  c.op("LevelSelection", &Probe::LevelSelection);
  c.op("SetSpeed", &Probe::SetSpeed);
  c.op("SetTitle", &Probe::SetTitle);
  c.op("SetPaused", &Probe::SetPaused);
  c.op("Say", &Probe::Say);
  c.op("GoHome", &Probe::GoHome);
  c.op("DestroySelf", &Probe::DestroySelf);
}

STUNT_REGISTER_AS(Marker, "Marker") { c.field("id", &Marker::id); }

void register_scenes(engine::World& w) {
  using engine::GameObject;
  // Arena:
  //   Canvas [Probe]
  //     Pause (inactive)
  //       Resume
  //     Levels
  //       L0 L1 L2
  //   "Car Pos" (tag Player, at 1 2 3, turned 90 degrees about y)
  //   M1 [Marker]   M2 [Marker]
  w.register_scene("Arena", {nullptr, [](engine::World& world, std::string&) {
    GameObject* canvas = world.create_object("Canvas");
    GameObject* pause = world.create_object("Pause", canvas);
    // Only Pause's own flag is cleared. Resume, created below it, keeps its flag set and is
    // inactive through its parent.
    pause->set_active(false);
    world.create_object("Resume", pause);
    GameObject* levels = world.create_object("Levels", canvas);
    auto* probe = canvas->add_component<Probe>();
    probe->panel = pause;
    for (int i = 0; i < 3; ++i)
      probe->levels.push_back(world.create_object("L" + std::to_string(i), levels));
    probe->scores = {10, 20};
    GameObject* car = world.create_object("Car Pos");
    car->set_tag("Player");
    car->set_position({1, 2, 3});
    car->set_euler_angles({0, 90, 0});
    world.create_object("M1")->add_component<Marker>()->id = 1;
    world.create_object("M2")->add_component<Marker>()->id = 2;
    return true;
  }});
  w.register_scene("Other", {nullptr, [](engine::World& world, std::string&) {
    world.create_object("Home");
    return true;
  }});
  // The text put in err ends up in the console's message after "scene 'Broken' does not load: ".
  w.register_scene("Broken", {nullptr, [](engine::World&, std::string& err) {
    err = "Broken.json: objects[0]: expected a name";
    return false;
  }});
}

ConsoleTest::ConsoleTest() {
  // The log is one shared instance, so lines left by an earlier test could otherwise satisfy an
  // "expect log" here.
  engine::Log::instance().clear();
  Probe::inst = nullptr;
  Probe::isnextClick = 0;
  register_scenes(world);
  console.set_output(out_);
}

engine::ScriptResult ConsoleTest::run(const std::string& script, const std::string& file) {
  return console.run_script(script, file);
}

}  // namespace consoletest
