// The preference store's cost per call: one write of an int key and one read, next to a bare
// SQLite upsert of one row on the same file with the same pragmas, and the slowest of 10,000
// writes (no write may hold up a frame for long).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_preferences.h"
#include "game/state/keys.h"

namespace fs = std::filesystem;
namespace keys = game::keys;

namespace {

// Commits pile up in the WAL until a checkpoint (the game checkpoints at scene loads); the
// benchmarks do the same every so many writes, outside the timed part.
constexpr int64_t kWritesPerCheckpoint = 2000;

// A bare connection to the store's file: the same table, the same pragmas, one prepared upsert.
class BareUpsert {
 public:
  explicit BareUpsert(const fs::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                      "PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(db_,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
  }
  ~BareUpsert() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  bool run(const std::string& key, int32_t v) {
    sqlite3_bind_text(st_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st_, 2, 0);
    sqlite3_bind_int(st_, 3, v);
    int rc = sqlite3_step(st_);
    sqlite3_reset(st_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

struct Setup {
  Setup() {
    std::string tmpl = (fs::temp_directory_path() / "stunt-prefs-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    prefs = std::make_unique<engine::SqlitePreferences>(dir / "prefs.sqlite");
    // A store the size of a played game: the whole catalogue plus a garage's worth of items.
    for (const keys::KeyInfo& k : keys::all_fixed) prefs->set_int(k.name, 1);
    for (int c = 0; c < 30; ++c)
      for (int i = 0; i < 10; ++i) keys::item_owned(c, keys::Paint, i).set(*prefs, 1);
    prefs->checkpoint();
    bare = std::make_unique<BareUpsert>(dir / "prefs.sqlite");
  }
  ~Setup() {
    bare.reset();
    prefs.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::unique_ptr<engine::SqlitePreferences> prefs;
  std::unique_ptr<BareUpsert> bare;
};

Setup& setup() {
  static Setup s;
  return s;
}

void checkpoint_untimed(benchmark::State& state, int64_t i) {
  if (i % kWritesPerCheckpoint != kWritesPerCheckpoint - 1) return;
  state.PauseTiming();
  setup().prefs->checkpoint();
  state.ResumeTiming();
}

void BM_StoreWriteInt(benchmark::State& state) {
  auto& prefs = *setup().prefs;
  int64_t i = 0;
  for (auto _ : state) {
    prefs.set_int("cashin", static_cast<int32_t>(i));
    checkpoint_untimed(state, i++);
  }
  if (prefs.unsaved_count() != 0) state.SkipWithError("a write was not saved");
}
BENCHMARK(BM_StoreWriteInt)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteUpsertInt(benchmark::State& state) {
  auto& bare = *setup().bare;
  const std::string key = "cashin";
  int64_t i = 0;
  for (auto _ : state) {
    if (!bare.run(key, static_cast<int32_t>(i))) state.SkipWithError("upsert failed");
    checkpoint_untimed(state, i++);
  }
}
BENCHMARK(BM_BareSqliteUpsertInt)->Unit(benchmark::kMicrosecond);

void BM_StoreReadInt(benchmark::State& state) {
  auto& prefs = *setup().prefs;
  for (auto _ : state) benchmark::DoNotOptimize(prefs.get_int("level_number1"));
}
BENCHMARK(BM_StoreReadInt)->Unit(benchmark::kMicrosecond);

// The two writes interleaved in one loop, so that both see the same file and WAL sizes; the
// ratio is the store's overhead over SQLite's own cost.
void BM_StoreWriteOverBareUpsert(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto& prefs = *setup().prefs;
  auto& bare = *setup().bare;
  const std::string key = "MNum";
  Clock::duration store{}, raw{};
  int64_t i = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    prefs.set_int(key, static_cast<int32_t>(i));
    auto t1 = Clock::now();
    bare.run(key, static_cast<int32_t>(i));
    auto t2 = Clock::now();
    store += t1 - t0;
    raw += t2 - t1;
    checkpoint_untimed(state, i++);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["store_us"] = std::chrono::duration<double, std::micro>(store).count() / n;
  state.counters["bare_us"] = std::chrono::duration<double, std::micro>(raw).count() / n;
  state.counters["ratio"] = static_cast<double>(store.count()) / static_cast<double>(raw.count());
}
BENCHMARK(BM_StoreWriteOverBareUpsert)->Unit(benchmark::kMicrosecond);

// 10,000 writes over the game's int keys, as one stretch of play with no checkpoint: the slowest
// one is what a frame could feel.
void BM_StoreWriteSlowestOf10000(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto& prefs = *setup().prefs;
  std::vector<std::string> names;
  for (const keys::KeyInfo& k : keys::all_fixed)
    if (k.kind == keys::Kind::Int) names.emplace_back(k.name);
  std::vector<double> us(10000);
  for (auto _ : state) {
    prefs.checkpoint();
    for (size_t i = 0; i < us.size(); ++i) {
      auto t0 = Clock::now();
      prefs.set_int(names[i % names.size()], static_cast<int32_t>(i));
      us[i] = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
  }
  std::vector<double> sorted = us;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : us) sum += v;
  state.counters["max_us"] = sorted.back();
  state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
  state.counters["mean_us"] = sum / static_cast<double>(us.size());
  prefs.checkpoint();
}
BENCHMARK(BM_StoreWriteSlowestOf10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
