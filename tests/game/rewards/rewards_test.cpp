// The reward card's schedule by the card count, and the claim count-down's label for the time
// left of the 23 h 58 min wait.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/rewards/qv_rewards.h"
#include "game/rewards/rewardtimecalculator.h"

namespace {

using game::qv_rewards;

struct CardCase {
  int32_t count;
  qv_rewards::Category card;
};

class CardSchedule : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardSchedule, TheCountGivesTheCard) {
  EXPECT_EQ(qv_rewards::card_for(GetParam().count), GetParam().card) << GetParam().count;
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardSchedule,
    ::testing::Values(CardCase{1, qv_rewards::kPaint}, CardCase{2, qv_rewards::kRims},
                      CardCase{3, qv_rewards::kSpoiler}, CardCase{4, qv_rewards::kPaint},
                      CardCase{14, qv_rewards::kRims}, CardCase{15, qv_rewards::kSpoiler},
                      CardCase{16, qv_rewards::kPaint}, CardCase{17, qv_rewards::kRims},
                      CardCase{26, qv_rewards::kPaint}, CardCase{27, qv_rewards::kRims},
                      CardCase{28, qv_rewards::kNone}, CardCase{1000, qv_rewards::kNone},
                      CardCase{INT_MAX, qv_rewards::kNone}, CardCase{0, qv_rewards::kNone},
                      CardCase{-3, qv_rewards::kNone}));

TEST(CardSchedule, NoSpoilerAfterTheFifteenthCard) {
  for (int32_t c = 16; c <= 27; ++c) EXPECT_NE(qv_rewards::card_for(c), qv_rewards::kSpoiler) << c;
}

struct LeftCase {
  int64_t left;
  const char* text;
};

class TimeLeft : public ::testing::TestWithParam<LeftCase> {};

TEST_P(TimeLeft, TheLabelShowsHoursMinutesSeconds) {
  EXPECT_EQ(game::rewardtimecalculator::time_left_text(GetParam().left), GetParam().text);
}

constexpr int64_t kWait = game::rewardtimecalculator::kWait;

INSTANTIATE_TEST_SUITE_P(
    Labels, TimeLeft,
    ::testing::Values(LeftCase{kWait, "23 : 58 : 0"},                 // right after a claim
                      LeftCase{kWait - 1, "23 : 57 : 59"},            // never a field of 60
                      LeftCase{kWait - 3723, "22 : 55 : 57"},         // 1 h 2 min 3 s later
                      LeftCase{3600, "1 : 0 : 0"}, LeftCase{59, "0 : 0 : 59"},
                      LeftCase{1, "0 : 0 : 1"}, LeftCase{0, "0 : 0 : 0"},
                      LeftCase{-5, "0 : 0 : 0"}));

// The count-down on a calendar built in code: claimed, it counts on the system clock or a set
// one, and a label emptied by something else shows the time again at the next frame.
class CountDown : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* box = w.create_object("Reward Calendar");
    claim = w.create_object("Claim");
    engine::GameObject* label = w.create_object("Count-down");
    text = label->add_component<engine::Text>();
    calc = box->add_component<game::rewardtimecalculator>();
    calc->claimbtn = claim;
    calc->timecalculator = text;
    for (engine::GameObject* o : {box, claim, label}) w.wake(o);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(1.0f / 60);
  }
  engine::World w;
  engine::GameObject* claim = nullptr;
  engine::Text* text = nullptr;
  game::rewardtimecalculator* calc = nullptr;
};

TEST_F(CountDown, CountsOnTheSystemClock) {
  calc->ClaimTime();
  frames(3);
  // The claim and the frames may fall on both sides of a second.
  EXPECT_TRUE(text->text == "23 : 58 : 0" || text->text == "23 : 57 : 59") << text->text;
  EXPECT_FALSE(claim->active_self());
  text->text.clear();
  frames(1);
  EXPECT_TRUE(text->text == "23 : 58 : 0" || text->text == "23 : 57 : 59") << text->text;
}

TEST_F(CountDown, FollowsASetClockSecondBySecond) {
  w.clock().set(*engine::DateTime::parse("2026-05-01T12:00:00"));
  calc->ClaimTime();
  frames(2);
  EXPECT_EQ(text->text, "23 : 58 : 0");
  text->text.clear();  // within the same second
  frames(1);
  EXPECT_EQ(text->text, "23 : 58 : 0");
  w.clock().advance(1);
  frames(1);
  EXPECT_EQ(text->text, "23 : 57 : 59");
  w.clock().advance(kWait - 1);
  frames(1);
  EXPECT_EQ(text->text, "");
  EXPECT_TRUE(claim->active_self());
  // A new claim in the very second the last wait ended counts from the new claim.
  calc->ClaimTime();
  frames(1);
  EXPECT_EQ(text->text, "23 : 58 : 0");
}

}  // namespace
