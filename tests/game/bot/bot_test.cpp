// The driving bot on the game's own levels: it finishes a level with its stars, the same way
// every time (in one process and across processes), and a level it cannot finish is reported
// with the level's name.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "engine/console/console.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "game/bot/DriveBot.h"
#include "game/bot/DrivePath.h"
#include "game/bot/level_run.h"

namespace {

class BotTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::register_scene_files(world, STUNT_CONTENT_DIR); }
  game::LevelRunResult drive(int mode, int level, int car = 0) {
    game::LevelRunSpec s;
    s.mode = mode;
    s.level = level;
    s.car = car;
    return game::run_level(world, s);
  }
  engine::World world;
};

std::string run_report(const std::string& args) {
  std::string cmd = std::string(STUNT_LEVEL_REPORT) + " --raw " + args + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[1024];
  while (p && std::fgets(buf, sizeof buf, p.get())) out += buf;
  return out;
}

TEST_F(BotTest, FinishesTheFirstStuntsLevelWithEveryStar) {
  game::LevelRunResult r = drive(0, 0);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.stars, 3);
  EXPECT_GT(r.coins, 0);
  EXPECT_GT(r.top_speed, 60);
  EXPECT_GT(r.air_time, 0.3f);  // two table-top jumps
}

TEST_F(BotTest, TheLastCarOfTheGarageOutrunsTheFirst) {
  // Its bars say it is faster and quicker: on the same level it drives faster and sooner.
  game::LevelRunResult first = drive(0, 0, 0), last = drive(0, 0, 18);
  ASSERT_TRUE(first.finished && last.finished);
  EXPECT_GT(last.top_speed, first.top_speed + 12);
  EXPECT_LT(last.time, first.time);
}

TEST_F(BotTest, SameRunTwiceInOneProcess) {
  // With another level between the two: a run does not depend on what ran before it.
  game::LevelRunResult a = drive(1, 0);
  drive(2, 3);
  game::LevelRunResult b = drive(1, 0);
  ASSERT_TRUE(a.finished) << a.error;
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.final_pos.x, b.final_pos.x);
  EXPECT_EQ(a.final_pos.y, b.final_pos.y);
  EXPECT_EQ(a.final_pos.z, b.final_pos.z);
  EXPECT_EQ(a.coins, b.coins);
}

TEST(BotProcesses, SameRunInTwoProcesses) {
  const std::string args = "--modes deadly --levels 1 --cars 0";
  std::string first = run_report(args), second = run_report(args);
  EXPECT_NE(first.find("RUN 1 0 0 0 1"), std::string::npos) << first;  // finished
  EXPECT_EQ(first, second);
}

TEST_F(BotTest, ALevelWithAGapTooWideIsReportedByName) {
  // The road beyond the first gap of deadly 1 taken away: the car falls into the pit.
  game::LevelRunSpec s;
  s.mode = 1;
  s.level = 0;
  s.before_drive = [](engine::World& w) {
    engine::GameObject* road = w.find("Road 3");
    ASSERT_NE(road, nullptr);
    road->set_active(false);
  };
  game::LevelRunResult r = game::run_level(world, s);
  EXPECT_FALSE(r.finished);
  std::string f = game::run_faults(r, false);
  EXPECT_NE(f.find("deadly 1"), std::string::npos) << f;
  EXPECT_NE(f.find("did not reach the finish"), std::string::npos) << f;
}

TEST_F(BotTest, AStarOffThePathIsReportedByName) {
  game::LevelRunSpec s;
  s.mode = 0;
  s.level = 0;
  s.before_drive = [](engine::World& w) {
    engine::GameObject* star = w.find("Star 2");
    ASSERT_NE(star, nullptr);
    engine::Vec3 p = star->position();
    star->set_position({p.x + 40, p.y, p.z});
  };
  game::LevelRunResult r = game::run_level(world, s);
  EXPECT_TRUE(r.finished);
  std::string f = game::run_faults(r, false);
  EXPECT_NE(f.find("stunts 1"), std::string::npos) << f;
  EXPECT_NE(f.find("only 2 of its 3 stars"), std::string::npos) << f;
}

TEST_F(BotTest, BotDriveSaysWhenTheLevelsPathCannotBeDriven) {
  world.prefs().set_int("modeset", 0);
  ASSERT_TRUE(world.load_scene_now("GameMode"));
  world.frame(1.0f / 60.0f);  // the level copy is built
  game::DrivePath* path = nullptr;
  for (game::DrivePath* p : world.find_components<game::DrivePath>())
    if (p->game_object().active_in_hierarchy()) path = p;
  ASSERT_NE(path, nullptr);
  engine::Console console(world);
  std::ostringstream out;
  console.set_output(out);
  EXPECT_TRUE(console.run_line("bot drive"));
  // A path whose lists differ (a hand-edited level file, say): no bot, and why.
  ASSERT_TRUE(world.load_scene_now("GameMode"));
  world.frame(1.0f / 60.0f);
  for (game::DrivePath* p : world.find_components<game::DrivePath>())
    if (p->game_object().active_in_hierarchy()) p->speeds.pop_back();
  EXPECT_FALSE(console.run_line("bot drive"));
  EXPECT_NE(out.str().find("differ in length"), std::string::npos) << out.str();
}

TEST_F(BotTest, APathWhoseListsDifferIsAProblemNotACrash) {
  game::DrivePath p;
  p.points = {{0, 0, 0}, {0, 0, 10}};
  p.speeds = {50};
  p.nitro = {0, 0};
  p.air = {0, 0};
  EXPECT_NE(p.problem().find("differ in length"), std::string::npos);
  EXPECT_EQ(p.size(), 0u);
  p.speeds.push_back(50);
  EXPECT_EQ(p.problem(), "");
}

}  // namespace
