// The preference store kept in one SQLite file.
//
// Reads are served from an in-memory mirror filled when the store opens, so they never touch the
// disk. Every write updates the mirror and commits its own transaction before returning; the
// journal is a WAL with synchronous=NORMAL and automatic checkpoints off, so a write costs one
// append to the WAL without an fsync: a crash of the process loses nothing that was written, and
// a power loss loses at most what was written since the last checkpoint(), which the world calls
// when a scene load is applied and when the game quits or goes to the background.
//
// Faults never stop the game. A file that is not a database, fails the quick check or holds
// another schema is moved aside and a fresh store is started. A write that cannot be saved (disk
// full, locked or unwritable file) stays in the mirror, is reported once, and is saved again with
// the next write that succeeds.
//
// The store belongs to the game's main thread; it does no locking of its own.
#pragma once

#include "engine/core/data_dir.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/core/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferences : public Preferences {
 public:
  /// The layout version kept in the file's user_version; any other value is another schema.
  static constexpr int kSchemaVersion = 1;

  /// Open the store at file, creating its folder and the file when missing.
  explicit SqlitePreferences(std::filesystem::path file);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  /// Return the int under key from the mirror (0 when missing or of another kind).
  int32_t get_int(std::string_view key) const override;
  /// Return the float under key from the mirror (0.0 when missing or of another kind).
  float get_float(std::string_view key) const override;
  /// Return the string under key from the mirror ("" when missing or of another kind).
  std::string get_string(std::string_view key) const override;
  /// Store an int and commit it before returning.
  void set_int(std::string_view key, int32_t v) override;
  /// Store a float and commit it before returning.
  void set_float(std::string_view key, float v) override;
  /// Store a string and commit it before returning.
  void set_string(std::string_view key, std::string_view v) override;
  /// Remove every key from the mirror and the file.
  void clear() override;
  /// Save what is still unsaved, then copy the WAL into the database file and sync it.
  void checkpoint() override;

  /// Return the path of the store file.
  const std::filesystem::path& file() const { return file_; }
  /// Return whether the file is open (false while the store runs on its mirror only).
  bool is_open() const { return db_ != nullptr; }
  /// Return how many keys hold values that are not yet in the file.
  size_t unsaved_count() const { return unsaved_.size() + (clear_unsaved_ ? 1 : 0); }
  /// Return where a bad store file was moved at open, empty when none was.
  const std::filesystem::path& set_aside_path() const { return set_aside_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  enum class OpenResult { kOpen, kBadFile, kUnavailable };

  void open();
  OpenResult try_open(std::string& why);
  void close_db();
  bool set_file_aside(const std::string& why);
  void write(std::string_view key, Value v);
  bool upsert(const std::string& key, const Value& v);
  bool flush_unsaved();
  bool exec(const char* sql);
  void report_failure(std::string_view what);

  std::filesystem::path file_;
  std::filesystem::path set_aside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  Mirror mirror_;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> unsaved_;
  bool clear_unsaved_ = false;  // a clear() that has not reached the file yet
  bool failing_ = false;        // a failure was reported and nothing has been saved since
  bool checkpoint_failing_ = false;
};


/// Open the preference store in data_dir (the --data-dir argument) or in default_data_dir().
std::unique_ptr<Preferences> open_preferences(std::optional<std::string> data_dir);

}  // namespace engine
