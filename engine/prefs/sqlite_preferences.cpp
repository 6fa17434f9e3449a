#include "engine/prefs/sqlite_preferences.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Value kinds as stored in the kind column.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

constexpr const char* kTable = "prefs";
constexpr const char* kCreate =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Waiting for a lock is fine while the game starts; during play a locked file must fail at once
// (the write is kept and retried) so that no write stalls the frame.
constexpr int kStartupBusyMs = 500;

bool is_bad_file_code(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  log_error(line);
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

}  // namespace

SqlitePreferences::SqlitePreferences(fs::path file) : file_(std::move(file)) { open(); }

SqlitePreferences::~SqlitePreferences() {
  if (db_ && (!unsaved_.empty() || clear_unsaved_)) flush_unsaved();
  close_db();  // the last connection checkpoints the WAL and removes it
}

// ---- reads: the mirror only ----

int32_t SqlitePreferences::get_int(std::string_view key) const {
  auto it = mirror_.find(key);
  if (it == mirror_.end()) return 0;
  auto p = std::get_if<int32_t>(&it->second);
  return p ? *p : 0;
}

float SqlitePreferences::get_float(std::string_view key) const {
  auto it = mirror_.find(key);
  if (it == mirror_.end()) return 0.0f;
  auto p = std::get_if<float>(&it->second);
  return p ? *p : 0.0f;
}

std::string SqlitePreferences::get_string(std::string_view key) const {
  auto it = mirror_.find(key);
  if (it == mirror_.end()) return {};
  auto p = std::get_if<std::string>(&it->second);
  return p ? *p : std::string();
}

// ---- writes ----

void SqlitePreferences::set_int(std::string_view key, int32_t v) { write(key, v); }
void SqlitePreferences::set_float(std::string_view key, float v) { write(key, v); }
void SqlitePreferences::set_string(std::string_view key, std::string_view v) {
  write(key, std::string(v));
}

void SqlitePreferences::write(std::string_view key, Value v) {
  changed();
  auto it = mirror_.find(key);
  if (it == mirror_.end())
    it = mirror_.emplace(std::string(key), std::move(v)).first;
  else
    it->second = std::move(v);

  // The usual case: one autocommitted upsert.
  if (db_ && unsaved_.empty() && !clear_unsaved_) {
    if (upsert(it->first, it->second)) return;
    unsaved_.insert(it->first);
    report_failure(sqlite3_errmsg(db_));
    return;
  }

  // Something is waiting to be saved: save it together with this value.
  unsaved_.insert(it->first);
  if (!db_) open();
  if (db_) flush_unsaved();
}

void SqlitePreferences::clear() {
  changed();
  mirror_.clear();
  unsaved_.clear();
  clear_unsaved_ = true;
  if (!db_) open();
  if (db_) flush_unsaved();
}

void SqlitePreferences::checkpoint() {
  if (!unsaved_.empty() || clear_unsaved_) {
    if (!db_) open();
    // While writes fail the store has already said so; a checkpoint would fail the same way.
    if (!db_ || !flush_unsaved()) return;
  }
  if (!db_) return;
  // TRUNCATE syncs the WAL, copies it into the database file, syncs that and empties the WAL.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    checkpoint_failing_ = false;
    return;
  }
  if (checkpoint_failing_) return;
  checkpoint_failing_ = true;
  say("prefs: could not checkpoint " + file_.string() + " (" + sqlite3_errmsg(db_) +
      "); recent values are saved but not yet safe against power loss");
}

bool SqlitePreferences::upsert(const std::string& key, const Value& v) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (auto i = std::get_if<int32_t>(&v)) {
    sqlite3_bind_int(upsert_, 2, kKindInt);
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (auto f = std::get_if<float>(&v)) {
    sqlite3_bind_int(upsert_, 2, kKindFloat);
    sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_int(upsert_, 2, kKindString);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  return rc == SQLITE_DONE;
}

bool SqlitePreferences::flush_unsaved() {
  bool ok = exec("BEGIN IMMEDIATE");
  if (ok && clear_unsaved_) ok = exec("DELETE FROM prefs");
  if (ok) {
    for (const std::string& key : unsaved_) {
      auto it = mirror_.find(key);
      if (it != mirror_.end() && !upsert(it->first, it->second)) {
        ok = false;
        break;
      }
    }
  }
  if (ok) ok = exec("COMMIT");
  if (!ok) {
    std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    report_failure(why);
    return false;
  }
  unsaved_.clear();
  clear_unsaved_ = false;
  if (failing_) {
    failing_ = false;
    debug_log("prefs: saving to " + file_.string() + " again");
  }
  return true;
}

bool SqlitePreferences::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqlitePreferences::report_failure(std::string_view what) {
  if (failing_) return;
  failing_ = true;
  say("prefs: could not save to " + file_.string() + " (" + std::string(what) +
      "); keeping the values in memory and trying again with the next write");
}

// ---- opening ----

void SqlitePreferences::open() {
  changed();  // the file's values join the ones in memory
  std::string why;
  OpenResult r = try_open(why);
  if (r == OpenResult::kBadFile) {
    if (set_file_aside(why))
      r = try_open(why);
    else
      r = OpenResult::kUnavailable;
  }
  if (r != OpenResult::kOpen) report_failure(why);
}

SqlitePreferences::OpenResult SqlitePreferences::try_open(std::string& why) {
  std::error_code ec;
  if (file_.has_parent_path()) {
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      why = "cannot create the folder " + file_.parent_path().string() + ": " + ec.message();
      return OpenResult::kUnavailable;
    }
  }
  int rc = sqlite3_open_v2(file_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    close_db();
    return OpenResult::kUnavailable;
  }
  sqlite3_busy_timeout(db_, kStartupBusyMs);
  // Until the file is known to be ours, closing must not write into it (a WAL-mode file would
  // be checkpointed), so that a file set aside keeps its bytes and its own WAL.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  auto fail = [&](int code) {
    why = sqlite3_errmsg(db_);
    close_db();
    return is_bad_file_code(code) ? OpenResult::kBadFile : OpenResult::kUnavailable;
  };
  auto bad = [&](std::string text) {
    why = std::move(text);
    close_db();
    return OpenResult::kBadFile;
  };
  // Runs sql and collects the first column of every row as text.
  auto rows = [&](const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* st = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    while (code == SQLITE_OK && (code = sqlite3_step(st)) == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out.emplace_back(text ? text : "");
      code = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };

  // Look at the file before changing anything in it, so that a file set aside is as it was.
  std::vector<std::string> check, version, names;
  if ((rc = rows("PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
  if (check.empty() || check[0] != "ok")
    return bad("it fails the quick check: " + (check.empty() ? std::string("no answer") : check[0]));
  if ((rc = rows("PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
  if ((rc = rows("SELECT name FROM sqlite_schema ORDER BY name", names)) != SQLITE_OK)
    return fail(rc);
  int file_version = version.empty() ? 0 : std::atoi(version[0].c_str());
  bool fresh = file_version == 0 && names.empty();
  if (!fresh && (file_version != kSchemaVersion || names.size() != 1 || names[0] != kTable)) {
    std::string list;
    for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
    return bad("it holds another schema (version " + std::to_string(file_version) + ", tables: " +
               (list.empty() ? std::string("none") : list) + ")");
  }
  constexpr const char* kSelect = "SELECT key, kind, value FROM prefs";
  if (!fresh) {
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelect, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    // The right name and version but not our columns: another schema too.
    if (rc != SQLITE_OK)
      return bad(std::string("it holds another schema (") + sqlite3_errmsg(db_) + ")");
    // Our columns but not our table: a view, or a table without the key as its primary key,
    // reads fine and then refuses every write, so everything won until the game closes would
    // be kept only in memory.
    std::vector<std::string> type, pk;
    if ((rc = rows("SELECT type FROM sqlite_schema WHERE name = 'prefs'", type)) != SQLITE_OK)
      return fail(rc);
    if (type.size() != 1 || type[0] != "table")
      return bad("it holds another schema (prefs is a " +
                 (type.empty() ? std::string("missing table") : type[0]) + ", not a table)");
    if ((rc = rows("SELECT name FROM pragma_table_info('prefs') WHERE pk > 0", pk)) != SQLITE_OK)
      return fail(rc);
    if (pk.size() != 1 || pk[0] != "key")
      return bad("it holds another schema (prefs has no primary key on its key column)");
  }

  std::vector<std::string> mode;
  if ((rc = rows("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc);
  if (mode.empty() || mode[0] != "wal") {
    why = "it cannot use a WAL journal";
    close_db();
    return OpenResult::kUnavailable;
  }
  // Commits append to the WAL without an fsync; checkpoint() is the only point that syncs.
  if (!exec("PRAGMA synchronous=NORMAL") || !exec("PRAGMA wal_autocheckpoint=0"))
    return fail(sqlite3_errcode(db_));

  if (fresh) {
    // One transaction, so that a crash leaves either an empty file or the complete layout.
    std::string create = std::string("BEGIN; ") + kCreate + "; PRAGMA user_version=" +
                         std::to_string(kSchemaVersion) + "; COMMIT;";
    if (!exec(create.c_str())) {
      why = sqlite3_errmsg(db_);
      exec("ROLLBACK");
      close_db();
      return OpenResult::kUnavailable;
    }
  }

  sqlite3_stmt* sel = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, kSelect, -1, &sel, nullptr)) != SQLITE_OK) return fail(rc);
  while ((rc = sqlite3_step(sel)) == SQLITE_ROW) {
    auto kp = reinterpret_cast<const char*>(sqlite3_column_text(sel, 0));
    std::string key(kp ? kp : "", static_cast<size_t>(sqlite3_column_bytes(sel, 0)));
    // Values written in this run (before a late open) win; a pending clear drops the file's.
    if (clear_unsaved_ || mirror_.count(key)) continue;
    int kind = sqlite3_column_int(sel, 1);
    int type = sqlite3_column_type(sel, 2);
    bool ok = false;
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(sel, 2);
      if (v >= INT32_MIN && v <= INT32_MAX) {
        mirror_.emplace(std::move(key), static_cast<int32_t>(v));
        ok = true;
      }
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      double v = sqlite3_column_double(sel, 2);
      if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
        mirror_.emplace(std::move(key), static_cast<float>(v));
        ok = true;
      }
    } else if (kind == kKindString && type == SQLITE_TEXT) {
      auto sp = reinterpret_cast<const char*>(sqlite3_column_text(sel, 2));
      mirror_.emplace(std::move(key),
                      std::string(sp ? sp : "", static_cast<size_t>(sqlite3_column_bytes(sel, 2))));
      ok = true;
    }
    if (!ok)
      say("prefs: ignoring the stored value of '" + key + "' in " + file_.string() +
          " (not a value of its kind); it reads as the default");
  }
  sqlite3_finalize(sel);
  if (rc != SQLITE_DONE) return fail(rc);

  rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_, 0);
  // Ours: the last connection to close may fold the WAL into the file and remove it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::kOpen;
}

void SqlitePreferences::close_db() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqlitePreferences::set_file_aside(const std::string& why) {
  fs::path base = with_suffix(file_, ".corrupt-" + timestamp());
  fs::path target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(with_suffix(target, "-wal"), ec); ++n)
    target = with_suffix(base, "-" + std::to_string(n));

  fs::rename(file_, target, ec);
  if (ec) {
    say("prefs: " + file_.string() + " cannot be used (" + why + ") and could not be moved aside (" +
        ec.message() + "); keeping preferences in memory only");
    return false;
  }
  // A journal left next to the bad file belongs to it and must never be applied to the fresh
  // store; the shared-memory index is rebuilt from nothing.
  for (std::string_view journal : {"-wal", "-journal"}) {
    fs::path j = with_suffix(file_, journal);
    if (fs::exists(j, ec)) fs::rename(j, with_suffix(target, journal), ec);
    if (fs::exists(j, ec)) {
      say("prefs: could not move " + j.string() + " aside (" + ec.message() +
          "); keeping preferences in memory only");
      return false;
    }
  }
  fs::remove(with_suffix(file_, "-shm"), ec);
  set_aside_ = target;
  say("prefs: " + file_.string() + " was not a usable preference store (" + why +
      "); moved it to " + target.string() + " and started a fresh store");
  return true;
}

// ---- where the store lives ----

std::unique_ptr<Preferences> open_preferences(std::optional<std::string> data_dir) {
  fs::path dir = data_dir ? fs::path(*data_dir) : fs::path(default_data_dir());
  if (dir.empty()) {
    say("prefs: no data folder (set HOME or give --data-dir); preferences are kept in memory "
        "only and lost when the game ends");
    return std::make_unique<MemoryPreferences>();
  }
  return std::make_unique<SqlitePreferences>(dir / "prefs.sqlite");
}

}  // namespace engine
