// The real main-menu scene ("ZvMainMenu" as the content generator writes it), loaded into a
// headless world with an in-memory store: tests write keys, load the menu, run frames and look
// at what a player would see (buttons open or locked, highlights, stars, panels).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "game/ads/RewardedVideo.h"
#include "game/menu/GLHCI.h"
#include "game/state/cross_scene.h"
#include "game/state/keys.h"

namespace menutest {

class MenuTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::instance().clear();
    engine::register_scene_files(w, STUNT_CONTENT_DIR);
    game::cross_scene::isnextClick = false;
  }
  void TearDown() override {
    game::cross_scene::isnextClick = false;
    game::GLHCI::inst = nullptr;
    game::RewardedVideo::instance = nullptr;
    game::RewardedVideo::main_menu_payout = nullptr;
    game::RewardedVideo::customization_payout = nullptr;
  }

  engine::Preferences& prefs() { return w.prefs(); }

  /// Load the menu and run its first frame (Start).
  game::GLHCI& load_menu() {
    std::string err;
    EXPECT_TRUE(w.load_scene_now("ZvMainMenu", &err)) << err;
    frames(1);
    EXPECT_NE(game::GLHCI::inst, nullptr);
    return *game::GLHCI::inst;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  /// The buttons of a mode's list, by the key of GLHCI's field.
  static const std::vector<engine::Button*>& buttons(game::GLHCI& m, const std::string& list) {
    if (list == "careerLevelNum") return m.careerLevelNum;
    if (list == "careerLevelNum1") return m.careerLevelNum1;
    if (list == "careerLevelNum2") return m.careerLevelNum2;
    return m.careerLevelNum3;
  }
  /// How many buttons of a list are open, and check that exactly 0..n-1 are (locks hidden).
  static int open_prefix(game::GLHCI& m, const std::string& list) {
    const auto& bs = buttons(m, list);
    int n = 0;
    while (n < static_cast<int>(bs.size()) && bs[n]->interactable) ++n;
    for (size_t i = n; i < bs.size(); ++i) EXPECT_FALSE(bs[i]->interactable) << list << " " << i;
    return n;
  }
  static bool highlighted(engine::Button* b) { return b->game_object().child(0)->active_self(); }
  bool logged(const std::string& line) const { return engine::Log::instance().contains(line); }
  /// Lines of the log that start with a prefix.
  static int count_lines(const std::string& prefix) {
    int n = 0;
    for (const std::string& l : engine::Log::instance().lines())
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  engine::AdService& ads() { return w.service<engine::AdService>(); }

  engine::World w;
};

}  // namespace menutest
