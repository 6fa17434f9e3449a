// Every key the game keeps in the preference store, with its kind. Game code reads and writes
// saved state only through these names. The names are what players' stores already hold, so
// they stay exactly as they are, odd ones included ("timetrail", "compare" for the deadly mode
// next to "compare1" for stunts, "T", "f").
//
//   keys::cashin.set(prefs, keys::cashin.get(prefs) + 100);
//   keys::item_owned(3, keys::Paint, 7).set(prefs, 2);     // "3Paint7"
//
// A key that was never written reads 0, 0.0 or "". Flags are ints that hold 1 when set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/preferences.h"

namespace game::keys {

enum class Kind { Int, Float, String };

/// A key of one kind (int32_t, float or std::string); Name is std::string_view for fixed keys
/// and std::string for keys built from numbers.
template <class V, class Name>
struct Key {
  static_assert(std::is_same_v<V, int32_t> || std::is_same_v<V, float> ||
                std::is_same_v<V, std::string>);
  static constexpr Kind kind = std::is_same_v<V, int32_t> ? Kind::Int
                               : std::is_same_v<V, float> ? Kind::Float
                                                          : Kind::String;
  using Arg = std::conditional_t<std::is_same_v<V, std::string>, std::string_view, V>;

  Name name;

  /// Read the value (0, 0.0 or "" when never written).
  V get(const engine::Preferences& p) const {
    if constexpr (kind == Kind::Int) return p.get_int(name);
    else if constexpr (kind == Kind::Float) return p.get_float(name);
    else return p.get_string(name);
  }
  /// Write the value; the store saves it before returning.
  void set(engine::Preferences& p, Arg v) const {
    if constexpr (kind == Kind::Int) p.set_int(name, v);
    else if constexpr (kind == Kind::Float) p.set_float(name, v);
    else p.set_string(name, v);
  }
};

using IntKey = Key<int32_t, std::string_view>;

/// An int key's value kept between readings while the store's revision stays the same (a
/// component that reads the same key every frame).
class RememberedInt {
 public:
  explicit constexpr RememberedInt(IntKey key) : key_(key) {}
  int32_t get(const engine::Preferences& p) {
    if (revision_ != p.revision()) {
      value_ = key_.get(p);
      revision_ = p.revision();
    }
    return value_;
  }

 private:
  IntKey key_;
  uint64_t revision_ = 0;  // no store has revision 0
  int32_t value_ = 0;
};
using FloatKey = Key<float, std::string_view>;
using StringKey = Key<std::string, std::string_view>;
/// A key whose name is built from text and numbers ("0star1", "car7", "3Paint7").
using BuiltIntKey = Key<int32_t, std::string>;

// ---- Mode and level progress ----
/// Chosen mode: 0 stunts, 1 deadly (also the time trial), 2 mega ramp.
inline constexpr IntKey modeset{"modeset"};
/// 1 while the deadly levels are played as a time trial.
inline constexpr IntKey timetrail{"timetrail"};
/// 0-based level index of the chosen stunts level (mode 0).
inline constexpr IntKey level_number1{"level_number1"};
/// 0-based level index of the chosen deadly or time-trial level (mode 1).
inline constexpr IntKey level_number{"level_number"};
/// 0-based level index of the chosen mega-ramp level (mode 2).
inline constexpr IntKey level_number2{"level_number2"};
/// Unlock marks: level buttons 0 to this index (inclusive) are playable.
inline constexpr IntKey compare1{"compare1"};        // stunts
inline constexpr IntKey compare{"compare"};          // deadly
inline constexpr IntKey compare2{"compare2"};        // mega ramp
inline constexpr IntKey comparetime{"comparetime"};  // time trial
/// 1 while the level was opened as a try of a locked level after a rewarded video.
inline constexpr IntKey Lvl_try{"Lvl_try"};
/// 1-based number of the level button chosen for a try.
inline constexpr IntKey Lvl_try_numb{"Lvl_try_numb"};

// ---- The current run ----
/// Stars picked up in the current run (0 to 3 on a normal track).
inline constexpr IntKey star{"star"};
/// Coins picked up in the current run (5 per coin).
inline constexpr IntKey coins{"coins"};
/// Running total of run coins.
inline constexpr IntKey coinsearned{"coinsearned"};
/// 1 starts the level as a bonus level with a count-down; nothing in the game writes it.
inline constexpr IntKey bonus_level{"bonus_level"};

// ---- Money ----
/// The player's coin balance; spending checks it first, so it never goes negative.
inline constexpr IntKey cashin{"cashin"};

// ---- Garage ----
/// Index of the chosen car; 0 is the starting car.
inline constexpr IntKey MNum{"MNum"};
/// 1 once the all-cars daily reward has been claimed (nothing reads it).
inline constexpr IntKey carunlock1{"carunlock1"};

// ---- Rewards ----
/// Number of daily rewards claimed, 0 to 7.
inline constexpr IntKey reward{"reward"};
/// 1 once the day-2 daily reward has been claimed (nothing reads it).
inline constexpr IntKey deadlyunlocked{"deadlyunlocked"};
/// 1 once the main menu's timed mode unlock has happened.
inline constexpr IntKey modlock11{"modlock11"};
/// 1 while the timed reward counts down to its next claim.
inline constexpr IntKey T{"T"};
/// Local date and time of the last timed-reward claim, in the clock's text form.
inline constexpr StringKey claimTime{"claimTime"};
/// Number of times the reward card panel has been shown.
inline constexpr IntKey Rewards{"Rewards"};
/// Category of the last reward card: 1 paint, 2 rims, 3 spoiler.
inline constexpr IntKey Reward_numb{"Reward_numb"};

// ---- The main menu's daily-rewards window (its own bookkeeping) ----
/// Number of gifts claimed in the window; the next gift is day (count mod 7) + 1.
inline constexpr IntKey dailywindow_claims{"dailywindow_claims"};
/// Local date and time of the window's last claim, in the clock's text form ("" never).
inline constexpr StringKey dailywindow_last{"dailywindow_last"};

// ---- Profile ----
/// The player's name ("No Name" when left empty).
inline constexpr StringKey uname{"uname"};
/// Index of the chosen avatar picture, 0 to 8.
inline constexpr IntKey avatar{"avatar"};
/// 1 once the profile panel's first-start handling has run.
inline constexpr IntKey f{"f"};
/// 0 from the splash while consent is missing, 1 once agreed in a profile panel.
inline constexpr IntKey firstTm{"firstTm"};

// ---- Settings and start-up ----
/// 1 once the main menu has started for the first time.
inline constexpr IntKey First{"First"};
/// Master volume, 0.0 to 1.0.
inline constexpr FloatKey sound{"sound"};
/// Music setting of the settings panel.
inline constexpr FloatKey music{"music"};
/// Driving controls: 0 arrow buttons, 1 tilt, 2 steering wheel.
inline constexpr IntKey controlsset{"controlsset"};
/// 1 once the graphics quality has been chosen from the device memory.
inline constexpr IntKey ab_qualityset{"ab_qualityset"};
/// Sky chosen in the settings: "cla", "day", "clu", "rai", "nig" or "fre".
inline constexpr StringKey SkyBox{"SkyBox"};
/// 1 once the player has agreed on the consent panel.
inline constexpr IntKey GDPRConsentAd{"GDPRConsentAd"};

/// Name and kind of a fixed key, for listings (console, tests).
struct KeyInfo {
  std::string_view name;
  Kind kind;
  template <class V>
  constexpr KeyInfo(const Key<V, std::string_view>& k) : name(k.name), kind(k.kind) {}
};

/// Every fixed key, in the order above.
inline constexpr KeyInfo all_fixed[] = {
    // mode and level progress
    modeset, timetrail, level_number1, level_number, level_number2, compare1, compare, compare2,
    comparetime, Lvl_try, Lvl_try_numb,
    // the current run
    star, coins, coinsearned, bonus_level,
    // money and garage
    cashin, MNum, carunlock1,
    // rewards
    reward, deadlyunlocked, modlock11, T, claimTime, Rewards, Reward_numb,
    // profile
    uname, avatar, f, firstTm,
    // settings and start-up
    First, sound, music, controlsset, ab_qualityset, SkyBox, GDPRConsentAd,
    // the main menu's daily-rewards window
    dailywindow_claims, dailywindow_last,
};

// ---- Keys built from numbers ----
// Numbers are joined in plain decimal, no leading zeros, no separator.

/// Star prefixes of star_key: one per mode, and the time trial's own.
inline constexpr int32_t kStarsStunts = 0;
inline constexpr int32_t kStarsDeadly = 1;
inline constexpr int32_t kStarsMegaRamp = 2;
inline constexpr int32_t kStarsTimeTrial = 3;

/// Customization categories, as they appear in item keys.
inline constexpr std::string_view Paint = "Paint";
inline constexpr std::string_view Rim = "Rim";
inline constexpr std::string_view Spoiler = "Spoiler";
inline constexpr std::string_view Sticker = "Sticker";

/// Stars of the last completed run of level n (level index + 1): "<prefix>star<n>", 0 to 3.
BuiltIntKey star_key(int32_t prefix, int32_t n);
/// The star key of the level at 0-based `index` (n = index + 1), or nothing when no level can
/// have that index: a negative one, or one whose n leaves the int range. A prefix outside
/// 0..3 names no star key either.
std::optional<BuiltIntKey> level_star_key(int32_t prefix, int32_t index);
/// 1 when car c is owned: "car<c>" (car 0 needs no key).
BuiltIntKey car_owned(int32_t c);
/// Ownership of item i of a category for car c: "<c><category><i>"; 0 not owned, 1 free
/// default, 2 bought or claimed.
BuiltIntKey item_owned(int32_t c, std::string_view category, int32_t i);
/// Index of the item of a category applied to car c: "Car<category>_<c>".
BuiltIntKey item_applied(std::string_view category, int32_t c);

}  // namespace game::keys
