// The customization panel as a player meets it: tabs, previews and saving per car, the claim
// mode after a won level with its free and paid items (charged once, at the claim), the claim by
// video, one claim a visit, and the items the cars show in the garage and in the level.
#include "tests/game/garage/garage_fixture.h"

#include "engine/core/game_object.h"
#include "engine/platform/ads.h"
#include "game/garage/garage_catalog.h"

namespace garagetest {
namespace {

using game::keys::item_applied;
using game::keys::item_owned;
using game::keys::Reward_numb;

class CustomizationTest : public GarageTest {
 protected:
  /// Open the garage on car `car` (owned), optionally coming back with the next button.
  void open_on(int car, bool next_click = false) {
    game::keys::MNum.set(prefs(), car);
    game::keys::car_owned(car).set(prefs(), 1);
    game::cross_scene::isnextClick = next_click;
    build();
    ASSERT_TRUE(shown(custom));
    ASSERT_EQ(game::qv_customization::instance, q);
  }
  engine::Color paint_of(int car) { return engine::Materials::color("paint_" + std::to_string(car)); }
  int owned(int car, std::string_view cat, int i) { return item_owned(car, cat, i).get(prefs()); }
  int applied(std::string_view cat, int car) { return item_applied(cat, car).get(prefs()); }
};

TEST_F(CustomizationTest, SetUpOwnsItemZeroOfEveryCategoryForCarsZeroToNine) {
  open_on(0);
  for (int car : {0, 5, 9})
    for (auto cat : {game::keys::Paint, game::keys::Rim, game::keys::Spoiler, game::keys::Sticker})
      EXPECT_EQ(owned(car, cat, 0), 1) << car << cat;
  EXPECT_EQ(owned(10, game::keys::Paint, 0), 0);
  // Outside claim mode the rims tab opens.
  EXPECT_TRUE(shown(q->rimslider));
  EXPECT_TRUE(shown(q->rim_hower));
  EXPECT_FALSE(shown(q->paintslider));
  EXPECT_EQ(q->cusclick, 0);
  EXPECT_TRUE(q->firsttime);
  EXPECT_FALSE(lock_shown(q->rimbtns[0]));
  EXPECT_TRUE(lock_shown(q->rimbtns[3]));
}

TEST_F(CustomizationTest, PreviewAndSaveEachTabPerCar) {
  item_owned(3, game::keys::Rim, 4).set(prefs(), 2);
  item_owned(3, game::keys::Spoiler, 2).set(prefs(), 2);
  item_owned(3, game::keys::Paint, 5).set(prefs(), 2);
  open_on(3);
  q->Rim_apply(4);
  EXPECT_TRUE(shown(q->play));
  EXPECT_TRUE(highlighted(q->rimbtns[4]));
  EXPECT_FALSE(highlighted(q->rimbtns[0]));
  run_seconds(0.15f);
  EXPECT_EQ(shown_rim(3), 4);  // the car follows the preview
  q->save_selectedcusto();
  EXPECT_EQ(applied(game::keys::Rim, 3), 4);

  q->select_customization(3);
  q->Spoilers_apply(2);
  q->save_selectedcusto();
  q->select_customization(0);
  q->paint_apply(5);
  EXPECT_EQ(paint_of(3), q->colorofcars[5]);
  q->save_selectedcusto();
  EXPECT_EQ(applied(game::keys::Spoiler, 3), 2);
  EXPECT_EQ(applied(game::keys::Paint, 3), 5);
  // Another car keeps its own items.
  EXPECT_EQ(applied(game::keys::Rim, 4), 0);
}

TEST_F(CustomizationTest, AnUnownedPreviewOffersNeitherSaveNorClaimAndIsNotSaved) {
  open_on(2);
  q->Rim_apply(5);
  EXPECT_FALSE(shown(q->play));
  EXPECT_FALSE(shown(q->getrewardbtn));
  EXPECT_FALSE(shown(q->watchvideo));
  q->save_selectedcusto();
  EXPECT_EQ(applied(game::keys::Rim, 2), 0);
  // A tab change puts every preview back to the saved item.
  q->select_customization(1);
  EXPECT_EQ(q->rimnum, 0);
  run_seconds(0.15f);
  EXPECT_EQ(shown_rim(2), 0);
}

TEST_F(CustomizationTest, TheStripsFollowTheCarOnShow) {
  item_owned(1, game::keys::Rim, 6).set(prefs(), 2);
  item_applied(game::keys::Rim, 1).set(prefs(), 6);
  game::keys::car_owned(1).set(prefs(), 1);
  open_on(0);
  q->Rim_apply(3);  // a preview on car 0
  sel->show_car(1);
  EXPECT_EQ(q->car_active_number, 1);
  EXPECT_EQ(q->rimnum, 6);  // car 1's own saved rim
  EXPECT_FALSE(lock_shown(q->rimbtns[6]));
  run_seconds(0.15f);
  EXPECT_EQ(shown_rim(1), 6);
  sel->show_car(0);
  EXPECT_TRUE(lock_shown(q->rimbtns[6]));  // car 0 does not own it
  run_seconds(0.15f);
  EXPECT_EQ(shown_rim(0), 0);
}

// ---- claim mode ---------------------------------------------------------------------------

TEST_F(CustomizationTest, NextButtonOpensTheClaimOfTheCardsCategory) {
  Reward_numb.set(prefs(), 2);
  open_on(4, true);
  EXPECT_EQ(q->cusclick, 1);
  EXPECT_TRUE(q->Rrwaed_rcvd);
  EXPECT_TRUE(logged("Reward for Claim  __ 2"));
  EXPECT_TRUE(shown(q->rimslider));
  EXPECT_TRUE(shown(q->mainrimntbtn));
  EXPECT_FALSE(shown(q->mainpaintbtn));
  EXPECT_FALSE(shown(q->mainvinylsbtn));
  EXPECT_FALSE(shown(q->backbtn));
  EXPECT_TRUE(shown(q->claimbar));
  for (auto* b : q->btns) EXPECT_FALSE(shown(b));
  EXPECT_FALSE(free_shown(q->rimbtns[0]));  // owned
  EXPECT_TRUE(free_shown(q->rimbtns[6]));
  EXPECT_FALSE(free_shown(q->rimbtns[7]));
  run_seconds(0.35f);
  EXPECT_FALSE(shown(q->play));
}

TEST_F(CustomizationTest, AFreeItemIsClaimedWithoutCoins) {
  Reward_numb.set(prefs(), 2);
  set_cash(100);
  open_on(4, true);
  q->Rim_apply(6);
  EXPECT_TRUE(shown(q->getrewardbtn));
  EXPECT_EQ(cash(), 100);
  q->buy_customization();
  q->calim_button();
  EXPECT_EQ(cash(), 100);
  EXPECT_EQ(owned(4, game::keys::Rim, 6), 2);
  EXPECT_EQ(applied(game::keys::Rim, 4), 6);
  EXPECT_FALSE(lock_shown(q->rimbtns[6]));
  EXPECT_EQ(q->cusclick, 0);
  EXPECT_TRUE(shown(q->backbtn));
  EXPECT_TRUE(shown(q->mainpaintbtn));
  EXPECT_FALSE(shown(q->claimbar));
  for (auto* b : q->btns) EXPECT_TRUE(shown(b));
  EXPECT_FALSE(free_shown(q->rimbtns[5]));
}

TEST_F(CustomizationTest, APaidItemIsChargedOnceAtTheClaimNotOnPreviews) {
  Reward_numb.set(prefs(), 2);
  set_cash(1500);
  open_on(4, true);
  for (int i = 0; i < 3; ++i) q->Rim_apply(7);  // taps through a paid item
  q->Rim_apply(6);
  q->Rim_apply(7);
  EXPECT_EQ(cash(), 1500);
  EXPECT_TRUE(shown(q->getrewardbtn));
  q->buy_customization();
  q->buy_customization();  // a second press takes nothing more
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(owned(4, game::keys::Rim, 7), 2);
  q->calim_button();
  EXPECT_EQ(cash(), 0);
}

TEST_F(CustomizationTest, APaidItemTheBalanceDoesNotCoverCannotBeTaken) {
  Reward_numb.set(prefs(), 3);
  set_cash(2499);
  open_on(4, true);
  q->Spoilers_apply(2);  // free: the claim button shows
  EXPECT_TRUE(shown(q->getrewardbtn));
  q->Spoilers_apply(4);  // 2500: the claim button goes, the video is offered
  EXPECT_FALSE(shown(q->getrewardbtn));
  EXPECT_TRUE(shown(q->watchvideo));
  q->buy_customization();
  EXPECT_EQ(owned(4, game::keys::Spoiler, 4), 0);
  EXPECT_EQ(cash(), 2499);
  EXPECT_EQ(q->cusclick, 1);  // still claiming
}

TEST_F(CustomizationTest, TheVideoGrantsThePaidItemWithoutCharge) {
  Reward_numb.set(prefs(), 1);
  set_cash(10);
  open_on(6, true);
  q->paint_apply(8);
  ASSERT_TRUE(shown(q->watchvideo));
  q->rewarded_videocall();
  EXPECT_TRUE(q->rewardedvideo_call);
  auto& ads = w.service<engine::AdService>();
  EXPECT_TRUE(ads.video_showing() || !ads.has_consent());
  // The menu's payout runs the customization step through the seam.
  ASSERT_TRUE(game::RewardedVideo::customization_payout);
  game::RewardedVideo::customization_payout();
  EXPECT_FALSE(q->rewardedvideo_call);
  EXPECT_EQ(owned(6, game::keys::Paint, 8), 2);
  EXPECT_EQ(applied(game::keys::Paint, 6), 8);
  EXPECT_EQ(cash(), 10);
  EXPECT_EQ(q->cusclick, 0);
  // A later payout with no video asked for grants nothing.
  q->paint_apply(9);
  game::RewardedVideo::customization_payout();
  EXPECT_EQ(owned(6, game::keys::Paint, 9), 0);
}

TEST_F(CustomizationTest, OneClaimAVisit) {
  Reward_numb.set(prefs(), 2);
  open_on(4, true);
  q->Rim_apply(5);
  q->buy_customization();
  q->calim_button();
  q->select_customization(1);
  EXPECT_EQ(q->cusclick, 0);
  q->open_reward_customization();  // asked again: nothing changes
  EXPECT_EQ(q->cusclick, 0);
  EXPECT_TRUE(shown(q->backbtn));
  q->Rim_apply(6);
  EXPECT_FALSE(shown(q->getrewardbtn));
  q->buy_customization();  // outside claim mode nothing is taken
  EXPECT_EQ(owned(4, game::keys::Rim, 6), 0);
}

TEST_F(CustomizationTest, WithoutAValidCardTheNextButtonOpensTheUsualPanel) {
  for (int r : {0, 4, -7}) {
    SCOPED_TRACE(r);
    Reward_numb.set(prefs(), r);
    GarageTest::TearDown();
    if (panel) {
      w.destroy(panel);
      w.destroy(cars_root);
      run(1);
      models.clear();
    }
    open_on(1, true);
    EXPECT_EQ(q->cusclick, 0);
    EXPECT_TRUE(shown(q->rimslider));
    EXPECT_TRUE(shown(q->backbtn));
    for (auto* b : q->btns) EXPECT_TRUE(shown(b));
    run_seconds(0.4f);
    q->Rim_apply(0);
    EXPECT_TRUE(shown(q->play));
  }
}

// ---- items on the cars ------------------------------------------------------------------

TEST_F(CustomizationTest, StoredItemsOutOfRangeShowTheDefaultWithOneLine) {
  item_applied(game::keys::Rim, 2).set(prefs(), 99);
  item_applied(game::keys::Spoiler, 2).set(prefs(), -3);
  item_applied(game::keys::Paint, 2).set(prefs(), 2147483647);
  open_on(2);
  EXPECT_EQ(shown_rim(2), 0);
  EXPECT_EQ(shown_spoiler(2), 0);
  EXPECT_EQ(q->rimnum, 0);
  EXPECT_EQ(q->paintnum, 0);
  EXPECT_EQ(paint_of(2), q->factorypaint[2]);
  q->select_customization(1);  // re-applied: no second line
  EXPECT_EQ(log_count_containing("stored CarRim_2 = 99"), 2u);  // the car and the panel
  // Previews outside the strip change nothing.
  q->Rim_apply(8);
  q->paint_apply(-1);
  EXPECT_EQ(q->rimnum, 0);
  q->save_selectedcusto();
  EXPECT_EQ(applied(game::keys::Rim, 2), 0);
}

TEST_F(CustomizationTest, CarsShowTheirSavedItemsWhenEnabledWithNoPanelAround) {
  // As in the level: no customization controller, the saved items stay.
  item_applied(game::keys::Rim, 3).set(prefs(), 3);
  item_applied(game::keys::Spoiler, 3).set(prefs(), 5);
  item_applied(game::keys::Paint, 3).set(prefs(), 4);
  cars_root = obj("Cars", nullptr);
  for (int i = 0; i < 4; ++i) models.push_back(car_model(i, 150, 10));
  w.wake(cars_root);
  models[3]->set_active(true);
  EXPECT_EQ(shown_rim(3), 3);
  EXPECT_EQ(shown_spoiler(3), 5);
  EXPECT_EQ(paint_of(3), (engine::Color{0.4f, 0, 0, 1}));
  run_seconds(1);
  EXPECT_EQ(shown_rim(3), 3);
  // With no panel anywhere there is nothing to follow: the repeats have stopped.
  auto* rims = models[3]->get_component_in_children<game::rims_on>();
  auto* spoiler = models[3]->get_component_in_children<game::spolier_on>();
  ASSERT_TRUE(rims && spoiler);
  EXPECT_FALSE(rims->is_invoking("follow"));
  EXPECT_FALSE(spoiler->is_invoking("follow"));
}

TEST_F(CustomizationTest, RimsAndSpoilersFollowOnlyThePanelsOwnCar) {
  open_on(0);
  q->Rim_apply(2);
  models[5]->set_active(true);  // another car shown beside it (not the one customized)
  run_seconds(0.3f);
  EXPECT_EQ(shown_rim(5), 0);
  EXPECT_EQ(shown_rim(0), 2);
}

}  // namespace
}  // namespace garagetest
