// The advertising stand-in: the consent gate, what is recorded, how a shown video ends, and the
// store and privacy links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/ads.h"
#include "engine/platform/platform.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Ads : public ::testing::Test {
 protected:
  // Writes the key that the default consent check reads; 1 is the value that counts as agreed.
  void agree() { w.prefs().set_int("GDPRConsentAd", 1); }
  // Lists the placements of accepted requests in the order they were made; dropped ones are kept
  // elsewhere and do not show here.
  std::vector<int> placements() const {
    std::vector<int> out;
    for (const AdRequest& r : ads.requests()) out.push_back(r.placement);
    return out;
  }
  World w;
  // Must stay below the world, since members are built in the order they are declared and this one
  // is taken from it.
  AdService& ads = w.service<AdService>();
};

TEST_F(Ads, NothingReachesTheServiceBeforeConsent) {
  // Marks the end of the shared log, so that a line from an earlier test cannot satisfy the check
  // below.
  size_t from = Log::instance().lines().size();
  ads.on_levelselection();
  ads.on_pause_AD();
  ads.show_rewarded_video();
  EXPECT_TRUE(ads.requests().empty());
  // All three calls are counted as dropped, the rewarded video as well as the interstitials.
  EXPECT_EQ(ads.dropped().size(), 3u);
  EXPECT_FALSE(ads.video_showing());
  EXPECT_TRUE(Log::instance().contains("ads: interstitial request 'on_levelselection' dropped: no consent yet", from));
  w.prefs().set_int("GDPRConsentAd", 2);  // only 1 means agreed
  ads.on_exit_AD();
  EXPECT_TRUE(ads.requests().empty());

  agree();
  ads.on_pause_AD();
  // The dropped pause request did not use up a turn.
  EXPECT_EQ(placements(), (std::vector<int>{0}));
}

TEST_F(Ads, TheGameMayInstallItsOwnConsentCheck) {
  bool agreed = false;
  // The check captures the flag by reference and is asked again on each request, so flipping the
  // flag later is enough to open the gate.
  ads.set_consent_check([&] { return agreed; });
  agree();  // the key no longer decides
  ads.on_exit_AD();
  EXPECT_TRUE(ads.requests().empty());
  agreed = true;
  ads.on_exit_AD();
  EXPECT_EQ(placements(), (std::vector<int>{2}));
}

TEST_F(Ads, EveryHookAsksForItsPlacement) {
  agree();
  ads.on_levelselection();
  ads.on_fail_sucess_commercial_AD();
  // Pause requests take turns through three placements, and the fourth call shows the wrap: 0, 1,
  // 2, 0. The other hooks each have a fixed one: 0 for level selection, 1 for fail or success, 2
  // for exit.
  for (int i = 0; i < 4; ++i) ads.on_pause_AD();
  ads.on_exit_AD();
  EXPECT_EQ(placements(), (std::vector<int>{0, 1, 0, 1, 2, 0, 2}));
  EXPECT_EQ(ads.requests()[1].hook, "on_fail_sucess_commercial_AD");
  EXPECT_EQ(ads.requests()[0].kind, AdKind::Interstitial);
}

TEST_F(Ads, AWatchedVideoCallsTheCallbackOnceAndAClosedOneNever) {
  agree();
  int paid = 0;
  ads.set_completion_callback([&] { ++paid; });
  EXPECT_FALSE(ads.complete_shown_video());  // nothing shown yet
  EXPECT_EQ(paid, 0);

  ads.show_rewarded_video();
  ASSERT_TRUE(ads.video_showing());
  EXPECT_EQ(ads.requests().back().kind, AdKind::RewardedVideo);
  EXPECT_TRUE(ads.complete_shown_video());
  EXPECT_FALSE(ads.video_showing());
  EXPECT_EQ(paid, 1);
  // Completing ends the showing, so a second call finds no video and must not pay again.
  EXPECT_FALSE(ads.complete_shown_video());
  EXPECT_EQ(paid, 1);

  ads.show_rewarded_video();
  // Closing also ends the showing but skips the callback, and a completion that comes after it is
  // refused.
  EXPECT_TRUE(ads.close_shown_video());
  EXPECT_FALSE(ads.video_showing());
  EXPECT_FALSE(ads.complete_shown_video());
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(ads.close_shown_video());

  // Without a registered callback a completion is only logged.
  ads.set_completion_callback(nullptr);
  ads.show_rewarded_video();
  EXPECT_TRUE(ads.complete_shown_video());
}

TEST_F(Ads, ASceneBindingOnAdscallerShowsTheVideo) {
  agree();
  GameObject* o = w.create_object("Ads");
  o->add_component<Adscaller>();
  w.wake(o);
  // The binding finds the component and its method by their names as text, the way a scene file
  // would, so both strings must match what is registered.
  Binding b{o, "Adscaller", "ShowRewardedVideo", ArgKind::None, ""};
  EXPECT_TRUE(run_binding(b));
  EXPECT_TRUE(ads.video_showing());
  EXPECT_TRUE(run_binding(Binding{o, "Adscaller", "on_pause_AD", ArgKind::None, ""}));
  // The first pause request of this service takes placement 0.
  EXPECT_EQ(ads.requests().back().placement, 0);
}

TEST_F(Ads, LinksOpenThroughThePlatformWithoutConsent) {
  AdConfig c;
  c.package_id = "com.example.drive";
  // The space and the ampersand are here to show that the name is escaped before it goes into the
  // link: they become %20 and %26.
  c.publisher = "Ramp & Roll";
  c.privacy_url = "https://example.com/privacy";
  // The part in braces is replaced by the package id when the link is opened.
  c.store_page_url = "https://store.example.com/details?id={id}";
  c.publisher_search_url = "https://store.example.com/dev?id={publisher}";
  ads.set_config(c);
  ads.rateus_Link();
  ads.moreapps_Link();
  ads.open_privacy_policy();
  const auto& urls = w.service<Platform>().opened_urls();
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0], "https://store.example.com/details?id=com.example.drive");
  EXPECT_EQ(urls[1], "https://store.example.com/dev?id=Ramp%20%26%20Roll");
  EXPECT_EQ(urls[2], "https://example.com/privacy");
  // Consent was never given in this test, yet all three links opened, and none of them counts as
  // an ad request.
  EXPECT_TRUE(ads.requests().empty());
}

TEST(AdConfigFile, ReadsKnownKeysAndRejectsTheRest) {
  // The process id in the name keeps test runs at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("stunt_ads_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before they are read.
  std::ofstream(dir / "good.json") << R"({"package_id": "com.x.y", "privacy_url": "https://x.example/p"})";
  std::ofstream(dir / "bad_key.json") << R"({"package": "com.x.y"})";
  std::ofstream(dir / "bad_kind.json") << R"({"publisher": 3})";
  std::ofstream(dir / "broken.json") << R"({"publisher": )";
  AdConfig c;
  std::string err;
  ASSERT_TRUE(load_ad_config((dir / "good.json").string(), c, err)) << err;
  EXPECT_EQ(c.package_id, "com.x.y");
  EXPECT_EQ(c.privacy_url, "https://x.example/p");
  // A key left out of the file keeps its default.
  EXPECT_EQ(c.publisher, AdConfig{}.publisher);
  // In turn: an unknown key, a number where text is wanted, JSON that breaks off, and a file that
  // does not exist.
  for (const char* f : {"bad_key.json", "bad_kind.json", "broken.json", "missing.json"}) {
    AdConfig d;
    err.clear();
    EXPECT_FALSE(load_ad_config((dir / f).string(), d, err)) << f;
    // The message has to name the file at fault.
    EXPECT_NE(err.find(f), std::string::npos) << err;
    EXPECT_EQ(d.package_id, AdConfig{}.package_id);
  }
  fs::remove_all(dir);
}

}  // namespace
