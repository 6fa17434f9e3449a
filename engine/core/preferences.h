// The preference store interface: typed values under string keys. A missing key, or a key
// written with another kind, reads 0, 0.0 or "".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual int32_t get_int(std::string_view key) const = 0;
  virtual float get_float(std::string_view key) const = 0;
  virtual std::string get_string(std::string_view key) const = 0;
  virtual void set_int(std::string_view key, int32_t v) = 0;
  virtual void set_float(std::string_view key, float v) = 0;
  virtual void set_string(std::string_view key, std::string_view v) = 0;
  /// Remove every key (console and tests only; the game never clears the store).
  virtual void clear() = 0;
  /// Make everything written so far safe against power loss (may take milliseconds).
  virtual void checkpoint() {}

  /// Return a number that moves on whenever what the store holds may have changed (a write, a
  /// clear, a reload), unique among every store of the process: a value read at one revision
  /// still holds while the store's revision stays the same.
  uint64_t revision() const { return revision_; }

 protected:
  /// Mark that what the store holds may have changed.
  void changed() { revision_ = ++last_revision_; }

 private:
  static inline uint64_t last_revision_ = 0;
  uint64_t revision_ = ++last_revision_;
};

/// A store that lives in memory only; used by tests and when no data folder is given.
class MemoryPreferences : public Preferences {
 public:
  int32_t get_int(std::string_view key) const override;
  float get_float(std::string_view key) const override;
  std::string get_string(std::string_view key) const override;
  void set_int(std::string_view key, int32_t v) override {
    changed();
    values_[std::string(key)] = v;
  }
  void set_float(std::string_view key, float v) override {
    changed();
    values_[std::string(key)] = v;
  }
  void set_string(std::string_view key, std::string_view v) override {
    changed();
    values_[std::string(key)] = std::string(v);
  }
  void clear() override {
    changed();
    values_.clear();
  }

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::variant<int32_t, float, std::string>, KeyHash,
                     std::equal_to<>>
      values_;
};

}  // namespace engine
