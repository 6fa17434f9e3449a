// The game's content files: every scene and every level prefab loads through the scene loader,
// the scenes run without a missing reference, the gameplay scene's controllers have every
// reference assigned, the cars carry the parts their handlers rely on, and each level carries
// the pieces that the gameplay controller and the start sequence look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_input.h"
#include "engine/vehicle/vehicle_button.h"
#include "engine/vehicle/vehicle_controller.h"

namespace {

namespace fs = std::filesystem;

// The build has to define STUNT_CONTENT_DIR as a string. Paths handed around in these tests are
// relative to this folder; only the broken-level test works on a copy elsewhere.
const std::string kContent = STUNT_CONTENT_DIR;
// The tests advance the world in steps of a sixtieth of a second, so a loop of 16 * 60 frames
// covers 16 seconds of game time.
constexpr float kFrame = 1.0f / 60.0f;

// Relative paths ("levels/stunts_01.json") of every JSON file below content/<sub>, sorted.
std::vector<std::string> json_files(const std::string& sub) {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code forms keep a missing folder from throwing: the loop is then not entered and the
  // list comes back empty, which the callers catch with their own size checks.
  for (fs::recursive_directory_iterator it(fs::path(kContent) / sub, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      out.push_back(fs::relative(it->path(), kContent).generic_string());
  // A directory walk has no defined order; sorting makes runs repeatable and failures easy to
  // compare.
  std::sort(out.begin(), out.end());
  return out;
}

// Gives the name a scene is loaded by: its "name" entry if that is a string, otherwise the file
// name without extension, so scenes/MM.json without a name would give "MM". The parser is told not
// to throw and to accept comments; a malformed file yields a value that is not an object and so
// also falls back to the file name.
std::string declared_name(const std::string& rel) {
  std::ifstream in(fs::path(kContent) / rel);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
  if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"];
  return fs::path(rel).stem().string();
}

// Lines of the diagnostic log that report a fault: engine errors, references a component
// needed and did not find, controllers that were not there.
std::vector<std::string> fault_lines(size_t from) {
  std::vector<std::string> out;
  const auto& lines = engine::Log::instance().lines();
  // The length is compared first because the subtraction is unsigned and would wrap around for a
  // line shorter than the ending.
  auto ends_with = [](const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
  };
  // Starting at from leaves out lines logged before the part under test; a start at or past the
  // end gives an empty list.
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // Searching backwards from position 0 can match only at the start of the line, so the two
    // rfind calls are prefix tests; the last phrase may stand anywhere in the line.
    if (l.rfind("error: ", 0) == 0 || ends_with(l, " is not set") || l.rfind("no live ", 0) == 0 ||
        l.find("cannot play while inactive") != std::string::npos)
      out.push_back(l);
  }
  return out;
}

// Puts each entry on its own indented line below the failure message; an empty list adds nothing.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

// Returns the first matching component of this object, not of its children. Null means either that
// the object has none or that no class is registered under that name, so a misspelt name looks
// like a missing component.
engine::Component* component_named(const engine::GameObject& o, const std::string& cls) {
  const engine::ClassInfo* info = engine::Registry::instance().find(cls);
  if (!info) return nullptr;
  for (const auto& c : o.components())
    if (info->is_instance(c.get())) return c.get();
  return nullptr;
}

// Visits the object before its children, depth first, whether they are active or not. The children
// are reached by index, so the callback must not add or remove any while the walk is running.
void walk(engine::GameObject& o, const std::function<void(engine::GameObject&)>& f) {
  f(o);
  for (size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), f);
}

// Names of the reference fields (objects, components) of c that hold nothing; a list field
// counts when it is empty or has an empty element.
std::vector<std::string> unset_references(const engine::Component& c,
                                          const std::set<std::string>& allowed = {}) {
  std::vector<std::string> out;
  const engine::ClassInfo* info = c.class_info();
  // A non-empty answer makes the comparison with an empty list fail, so a class without reflection
  // data cannot pass as complete.
  if (!info) return {"(unregistered class)"};
  for (const auto& f : info->fields) {
    // Static fields belong to the class and not to this component, so they say nothing about how
    // the scene filled it in.
    if (f->is_static || allowed.count(f->name)) continue;
    if (f->kind != engine::FieldKind::Object && f->kind != engine::FieldKind::Component) continue;
    size_t n = f->size(&c);
    // For a list the loop below would find no fault in zero elements, so emptiness is judged here.
    // The loop stops at the first bad element, and the field is named once however many are unset.
    bool bad = f->is_list && n == 0;
    for (size_t i = 0; i < n && !bad; ++i) {
      engine::Value v = f->get(&c, i);
      // The value has to hold an object or component pointer that is not null; any other content
      // counts as unset.
      if (auto p = std::get_if<engine::GameObject*>(&v)) bad = *p == nullptr;
      else if (auto q = std::get_if<engine::Component*>(&v)) bad = *q == nullptr;
      else bad = true;
    }
    if (bad) out.push_back(f->name);
  }
  return out;
}

// Reads one object reference by field name, with index picking the element of a list. An unknown
// field, a value that is not an object and a null reference all give null, so callers cannot tell
// these apart.
engine::GameObject* object_field(const engine::Component& c, const std::string& name,
                                 size_t index = 0) {
  const engine::FieldAccess* f = c.class_info()->field(name);
  if (!f) return nullptr;
  engine::Value v = f->get(&c, index);
  auto p = std::get_if<engine::GameObject*>(&v);
  return p ? *p : nullptr;
}

// An unknown field counts as an empty list, so a renamed field shows up as a wrong count and not
// as a crash.
size_t list_size(const engine::Component& c, const std::string& name) {
  const engine::FieldAccess* f = c.class_info()->field(name);
  return f ? f->size(&c) : 0;
}

// Each test makes its own world; the fixture looks after what outlives a world, namely the shared
// log and the static component fields.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::instance().clear(); }

  // Writes an empty value into the static single-component fields of all registered classes; no
  // instance is passed because statics have none. Tests that build one world after another also
  // call this by hand at the end of a pass, while that pass's world still exists.
  void TearDown() override {
    // Self-registration fields outlive the world; no later test may reach this one's objects.
    for (const engine::ClassInfo* info : engine::Registry::instance().all())
      for (const auto& f : info->fields)
        if (f->is_static && f->kind == engine::FieldKind::Component && !f->is_list)
          f->set(nullptr, engine::Value{});
  }

  // Register every scene file and load the gameplay scene with the given mode and level.
  void load_game_mode(engine::World& w, int mode = 0, int level = 0) {
    // Scenes are loaded by name, so the files have to be registered before the load.
    engine::register_scene_files(w, kContent);
    w.prefs().set_int("modeset", mode);
    // The key numbers do not follow the modes: mode 0 reads level_number1, mode 1 level_number and
    // mode 2 level_number2. With mode 1 and level 3, level_number becomes 3. The choice is stored
    // before the load so that the first frame finds it.
    w.prefs().set_int(mode == 0 ? "level_number1" : mode == 1 ? "level_number" : "level_number2",
                      level);
    std::string err;
    // A failed fatal check leaves this helper alone; the calling test carries on after it.
    ASSERT_TRUE(w.load_scene_now("GameMode", &err)) << err;
    w.frame(kFrame);  // the first frame builds the level and places the car
  }

  // Searches inactive objects too. Any count but one is recorded as a failure without stopping the
  // test: with none the result is null, so callers check it before use, and with several it is the
  // last one found.
  engine::Component* only(engine::World& w, const std::string& cls) {
    engine::Component* found = nullptr;
    int n = 0;
    for (engine::GameObject* r : w.roots())
      walk(*r, [&](engine::GameObject& o) {
        if (engine::Component* c = component_named(o, cls)) {
          found = c;
          ++n;
        }
      });
    EXPECT_EQ(n, 1) << "the gameplay scene holds one " << cls;
    return found;
  }
};

TEST_F(ContentTest, EverySceneLoadsAndRunsWithoutMissingReferences) {
  std::vector<std::string> scenes = json_files("scenes");
  ASSERT_FALSE(scenes.empty());
  // These three are asked for by name, since the loop over whatever is on disk would not notice a
  // scene that had disappeared.
  for (const char* rel : {"scenes/GameMode.json", "scenes/MM.json",
                                 "scenes/ZvMainMenu.json"})
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), rel), scenes.end()) << rel;
  for (const std::string& rel : scenes) {
    SCOPED_TRACE(rel);
    // Every file the scene includes is checked, also the templates a load builds only when the
    // game first uses them.
    std::string check;
    EXPECT_TRUE(engine::validate_scene_file(kContent + "/" + rel, kContent, check)) << check;
    engine::World w;
    engine::register_scene_files(w, kContent);
    // The log is not cleared between scenes, so the mark keeps earlier scenes and the registration
    // itself out of this scene's fault check.
    size_t mark = engine::Log::instance().lines().size();
    std::string err;
    ASSERT_TRUE(w.load_scene_now(declared_name(rel), &err)) << err;
    // Long enough for the gameplay scene's whole intro and for a loading screen's switch.
    for (int i = 0; i < 16 * 60; ++i) w.frame(kFrame);
    std::vector<std::string> faults = fault_lines(mark);
    EXPECT_TRUE(faults.empty()) << joined(faults);
    // Clears the static references before this pass's world goes away, so that the next scene does
    // not start with pointers into it.
    TearDown();
  }
}

TEST_F(ContentTest, EveryLevelOfEveryModeStartsWithoutMissingReferences) {
  for (int mode = 0; mode < 3; ++mode) {
    // The loop has no upper bound because the number of levels is known only once the scene is
    // loaded. With three levels, passes 0 to 2 play them and the pass for level 3 loads the scene,
    // sees 3 >= 3 and stops.
    for (int level = 0;; ++level) {
      engine::World w;
      load_game_mode(w, mode, level);
      auto* ui = only(w, "GLPlayUI");
      ASSERT_NE(ui, nullptr);
      // Each mode has its own list of level templates on the controller, and the level number is
      // an index into that list.
      const char* list = mode == 0 ? "levels" : mode == 1 ? "levelsdeadly" : "levels2";
      size_t n = list_size(*ui, list);
      if (static_cast<size_t>(level) >= n) break;
      SCOPED_TRACE(std::string(list) + "[" + std::to_string(level) + "]");
      for (int i = 0; i < 16 * 60; ++i) w.frame(kFrame);
      // The check reads the log from its first line, which also covers what the load and the first
      // frame reported.
      std::vector<std::string> faults = fault_lines(0);
      EXPECT_TRUE(faults.empty()) << joined(faults);
      // The hand-over has happened: the car moves under physics.
      engine::GameObject* car = w.find_with_tag("Player");
      ASSERT_NE(car, nullptr);
      EXPECT_FALSE(car->get_component<engine::RigidBody>()->kinematic);
      // Keeps this level's lines out of the next level's check, which reads the log from the
      // start.
      engine::Log::instance().clear();
      TearDown();
    }
  }
}

TEST_F(ContentTest, EveryLevelPrefabLoadsWithItsPieces) {
  engine::World w;
  load_game_mode(w);
  // Built under an inactive holder: the pieces are checked, nothing of them wakes.
  engine::GameObject* holder = w.create_object("Level Check");
  // The holder has to be inactive before the first level is spawned under it; otherwise the
  // level's components would start running next to the level already in play.
  holder->set_active(false);
  std::vector<std::string> levels = json_files("levels");
  ASSERT_GE(levels.size(), 9u);
  for (const std::string& rel : levels) {
    SCOPED_TRACE(rel);
    std::string err;
    engine::GameObject* lvl = engine::spawn_prefab(w, kContent, rel, holder, err);
    ASSERT_NE(lvl, nullptr) << err;
    int car_pos = 0, finish = 0, coins = 0, stars = 0, resets = 0, countdowns = 0;
    int three_cams = 0, waypoint_cams = 0;
    // A fatal check inside this callback returns from the callback only: the rest of that object
    // is skipped, but the walk and the counting go on with the next one.
    walk(*lvl, [&](engine::GameObject& o) {
      if (o.name() == "Car Pos") ++car_pos;
      if (o.compare_tag("Finish")) {
        ++finish;
        auto* box = o.get_component<engine::BoxCollider>();
        EXPECT_TRUE(box && box->is_trigger) << "the finish zone is a trigger box";
      }
      if (o.compare_tag("coin")) ++coins;
      if (o.compare_tag("star")) ++stars;
      if (o.compare_tag("reset")) ++resets;
      if (component_named(o, "trackcamani")) ++three_cams;
      if (component_named(o, "trackcamani2")) {
        ++waypoint_cams;
        // The intro test below recognises the waypoint fly-over by this object name, so the name
        // is part of what a level has to provide.
        EXPECT_EQ(o.name(), "new_qv_camera ani track");
        // The flight begins by heading for waypoint 1, so a list with one entry would give it no
        // target.
        EXPECT_GE(list_size(*component_named(o, "trackcamani2"), "targets"), 2u);
      }
      if (o.compare_tag("321")) {
        ++countdowns;
        // The count-down is taken by position, as the first child of the object tagged 321, so the
        // order of that object's children matters.
        ASSERT_GT(o.child_count(), 0u);
        engine::GameObject* cd = o.child(0);
        EXPECT_FALSE(cd->active_self()) << "the count-down waits for Anicam";
        EXPECT_NE(component_named(*cd, "countaniend"), nullptr);
        auto* anim = cd->get_component<engine::Animator>();
        ASSERT_NE(anim, nullptr);
        // The check is fatal because reading the last event of an empty list would be undefined.
        ASSERT_FALSE(anim->clip_events.empty());
        EXPECT_EQ(anim->clip_events.back().op, "off") << "the clip ends with the hand-over";
        auto* start = o.get_component<engine::Animator>();
        ASSERT_NE(start, nullptr);
        // The start object's clip must carry a single event; a second one would fail here even if
        // Anicam came first.
        ASSERT_EQ(start->clip_events.size(), 1u);
        EXPECT_EQ(start->clip_events[0].op, "Anicam");
      }
    });
    EXPECT_EQ(car_pos, 1);
    EXPECT_EQ(finish, 1);
    EXPECT_GE(coins, 1);
    EXPECT_GE(stars, 3) << "three stars to pick up";
    EXPECT_GE(resets, 1);
    EXPECT_EQ(countdowns, 1);
    // A level has one of the two kinds of fly-over and not both, so the sum is checked and not
    // either count.
    EXPECT_EQ(three_cams + waypoint_cams, 1) << "one fly-over";
    // The holder is shared by all level files, so each level is let go once its pieces have been
    // counted.
    w.destroy(lvl);
  }
}

TEST_F(ContentTest, GameplaySceneControllersHaveEveryReference) {
  engine::World w;
  load_game_mode(w);
  auto* ui = only(w, "GLPlayUI");
  ASSERT_NE(ui, nullptr);
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // names of the unset fields.
  EXPECT_EQ(unset_references(*ui), std::vector<std::string>{});
  auto* done = only(w, "GCParkingbarScrip");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(unset_references(*done), std::vector<std::string>{});
  EXPECT_EQ(list_size(*done, "stars"), 3u);
  auto* air = only(w, "aircontrol");
  ASSERT_NE(air, nullptr);
  EXPECT_EQ(unset_references(*air), std::vector<std::string>{});

  // Each mode's start markers: one per level.
  const std::pair<const char*, const char*> sets[] = {
      {"levels", "Tps_m2"}, {"levelsdeadly", "Tps_m1"}, {"levels2", "Tps_m3"}};
  for (const auto& [list, markers] : sets) {
    size_t n = list_size(*ui, list);
    EXPECT_GE(n, 3u) << list;
    // A level and its start marker share an index, so adding a level to a list also means adding a
    // child to the matching marker object.
    EXPECT_EQ(object_field(*ui, markers)->child_count(), n) << markers;
    for (size_t i = 0; i < n; ++i) {
      engine::GameObject* t = object_field(*ui, list, i);
      // Whole-hierarchy activity is asked for, so a template may be hidden by a parent. It holds
      // for the chosen level too, because what is played is a copy.
      EXPECT_FALSE(t->active_in_hierarchy()) << list << "[" << i << "] stays a template";
    }
  }
}

// "Class.Op" of each binding, with "@name" of its target object.
std::vector<std::string> calls(const std::vector<engine::Binding>& list) {
  std::vector<std::string> out;
  // The order of the bindings is kept, so comparing with an expected list checks the call order
  // too. A binding without a target shows up as "(none)" and fails the comparison instead of
  // crashing.
  for (const auto& b : list)
    out.push_back(b.component + "." + b.op + "@" + (b.target ? b.target->name() : "(none)"));
  return out;
}
using Calls = std::vector<std::string>;

TEST_F(ContentTest, HeldControlsAndTheReviveOfferAreBound) {
  engine::World w;
  load_game_mode(w);
  // Passes a missing object on as null, so one check covers both a wrong path and an object
  // without a trigger.
  auto trigger_of = [](engine::GameObject* o) {
    return o ? o->get_component<engine::EventTrigger>() : nullptr;
  };
  // The nitro button is the boost button; the brake assist holds both brakes.
  auto* boost = trigger_of(w.find_path("Driving Controls/Buttons/Nitro"));
  ASSERT_NE(boost, nullptr);
  EXPECT_EQ(calls(boost->down_calls), Calls{"aircontrol.Spdup@Air Control"});
  EXPECT_EQ(calls(boost->up_calls), Calls{"aircontrol.Spdup2@Air Control"});
  auto* brake = trigger_of(w.find_path("Driving Controls/Buttons/Brake Assist"));
  ASSERT_NE(brake, nullptr);
  // The expected list stands in extra parentheses because the macro would otherwise split it at
  // the comma inside the braces.
  EXPECT_EQ(calls(brake->down_calls),
            (Calls{"aircontrol.Spddown@Air Control", "nos.OnBrakePointerDown@Nitro"}));
  EXPECT_EQ(calls(brake->up_calls),
            (Calls{"aircontrol.Spddown1@Air Control", "nos.OnBrakePointerUp@Nitro"}));

  // The revive bar and its button sit on the offer panel, which starts hidden; the button only
  // asks the controller (which asks the ad service itself).
  engine::Component* offer = only(w, "ReviveOffer");
  ASSERT_NE(offer, nullptr);
  engine::GameObject* panel = object_field(*offer, "panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->active_self());
  engine::Component* ui = only(w, "GLPlayUI");
  ASSERT_NE(ui, nullptr);
  const engine::FieldAccess* bar_field = ui->class_info()->field("revivefillimage");
  engine::Value bar = bar_field->get(ui);
  auto* bar_image = std::get_if<engine::Component*>(&bar);
  // Two things are needed: the field holds a component value, and that component is not null.
  ASSERT_TRUE(bar_image && *bar_image);
  EXPECT_EQ((*bar_image)->game_object().parent(), panel);
  engine::GameObject* revive = w.find_path("Panels/Revive Offer/Revive");
  ASSERT_NE(revive, nullptr);
  // A click runs the revive request first and the click sound second, and the comparison holds
  // them to that order.
  EXPECT_EQ(calls(revive->get_component<engine::Button>()->on_click),
            (Calls{"GLPlayUI.revivefunctionality@Game Manager", "Btn_Click.Click@Click Sound"}));
}

TEST_F(ContentTest, TouchesOnTheDrivingButtonsReachThem) {
  engine::World w;
  load_game_mode(w);
  for (int i = 0; i < 15 * 60; ++i) w.frame(kFrame);  // past the intro: the controls are up
  engine::Component* air = only(w, "aircontrol");
  ASSERT_NE(air, nullptr);
  // Reads the field afresh on each call, so it shows the state after the latest frame. The field
  // has to hold a bool; any other type throws.
  auto flag = [&](const char* name) {
    engine::Value v = air->class_info()->field(name)->get(air);
    return std::get<bool>(v);
  };
  auto& in = w.input();
  // Puts finger 0 on the middle of the object and runs one frame so that the input is handled. The
  // finger stays down until lift is called.
  auto touch = [&](engine::GameObject* o) {
    in.touches = {{0, engine::screen_rect_of(*o).center()}};
    w.frame(kFrame);
  };
  auto lift = [&] {
    in.touches.clear();
    w.frame(kFrame);
  };
  for (const char* name : {"Gas", "Brake", "Handbrake", "Nitro", "Brake Assist"}) {
    SCOPED_TRACE(name);
    engine::GameObject* o = w.find_path(std::string("Driving Controls/Buttons/") + name);
    ASSERT_NE(o, nullptr);
    // Asks what lies topmost for a touch at the button's middle, so a panel or picture covering
    // the button makes this fail.
    EXPECT_EQ(w.service<engine::UiInput>().pick(engine::screen_rect_of(*o).center()), o);
  }
  engine::GameObject* nitro = w.find_path("Driving Controls/Buttons/Nitro");
  touch(nitro);
  // One touch has to reach both handlers on the object: the vehicle button's own pressed state and
  // the event trigger that sets boost on the air control.
  EXPECT_TRUE(nitro->get_component<engine::VehicleButton>()->pressed);
  EXPECT_TRUE(flag("boost"));
  lift();
  EXPECT_FALSE(nitro->get_component<engine::VehicleButton>()->pressed);
  // Both touches use finger 0, which is why the nitro touch is lifted before this one begins.
  touch(w.find_path("Driving Controls/Buttons/Brake Assist"));
  EXPECT_TRUE(flag("brake"));
  lift();
  EXPECT_FALSE(flag("brake"));
}

TEST_F(ContentTest, CarsCarryTheirPartsAndLookDistinct) {
  engine::World w;
  load_game_mode(w);
  auto* ui = only(w, "GLPlayUI");
  ASSERT_NE(ui, nullptr);
  // The loop below goes by index up to 19, so a wrong count ends the test here.
  ASSERT_EQ(list_size(*ui, "CarModle"), 19u);
  // Holds colour and collider size together; equal entries collapse into one. Two cars may share a
  // colour if their boxes differ, but a pair alike in all six numbers would leave 18 entries.
  std::set<std::tuple<float, float, float, float, float, float>> looks;
  for (size_t i = 0; i < 19; ++i) {
    engine::GameObject* car = object_field(*ui, "CarModle", i);
    SCOPED_TRACE(car->name());
    // The chosen car (index 0 by default) is the only active one.
    EXPECT_EQ(car->active_self(), i == 0);
    EXPECT_TRUE(car->compare_tag("Player"));
    EXPECT_NE(car->get_component<engine::RigidBody>(), nullptr);
    auto* box = car->get_component<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(car->get_component<engine::VehicleController>(), nullptr);
    for (const char* cls : {"player_Car", "rotationset"}) {
      engine::Component* c = component_named(*car, cls);
      ASSERT_NE(c, nullptr) << cls;
      EXPECT_EQ(unset_references(*c), std::vector<std::string>{}) << cls;
    }
    // The wreck is the first child, hidden, and is what a crash detaches.
    ASSERT_GT(car->child_count(), 0u);
    EXPECT_EQ(car->child(0)->name(), "Wreck");
    EXPECT_FALSE(car->child(0)->active_self());
    // The crash handler's reference and the child position have to name the same object, or a
    // crash would detach something other than the hidden wreck.
    EXPECT_EQ(object_field(*component_named(*car, "player_Car"), "deathobj"), car->child(0));
    int nitro = 0;
    // Adds each comparison as 0 or 1 and looks at direct children only, so an effect nested deeper
    // does not count.
    for (size_t k = 0; k < car->child_count(); ++k) nitro += car->child(k)->compare_tag("nitroparticle");
    EXPECT_EQ(nitro, 1);
    engine::GameObject* body = car->find_child("Body");
    ASSERT_NE(body, nullptr);
    engine::Color c = body->get_component<engine::MeshRenderer>()->effective_color();
    looks.insert({c.r, c.g, c.b, box->size.x, box->size.y, box->size.z});
  }
  EXPECT_EQ(looks.size(), 19u) << "every car has a look of its own";
}

// A level template is read only when its level is played: a level file broken on disk costs
// that level alone, with the reason in the log, and the others still play.
TEST_F(ContentTest, ABrokenLevelFileCostsOnlyItsLevel) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("stunt_broken_level_" + std::to_string(getpid()));
  // A leftover folder with the same name has to go first, because a plain copy fails on files that
  // already exist.
  fs::remove_all(dir);
  fs::copy(kContent, dir, fs::copy_options::recursive);
  {
    std::ifstream in(dir / "levels/stunts_02.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is closed before it is opened again for writing and cut short.
    in.close();
    std::ofstream(dir / "levels/stunts_02.json", std::ios::binary | std::ios::trunc)
        << text.substr(0, text.size() / 2);
  }
  engine::World w;
  // The world is pointed at the copy, so the real content stays untouched.
  engine::register_scene_files(w, dir.string());
  // Both fragments have to stand in the same line; found in two separate lines they do not count.
  auto log_has = [](const std::string& a, const std::string& b) {
    for (const std::string& l : engine::Log::instance().lines())
      if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
  };
  // The broken level comes first and the intact one second in the same world, which also shows
  // that a failed level does not spoil the next load. Level numbers count from 0, so level 1 is
  // stunts_02.json.
  for (int level : {1, 0}) {
    SCOPED_TRACE("level " + std::to_string(level));
    w.prefs().set_int("modeset", 0);
    w.prefs().set_int("level_number1", level);
    std::string err;
    ASSERT_TRUE(w.load_scene_now("GameMode", &err)) << err;
    for (int i = 0; i < 60; ++i) w.frame(kFrame);
    if (level == 1) {
      EXPECT_TRUE(log_has("stunts_02.json:", "malformed JSON"));
      EXPECT_TRUE(log_has("levels[1] could not be copied", "no level is built"));
      // With no level built there is no start position object, and the scene itself must not
      // supply one.
      EXPECT_EQ(w.find("Car Pos"), nullptr);
    } else {
      EXPECT_NE(w.find("Car Pos"), nullptr);
    }
  }
  fs::remove_all(dir);
}

TEST_F(ContentTest, IntroAlwaysShowsACameraAndEndsOnTheChaseCamera) {
  // Fly-over first, then the count-down's cameras (or the start line's), then the car.
  for (int mode = 0; mode < 3; ++mode) {
    for (int level = 0; level < 3; ++level) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
      engine::World w;
      load_game_mode(w, mode, level);
      std::string at_3s, at_15s;
      // One step is 15 frames, a quarter of a second, so step 12 is at 3 s and step 60 at 15 s, on
      // top of the one frame the load already ran. A camera is demanded at each step, not just at
      // the two that are remembered.
      for (int quarter = 1; quarter <= 15 * 4; ++quarter) {
        for (int k = 0; k < 15; ++k) w.frame(kFrame);
        engine::Camera* c = engine::active_camera(w);
        ASSERT_NE(c, nullptr) << "no camera draws at " << quarter / 4.0 << " s";
        if (quarter == 12) at_3s = c->game_object().name();
        if (quarter == 60) at_15s = c->game_object().name();
      }
      // Either kind of fly-over may be running at 3 s: the waypoint camera, or the middle camera
      // of the three, which is on between the cuts at 2 s and 4 s.
      EXPECT_TRUE(at_3s == "new_qv_camera ani track" || at_3s == "cam2") << at_3s;
      // The on-foot level keeps the walking camera until the character gets in.
      EXPECT_EQ(at_15s, w.find_with_tag("PickCollider") ? "Main Camera" : "Vehicle Camera");
      TearDown();
    }
  }
}

}  // namespace
