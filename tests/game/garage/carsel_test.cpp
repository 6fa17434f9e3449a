// The car selection as a player meets it: stepping through the cars with wrap-around, the price
// and buttons of each car, buying with exactly the price, one coin short and several quick
// presses, choosing the car, and the stat bars drawn from each car's tuning.
#include "tests/game/garage/garage_fixture.h"

#include "engine/core/game_object.h"
#include "engine/ui/slider.h"
#include "game/garage/garage_catalog.h"
#include "game/garage/numberplat.h"
#include "game/garage/onenablePSelection.h"
#include "game/garage/vchlstats.h"

namespace garagetest {
namespace {

using game::keys::car_owned;
using game::keys::MNum;

TEST_F(GarageTest, OpensOnTheSavedCarWithOnlyThatModelShown) {
  MNum.set(prefs(), 4);
  car_owned(4).set(prefs(), 1);
  build(19, false);
  models[0]->set_active(true);  // whatever the scene left shown
  open();
  EXPECT_EQ(sel->ModleNum, 4);
  EXPECT_EQ(shown_model(), 4);
  EXPECT_TRUE(shown(select));
  EXPECT_FALSE(shown(buy));
  EXPECT_TRUE(shown(custom));  // an owned car of 0 to 9
}

class BadStoredCar : public GarageTest, public ::testing::WithParamInterface<int> {};

TEST_P(BadStoredCar, ShowsTheStartingCarWithOneLine) {
  MNum.set(prefs(), GetParam());
  build();
  EXPECT_EQ(sel->ModleNum, 0);
  EXPECT_EQ(shown_model(), 0);
  EXPECT_EQ(log_count_containing("is not a car of the garage"), 1u);
  EXPECT_EQ(MNum.get(prefs()), GetParam());  // nothing written until the player chooses
  sel->NextModleBtn();
  run_seconds(0.5f);
  EXPECT_EQ(shown_model(), 1);
}

INSTANTIATE_TEST_SUITE_P(Garage, BadStoredCar,
                         ::testing::Values(-1, 19, 2147483647, -2147483647 - 1));

TEST_F(GarageTest, StepsForwardAndBackWithAnimationAndWrapsAtBothEndsWithout) {
  build();
  sel->NextModleBtn();
  EXPECT_TRUE(anim->get_bool("front"));
  run(1);  // 0.05 s later "front" goes off
  run(3);
  EXPECT_FALSE(anim->get_bool("front"));
  EXPECT_EQ(shown_model(), 0);  // still waiting for the step
  run_seconds(0.45f);
  EXPECT_EQ(shown_model(), 1);
  EXPECT_EQ(sel->ModleNum, 1);

  sel->PreviousModleBtn();
  EXPECT_TRUE(anim->get_bool("back"));
  run_seconds(0.5f);
  EXPECT_EQ(shown_model(), 0);

  // Back from the first car: straight to the last, no animation.
  sel->PreviousModleBtn();
  EXPECT_FALSE(anim->get_bool("back"));
  EXPECT_EQ(shown_model(), 18);
  EXPECT_EQ(sel->ModleNum, 18);
  // Forward from the last: straight to the first.
  sel->NextModleBtn();
  EXPECT_FALSE(anim->get_bool("front"));
  EXPECT_EQ(shown_model(), 0);
}

TEST_F(GarageTest, QuickPressesStepOnceEachAndNeverPastTheEnd) {
  build();
  for (int i = 0; i < 3; ++i) sel->NextModleBtn();
  run_seconds(0.6f);
  EXPECT_EQ(shown_model(), 3);
  sel->show_car(17);
  sel->NextModleBtn();
  sel->NextModleBtn();  // both started below the last index
  run_seconds(0.6f);
  EXPECT_EQ(shown_model(), 18);
}

TEST_F(GarageTest, EachCarShowsItsPriceOrItsSelectButton) {
  car_owned(18).set(prefs(), 1);  // the daily reward's car
  build();
  struct Case {
    int car;
    const char* label;
    bool buy_shown;
  } cases[] = {{0, "", false},        {1, "1500", true},    {9, "10000", true},
               {10, " 11000", true},  {17, " 18000", true}, {18, "", false}};
  for (const Case& c : cases) {
    sel->show_car(c.car);
    EXPECT_EQ(price_text->text, c.label) << c.car;
    EXPECT_EQ(shown(buy), c.buy_shown) << c.car;
    EXPECT_EQ(shown(price), c.buy_shown) << c.car;
    EXPECT_EQ(shown(select), !c.buy_shown) << c.car;
  }
}

TEST_F(GarageTest, OwnedCarsFromTenOnHaveNoCustomization) {
  car_owned(12).set(prefs(), 1);
  car_owned(9).set(prefs(), 1);
  build();
  sel->show_car(12);
  EXPECT_TRUE(shown(select));
  EXPECT_FALSE(shown(custom));
  sel->show_car(9);
  EXPECT_TRUE(shown(custom));
  sel->show_car(8);  // not owned
  EXPECT_FALSE(shown(custom));
}

TEST_F(GarageTest, BuyingWithExactlyThePriceOwnsTheCar) {
  set_cash(1500);
  build();
  sel->show_car(1);
  sel->buyCars();
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(car_owned(1).get(prefs()), 1);
  EXPECT_EQ(cash_text->text, " 0");
  EXPECT_TRUE(shown(select));
  EXPECT_FALSE(shown(buy));
  EXPECT_FALSE(shown(low));
}

TEST_F(GarageTest, OneCoinShortShowsTheNoticeForFourSecondsAndChangesNothing) {
  set_cash(1499);
  build();
  sel->show_car(1);
  sel->buyCars();
  EXPECT_EQ(cash(), 1499);
  EXPECT_EQ(car_owned(1).get(prefs()), 0);
  EXPECT_TRUE(shown(low));
  EXPECT_TRUE(shown(buy));
  run_seconds(3.9f);
  EXPECT_TRUE(shown(low));
  run_seconds(0.2f);
  EXPECT_FALSE(shown(low));
}

TEST_F(GarageTest, QuickPressesBuyOnceAndChargeOnce) {
  set_cash(5000);
  build();
  sel->show_car(2);
  for (int i = 0; i < 4; ++i) sel->buyCars();
  EXPECT_EQ(cash(), 3000);
  EXPECT_EQ(car_owned(2).get(prefs()), 1);
  // An owned car is never charged, whatever calls the purchase.
  sel->show_car(0);
  sel->buyCars();
  EXPECT_EQ(cash(), 3000);
  EXPECT_FALSE(shown(low));
}

TEST_F(GarageTest, AnyStoredOwnershipOrBalanceLeavesTheGarageSound) {
  // Odd values under the garage's keys: no coins made, no car given, no crash.
  for (int v : {-1, 2, 2147483647, -2147483647 - 1}) car_owned(3).set(prefs(), v);
  set_cash(-50);
  build();
  sel->show_car(3);
  EXPECT_TRUE(shown(buy));  // only 1 means owned
  sel->buyCars();
  EXPECT_EQ(cash(), -50);
  EXPECT_NE(car_owned(3).get(prefs()), 1);
  set_cash(2147483647);
  sel->buyCars();
  EXPECT_EQ(cash(), 2147483647 - 2500);
}

TEST_F(GarageTest, ChoosingSavesTheCarOnShowButOnlyAnOwnedOne) {
  car_owned(5).set(prefs(), 1);
  build();
  sel->show_car(5);
  sel->ModleSelctionBtn();
  EXPECT_EQ(MNum.get(prefs()), 5);
  sel->show_car(6);
  sel->ModleSelctionBtn();
  EXPECT_EQ(MNum.get(prefs()), 5);
}

TEST_F(GarageTest, AFasterCarShowsALongerSpeedBar) {
  build();
  sel->show_car(2);
  const float slow = power->fill_amount();
  const float slow_acc = accel->fill_amount();
  sel->show_car(15);
  EXPECT_GT(power->fill_amount(), slow);
  EXPECT_GT(accel->fill_amount(), slow_acc);
  // The bars come from the car's own tuning.
  const game::CarStats s = game::stats_of(*models[15]->get_component<engine::VehicleController>());
  EXPECT_FLOAT_EQ(power->fill_amount(), s.power);
  EXPECT_FLOAT_EQ(brake->fill_amount(), s.brake);
  EXPECT_FLOAT_EQ(control->fill_amount(), s.control);
}

TEST(CarStats, BarsFollowTheTuningAndStayInTheirRange) {
  engine::World w;
  auto* vc = w.create_object("car")->add_component<engine::VehicleController>();
  struct Case {
    float top, accel, brake, grip;
  } cases[] = {{120, 8, 8, 1}, {175, 10.5f, 12, 1.5f}, {230, 13, 16, 2}, {900, 99, 99, 9},
               {-5, -1, 0, 0}, {NAN, NAN, NAN, NAN}};
  float last_power = -1;
  for (const Case& c : cases) {
    vc->top_speed = c.top;
    vc->acceleration = c.accel;
    vc->brake_deceleration = c.brake;
    vc->grip = c.grip;
    const game::CarStats s = game::stats_of(*vc);
    for (float v : {s.power, s.acceleration, s.brake, s.control}) {
      EXPECT_GE(v, 0.1f);
      EXPECT_LE(v, 1.0f);
    }
    if (c.top <= 230 && c.top >= 120) {
      EXPECT_GT(s.power, last_power);
      last_power = s.power;
    }
  }
}

TEST_F(GarageTest, StatSlidersStepAndResetWithinTheirRange) {
  build();
  auto* stats = obj("Stats", nullptr)->add_component<game::vchlstats>();
  for (int k = 0; k < 4; ++k) {
    auto* s = obj("Slider", stats->game_object().parent())->add_component<engine::Slider>();
    stats->sl.push_back(s);
  }
  w.wake(&stats->game_object());
  stats->reset();
  EXPECT_FLOAT_EQ(stats->sl[2]->value(), 0.72f);
  for (int i = 0; i < 10; ++i) stats->increase();
  EXPECT_FLOAT_EQ(stats->sl[2]->value(), 1.0f);  // the slider's own range
  EXPECT_NEAR(stats->sl[0]->value(), 0.87f, 1e-5);
  stats->decrese();
  EXPECT_NEAR(stats->sl[0]->value(), 0.82f, 1e-5);
  stats->sl.resize(2);  // fewer sliders than stats: no index past the list
  stats->reset();
}

TEST_F(GarageTest, NumberPlateShowsTheNameAndFollowsARename) {
  game::keys::uname.set(prefs(), "");
  engine::GameObject* plate = obj("Plate", nullptr);
  auto* t = plate->add_component<engine::Text3D>();
  auto* np = plate->add_component<game::numberplat>();
  np->txt = t;
  w.wake(plate);
  run(1);
  EXPECT_EQ(game::numberplat::instance, np);
  EXPECT_EQ(t->text, "No Name");
  game::keys::uname.set(prefs(), "Ace");
  np->nameupdate();
  EXPECT_EQ(t->text, "Ace");
  game::numberplat::instance = nullptr;
}

TEST_F(GarageTest, SubPanelComesUpWithItsPanel) {
  build(3, false);
  engine::GameObject* sub = obj("Stats Box", panel, false);
  panel->add_component<game::onenablePSelection>()->Penel = sub;
  open();
  EXPECT_TRUE(shown(sub));
}

}  // namespace
}  // namespace garagetest
