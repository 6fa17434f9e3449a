// The rewarded-video payout: the completion callback of the advertising service revives the
// car outside the main menu, and the one RewardedVideo is kept across scene loads.
#include "tests/game/level/level_fixture.h"

#include "engine/platform/ads.h"
#include "game/ads/RewardedVideo.h"

using namespace engine;
using game::RewardedVideo;

namespace {

class RewardedVideoTest : public leveltest::LevelTest {
 protected:
  // The fixture's objects are made in the gameplay scene; tests that load another scene no
  // longer touch them (the registration fields then point into a scene that is gone).
  void SetUp() override {
    for (const char* name : {"GameMode", "ZvMainMenu", "Other"})
      w.register_scene(name, SceneSource{[](std::string&) { return true; },
                                         [](World&, std::string&) { return true; }});
    ASSERT_TRUE(w.load_scene_now("GameMode"));
    LevelTest::SetUp();
    prefs().set_int(AdService::kConsentKey, 1);
  }
  void TearDown() override {
    RewardedVideo::instance = nullptr;
    RewardedVideo::main_menu_payout = nullptr;
    LevelTest::TearDown();
  }
  // The kept object, made in the first scene.
  RewardedVideo* make_video() {
    GameObject* o = w.create_object("RewardedVideo");
    auto* rv = o->add_component<RewardedVideo>();
    w.wake(o);
    frames(1);
    return rv;
  }
  void watch() {
    AdService& ads = w.service<AdService>();
    ads.show_rewarded_video();
    ASSERT_TRUE(ads.complete_shown_video());
  }
};

TEST_F(RewardedVideoTest, AWatchedVideoRevivesWhenTheReviveFlagIsSet) {
  RewardedVideo* rv = make_video();
  EXPECT_EQ(RewardedVideo::instance, rv);
  make_car();
  GameObject* zone_obj = w.create_object("FailZone");
  auto* fail = zone_obj->add_component<game::GCFailScript>();
  w.wake(zone_obj);
  seconds(0.55);
  ui->lifes_int = 0;
  ui->fail_panel->set_active(true);

  watch();  // no revive asked for: nothing happens
  EXPECT_TRUE(logged("Native Callabcks onRewardedVideoAdCompleted"));
  EXPECT_TRUE(ui->fail_panel->active_self());

  ui->revivebool = true;
  watch();
  EXPECT_FALSE(ui->fail_panel->active_self());
  EXPECT_FALSE(ui->revivebool);
  EXPECT_EQ(ui->lifes_int, 0);
  (void)fail;
}

TEST_F(RewardedVideoTest, InTheMainMenuThereIsNoReviveButTheMenuPayout) {
  ui->revivebool = true;
  ASSERT_TRUE(w.load_scene_now("ZvMainMenu"));
  make_video();
  int paid = 0;
  RewardedVideo::main_menu_payout = [&] { ++paid; };
  watch();
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(logged("no live GLPlayUI in the scene"));  // the menu never looks for a revive
}

TEST_F(RewardedVideoTest, IsKeptAcrossSceneLoadsAndStaysTheOnlyOne) {
  ASSERT_TRUE(w.load_scene_now("Other"));
  RewardedVideo* rv = make_video();
  EXPECT_TRUE(rv->game_object().persistent());
  ASSERT_TRUE(w.load_scene_now("Other"));
  frames(1);
  EXPECT_EQ(RewardedVideo::instance, rv);
  EXPECT_TRUE(w.is_live(rv));
  RewardedVideo* again = make_video();  // the start-up scene came up again
  EXPECT_EQ(RewardedVideo::instance, rv);
  EXPECT_FALSE(again->game_object().persistent());
  ASSERT_TRUE(w.load_scene_now("GameMode"));
  frames(1);
  EXPECT_EQ(w.find_components<RewardedVideo>().size(), 1u);
  watch();
  EXPECT_TRUE(logged("Native Callabcks onRewardedVideoAdCompleted"));
}

TEST_F(RewardedVideoTest, AVideoClosedEarlyPaysNothing) {
  make_video();
  ui->revivebool = true;
  AdService& ads = w.service<AdService>();
  ads.show_rewarded_video();
  ads.close_shown_video();
  EXPECT_FALSE(logged("Native Callabcks onRewardedVideoAdCompleted"));
  EXPECT_TRUE(ui->revivebool);
}

}  // namespace
