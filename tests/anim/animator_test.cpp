// Animator clips calling game operations at their times, and the controller's parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

// Stands in for game components that scene animations call.
class Cue : public Component {
 public:
  void Anicam() { note("Anicam"); }
  void three() { note("three"); }
  void Set(int n) { note("Set " + std::to_string(n)); }
  // Ends the count-down: switches its own object off, as the hand-over does.
  void off() {
    note("off");
    game_object().set_active(false);
  }
  void Again() {
    note("Again");
    get_component<Animator>()->restart();
  }

 private:
  void note(const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", world().game_time());
    calls().push_back(game_object().name() + "." + what + "@" + at);
  }
};
STUNT_REGISTER_AS(Cue, "Cue") {
  c.op("Anicam", &Cue::Anicam);
  c.op("three", &Cue::three);
  c.op("Set", &Cue::Set);
  c.op("off", &Cue::off);
  c.op("Again", &Cue::Again);
}

Binding ev(std::string op, GameObject* target = nullptr, std::string arg = "") {
  return Binding{target, target ? "Cue" : "", std::move(op),
                 arg.empty() ? ArgKind::None : ArgKind::Int, std::move(arg)};
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    calls().clear();
    game = w.create_object("Game");
    game->add_component<Cue>();
    anim_obj = w.create_object("CountAnim");
    anim_obj->add_component<Cue>();
    anim = anim_obj->add_component<Animator>();
  }
  void wake() {
    w.wake(game);
    w.wake(anim_obj);
  }
  void run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) w.frame(dt);
  }
  World w;
  GameObject* game = nullptr;
  GameObject* anim_obj = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, EventsCallTheirOperationsAtTheirTimesInGameTime) {
  // Out of order in the list on purpose; ties keep list order. Events without a target call the
  // animator's own object.
  anim->clip_events = {ev("three", game), ev("Anicam", game), ev("Set", nullptr, "7"), ev("Set", game, "2")};
  anim->event_times = {1.0f, 0.5f, 1.0f, 2.0f};
  w.set_time_scale(0.5f);
  wake();
  run(50);  // 5 s of real time, 2.5 s of game time
  // At 0.05 game seconds per frame, each event fires in the frame that reaches its time; the
  // clip's clock starts with the first frame, so clip time t is game time t + 0.
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Anicam@0.50", "Game.three@1.00",
                                               "CountAnim.Set 7@1.00", "Game.Set 2@2.00"}));
  EXPECT_TRUE(anim->finished());
  EXPECT_EQ(anim->events_fired(), 4u);
}

TEST_F(AnimatorTest, SeveralEventsDueInOneFrameFireInTimeOrder) {
  anim->clip_events = {ev("Set", game, "3"), ev("Set", game, "1"), ev("Set", game, "2")};
  anim->event_times = {0.3f, 0.1f, 0.2f};
  wake();
  w.frame(0.25f);  // reaches 0.1 and 0.2
  w.frame(0.25f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Set 1@0.25", "Game.Set 2@0.25", "Game.Set 3@0.50"}));
}

TEST_F(AnimatorTest, TheClipStartsOverEachTimeTheObjectIsEnabled) {
  anim->clip_events = {ev("Anicam", game), ev("off"), ev("three", game)};
  anim->event_times = {0.2f, 1.0f, 1.0f};
  wake();
  run(12);
  // `off` switches the animator's object off: the event after it in the same frame waits for
  // the clip's next run, and nothing fires while the object is inactive.
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Anicam@0.20", "CountAnim.off@1.00"}));
  EXPECT_FALSE(anim_obj->active_self());
  run(10);
  EXPECT_EQ(calls().size(), 2u);

  calls().clear();
  anim_obj->set_active(true);  // at 2.2 s; starts with the next frame
  run(3);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Anicam@2.40"}));
}

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsOnEveryTurn) {
  anim->clip_events = {ev("Set", game, "0"), ev("Set", game, "1")};
  anim->event_times = {0.0f, 0.5f};
  anim->length = 1.0f;
  anim->loop = true;
  wake();
  run(25);  // 2.5 s: turns at 0, 1, 2 (a time-0 event fires in the first frame of each turn)
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Set 0@0.10", "Game.Set 1@0.50",
                                               "Game.Set 0@1.00", "Game.Set 1@1.50",
                                               "Game.Set 0@2.00", "Game.Set 1@2.50"}));
  EXPECT_FALSE(anim->finished());
}

TEST_F(AnimatorTest, EventsStopWithTheAnimatorAndAtTheClipsEnd) {
  anim->clip_events = {ev("Set", game, "1"), ev("Set", game, "2"), ev("Set", game, "3")};
  anim->event_times = {0.2f, 0.6f, 5.0f};
  anim->length = 1.0f;  // the event at 5 s lies past the end: never reached
  wake();
  run(3);
  anim->set_enabled(false);
  run(10);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Set 1@0.20"}));
  anim->set_enabled(true);  // re-enabling restarts the clip too
  run(20);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Set 1@0.20", "Game.Set 1@1.50",
                                               "Game.Set 2@1.90"}));
  EXPECT_TRUE(anim->finished());
  w.set_time_scale(0);  // a restart under time scale 0 stands still
  anim->restart();
  run(10);
  EXPECT_EQ(calls().size(), 3u);
}

TEST_F(AnimatorTest, AnEventThatRestartsTheClipEndsThatPass) {
  anim->clip_events = {ev("Again"), ev("Set", game, "9")};
  anim->event_times = {0.3f, 0.3f};
  anim->length = 0;
  wake();
  run(7);  // 0.7 s: the restart at 0.3 runs the clip again from 0, reaching 0.3 again at 0.6
  EXPECT_EQ(calls(), (std::vector<std::string>{"CountAnim.Again@0.30", "CountAnim.Again@0.60"}));
}

TEST_F(AnimatorTest, BadClipDataIsReportedAndSkipped) {
  // Three events with two times, and an event naming an operation nobody has.
  anim->clip_events = {ev("Nobody"), ev("Set", game, "1"), ev("Set", game, "2")};
  anim->event_times = {0.1f, 0.2f};
  const size_t mark = Log::instance().lines().size();
  wake();
  run(10);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Set 1@0.20"}));
  EXPECT_GE(Log::instance().lines().size(), mark + 2);  // the count mismatch, the missing op
}

TEST_F(AnimatorTest, ParametersTriggersAndController) {
  anim->set_bool("Paint", true);
  EXPECT_TRUE(anim->get_bool("Paint"));
  EXPECT_FALSE(anim->get_bool("Never"));
  EXPECT_TRUE(run_binding(Binding{anim_obj, "Animator", "SetTrigger", ArgKind::String, "Go"}));
  EXPECT_TRUE(anim->get_trigger("Go"));
  anim->reset_trigger("Go");
  EXPECT_FALSE(anim->get_trigger("Go"));

  anim->clip_events = {ev("Anicam", game)};
  anim->event_times = {0.5f};
  wake();
  run(7);
  anim->set_trigger("Go");
  anim->set_controller("Spider_idle");  // parameters clear and the clip starts over
  EXPECT_EQ(anim->controller, "Spider_idle");
  EXPECT_FALSE(anim->get_bool("Paint"));
  EXPECT_FALSE(anim->get_trigger("Go"));
  run(5);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Game.Anicam@0.50", "Game.Anicam@1.20"}));
}

}  // namespace
