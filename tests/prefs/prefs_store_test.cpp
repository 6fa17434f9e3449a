// The preference store: defaults and kinds, the key catalogue, what survives a reopen or a new
// process, bad files, and writes that cannot reach the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "game/state/keys.h"
#include "tests/prefs/prefs_test_util.h"

using namespace engine;
using namespace prefstest;
namespace keys = game::keys;

namespace {

// A closing newline adds no empty entry: "a\nb\n" gives two lines and an empty text gives none.
// The tests can therefore use the size as the number of messages.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Each test gets its own folder and a cleared log, which is shared by the whole process. open()
// makes a new store object on the same file, so resetting one and opening another plays a restart
// of the game.
class PrefsStore : public ::testing::Test {
 protected:
  void SetUp() override { Log::instance().clear(); }
  std::unique_ptr<SqlitePreferences> open() {
    return std::make_unique<SqlitePreferences>(dir.store());
  }
  TempDir dir;
};

// ---- the catalogue ----

TEST_F(PrefsStore, AFreshStoreReadsEveryDefaultOfTheCatalogue) {
  auto prefs = open_preferences(dir.path().string());
  ASSERT_TRUE(fs::exists(dir.store()));
  // Every name is read as all three kinds, whatever kind the catalogue gives it, since an absent
  // key has a default for each.
  for (const keys::KeyInfo& k : keys::all_fixed) {
    SCOPED_TRACE(std::string(k.name));
    EXPECT_EQ(prefs->get_int(k.name), 0);
    EXPECT_EQ(prefs->get_float(k.name), 0.0f);
    EXPECT_EQ(prefs->get_string(k.name), "");
  }
  EXPECT_EQ(keys::modeset.get(*prefs), 0);
  EXPECT_EQ(keys::sound.get(*prefs), 0.0f);
  EXPECT_EQ(keys::uname.get(*prefs), "");
  EXPECT_EQ(keys::star_key(keys::kStarsTimeTrial, 12).get(*prefs), 0);
  EXPECT_EQ(keys::item_owned(3, keys::Paint, 7).get(*prefs), 0);
}

// The names are what players' stores already hold: a misspelt constant would lose their data.
TEST(PrefsCatalogue, NamesAndKindsAreExactlyTheSavedOnes) {
  using K = keys::Kind;
  const std::vector<std::pair<std::string_view, K>> expected = {
      {"modeset", K::Int},       {"timetrail", K::Int},      {"level_number1", K::Int},
      {"level_number", K::Int},  {"level_number2", K::Int},  {"compare1", K::Int},
      {"compare", K::Int},       {"compare2", K::Int},       {"comparetime", K::Int},
      {"Lvl_try", K::Int},       {"Lvl_try_numb", K::Int},   {"star", K::Int},
      {"coins", K::Int},         {"coinsearned", K::Int},    {"bonus_level", K::Int},
      {"cashin", K::Int},        {"MNum", K::Int},           {"carunlock1", K::Int},
      {"reward", K::Int},        {"deadlyunlocked", K::Int}, {"modlock11", K::Int},
      {"T", K::Int},             {"claimTime", K::String},   {"Rewards", K::Int},
      {"Reward_numb", K::Int},   {"uname", K::String},       {"avatar", K::Int},
      {"f", K::Int},             {"firstTm", K::Int},        {"First", K::Int},
      {"sound", K::Float},       {"music", K::Float},        {"controlsset", K::Int},
      {"ab_qualityset", K::Int}, {"SkyBox", K::String},      {"GDPRConsentAd", K::Int},
      {"dailywindow_claims", K::Int}, {"dailywindow_last", K::String},
  };
  // Collected in catalogue order and compared as a whole, so a missing, extra or moved entry fails
  // just like a misspelt name.
  std::vector<std::pair<std::string_view, K>> actual;
  for (const keys::KeyInfo& k : keys::all_fixed) actual.emplace_back(k.name, k.kind);
  EXPECT_EQ(actual, expected);
}

// The numbers are joined as they are, with no padding: car 3, Paint and item 7 give "3Paint7",
// while the applied item of car 3 is under "CarPaint_3". Star keys begin with the number of their
// group, so level 12 of kStarsDeadly is "1star12".
TEST(PrefsCatalogue, NumberedKeysJoinPlainDecimalsWithoutSeparators) {
  struct Case {
    std::string built;
    const char* expected;
  };
  const Case cases[] = {
      {keys::star_key(keys::kStarsStunts, 1).name, "0star1"},
      {keys::star_key(keys::kStarsDeadly, 12).name, "1star12"},
      {keys::star_key(keys::kStarsMegaRamp, 100).name, "2star100"},
      {keys::star_key(keys::kStarsTimeTrial, 5).name, "3star5"},
      {keys::item_owned(3, keys::Paint, 7).name, "3Paint7"},
      {keys::item_owned(3, keys::Paint, 0).name, "3Paint0"},
      {keys::item_owned(10, keys::Rim, 2).name, "10Rim2"},
      {keys::item_owned(0, keys::Spoiler, 11).name, "0Spoiler11"},
      {keys::item_owned(9, keys::Sticker, 4).name, "9Sticker4"},
      {keys::item_applied(keys::Paint, 3).name, "CarPaint_3"},
      {keys::item_applied(keys::Rim, 12).name, "CarRim_12"},
      {keys::item_applied(keys::Spoiler, 0).name, "CarSpoiler_0"},
      {keys::item_applied(keys::Sticker, 9).name, "CarSticker_9"},
      {keys::car_owned(18).name, "car18"},
      {keys::car_owned(1).name, "car1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST_F(PrefsStore, TypedKeysReadBackWhatTheyWrite) {
  auto prefs = open();
  keys::cashin.set(*prefs, 250);
  keys::sound.set(*prefs, 0.75f);
  keys::uname.set(*prefs, "Ann");
  keys::star_key(keys::kStarsStunts, 1).set(*prefs, 3);
  keys::item_owned(3, keys::Paint, 7).set(*prefs, 2);
  keys::item_applied(keys::Paint, 3).set(*prefs, 7);
  keys::car_owned(18).set(*prefs, 1);
  // Closes the store first, so that the values below come from the file and not from this object's
  // memory.
  prefs.reset();

  auto again = open();
  EXPECT_EQ(keys::cashin.get(*again), 250);
  EXPECT_EQ(keys::sound.get(*again), 0.75f);
  EXPECT_EQ(keys::uname.get(*again), "Ann");
  // Read by the literal name, which also checks the name that the typed key built when it wrote.
  EXPECT_EQ(again->get_int("0star1"), 3);
  EXPECT_EQ(again->get_int("3Paint7"), 2);
  EXPECT_EQ(again->get_int("CarPaint_3"), 7);
  EXPECT_EQ(again->get_int("car18"), 1);
}

// ---- kinds ----

// A value a component keeps between frames is read again after any write or clear, in either
// kind of store, and after the store is swapped for another that holds something else.
TEST_F(PrefsStore, ARememberedValueFollowsWritesClearsAndAnotherStore) {
  auto disk = open();
  MemoryPreferences memory;
  // One remembered value serves both stores in turn, so what it kept from one must not answer for
  // the other.
  keys::RememberedInt mode{keys::modeset};
  for (Preferences* p : {static_cast<Preferences*>(disk.get()), static_cast<Preferences*>(&memory)}) {
    keys::modeset.set(*p, 2);
    EXPECT_EQ(mode.get(*p), 2);
    keys::timetrail.set(*p, 1);  // another key: read again, same answer
    EXPECT_EQ(mode.get(*p), 2);
    keys::modeset.set(*p, 1);
    EXPECT_EQ(mode.get(*p), 1);
    p->clear();
    EXPECT_EQ(mode.get(*p), 0);
    // Leaves 2 in each store. The disk store is then set to 1, so the two hold different answers
    // when the reads switch between them.
    keys::modeset.set(*p, 2);
  }
  keys::modeset.set(*disk, 1);
  EXPECT_EQ(mode.get(memory), 2);
  EXPECT_EQ(mode.get(*disk), 1);
  // A store opened later reads what the file holds.
  disk.reset();
  // The new object may land at the address just freed, so an address alone does not tell one store
  // from another.
  auto again = open();
  EXPECT_EQ(mode.get(*again), 1);
}

// Nothing is converted between kinds: the integer 5 read as a float gives 0.0, not 5.0. The same
// checks run before and after a reopen, so the kind has to be kept in the file along with the
// value.
TEST_F(PrefsStore, AKeyReadWithAnotherKindReadsThatKindsDefault) {
  auto check = [](Preferences& p) {
    EXPECT_EQ(p.get_int("cashin"), 5);
    EXPECT_EQ(p.get_float("cashin"), 0.0f);
    EXPECT_EQ(p.get_string("cashin"), "");
    EXPECT_EQ(p.get_float("sound"), 0.5f);
    EXPECT_EQ(p.get_int("sound"), 0);
    EXPECT_EQ(p.get_string("uname"), "Ann");
    EXPECT_EQ(p.get_int("uname"), 0);
    // A later write of another kind replaces the value and its kind.
    EXPECT_EQ(p.get_int("switched"), 2);
    EXPECT_EQ(p.get_float("switched"), 0.0f);
  };
  auto prefs = open();
  prefs->set_int("cashin", 5);
  prefs->set_float("sound", 0.5f);
  prefs->set_string("uname", "Ann");
  prefs->set_float("switched", 1.5f);
  prefs->set_int("switched", 2);
  check(*prefs);
  prefs.reset();
  check(*open());
}

// ---- what survives ----

TEST_F(PrefsStore, ValuesSurviveClosingAndReopeningExactly) {
  // The key and the value hold quotes and SQL text, so they survive only if they never become part
  // of a statement. The value also has UTF-8 characters of two and four bytes.
  const std::string awkward_key = "it's \"odd\"; DROP TABLE prefs;--";
  const std::string awkward_value = "Robert'); DELETE FROM prefs; -- \xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\x97";
  {
    auto prefs = open();
    prefs->set_int("max", INT32_MAX);
    prefs->set_int("min", INT32_MIN);
    prefs->set_float("tenth", 0.1f);
    prefs->set_float("neg", -1234.5678f);
    prefs->set_float("tiny", 1e-40f);  // subnormal
    prefs->set_string("empty", "");
    prefs->set_string(awkward_key, awkward_value);
    prefs->set_int("overwritten", 1);
    prefs->set_int("overwritten", 2);
  }
  auto prefs = open();
  EXPECT_EQ(prefs->get_int("max"), INT32_MAX);
  EXPECT_EQ(prefs->get_int("min"), INT32_MIN);
  // The comparison is exact, not approximate. Widening a float to double and narrowing it again
  // loses nothing, whereas storing a shortened decimal text would.
  EXPECT_EQ(prefs->get_float("tenth"), 0.1f);
  EXPECT_EQ(prefs->get_float("neg"), -1234.5678f);
  EXPECT_EQ(prefs->get_float("tiny"), 1e-40f);
  EXPECT_EQ(prefs->get_string("empty"), "");
  EXPECT_EQ(prefs->get_string(awkward_key), awkward_value);
  EXPECT_EQ(prefs->get_int("overwritten"), 2);
  // Nine writes leave eight rows, because "overwritten" is written twice. The empty string has a
  // row of its own.
  EXPECT_EQ(query(dir.store(), "SELECT count(*) FROM prefs"), std::vector<std::string>{"8"});
  EXPECT_TRUE(Log::instance().lines().empty());
}

TEST_F(PrefsStore, ValuesSurviveANewProcess) {
  // A child writes and ends without closing the store, the way a killed game would.
  int rc = run_in_child([&] {
    SqlitePreferences prefs(dir.store());
    prefs.set_int("cashin", 900);
    prefs.set_float("music", 0.25f);
    prefs.set_string("claimTime", "2024-03-01T10:20:30");
    // _exit runs no destructors, so the store is neither closed nor checkpointed. The return after
    // it only gives the lambda its int result.
    _exit(0);
    return 0;
  });
  ASSERT_EQ(rc, 0);
  {
    auto prefs = open();
    EXPECT_EQ(prefs->get_int("cashin"), 900);
    EXPECT_EQ(prefs->get_float("music"), 0.25f);
    EXPECT_EQ(prefs->get_string("claimTime"), "2024-03-01T10:20:30");
    prefs->set_int("cashin", 901);
  }
  // And the other way round: a new process reads what this one wrote.
  rc = run_in_child([&] {
    SqlitePreferences prefs(dir.store());
    return prefs.get_int("cashin") == 901 && prefs.get_float("music") == 0.25f ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(PrefsStore, ClearForgetsEverythingAlsoOnDisk) {
  auto prefs = open();
  prefs->set_int("cashin", 5);
  prefs->set_string("uname", "Ann");
  prefs->clear();
  EXPECT_EQ(prefs->get_int("cashin"), 0);
  // A write after the clear shows that the same store object stays usable, and after the reopen
  // this is the one value left.
  prefs->set_int("MNum", 2);
  prefs.reset();
  auto again = open();
  EXPECT_EQ(again->get_int("cashin"), 0);
  EXPECT_EQ(again->get_string("uname"), "");
  EXPECT_EQ(again->get_int("MNum"), 2);
}

TEST_F(PrefsStore, CheckpointMovesEveryWriteIntoTheDatabaseFile) {
  auto prefs = open();
  for (int i = 0; i < 50; ++i) prefs->set_int("k" + std::to_string(i), i);
  fs::path wal = dir.store().string() + "-wal";
  // Without data in the WAL here, finding it empty after the checkpoint would prove nothing.
  ASSERT_GT(fs::file_size(wal), 0u) << "writes go to the WAL until a checkpoint";
  prefs->checkpoint();
  EXPECT_EQ(fs::file_size(wal), 0u);
  // The database file on its own now holds everything, as it would after a power loss.
  TempDir copy;
  // Only the main file is copied, without its WAL, so k49, the last write, can be found only if
  // the checkpoint moved it.
  fs::copy_file(dir.store(), copy.store());
  EXPECT_EQ(query(copy.store(), "SELECT value FROM prefs WHERE key = 'k49'"),
            std::vector<std::string>{"49"});
}

// ---- bad files ----

// Makes a store with some values and closes it; returns its file's bytes.
std::string make_store(const fs::path& file, int count) {
  {
    // The block closes the store before the file is read, since SQLite moves the WAL into the main
    // file when the last connection closes. With 400 rows of 40 characters the values alone take
    // 16000 bytes, past the 12288 that the damage below reaches. A count of 0 gives a valid store
    // with no rows.
    SqlitePreferences prefs(file);
    for (int i = 0; i < count; ++i) prefs.set_string("key" + std::to_string(i), std::string(40, 'x'));
  }
  return read_file(file);
}

// Builds the file with plain SQLite, past the store's own code, so that it can hold a schema the
// store would never create. The connection is closed before the bytes are read, for they must be
// the final ones.
std::string make_foreign(const fs::path& file, const std::string& sql) {
  fs::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return read_file(file);
}

// One way for a file to be bad. make writes the file and returns its bytes, which the test later
// compares with the file set aside. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct BadFile {
  const char* name;
  const char* reason;  // a piece of the message
  std::function<std::string(const fs::path& file)> make;
};

// GoogleTest finds this by its argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

// PrefsStore is already a test fixture, so only the parameter interface is added. Deriving from
// TestWithParam as well would bring in a second Test base.
class BadFiles : public PrefsStore, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, AreSetAsideWithOneLineAndAFreshStoreStarts) {
  const fs::path file = dir.store();
  const std::string original = GetParam().make(file);

  // Capturing starts after the bad file is made and ends right after the open, so the text holds
  // only what opening said.
  testing::internal::CaptureStderr();
  auto prefs = open();
  std::vector<std::string> said = lines_of(testing::internal::GetCapturedStderr());

  const fs::path aside = prefs->set_aside_path();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.parent_path(), dir.path());
  // rfind with position 0 tests for a prefix; the rest of the name is left open.
  EXPECT_EQ(aside.filename().string().rfind("prefs.sqlite.corrupt-", 0), 0u) << aside;
  // Compared inside EXPECT_TRUE, so a failure does not print thousands of binary bytes.
  EXPECT_TRUE(read_file(aside) == original) << "the old file is kept as it was";
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(aside.string()), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(GetParam().reason), std::string::npos) << said[0];
  EXPECT_TRUE(Log::instance().contains("error: " + said[0]));

  EXPECT_TRUE(prefs->is_open());
  // key1 is among the rows make_store writes, and some foreign files hold a cashin of 500. Empty
  // and 0 show that nothing was carried over from the bad file.
  EXPECT_EQ(prefs->get_string("key1"), "");
  EXPECT_EQ(prefs->get_int("cashin"), 0);
  prefs->set_int("cashin", 40);
  prefs.reset();

  // The second open must be silent: the file set aside earlier stays in the folder but is not
  // reported again, and the new store is accepted as good.
  testing::internal::CaptureStderr();
  auto again = open();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(again->set_aside_path().empty());
  EXPECT_EQ(again->get_int("cashin"), 40);
  EXPECT_EQ(again->get_string("key1"), "");
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string random_bytes(size_t n) {
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// The expected reason follows how far a file gets. Without a valid header it is not a database;
// with a good header but broken pages it is malformed; a sound SQLite file is turned down for its
// tables, version, key or view.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, BadFiles,
    ::testing::Values(
        BadFile{"RandomBytes", "not a database",
                [](const fs::path& f) {
                  write_file(f, random_bytes(8192));
                  return read_file(f);
                }},
        BadFile{"TextFile", "not a database",
                [](const fs::path& f) {
                  write_file(f, "cashin=100\nMNum=3\n");
                  return read_file(f);
                }},
        BadFile{"TruncatedDatabase", "malformed",
                [](const fs::path& f) {
                  // The first half keeps its header, so the file still passes for a database and
                  // the loss shows only when its pages are checked.
                  std::string bytes = make_store(f, 400);
                  write_file(f, bytes.substr(0, bytes.size() / 2));
                  return read_file(f);
                }},
        BadFile{"DamagedPages", "malformed",
                [](const fs::path& f) {
                  std::string bytes = make_store(f, 400);
                  // Garbage over the second and third pages, past the header.
                  std::string junk = random_bytes(8192);
                  // Covers bytes 4096 to 12287 and keeps the file's length, so neither the header
                  // nor the size gives the damage away.
                  bytes.replace(4096, junk.size(), junk);
                  write_file(f, bytes);
                  return read_file(f);
                }},
        BadFile{"ForeignTable", "another schema",
                [](const fs::path& f) {
                  return make_foreign(f, "CREATE TABLE scores(name TEXT, points INT);"
                                         "INSERT INTO scores VALUES('a', 1);");
                }},
        BadFile{"OurTableWithAForeignOne", "another schema",
                [](const fs::path& f) {
                  // Our table and version 1 are both present, which leaves the extra table as the
                  // only difference.
                  return make_foreign(f,
                                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INT, value);"
                                      "CREATE TABLE extra(x); PRAGMA user_version=1;");
                }},
        BadFile{"OtherVersion", "another schema",
                [](const fs::path& f) {
                  // Here the table has the expected columns and only the version number differs.
                  return make_foreign(f,
                                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INT, value);"
                                      "PRAGMA user_version=7;");
                }},
        BadFile{"OurNameOtherColumns", "another schema",
                [](const fs::path& f) {
                  return make_foreign(f, "CREATE TABLE prefs(name TEXT, data BLOB);"
                                         "PRAGMA user_version=1;");
                }},
        // Our columns without the primary key read fine but refuse every upsert.
        BadFile{"OurColumnsWithoutAKey", "no primary key on its key column",
                [](const fs::path& f) {
                  return make_foreign(f, "CREATE TABLE prefs(key TEXT, kind INTEGER, value);"
                                         "INSERT INTO prefs VALUES('cashin', 0, 500);"
                                         "PRAGMA user_version=1;");
                }},
        BadFile{"OurColumnsKeyedOnAnotherColumn", "no primary key on its key column",
                [](const fs::path& f) {
                  // A primary key does exist, but on kind. Asking only whether the table has one
                  // would let this file through.
                  return make_foreign(f,
                                      "CREATE TABLE prefs(key TEXT, kind INTEGER PRIMARY KEY, "
                                      "value) WITHOUT ROWID; PRAGMA user_version=1;");
                }},
        BadFile{"AViewNamedPrefs", "prefs is a view, not a table",
                [](const fs::path& f) {
                  // A view can be read like a table and would even give a cashin of 500, but it
                  // cannot take plain writes.
                  return make_foreign(f,
                                      "CREATE VIEW prefs AS SELECT 'cashin' AS key, 0 AS kind, "
                                      "500 AS value; PRAGMA user_version=1;");
                }},
        BadFile{"ZeroedFirstPage", "not a database",
                [](const fs::path& f) {
                  std::string bytes = make_store(f, 400);
                  // The header lies in this first page. The later pages stay whole, yet without it
                  // the file cannot be read as a database.
                  bytes.replace(0, 4096, std::string(4096, '\0'));
                  write_file(f, bytes);
                  return read_file(f);
                }},
        BadFile{"ZeroedInnerPage", "malformed",
                [](const fs::path& f) {
                  std::string bytes = make_store(f, 400);
                  bytes.replace(4096, 4096, std::string(4096, '\0'));
                  write_file(f, bytes);
                  return read_file(f);
                }},
        BadFile{"FlippedHeader", "not a database",
                [](const fs::path& f) {
                  std::string bytes = make_store(f, 400);
                  // Inverts the first 16 bytes, where SQLite keeps the string that marks its
                  // format. Everything after them is left as it was.
                  for (size_t i = 0; i < 16; ++i) bytes[i] = static_cast<char>(~bytes[i]);
                  write_file(f, bytes);
                  return read_file(f);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A WAL left next to a bad file belongs to that file: it goes aside with it, so the old data stays
// whole there and is never replayed into the fresh store.
TEST_F(PrefsStore, AJournalLeftByTheBadFileGoesAsideWithIt) {
  // The rows must be left by a process that ends without closing its connection. Closing the last
  // one would move them into the main file and remove the WAL.
  ASSERT_EQ(run_in_child([&] {
              sqlite3* db = nullptr;
              sqlite3_open(dir.store().c_str(), &db);
              sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE scores(name, points);"
                           "INSERT INTO scores VALUES('a', 1), ('b', 2);",
                           nullptr, nullptr, nullptr);
              _exit(0);  // ends without a checkpoint: the rows are only in the WAL
              return 0;
            }),
            0);
  ASSERT_GT(fs::file_size(dir.store().string() + "-wal"), 0u);

  testing::internal::CaptureStderr();
  auto prefs = open();
  // Takes the expected message off standard error. Its wording is checked by the BadFiles cases.
  testing::internal::GetCapturedStderr();
  const fs::path aside = prefs->set_aside_path();
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(fs::exists(aside.string() + "-wal"));
  // SQLite looks for the WAL under the database's own name plus "-wal", so both files need the
  // same new name. The two rows are found only if that WAL is replayed here.
  EXPECT_EQ(query(aside, "SELECT count(*) FROM scores"), std::vector<std::string>{"2"});
  prefs->set_int("cashin", 1);
  prefs.reset();
  // The exact list shows that scores did not come back. An ordinary rowid table with a text
  // primary key would also list an automatic index, so changing the table's form can fail this
  // line.
  EXPECT_EQ(query(dir.store(), "SELECT name FROM sqlite_schema"), std::vector<std::string>{"prefs"});
}

// SQLite takes a file of zero bytes for an empty database, so there is no old data to set aside
// and nothing to report.
TEST_F(PrefsStore, AnEmptyFileIsAFreshStoreNotABadOne) {
  write_file(dir.store(), "");
  testing::internal::CaptureStderr();
  auto prefs = open();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(prefs->set_aside_path().empty());
  prefs->set_int("cashin", 3);
  prefs.reset();
  EXPECT_EQ(open()->get_int("cashin"), 3);
}

TEST_F(PrefsStore, AStoredValueThatIsNotOfItsKindReadsTheDefault) {
  make_store(dir.store(), 0);
  // Written past the store, with kind 0 for int, 1 for float and 2 for string. Five of the six
  // rows are bad: text as an int, 9999999999 above the int limit of 2147483647, text as a float, a
  // number as a string, and the unknown kind 9. Only avatar is good.
  query(dir.store(),
        "INSERT INTO prefs VALUES('cashin', 0, 'lots'), ('MNum', 0, 9999999999), "
        "('avatar', 0, 4), ('sound', 1, 'loud'), ('uname', 2, 12), ('odd', 9, 1)");
  testing::internal::CaptureStderr();
  auto prefs = open();
  std::vector<std::string> said = lines_of(testing::internal::GetCapturedStderr());
  // One line for each bad row.
  EXPECT_EQ(said.size(), 5u);
  EXPECT_TRUE(prefs->set_aside_path().empty()) << "one bad value does not cost the whole store";
  EXPECT_EQ(prefs->get_int("cashin"), 0);
  EXPECT_EQ(prefs->get_int("MNum"), 0);
  EXPECT_EQ(prefs->get_int("avatar"), 4);
  EXPECT_EQ(prefs->get_float("sound"), 0.0f);
  EXPECT_EQ(prefs->get_string("uname"), "");
}

// ---- writes that cannot reach the disk ----

// A second connection holding the write lock makes every write fail the way a locked or
// unwritable file does.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockHolder() { release(); sqlite3_close(db_); }
  bool locked() const { return locked_; }
  // Clearing locked_ makes a second call do nothing, so the destructor can follow an explicit
  // release. If the lock was never obtained there is no transaction to commit.
  void release() {
    if (locked_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    locked_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

TEST_F(PrefsStore, ALockedFileKeepsValuesInMemoryReportsOnceAndSavesThemLater) {
  auto prefs = open();
  // Saved before the lock is taken, so the later 4 has to win over a value already on disk, not
  // just fill in a missing one.
  prefs->set_int("MNum", 1);
  LockHolder lock(dir.store());
  ASSERT_TRUE(lock.locked());

  testing::internal::CaptureStderr();
  prefs->set_int("cashin", 100);
  prefs->set_string("uname", "Ann");
  prefs->set_int("MNum", 4);
  prefs->checkpoint();  // a scene change while locked: nothing to save yet
  std::vector<std::string> said = lines_of(testing::internal::GetCapturedStderr());
  ASSERT_GE(said.size(), 1u);
  EXPECT_NE(said[0].find("could not save"), std::string::npos) << said[0];
  // Other messages may appear, but the three failed writes and the checkpoint together may report
  // the failure only once.
  EXPECT_EQ(std::count_if(said.begin(), said.end(),
                          [](auto& l) { return l.find("could not save") != std::string::npos; }),
            1);
  EXPECT_EQ(prefs->get_int("cashin"), 100);
  EXPECT_EQ(prefs->get_string("uname"), "Ann");
  EXPECT_EQ(prefs->get_int("MNum"), 4);
  // The three waiting keys are cashin, uname and MNum.
  EXPECT_EQ(prefs->unsaved_count(), 3u);

  lock.release();
  testing::internal::CaptureStderr();
  prefs->set_int("reward", 1);  // the next write saves everything that waited
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(prefs->unsaved_count(), 0u);
  // The recovery goes to the log only; standard error was just checked to be empty.
  EXPECT_TRUE(Log::instance().contains("prefs: saving to " + dir.store().string() + " again"));
  prefs.reset();

  auto again = open();
  EXPECT_EQ(again->get_int("cashin"), 100);
  EXPECT_EQ(again->get_string("uname"), "Ann");
  EXPECT_EQ(again->get_int("MNum"), 4);
  EXPECT_EQ(again->get_int("reward"), 1);
}

TEST_F(PrefsStore, AFailureAfterARecoveryIsReportedAgain) {
  auto prefs = open();
  // Each call takes the lock, writes twice and counts the messages. The lock is local, so it is
  // released on return and the next write outside can succeed.
  auto failures = [&](auto write) {
    LockHolder lock(dir.store());
    testing::internal::CaptureStderr();
    write();
    write();
    return lines_of(testing::internal::GetCapturedStderr()).size();
  };
  EXPECT_EQ(failures([&] { prefs->set_int("a", 1); }), 1u);
  // This write saves "a" as well and ends the first failure. Without that success the second round
  // would count as the same failure and report nothing.
  prefs->set_int("b", 1);
  EXPECT_EQ(prefs->unsaved_count(), 0u);
  EXPECT_EQ(failures([&] { prefs->set_int("c", 1); }), 1u);
}

// As root a read-only folder is still writable, so the folder is made impossible instead: its
// parent is a regular file.
TEST_F(PrefsStore, AnUnusableFolderKeepsTheGameRunningOnMemoryAndRecovers) {
  const fs::path blocker = dir.path() / "blocker";
  // No folder can be created below a regular file, whoever the user is, so the store has nowhere
  // to go.
  write_file(blocker, "a file where a folder should be");
  const fs::path data = blocker / "data";

  testing::internal::CaptureStderr();
  auto prefs = open_preferences(data.string());
  prefs->set_int("cashin", 10);
  prefs->set_float("sound", 1.0f);
  prefs->checkpoint();
  prefs->set_int("cashin", 20);
  std::vector<std::string> said = lines_of(testing::internal::GetCapturedStderr());
  // Three writes and a checkpoint fail for the same cause and give a single message.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("cannot create the folder"), std::string::npos) << said[0];
  EXPECT_EQ(prefs->get_int("cashin"), 20);
  EXPECT_EQ(prefs->get_float("sound"), 1.0f);

  // The folder becomes available: the next write opens the store and saves what waited.
  fs::remove(blocker);
  prefs->set_int("MNum", 2);
  // open_preferences returns the general interface, so the cast is needed to reach is_open and
  // unsaved_count.
  auto* sqlite = dynamic_cast<SqlitePreferences*>(prefs.get());
  ASSERT_NE(sqlite, nullptr);
  EXPECT_TRUE(sqlite->is_open());
  EXPECT_EQ(sqlite->unsaved_count(), 0u);
  prefs.reset();
  auto again = open_preferences(data.string());
  // Of the two values written while the folder was missing, the later one is saved.
  EXPECT_EQ(again->get_int("cashin"), 20);
  EXPECT_EQ(again->get_float("sound"), 1.0f);
  EXPECT_EQ(again->get_int("MNum"), 2);
}

// Root writes into read-only folders, so under root (as in CI) the case runs in a child process
// that gives root up first: the store's folder and files are handed to that user beforehand.
TEST_F(PrefsStore, AReadOnlyFolderKeepsTheGameRunningOnMemory) {
  {
    // The store is made while the folder is still writable, so the case covers an existing file
    // and not a missing one.
    auto prefs = open();
    prefs->set_int("cashin", 5);
  }
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
    for (const auto& e : fs::directory_iterator(dir.path()))
      ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
  }
  // The folder can be listed and entered, but no file can be created in it, and SQLite in WAL mode
  // needs its -wal and -shm files beside the database.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  auto child = [&] {
    // The group is given up first, because after setuid the process no longer has the right to
    // change it.
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      std::fprintf(stderr, "cannot give up root\n");
      std::_Exit(2);
    }
    // What the store says goes to a file of its own (the death test holds standard error).
    std::FILE* said = std::tmpfile();
    // Keeps a copy of the real standard error, which is needed again for the summary line that the
    // death test reads.
    const int saved_err = dup(2);
    if (!said || saved_err < 0 || dup2(fileno(said), 2) < 0) std::_Exit(3);
    int cashin = 0;
    int mnum = 0;
    {
      // The block closes the store before the messages are counted, so anything said on closing is
      // included.
      auto prefs = open();
      prefs->set_int("cashin", 6);
      prefs->set_int("MNum", 1);
      cashin = prefs->get_int("cashin");
      mnum = prefs->get_int("MNum");
    }
    // Flushed before descriptor 2 is switched back, so that text still held in the stream goes to
    // the temporary file.
    std::fflush(stderr);
    dup2(saved_err, 2);
    std::string text;
    // The duplicated descriptor shares its file position with this stream, which therefore stands
    // at the end of what was written.
    std::rewind(said);
    for (int ch; (ch = std::fgetc(said)) != EOF;) text += static_cast<char>(ch);
    const size_t reports = lines_of(text).size();
    std::fprintf(stderr, "cashin %d MNum %d reports %zu\n", cashin, mnum, reports);
    std::_Exit(cashin == 6 && mnum == 1 && reports == 1 ? 0 : 1);
  };
  // The body runs in a separate process, so giving up root and redirecting standard error do not
  // affect the tests after it.
  EXPECT_EXIT(child(), testing::ExitedWithCode(0), "cashin 6 MNum 1 reports 1");
  // Gives the owner full rights again, without which the files in the folder could not be removed.
  fs::permissions(dir.path(), fs::perms::owner_all);
}

// ---- where the store lives ----

TEST(PrefsDataDir, FollowsXdgDataHomeThenHome) {
  // Copies the value, because the pointer from getenv may not outlive a later setenv. An unset
  // variable is kept apart from an empty one, so that restore can unset it again.
  auto saved = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1);
    else unsetenv(name);
  };
  auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

  setenv("XDG_DATA_HOME", "/srv/data", 1);
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(default_data_dir(), fs::path("/srv/data/stuntdrive"));
  // A relative path here is passed over, and the folder under HOME is used just as if the variable
  // were unset.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(default_data_dir(), fs::path("/home/ann/.local/share/stuntdrive"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(default_data_dir(), fs::path("/home/ann/.local/share/stuntdrive"));

  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

TEST(PrefsDataDir, TheFolderIsCreatedWhenMissing) {
  TempDir dir;
  // Neither "deep" nor "er" exists, so more than one level has to be created.
  const fs::path data = dir.path() / "deep" / "er";
  auto prefs = open_preferences(data.string());
  prefs->set_int("cashin", 1);
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));
}

}  // namespace
