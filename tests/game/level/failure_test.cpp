// Failure zones, the revive offer and its bar, the delayed failure and the revive.
#include "tests/game/level/level_fixture.h"

#include "game/level/ReviveOffer.h"

using namespace engine;
using game::GCFailScript;
namespace keys = game::keys;

namespace {

// Fixture with one failure zone and a car. The tests call the trigger hooks directly with a
// collider, so no physics contact is needed and the zone's position does not matter.
class FailureTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_car();
    // Far from the car's start at height 50, so a reset can be told from the position alone.
    ui->dummypnt4reset->set_position({10, 2, 30});
    zone_obj = w.create_object("FailZone");
    zone_col = zone_obj->add_component<BoxCollider>();
    zone_col->is_trigger = true;
    fail = zone_obj->add_component<GCFailScript>();
    w.wake(zone_obj);
    player = car_box;
    seconds(1.05);  // `set` has copied the panel references and `slideroff` has run
  }
  // Sets the counter and its label together, so that a case which leaves the lives alone can still
  // compare the label with the counter.
  void lives(int n) {
    ui->lifes_int = n;
    ui->lives_txt->text = std::to_string(n);
  }
  GameObject* zone_obj = nullptr;
  BoxCollider* zone_col = nullptr;
  GCFailScript* fail = nullptr;
  Collider* player = nullptr;
};

TEST_F(FailureTest, EnablingRegistersAndCopiesThePanelsHalfASecondLater) {
  EXPECT_EQ(GCFailScript::inst, fail);
  EXPECT_EQ(GCFailScript::instance, fail);
  EXPECT_EQ(fail->FailPanel, ui->fail_panel);
  EXPECT_EQ(fail->rcpanel, ui->vhcpanel);
  EXPECT_EQ(fail->vhcam, ui->vhc_cam);
  EXPECT_EQ(fail->revivefill, ui->revivefillimage);
  GameObject* later = w.create_object("LaterZone");
  auto* fail2 = later->add_component<GCFailScript>();
  w.wake(later);
  // The controller enabled last takes over the registration, so `inst` is not tied to the zone a
  // test started with.
  EXPECT_EQ(GCFailScript::inst, fail2);
  // `slideroff` clears this flag one second after a controller is enabled. That is why SetUp waits
  // 1.05 s: an offer opened earlier would be closed again by it.
  ui->rslider = true;
  seconds(0.95);
  EXPECT_TRUE(ui->rslider);
  seconds(0.1);  // slideroff 1 s after enabling
  EXPECT_FALSE(ui->rslider);
}

struct ZoneCase {
  int lives_before, lives_after;
  bool heart1, heart2;  // shown afterwards
  bool reset;           // the car went to the reset point
};

class ZoneByLives : public FailureTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneByLives, TakesALifeAndResetsTheCar) {
  const ZoneCase& k = GetParam();
  lives(k.lives_before);
  fail->on_trigger_enter(*player);
  EXPECT_TRUE(logged("nameTriggerCar"));
  EXPECT_EQ(ui->lifes_int, k.lives_after);
  EXPECT_EQ(ui->lives_txt->text, std::to_string(k.lives_after));
  // Both hearts are shown at the start of each case, and one loss hides only the heart that
  // belongs to it: going from 2 to 1 hides `heart2`, from 1 to 0 hides `heart1`. In a full run
  // both would be gone by then.
  EXPECT_EQ(ui->heart1->active_self(), k.heart1);
  EXPECT_EQ(ui->heart2->active_self(), k.heart2);
  if (k.reset) {
    EXPECT_NEAR(car->position().y, 3.0f, 1e-4);  // 1 unit above the reset point
    EXPECT_NEAR(car->position().z, 30.0f, 1e-4);
  } else {
    EXPECT_NEAR(car->position().y, 50.0f, 1e-4);
  }
  seconds(1);
  EXPECT_FALSE(ui->rslider);  // no revive offer with lives left
}

// Only 1 to 3 lives lead to a loss and a reset. With 4 or 9 the trigger is logged, but lives,
// hearts and car stay as they are.
INSTANTIATE_TEST_SUITE_P(Lives, ZoneByLives,
                         ::testing::Values(ZoneCase{3, 2, true, true, true},
                                           ZoneCase{2, 1, true, false, true},
                                           ZoneCase{1, 0, false, true, true},
                                           ZoneCase{4, 4, true, true, false},
                                           ZoneCase{9, 9, true, true, false}));

TEST_F(FailureTest, NoLivesLeftOpensTheReviveOfferAfterHalfARealSecond) {
  lives(0);
  // At this scale 0.55 real seconds are only 0.11 game seconds, so an offer that waited in game
  // time would still be closed at the second check.
  w.set_time_scale(0.2f);
  fail->on_trigger_enter(*player);
  seconds(0.45);
  EXPECT_FALSE(ui->rslider);
  seconds(0.1);
  EXPECT_TRUE(ui->rslider);
}

TEST_F(FailureTest, OtherTagsAreIgnored) {
  lives(3);
  BoxCollider* other = zone("Untagged");
  fail->on_trigger_enter(*other);
  EXPECT_EQ(ui->lifes_int, 3);
  // Outlasts both the half-second offer delay and the three-second failure delay, so a late
  // reaction would show.
  seconds(4);
  EXPECT_FALSE(ui->fail_panel->active_self());
}

TEST_F(FailureTest, SpidyFailsTheLevelWithLivesLeft) {
  lives(3);
  w.set_time_scale(0.5f);
  BoxCollider* spidy = zone("Spidy");
  fail->on_trigger_enter(*spidy);
  EXPECT_FALSE(ui->zor_canvas->active_self());
  seconds(2.9);
  EXPECT_FALSE(ui->fail_panel->active_self());
  seconds(0.15);
  EXPECT_TRUE(ui->fail_panel->active_self());
  // The test slowed the game to 0.5; the failure puts the scale back to 1 when it shows the panel.
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
  EXPECT_TRUE(logged("Fail_Mode_3_0"));
  EXPECT_EQ(ui->lifes_int, 3);
}

TEST_F(FailureTest, DelayedFailureWaitsThreeRealSecondsAtAnyTimeScale) {
  keys::modeset.set(prefs(), 2);
  keys::level_number2.set(prefs(), 6);
  // Three real seconds are 0.003 game seconds here, so the panel can appear in time only if the
  // delay ignores the time scale.
  w.set_time_scale(0.001f);
  fail->levelfaildelaycall();
  seconds(2.95);
  EXPECT_FALSE(ui->fail_panel->active_self());
  seconds(0.1);
  EXPECT_TRUE(ui->fail_panel->active_self());
  EXPECT_TRUE(logged("Fail_Mode_2_6"));
}

// A crash follows the same life rules as a zone: 0 opens the offer, 2 drops to 1, and 5 is outside
// the range and stays.
TEST_F(FailureTest, FailcallcrashByLives) {
  lives(0);
  fail->failcallcrash();
  seconds(0.6);
  EXPECT_TRUE(ui->rslider);
  ui->rslider = false;
  lives(2);
  fail->failcallcrash();
  EXPECT_EQ(ui->lifes_int, 1);
  lives(5);
  fail->failcallcrash();
  EXPECT_EQ(ui->lifes_int, 5);
}

TEST_F(FailureTest, ReviveBarFillsWithSpeedAndExpiresIntoTheFailurePanel) {
  keys::modeset.set(prefs(), 1);
  keys::level_number.set(prefs(), 4);
  fail->Speed = 0.5f;
  ui->rslider = true;
  // 30 frames of 1/60 s at 0.5 per second add 0.25 to the bar. The remaining 0.75 takes about 90
  // frames, well under the cap of 300 below.
  frames(30);  // half a second of game time at 0.5 per second
  EXPECT_NEAR(ui->revivefillimage->fill_amount(), 0.25f, 0.01f);
  w.set_time_scale(0);
  frames(30);
  EXPECT_NEAR(ui->revivefillimage->fill_amount(), 0.25f, 0.01f);  // stopped game, still bar
  w.set_time_scale(1);
  int guard = 0;
  while (ui->rslider && guard++ < 300) frames(1);
  ASSERT_FALSE(ui->rslider);
  EXPECT_FLOAT_EQ(ui->revivefillimage->fill_amount(), 0.0f);
  EXPECT_FALSE(ui->fail_panel->active_self());
  // The panel follows 0.1 real seconds after the bar ends: still hidden at 0.08, shown at 0.13.
  seconds(0.08);
  EXPECT_FALSE(ui->fail_panel->active_self());
  seconds(0.05);
  EXPECT_TRUE(ui->fail_panel->active_self());
  EXPECT_TRUE(logged("Fail_Mode_1_4"));  // the offer's own line, also in a time trial
}

TEST_F(FailureTest, EveryFailureControllerAddsItsOwnIncrement) {
  GameObject* second = w.create_object("FailZone2");
  auto* fail2 = second->add_component<GCFailScript>();
  w.wake(second);
  // Lets the second controller's own `slideroff` pass first; it would otherwise clear `rslider`
  // while the bar is being measured.
  seconds(1.05);
  fail->Speed = fail2->Speed = 0.3f;
  ui->rslider = true;
  frames(60);
  // Both controllers drive the one shared bar: 2 × 0.3 per second over one second gives 0.6. More
  // zones in a level therefore shorten the offer.
  EXPECT_NEAR(ui->revivefillimage->fill_amount(), 0.6f, 0.02f);
}

TEST_F(FailureTest, WatchedVideoRevivesAtZeroLives) {
  lives(0);
  ui->revivebool = true;
  ui->filamou = true;
  ui->rslider = true;
  ui->fail_panel->set_active(true);
  ui->vhcpanel->set_active(false);
  ui->vhc_cam->get_component<VehicleCamera>()->set_enabled(false);
  ui->revivefillimage->set_fill_amount(0.7f);
  w.set_time_scale(0.5f);
  // Argument 0 uses up `revivebool`, whereas the next test shows that 1 leaves it set. Lives stay
  // at 0 after the revive, so the next zone leads straight to another offer.
  fail->revivefunctionality(0);
  EXPECT_FALSE(ui->fail_panel->active_self());
  EXPECT_TRUE(ui->vhcpanel->active_self());
  EXPECT_TRUE(ui->vhc_cam->get_component<VehicleCamera>()->enabled());
  EXPECT_FALSE(ui->rslider);
  EXPECT_FALSE(ui->filamou);
  EXPECT_FALSE(ui->revivebool);
  EXPECT_FLOAT_EQ(ui->revivefillimage->fill_amount(), 0.0f);
  EXPECT_FLOAT_EQ(w.time_scale(), 1.0f);
  EXPECT_EQ(ui->lifes_int, 0);
  EXPECT_NEAR(car->position().z, 30.0f, 1e-4);
  // The next failure zone opens the offer again.
  fail->on_trigger_enter(*player);
  seconds(0.6);
  EXPECT_TRUE(ui->rslider);
}

TEST_F(FailureTest, ReviveWithAnotherArgumentKeepsTheVideoFlag) {
  ui->revivebool = true;
  fail->revivefunctionality(1);
  EXPECT_TRUE(ui->revivebool);
}

TEST_F(FailureTest, TheOfferPanelShowsWhileTheBarRunsAndHidesWhenItEnds) {
  GameObject* offer_panel = object("Revive Offer", false);
  auto* offer = add<game::ReviveOffer>("Offer");
  offer->panel = offer_panel;
  lives(0);
  // The bar is full after half a second, which sets the checks below: the second offer opens at
  // 0.5 s, runs out at about 1.0 s and brings the failure panel at about 1.1 s.
  fail->Speed = 2;
  // A revive during the offer closes it.
  fail->on_trigger_enter(*player);
  seconds(0.6);
  ASSERT_TRUE(offer_panel->active_self());
  fail->revivefunctionality(0);
  frames(1);
  EXPECT_FALSE(offer_panel->active_self());

  fail->on_trigger_enter(*player);
  seconds(0.45);
  EXPECT_FALSE(offer_panel->active_self());
  seconds(0.1);
  EXPECT_TRUE(offer_panel->active_self());
  EXPECT_FALSE(ui->fail_panel->active_self());
  seconds(0.2);
  EXPECT_GT(ui->revivefillimage->fill_amount(), 0.2f);
  // Run out: the offer goes, the failure panel comes 0.1 real seconds later.
  seconds(0.4);
  EXPECT_FALSE(ui->rslider);
  EXPECT_FALSE(offer_panel->active_self());
  seconds(0.15);
  EXPECT_TRUE(ui->fail_panel->active_self());
  EXPECT_TRUE(ui->level_failed);

  // The run has failed: another pit opens no offer and takes nothing.
  fail->on_trigger_enter(*player);
  seconds(0.6);
  EXPECT_FALSE(offer_panel->active_self());
  EXPECT_TRUE(ui->fail_panel->active_self());

  // Without a live controller there is no offer to show.
  ui->rslider = true;
  frames(1);
  ASSERT_TRUE(offer_panel->active_self());
  game::GLPlayUI::inst = nullptr;
  frames(1);
  EXPECT_FALSE(offer_panel->active_self());
}

TEST_F(FailureTest, MissingGameplayControllerIsLoggedNotFatal) {
  game::GLPlayUI::inst = nullptr;
  fail->on_trigger_enter(*player);
  fail->failcallcrash();
  fail->revivefunctionality(0);
  // The per-frame update must cope without a controller too, not just the three direct calls.
  frames(2);
  EXPECT_TRUE(logged("no live GLPlayUI in the scene"));
}

}  // namespace
