// Time scale, delayed calls and routines.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/core/test_components.h"

using namespace engine;
using coretest::Timed;

namespace {

// Holds a World with one woken object carrying a Timed component, the setup the time and routine
// tests start from. The tests start delayed calls or routines on t, step w by hand with chosen
// frame lengths, then read what t recorded. The world owns both objects, so o and t are plain
// pointers that must not be used once the object is destroyed.
class Time : public ::testing::Test {
 protected:
  void SetUp() override {
    o = w.create_object("timed");
    t = o->add_component<Timed>();
    // Without this the object would still be unwoken when a test starts its first routine or
    // delayed call.
    w.wake(o);
  }
  // Run frames of dt until cond holds or max real seconds passed; returns real seconds run.
  double run_until(const std::function<bool()>& cond, double max_real, float dt = 1 / 60.0f) {
    double start = w.real_time();
    while (!cond() && w.real_time() - start < max_real) w.frame(dt);
    return w.real_time() - start;
  }
  World w;
  GameObject* o = nullptr;
  Timed* t = nullptr;
};

TEST_F(Time, SlowTimeScaleStretchesGameWaitsButNotRealWaits) {
  w.set_time_scale(0.001f);
  t->invoke("Fire", 1.0f);
  t->start_routine(t->wait_real_then(0.5f, "real"));
  double real = run_until([&] { return !t->done.empty(); }, 10);
  EXPECT_NEAR(real, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(t->fired.empty());
  // The 1 s game-time call needs about 1000 s of real time.
  double more = run_until([&] { return !t->fired.empty(); }, 2000, 1.0f / 3);
  EXPECT_NEAR(real + more, 1000.0, 1.0);
}

TEST_F(Time, ScaleZeroStopsGameTimeAndOneRestoresIt) {
  w.set_time_scale(0);
  t->start_routine(t->wait_game_then(0.1f, "g"));
  // The condition never holds, so this simply runs 5 s of real time, fifty times the 0.1 s wait.
  run_until([] { return false; }, 5);
  EXPECT_TRUE(t->done.empty());
  EXPECT_EQ(w.game_time(), 0.0);
  w.set_time_scale(1);
  double real = run_until([&] { return !t->done.empty(); }, 5);
  EXPECT_NEAR(real, 0.1, 1.0 / 60 + 1e-6);
  // A negative scale is stored as zero, so game time cannot run backwards.
  w.set_time_scale(-3);
  EXPECT_EQ(w.time_scale(), 0.0f);
}

struct StepCase {
  float scale;
  float dt;
  int frames;
  int expected_steps;
};

class Steps : public Time, public ::testing::WithParamInterface<StepCase> {};

// Steps are 0.02 s of scaled time. In the last case each frame brings 2 * 1/3 = 0.667 s, or 33
// steps owed, yet only 8 run, giving 16 over two frames.
TEST_P(Steps, FixedStepsFollowScaledTime) {
  auto p = GetParam();
  auto* r = o->add_component<coretest::Recorder>();
  w.set_time_scale(p.scale);
  for (int i = 0; i < p.frames; ++i) w.frame(p.dt);
  EXPECT_EQ(r->fixed_updates, p.expected_steps);
}

INSTANTIATE_TEST_SUITE_P(Core, Steps,
                         ::testing::Values(StepCase{1.0f, 1 / 60.0f, 60, 50},   // 1 s: 50 steps
                                           StepCase{0.5f, 1 / 60.0f, 120, 50},  // 1 s game time
                                           StepCase{0.0f, 1 / 60.0f, 60, 0},
                                           StepCase{1.0f, 0.02f, 10, 10},
                                           StepCase{1.0f, 0.5f, 1, 8},      // capped at 1/3 s: 16 owed, 8 run
                                           StepCase{2.0f, 1 / 3.0f, 2, 16}));  // 8 a frame at most

TEST_F(Time, DelayedCallsFireInDueOrderWithTiesInCallOrder) {
  struct Order : Component {
    std::vector<std::string> seen;
    void A() { seen.push_back("A"); }
    void B() { seen.push_back("B"); }
    void C() { seen.push_back("C"); }
  };
  // The static makes registration happen once per process, even if the test is repeated. The names
  // given here are the strings invoke uses below.
  static bool registered = register_class<Order>("OrderTest", [](ClassBuilder<Order>& c) {
    c.op("A", &Order::A);
    c.op("B", &Order::B);
    c.op("C", &Order::C);
  });
  (void)registered;
  auto* ord = o->add_component<Order>();
  ord->invoke("C", 0.30f);
  ord->invoke("B", 0.10f);
  ord->invoke("A", 0.10f);
  ord->invoke("A", 0.05f);
  // Even held to the 1/3 s cap seen in Steps, this frame passes the latest due time of 0.30 s; a
  // longer delay might need a second frame.
  w.frame(0.5f);  // one frame covers all: due order, ties as made
  EXPECT_EQ(ord->seen, (std::vector<std::string>{"A", "B", "A", "C"}));
}

// A 1/60 s frame spans about 16 intervals of 0.001 s, but missed repeats are not made up: ten
// frames give ten ticks.
TEST_F(Time, RepeatingCallWithTinyIntervalFiresOnceAFrame) {
  t->invoke_repeating("Tick", 0.0f, 0.001f);
  for (int i = 0; i < 10; ++i) w.frame(1 / 60.0f);
  EXPECT_EQ(t->ticks, 10);
  EXPECT_TRUE(t->is_invoking("Tick"));
  t->cancel_invoke("Tick");
  w.frame(1 / 60.0f);
  EXPECT_EQ(t->ticks, 10);
}

TEST_F(Time, CancelByNameCancelsEveryPendingCallOfThatName) {
  t->invoke("Fire", 0.1f);
  t->invoke("Fire", 0.2f);
  t->invoke_repeating("Fire", 0.3f, 0.3f);
  t->invoke("Tick", 0.1f);
  t->cancel_invoke("Fire");
  EXPECT_FALSE(t->is_invoking("Fire"));
  EXPECT_TRUE(t->is_invoking("Tick"));
  // One second is long enough for the repeating call to have fired at 0.3, 0.6 and 0.9 s had it
  // survived the cancel.
  for (int i = 0; i < 60; ++i) w.frame(1 / 60.0f);
  EXPECT_TRUE(t->fired.empty());
  EXPECT_EQ(t->ticks, 1);
}

TEST_F(Time, DelayedCallsSurviveDeactivationAndDieWithTheComponent) {
  t->invoke("Fire", 0.1f);
  o->set_active(false);
  // Twelve frames are 0.2 s, comfortably past the 0.1 s delay.
  for (int i = 0; i < 12; ++i) w.frame(1 / 60.0f);
  EXPECT_EQ(t->fired.size(), 1u);
  t->invoke("Fire", 0.1f);
  // Nothing may read t or o from here on, so the loop below makes no assertions.
  w.destroy(o);
  for (int i = 0; i < 12; ++i) w.frame(1 / 60.0f);  // no use after free (checked by sanitizers)
}

TEST_F(Time, RoutinesStopOnDeactivationAndDisable) {
  t->start_routine(t->ticker("a", 100));
  w.frame(1 / 60.0f);
  o->set_active(false);
  o->set_active(true);
  w.frame(1 / 60.0f);
  // start_routine itself runs the body to its first co_await, which gives a0; the first frame
  // gives a1. An a2 would mean that reactivation had resumed the routine.
  EXPECT_EQ(t->done, (std::vector<std::string>{"a0", "a1"}));
  t->start_routine(t->ticker("b", 100));
  t->set_enabled(false);
  t->set_enabled(true);
  w.frame(1 / 60.0f);
  EXPECT_EQ(t->done.back(), "b0");
}

// Each call to ticker makes its own coroutine with its own counter, and the routines resume in the
// order they were started.
TEST_F(Time, TwoInstancesOfOneRoutineInterleave) {
  t->start_routine(t->ticker("x", 3));
  t->start_routine(t->ticker("y", 3));
  for (int i = 0; i < 3; ++i) w.frame(1 / 60.0f);
  EXPECT_EQ(t->done, (std::vector<std::string>{"x0", "y0", "x1", "y1", "x2", "y2"}));
}

TEST_F(Time, ZeroWaitResumesInTheNextFrame) {
  t->start_routine(t->wait_game_then(0.0f, "zero"));
  EXPECT_TRUE(t->done.empty());
  w.frame(1 / 60.0f);
  EXPECT_EQ(t->done.size(), 1u);
}

TEST_F(Time, RoutineOnInactiveComponentDoesNotStart) {
  o->set_active(false);
  // The returned 0 means no routine was started. A ticker that had started would already have
  // written z0.
  EXPECT_EQ(t->start_routine(t->ticker("z", 3)), 0u);
  EXPECT_TRUE(t->done.empty());
}

TEST(Clock, TextFormRoundTripsAndBadTextIsRefused) {
  for (const char* s : {"2026-12-23T09:30:00", "2024-02-29T23:59:59", "1999-01-01T00:00:00"}) {
    auto d = DateTime::parse(s);
    ASSERT_TRUE(d) << s;
    EXPECT_EQ(d->to_string(), s);
    EXPECT_EQ(DateTime::from_seconds(d->to_seconds()), *d);
  }
  // Refused in turn: 29 February outside a leap year, month 13, a space in place of the T, and
  // text that is no date.
  for (const char* s : {"2023-02-29T00:00:00", "2026-13-01T00:00:00", "2026-12-23 09:30:00", "x"})
    EXPECT_FALSE(DateTime::parse(s)) << s;
  Clock c;
  c.set(*DateTime::parse("2026-12-31T23:59:30"));
  c.advance(45);
  EXPECT_EQ(c.now().to_string(), "2027-01-01T00:00:15");
}

TEST(RandomSource, RangesAreInclusiveAndSeedable) {
  Random r(7);
  bool seen_lo = false, seen_hi = false;
  // With 131 possible values, 2000 draws miss a given end about twice in ten million seeds; the
  // fixed seed makes the outcome repeatable.
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(20, 150);
    ASSERT_GE(v, 20);
    ASSERT_LE(v, 150);
    seen_lo |= v == 20;
    seen_hi |= v == 150;
    float f = r.value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    ASSERT_LE(r.inside_unit_sphere().length(), 1.0f);
  }
  EXPECT_TRUE(seen_lo && seen_hi);
  Random a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
  EXPECT_EQ(r.range(5, 5), 5);
  // With the bounds reversed, the first argument comes back.
  EXPECT_EQ(r.range(5, 1), 5);
}

}  // namespace
