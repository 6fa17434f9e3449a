// Local date and time. Unset, the clock reads the system's local time; once set (by tests or the
// console) it stands still except when advanced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  /// Return the ISO 8601 text "YYYY-MM-DDTHH:MM:SS".
  std::string to_string() const;
  /// Parse the text form of to_string; nullopt when malformed or out of range.
  static std::optional<DateTime> parse(std::string_view text);
  /// Return seconds since 1970-01-01T00:00:00 of this calendar time.
  int64_t to_seconds() const;
  /// Return the calendar time of seconds since 1970-01-01T00:00:00.
  static DateTime from_seconds(int64_t s);
  bool operator==(const DateTime&) const = default;
};

class Clock {
 public:
  /// Return the local date and time now.
  DateTime now() const;
  /// Fix the clock at a time.
  void set(const DateTime& t) { fixed_ = t.to_seconds(); }
  /// Move the clock on by seconds (fixes it at the current time first when unset).
  void advance(double seconds);
  /// Follow the system clock again.
  void reset() { fixed_.reset(); }
  bool is_set() const { return fixed_.has_value(); }
  /// The fixed time as seconds (what now().to_seconds() gives), without the calendar round trip;
  /// none while the clock follows the system clock.
  const std::optional<int64_t>& fixed_seconds() const { return fixed_; }

 private:
  std::optional<int64_t> fixed_;
};

}  // namespace engine
