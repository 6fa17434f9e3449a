// The console language on in-memory scripts: references, values, actions, expectations and
// the errors that stop a script.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "tests/console/console_fixture.h"

namespace consoletest {
namespace {

using engine::ScriptResult;

// One long script covers the ways to name a thing; the pass count at the end guards against lines
// being skipped silently.
TEST_F(ConsoleTest, EveryReferenceFormNamesWhatItShould) {
  // A list compares by its length, so Probe.levels == 3 means three elements. Child indices start
  // at 0: in /Canvas/:1/:0, child 1 is Levels and its child 0 is L0. The turn of 90 degrees also
  // matches -270, as the two differ by 360.
  const char* script = R"(
scene Arena
# the live instance, its fields of every kind, lists and elements
expect Probe active
expect Probe.lifes == 3
expect Probe.speed == 1.5
expect Probe.speed ~= 1.50005
expect Probe.paused == false
expect Probe.title == "Stunt \"Drive\""
expect Probe.offset == 1 2 3
expect Probe.tint ~= 1 0.5 0.25 1
expect Probe.panel inactive
expect Probe.panel == /Canvas/Pause
expect Probe.missing == null
expect Probe.levels == 3
expect count Probe.levels == 3
expect Probe.levels[2] == /Canvas/Levels/L2
expect Probe.scores[1] > 15
expect Probe.scores[0] <= 10
expect Probe.isnextClick == 0
# paths, child indices, names, tags, components and transforms
expect count /Canvas == 2
expect /Canvas/Pause inactive
expect /Canvas/Pause/Resume inactive
expect /Canvas/:1/:0 == /Canvas/Levels/L0
expect Probe.panel/:0 == /Canvas/Pause/Resume
expect "@Car Pos".position ~= 1 2 3
expect "@Car Pos.position" ~= 1 2 3   # the quotes only keep the space
expect #Player.euler ~= 0 90 0
expect #Player.euler ~= 0 -270 0      # angles compare modulo 360
expect #Player == "@Car Pos"
expect @Canvas.Probe.lifes >= 3
expect /Canvas.Probe.levels[0] == @L0
expect /M2.Marker.id == 2
expect /M1.Marker active
expect Probe != /Canvas/Pause
expect scene == Arena
expect scene != Other
expect timescale == 1
)";
  ScriptResult r = run(script);
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.failed, 0);
  // Update this number whenever an expect line is added to or taken out of the script: 17 in the
  // first group and 18 in the second.
  EXPECT_EQ(r.passed, 35);
  // Expectations that hold write nothing, so output here would point to a stray message.
  EXPECT_EQ(out(), "");
}

TEST_F(ConsoleTest, FailedExpectationsNameTheLineAndTheScriptGoesOn) {
  // The ~= comparison has a small tolerance: 3.01 against 3 is too far off, while the test above
  // accepts 1.50005 for 1.5. The last line holds, which shows that the script went on after five
  // failures.
  ScriptResult r = run(
      "scene Arena\n"
      "expect Probe.lifes == 4\n"
      "expect Probe.title == \"x\"\n"
      "expect /Canvas/Pause active\n"
      "expect log \"never\"\n"
      "expect \"@Car Pos\".position ~= 1 2 3.01\n"
      "expect Probe.lifes == 3\n",
      "story.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.passed, 1);
  EXPECT_EQ(r.failed, 5);
  // The whole output is compared, so wording and order both matter. Texts appear quoted and
  // escaped, the way a script would write them.
  EXPECT_EQ(out(),
            "story.txt:2: expected Probe.lifes == 4 but got 3\n"
            "story.txt:3: expected Probe.title == \"x\" but got \"Stunt \\\"Drive\\\"\"\n"
            "story.txt:4: expected /Canvas/Pause active but got inactive\n"
            "story.txt:5: expected log \"never\" but got no such line\n"
            "story.txt:6: expected \"@Car Pos\".position ~= 1 2 3.01 but got 1 2 3\n");
}

// One faulty script, the line on which the error must be reported, counted from 1, and a piece of
// the expected message. A piece is enough, so wording around it may change.
struct ErrorCase {
  const char* script;
  int line;
  const char* message;
};

// Joining the fixture with the parameter interface gives each case its own world and console, so
// no case depends on what an earlier one loaded.
class ConsoleErrorTest : public ConsoleTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ConsoleErrorTest, StopsWithTheLineAndStatus2) {
  const ErrorCase& e = GetParam();
  ScriptResult r = run(e.script, "bad.txt");
  EXPECT_EQ(r.status, 2) << out();
  std::string where = "bad.txt:" + std::to_string(e.line) + ": error: ";
  // The error must be found in two places: in the result, for callers, and in the console's
  // output, for a person reading it.
  EXPECT_NE(r.error.find(where), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(e.message), std::string::npos) << r.error;
  EXPECT_NE(out().find(where), std::string::npos) << out();
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ConsoleErrorTest,
    ::testing::Values(
        // Malformed lines.
        ErrorCase{"frames 1\nfrobnicate 3", 2, "unknown command 'frobnicate'"},
        ErrorCase{"scene Arena\nexpect Probe.title == \"open", 2, "is not closed"},
        ErrorCase{"frames x", 1, "expected a whole number of frames but got 'x'"},
        ErrorCase{"frames -1", 1, "0 or more"},
        ErrorCase{"dt 0", 1, "above 0"},
        ErrorCase{"expect", 1, "expected one of"},
        ErrorCase{"expect Probe.lifes = 3", 1, "expected a comparison"},
        ErrorCase{"expect Probe.lifes", 1, "expected one of"},
        ErrorCase{"expect scene < Arena", 1, "expect scene == NAME"},
        ErrorCase{"expect log a b", 1, "expect log \"LINE\""},
        ErrorCase{"call Probe", 1, "does not end in '.Operation'"},
        ErrorCase{"call Probe.Say a b", 1, "call REF.Operation [ARG]"},
        ErrorCase{"set Probe.lifes", 1, "set REF VALUE"},
        ErrorCase{"pref set long K 1", 1, "expected int, float or string"},
        ErrorCase{"pref set int K 1.5", 1, "expected a 32-bit int"},
        ErrorCase{"pref drop", 1, "pref clear"},
        ErrorCase{"clock set 2024-13-01T00:00:00", 1, "expected a date and time"},
        ErrorCase{"clock advance soon", 1, "a number of seconds"},
        ErrorCase{"device memory 1024", 1, "device memory SYSTEM_MB GRAPHICS_MB"},
        ErrorCase{"seed -3", 1, "expected a seed"},
        ErrorCase{"log", 1, "log mark"},
        ErrorCase{"spawn", 1, "spawn NAME"},
        ErrorCase{"spawn Box at 1 2", 1, "at X Y Z"},
        ErrorCase{"spawn Box sideways", 1, "unexpected 'sideways'"},
        ErrorCase{"car input turbo 1", 1, "expected a car input"},
        ErrorCase{"car fly", 1, "car speed KMH"},
        ErrorCase{"ad skip", 1, "ad complete"},
        ErrorCase{"print @", 1, "expected an object name after '@'"},
        ErrorCase{"print Probe..x", 1, "after '.'"},
        ErrorCase{"print Probe.levels[x]", 1, "expected an index"},
        ErrorCase{"print /:2", 1, "a path starts with the name of a root"},
        ErrorCase{"print 3abc", 1, "expected a reference"},
        ErrorCase{"\"scene\" Arena", 1, "expected a command"},
        // References that name nothing.
        ErrorCase{"scene Arena\nexpect Nope.x == 1", 2, "unknown class 'Nope'"},
        ErrorCase{"scene Arena\nexpect Marker.id == 1", 2,
                  "Marker is ambiguous: 2 live instances (/M1, /M2)"},
        ErrorCase{"expect Probe.lifes == 3", 1, "no live instance of Probe"},
        ErrorCase{"scene Arena\nexpect Probe.nope == 1", 2, "has no field 'nope'"},
        ErrorCase{"scene Arena\nexpect Probe.levels[5] == null", 2,
                  "out of range: the list has 3 elements"},
        ErrorCase{"scene Arena\nexpect Probe.levels.x == 1", 2, "is a list"},
        ErrorCase{"scene Arena\nexpect Probe.lifes.x == 1", 2, "holds an int; it has no parts"},
        ErrorCase{"scene Arena\nexpect Probe.lifes[0] == 1", 2, "is not a list"},
        ErrorCase{"scene Arena\nexpect @Pause active", 2, "no active object named 'Pause'"},
        ErrorCase{"scene Arena\nexpect #Enemy active", 2, "no active object tagged 'Enemy'"},
        ErrorCase{"scene Arena\nexpect /Canvas/Nope active", 2, "no object at '/Canvas/Nope'"},
        ErrorCase{"scene Arena\nexpect /Canvas/:7 active", 2, "has 2 children; there is no child :7"},
        ErrorCase{"scene Arena\nexpect /Canvas/Levels/Nope active", 2,
                  "has no child named 'Nope' (children: L0, L1, L2)"},
        ErrorCase{"scene Arena\nexpect /Canvas.Nope.x == 1", 2, "has no component class 'Nope'"},
        ErrorCase{"scene Arena\nexpect /Canvas.Marker.id == 1", 2,
                  "has no 'Marker' component (components: Probe)"},
        ErrorCase{"scene Arena\nexpect Probe.missing/:0 active", 2, "'Probe.missing' is null"},
        ErrorCase{"scene Arena\nexpect #Player.position.x == 1", 2, "has no parts"},
        ErrorCase{"scene Arena\nexpect Probe.panel == /Canvas/Gone", 2, "no object at"},
        // Scenes.
        ErrorCase{"scene Broken", 1,
                  "scene 'Broken' does not load: Broken.json: objects[0]: expected a name"},
        ErrorCase{"scene Nowhere", 1, "no scene named 'Nowhere'"},
        // Values and operations that do not fit.
        ErrorCase{"scene Arena\ncall Probe.Fly", 2,
                  "Probe has no operation 'Fly' (operations: OnPause, LevelSelection"},
        ErrorCase{"scene Arena\ncall Probe.LevelSelection x", 2, "takes an int argument but got 'x'"},
        ErrorCase{"scene Arena\ncall Probe.LevelSelection", 2, "takes an int argument"},
        ErrorCase{"scene Arena\ncall Probe.OnPause 3", 2, "takes no argument"},
        ErrorCase{"scene Arena\ncall Probe.SetPaused yes", 2, "takes a bool argument"},
        ErrorCase{"scene Arena\ncall /Canvas/Pause.OnPause", 2, "has an operation 'OnPause'"},
        ErrorCase{"scene Arena\nset Probe.lifes many", 2, "expected a 32-bit int"},
        ErrorCase{"scene Arena\nset Probe.title two words", 2, "in quotes"},
        ErrorCase{"scene Arena\nset Probe.offset 1 2", 2, "expected 3 numbers"},
        ErrorCase{"scene Arena\nset Probe.levels 1", 2, "set one element"},
        ErrorCase{"scene Arena\nset /Canvas 1", 2, "is an object; name a field"},
        ErrorCase{"scene Arena\nset Probe.peer /M1", 2, "has no component that peer can hold"},
        ErrorCase{"scene Arena\nexpect Probe.paused < true", 2, "does not apply to true or false"},
        ErrorCase{"scene Arena\nexpect Probe.title > a", 2, "does not apply to a text"},
        ErrorCase{"scene Arena\nexpect Probe.lifes == three", 2, "expected a number"},
        ErrorCase{"scene Arena\nexpect Probe.lifes active", 2, "is not an object"},
        ErrorCase{"scene Arena\nexpect count Probe.lifes == 1", 2, "neither an object nor a list"}));

TEST_F(ConsoleTest, SyntaxErrorAnywhereRunsNothingAndEveryOneIsReported) {
  ScriptResult r = run("pref set int A 1\nframes 2\nbogus\nframes many\n");
  EXPECT_EQ(r.status, 2);
  // An unset key reads as 0, so this shows that the pref line did not run; the frame count below
  // shows the same for "frames 2".
  EXPECT_EQ(world.prefs().get_int("A"), 0);
  EXPECT_EQ(world.frame_count(), 0u);
  // Both bad lines are reported in one go, so checking does not end at the first.
  EXPECT_NE(out().find("test.txt:3: error: unknown command 'bogus'"), std::string::npos);
  EXPECT_NE(out().find("test.txt:4: error: expected a whole number"), std::string::npos);
}

TEST_F(ConsoleTest, RuntimeErrorStopsTheScriptAndKeepsTheCountsSoFar) {
  ScriptResult r = run("scene Arena\nexpect Probe.lifes == 3\nexpect Probe.lifes == 9\n"
                       "expect @Nobody active\npref set int A 1\n");
  // The error outranks the failed expectation: the status is 2, not 1, though both counts are
  // kept.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.passed, 1);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(world.prefs().get_int("A"), 0);
}

TEST_F(ConsoleTest, StaticFieldsNeedNoInstanceAndAFreedRegistrationIsNotUsed) {
  // Before any scene is loaded, inst is null but the static field can already be written. Arena's
  // Probe then sets inst in awake. Loading Other frees that component without clearing the
  // pointer, so the console must notice the stale value: it compares equal to null and prints as
  // "freed".
  ScriptResult r = run(
      "set Probe.isnextClick 1\n"
      "expect Probe.isnextClick == 1\n"
      "expect Probe.inst == null\n"
      "scene Arena\n"
      "expect Probe.inst active\n"
      "expect Probe.inst == /Canvas\n"
      "scene Other\n"
      "expect Probe.inst == null\n"
      "print Probe.inst\n"
      "expect Probe.isnextClick == 1\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 6);
  EXPECT_EQ(out(), "Probe.inst = freed\n");
  // The static value outlives the scene change, as it belongs to the class and not to the freed
  // component.
  EXPECT_EQ(Probe::isnextClick, 1);
  // The registration field still points at the freed component; it must not be used.
  ScriptResult after = run("expect Probe.lifes == 3\n");
  // A bare class name normally goes through inst. With that component gone and no other Probe in
  // Other, the outcome must be an error, not a read through the old pointer.
  EXPECT_EQ(after.status, 2);
  EXPECT_NE(after.error.find("no live instance of Probe"), std::string::npos) << after.error;
}

TEST_F(ConsoleTest, TheRegistrationFieldWinsOverOtherInstances) {
  ASSERT_EQ(run("scene Arena\n").status, 0);
  // A second Probe on M1 registers itself (awake sets inst).
  auto* second = world.find("M1")->add_component<Probe>();
  // The new value tells the two instances apart: 9 is the Probe on M1 and 3 is the one on Canvas.
  second->lifes = 9;
  // No frame has run since add_component, so awake must already have been called by it.
  ASSERT_EQ(Probe::inst, second);
  EXPECT_EQ(run("expect Probe.lifes == 9\n").status, 0) << out();
  // Without the registration field two active instances are ambiguous...
  Probe::inst = nullptr;
  // The search now relies on active instances alone. Both Canvas and M1 are active, and the
  // console reports the clash instead of choosing one.
  ScriptResult r = run("expect Probe.lifes == 9\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.error.find("Probe is ambiguous: 2 live instances (/Canvas, /M1)"), std::string::npos)
      << r.error;
  // ...unless only one of them is on an active object.
  world.find("M1")->set_active(false);
  // Reading 3 proves that the Probe on Canvas was picked, as the one on M1 holds 9.
  EXPECT_EQ(run("expect Probe.lifes == 3\n").status, 0) << out();
}

TEST_F(ConsoleTest, SetWritesFieldsOfEveryKindAndTransforms) {
  // Two writes convert their value. A colour given as three numbers gets an alpha of 1, so 0 0.5 1
  // reads back as 0 0.5 1 1. Setting peer to /Canvas stores the Probe found on that object, not
  // the object.
  ScriptResult r = run(R"(
scene Arena
set Probe.lifes 5
set Probe.speed 2.25
set Probe.paused true
set Probe.title "New Title"
set Probe.offset 4 5 6
set Probe.tint 0 0.5 1
set Probe.panel /Canvas/Levels
set Probe.levels[0] null
set Probe.peer /Canvas
set Probe.isnextClick 7
set "@Car Pos".position 7 8 9
set #Player.euler 0 180 0
expect Probe.lifes == 5
expect Probe.speed == 2.25
expect Probe.paused == true
expect Probe.title == "New Title"
expect Probe.offset == 4 5 6
expect Probe.tint == 0 0.5 1 1
expect Probe.panel == /Canvas/Levels
expect Probe.levels[0] == null
expect Probe.peer == Probe
expect #Player.position == 7 8 9
expect #Player.euler ~= 0 180 0
)");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 11);
  // The fields are read again from C++, because a mistake shared by the console's set and expect
  // could cancel itself out within the script.
  auto* probe = world.find("Canvas")->get_component<Probe>();
  EXPECT_EQ(probe->lifes, 5);
  EXPECT_EQ(probe->peer, probe);
  EXPECT_EQ(probe->levels[0], nullptr);
  EXPECT_EQ(Probe::isnextClick, 7);
}

TEST_F(ConsoleTest, CallRunsOperationsWithTheirArgument) {
  // An operation can be reached through the class, through an object and a class, or through an
  // object alone. In /Canvas.SetTitle no class is named, and the console finds the operation on
  // the object's Probe.
  ScriptResult r = run(R"(
scene Arena
call Probe.OnPause
call Probe.LevelSelection 3
call /Canvas.Probe.SetSpeed 0.5
call /Canvas.SetTitle "by object"
expect Probe.paused == true
expect Probe.selected == 3
expect Probe.speed == 0.5
expect Probe.title == "by object"
call Probe.SetPaused false
expect Probe.paused == false
)");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 5);
}

TEST_F(ConsoleTest, AnOperationThatLoadsASceneOrDestroysItselfFinishesFirst) {
  // Each operation goes on using its component after asking; the request waits for it.
  ScriptResult r = run(
      "scene Arena\n"
      "call Probe.GoHome\n"
      "expect scene == Other\n"
      "scene Arena\n"
      "call Probe.DestroySelf\n"
      "expect count \"@Car Pos\" == 0\n");
  EXPECT_EQ(r.status, 0) << out();
  // Probe sets this flag if on_destroy runs while one of its operations is still under way, which
  // would mean that the operation went on in a freed component.
  EXPECT_FALSE(Probe::destroyed_in_call);
  // Between frames the destruction is applied as soon as the operation returns.
  EXPECT_EQ(world.find("Canvas"), nullptr);
  // Just the Canvas was destroyed; the rest of the reloaded arena must remain.
  EXPECT_NE(world.find("Car Pos"), nullptr);
}

TEST_F(ConsoleTest, FramesSecondsAndFrameDuration) {
  // Loading the scene accounts for one update, so five frames give 6. At 0.1 a frame, one second
  // takes 10 frames, giving 16. At 0.25, 0.6 seconds is 2.4 frames and is rounded up to 3, giving
  // 19. Zero seconds runs no frame.
  ScriptResult r = run(R"(
scene Arena
frames 5
expect Probe.updates == 6
seconds 0
expect Probe.updates == 6
dt 0.1
seconds 1
expect Probe.updates == 16
dt 0.25
seconds 0.6
expect Probe.updates == 19
)");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(console.frame_dt(), 0.25f);
  // The first six frames last 1/60 each, then come 1.0 and three times 0.25: 0.1 + 1.0 + 0.75 =
  // 1.85 seconds.
  EXPECT_NEAR(world.real_time(), 6.0 / 60 + 1.0 + 0.75, 1e-5);
}

TEST_F(ConsoleTest, PreferencesAreWrittenReadByKindAndCleared) {
  // A preference is stored with its kind. Volume is a float, so asking for it as an int gives 0,
  // and Coins read as a string gives an empty text. Without a kind, a missing key follows the
  // value it is compared with, so Missing equals both 0 and "".
  ScriptResult r = run(R"(
pref set int Coins 250
pref set float Volume 0.5
pref set string Name "Ada Lovelace"
expect pref Coins == 250
expect pref Coins > 100
expect pref Volume == 0.5
expect pref Volume ~= 0.50001
expect pref Name == "Ada Lovelace"
expect pref int Volume == 0
expect pref string Coins == ""
expect pref Missing == 0
expect pref Missing == ""
print pref Coins
print pref Volume
print pref Name
pref clear
expect pref Coins == 0
expect pref Name == ""
)");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 11);
  EXPECT_EQ(out(), "pref Coins = 250\npref Volume = 0.5\npref Name = \"Ada Lovelace\"\n");
  // Checked on the world's own store as well, so that "pref clear" is known to reach the
  // preferences the game reads.
  EXPECT_EQ(world.prefs().get_int("Coins"), 0);
}

TEST_F(ConsoleTest, ClockDeviceSeedAndTimeScale) {
  // Set from C++ because the script below just reads the time scale.
  world.set_time_scale(0.5f);
  // The clock crosses midnight and a leap day: 23:59:30 plus 45 seconds is 00:00:15 on 29
  // February, as 2024 is a leap year.
  ScriptResult r = run(R"(
clock set 2024-02-28T23:59:30
clock advance 45
print clock
device memory 1024 512
seed 7
expect timescale == 0.5
expect timescale < 1
print timescale
)");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(out(), "clock = 2024-02-29T00:00:15\ntimescale = 0.5\n");
  EXPECT_EQ(world.device().system_memory_mb, 1024);
  EXPECT_EQ(world.device().graphics_memory_mb, 512);
  engine::Random fresh(7);
  // A generator made with seed 7 must give the same draws in the same order. Nothing may draw from
  // the world's generator between the seed command and this loop, or the two would be out of step.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(world.random().range(0, 1000000), fresh.range(0, 1000000));
}

TEST_F(ConsoleTest, LogExpectationsLookAfterTheMark) {
  ScriptResult r = run(R"(
scene Arena
call Probe.Say "before"
expect log "before"
log mark
call Probe.Say "after the mark"
expect log "after the mark"
expect nolog "before"
expect log "before"
expect nolog "after the mark"
)");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.passed, 3);
  // The two failures are intended: they repeat the two checks above them the wrong way round, to
  // show that each form can also fail.
  EXPECT_EQ(r.failed, 2);
  EXPECT_NE(out().find("test.txt:9: expected log \"before\" but got no such line"), std::string::npos);
  EXPECT_NE(out().find("test.txt:10: expected nolog \"after the mark\" but got it was written"),
            std::string::npos);
}

TEST_F(ConsoleTest, PrintAndTreeShowValuesInTheirReadBackForm) {
  // The float 0.1 has no exact binary form, yet it must print as 0.1 and not with trailing digits.
  // A list prints its length, and an object or component prints whether it is active.
  ScriptResult r = run(R"(
scene Arena
set Probe.speed 0.1
print Probe.lifes
print Probe.speed
print Probe.title
print Probe.paused
print Probe.offset
print Probe.levels
print Probe.panel
print Probe.missing
print "@Car Pos".position
print Probe
echo a note for the log
tree /Canvas
)");
  EXPECT_EQ(r.status, 0) << out();
  // Resume is marked "(parent)" because its own flag is on and Pause above it is what turns it
  // off. Pause lacks the mark, as its own flag is off. Two spaces of indent stand for one level.
  EXPECT_EQ(out(),
            "Probe.lifes = 3\n"
            "Probe.speed = 0.1\n"
            "Probe.title = \"Stunt \\\"Drive\\\"\"\n"
            "Probe.paused = false\n"
            "Probe.offset = 1 2 3\n"
            "Probe.levels = 3\n"
            "Probe.panel = inactive\n"
            "Probe.missing = null\n"
            "@Car Pos.position = 1 2 3\n"
            "Probe = active\n"
            "a note for the log\n"
            "Canvas  active  [Probe]\n"
            "  Pause  inactive\n"
            "    Resume  inactive (parent)\n"
            "  Levels  active\n"
            "    L0  active\n"
            "    L1  active\n"
            "    L2  active\n");
}

TEST_F(ConsoleTest, TreeWithoutAReferenceShowsEveryRoot) {
  // Other holds a single root, so the expected text stays short; the scene's name heads the list
  // when no reference is given.
  ASSERT_EQ(run("scene Other\ntree\n").status, 0) << out();
  EXPECT_EQ(out(), "scene \"Other\"\n  Home  active\n");
}

TEST_F(ConsoleTest, ActivateAndDeactivateSetTheOwnFlag) {
  // Activating Pause brings Resume back, since Resume's own flag was on all along. Canvas has to
  // be activated again before "deactivate @Resume", because a lookup with @ finds active objects
  // alone.
  ScriptResult r = run(R"(
scene Arena
activate Probe.panel
expect /Canvas/Pause active
expect /Canvas/Pause/Resume active
deactivate /Canvas
expect /Canvas/Pause inactive
expect Probe inactive
activate /Canvas
deactivate @Resume
expect /Canvas/Pause/Resume inactive
)");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 5);
}

TEST_F(ConsoleTest, CommentsQuotesAndBlankLines) {
  // The first lines carry a byte-order mark and Windows line ends, the later ones plain line ends,
  // and both must be accepted. A # inside quotes is text, #Player is a tag, and a # followed by a
  // space starts a comment.
  ScriptResult r = run(
      "\xEF\xBB\xBF# a script saved with a byte-order mark\r\n"
      "\r\n"
      "   scene Arena   # load it\r\n"
      "call Probe.SetTitle \"a # is not a comment \\\\ in quotes\"\n"
      "expect Probe.title == \"a # is not a comment \\\\ in quotes\"\n"
      "expect #Player active # a tag, then a comment\n");
  EXPECT_EQ(r.status, 0) << out();
  EXPECT_EQ(r.passed, 2);
  // Four backslashes in the C++ source are two in the script, and the console reads those as one,
  // so the stored title holds a single backslash.
  EXPECT_EQ(world.find("Canvas")->get_component<Probe>()->title, "a # is not a comment \\ in quotes");
}

TEST_F(ConsoleTest, TypedLinesCountLikeScriptLines) {
  EXPECT_TRUE(console.run_line("scene Arena"));
  EXPECT_TRUE(console.run_line("expect Probe.lifes == 3"));
  // A failed expectation still returns true, because the line was carried out; it shows up in the
  // failed count.
  EXPECT_TRUE(console.run_line("expect Probe.lifes == 4"));
  // False is kept for errors, such as a class that does not exist. An error adds to neither count,
  // which is why both stay at 1 below.
  EXPECT_FALSE(console.run_line("expect Nope.x == 1"));
  EXPECT_EQ(console.passed(), 1);
  EXPECT_EQ(console.failed(), 1);
  EXPECT_NE(out().find("error: unknown class 'Nope'"), std::string::npos);
}

}  // namespace
}  // namespace consoletest
