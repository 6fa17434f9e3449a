// The start-up scene: logo for 2.6 s, consent until agreed, then the start pictures in turn while
// the loading screen loads the menu; and what a stored consent value outside 0 and 1 does.
#include "tests/game/menu/menu_fixture.h"

#include "engine/ui/image.h"
#include "game/startup/StartImagecontroller.h"

using namespace menutest;
using game::StartImagecontroller;

namespace {

// Loads the StartUp scene into the fixture's world, steps time forward and checks which of the
// logo, consent panel, start picture and loader is active. Consent is read from the stored prefs,
// so a test that needs a stored answer writes it before calling load_startup(). TearDown clears
// the controller's static inst before the base fixture goes, so the next test can't pick up a
// pointer into this world.
class StartUpTest : public MenuTest {
 protected:
  void TearDown() override {
    StartImagecontroller::inst = nullptr;
    MenuTest::TearDown();
  }
  StartImagecontroller& load_startup() {
    std::string err;
    EXPECT_TRUE(w.load_scene_now("StartUp", &err)) << err;
    frames(1);
    EXPECT_NE(StartImagecontroller::inst, nullptr);
    return *StartImagecontroller::inst;
  }
  std::string picture(StartImagecontroller& s) {
    return s.startimage->get_component<engine::Image>()->sprite;
  }
};

TEST_F(StartUpTest, TheFirstStartAsksForConsentAndLoadsNothingUntilTheAgree) {
  StartImagecontroller& s = load_startup();
  EXPECT_TRUE(s.Animation->active_self());
  seconds(2.55f);
  EXPECT_TRUE(s.Animation->active_self());
  EXPECT_FALSE(s.PrivacyObj->active_self());
  seconds(0.1f);
  EXPECT_FALSE(s.Animation->active_self());
  EXPECT_TRUE(s.PrivacyObj->active_self());
  EXPECT_EQ(prefs().get_int("firstTm"), 0);
  // Thirty seconds is far longer than the eight that are enough to reach the menu after the
  // agreement below, so a merely slow load can't pass for a blocked one.
  seconds(30);
  EXPECT_EQ(w.active_scene_name(), "StartUp");
  EXPECT_FALSE(s.AddLoder->active_self());
  // Opening the privacy text must not count as an answer: the panel stays up and the stored value
  // stays 0.
  s.On_PrivacyButton();
  EXPECT_TRUE(s.PrivacyObj->active_self());
  EXPECT_EQ(prefs().get_int("GDPRConsentAd"), 0);
  s.On_AgreeButton();
  EXPECT_EQ(prefs().get_int("GDPRConsentAd"), 1);
  EXPECT_FALSE(s.PrivacyObj->active_self());
  EXPECT_TRUE(s.startimage->active_self());
  EXPECT_TRUE(s.AddLoder->active_self());
  EXPECT_EQ(picture(s), s.AccImg);
  seconds(8);
  EXPECT_EQ(w.active_scene_name(), "ZvMainMenu");
}

TEST_F(StartUpTest, OnceAgreedTheLogoLeadsStraightToThePicturesWhichAlternateEveryFourSeconds) {
  prefs().set_int("GDPRConsentAd", 1);
  StartImagecontroller& s = load_startup();
  seconds(2.65f);
  EXPECT_FALSE(s.PrivacyObj->active_self());
  EXPECT_TRUE(s.startimage->active_self());
  EXPECT_TRUE(s.AddLoder->active_self());
  // Left active, the loader could bring in the menu during the eight seconds of picture checks
  // below and take this scene's objects away.
  s.AddLoder->set_active(false);  // hold the load
  EXPECT_EQ(picture(s), "start_accessibility");
  // The first picture starts at about 2.6 s, so 6.55 s still shows it, 6.75 s shows the second and
  // 10.75 s the first again.
  seconds(3.9f);
  EXPECT_EQ(picture(s), "start_accessibility");
  seconds(0.2f);
  EXPECT_EQ(picture(s), "start_game");
  seconds(4);
  EXPECT_EQ(picture(s), "start_accessibility");
}

TEST_F(StartUpTest, AConsentValueOtherThanOneAsksAgain) {
  for (int32_t bad : {7, -1}) {
    prefs().set_int("GDPRConsentAd", bad);
    StartImagecontroller& s = load_startup();
    seconds(2.7f);
    EXPECT_TRUE(s.PrivacyObj->active_self());
    EXPECT_FALSE(s.AddLoder->active_self());
    EXPECT_TRUE(logged("StartImagecontroller on 'Start Controller': GDPRConsentAd " +
                       std::to_string(bad) + " is not 0 or 1: consent is asked again"));
  }
}

}  // namespace
