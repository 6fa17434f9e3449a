// Crash safety: a game killed at any moment keeps every write that had returned.
//
// A child process opens the store and writes a stream of distinct keys, telling the parent over a
// pipe after each write returns; the parent kills it with SIGKILL at a random moment (sometimes
// while it is still opening the store), then checks that every write it was told about is in the
// reopened store and that the file is sound.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "engine/prefs/sqlite_preferences.h"
#include "game/state/saturating.h"
#include "tests/prefs/prefs_test_util.h"

using namespace engine;
using namespace prefstest;

namespace {

std::string key_of(int round, int32_t i) {
  return "r" + std::to_string(round) + "_" + std::to_string(i);
}

// Runs one child until it is killed; returns the writes it reported.
std::vector<int32_t> write_until_killed(const fs::path& file, int round, int kill_after_us) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    SqlitePreferences prefs(file);
    for (int32_t i = 0; i < 1000000; ++i) {
      prefs.set_int(key_of(round, i), i);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);
  }
  close(fds[1]);
  std::this_thread::sleep_for(std::chrono::microseconds(kill_after_us));
  kill(pid, SIGKILL);

  std::vector<int32_t> reported;
  std::string buf;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) buf.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  for (size_t at = 0; at + sizeof(int32_t) <= buf.size(); at += sizeof(int32_t)) {
    int32_t v;
    std::memcpy(&v, buf.data() + at, sizeof v);
    reported.push_back(v);
  }
  return reported;
}

void kill_run(int rounds) {
  TempDir dir;
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> moment_us(0, 12000);
  size_t total = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<int32_t> reported = write_until_killed(dir.store(), round, moment_us(rng));
    total += reported.size();

    // A child killed before it created the store (the first round on a busy machine) leaves no
    // file and reported nothing: the store is made fresh below.
    if (fs::exists(dir.store()))
      ASSERT_EQ(query(dir.store(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    else
      ASSERT_TRUE(reported.empty());
    // No parent connection stays open across the next fork.
    SqlitePreferences prefs(dir.store());
    ASSERT_TRUE(prefs.is_open());
    ASSERT_TRUE(prefs.set_aside_path().empty()) << "a crash made the store look bad";
    for (int32_t i : reported) ASSERT_EQ(prefs.get_int(key_of(round, i)), i) << "write " << i;
  }
  EXPECT_GT(total, 0u) << "the children never got to write";
  ::testing::Test::RecordProperty("reported_writes", static_cast<int>(total));
}

TEST(PrefsCrash, EveryReturnedWriteSurvivesSigkill) { kill_run(60); }

// The coin balance under SIGKILL: a child credits the balance again and again (read, add, write,
// as the game does), telling the parent each balance once its write has returned. After the kill
// the store holds the last balance told or the one being written, never a torn or older one.
// Near the top of the int range the credits saturate there.
int32_t credit_of(int32_t i) { return i % 7 + 1; }

void balance_kill_run(int rounds) {
  TempDir dir;
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> moment_us(0, 12000);
  int new_balance = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int32_t start = 0;
    {
      SqlitePreferences prefs(dir.store());
      start = round % 2 ? std::numeric_limits<int32_t>::max() - 300 : round;
      prefs.set_int("cashin", start);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      SqlitePreferences prefs(dir.store());
      for (int32_t i = 0; i < 1000000; ++i) {
        int32_t now = game::sat::add(prefs.get_int("cashin"), credit_of(i));
        prefs.set_int("cashin", now);
        if (write(fds[1], &now, sizeof now) != sizeof now) _exit(2);
      }
      _exit(0);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(moment_us(rng)));
    kill(pid, SIGKILL);
    std::vector<int32_t> told;
    int32_t v;
    while (read(fds[0], &v, sizeof v) == sizeof v) told.push_back(v);
    close(fds[0]);
    waitpid(pid, nullptr, 0);

    const int32_t last = told.empty() ? start : told.back();
    const int32_t next = game::sat::add(last, credit_of(static_cast<int32_t>(told.size())));
    SqlitePreferences prefs(dir.store());
    ASSERT_TRUE(prefs.set_aside_path().empty()) << "a crash made the store look bad";
    const int32_t stored = prefs.get_int("cashin");
    ASSERT_TRUE(stored == last || stored == next)
        << "stored " << stored << ", last told " << last << ", next " << next;
    new_balance += stored == next && next != last;
  }
  ::testing::Test::RecordProperty("killed_mid_write", new_balance);
}

TEST(PrefsCrash, TheBalanceIsTheOldOrTheNewOneAfterSigkill) { balance_kill_run(40); }

// A longer run for occasional use: --gtest_also_run_disabled_tests --gtest_filter=*LongKill*
TEST(PrefsCrash, DISABLED_LongKillRun) { kill_run(2000); }
TEST(PrefsCrash, DISABLED_LongKillRunOfTheBalance) { balance_kill_run(2000); }

}  // namespace
