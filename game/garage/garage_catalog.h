// The garage's fixed tables: car prices and their labels, and the customization categories with
// their free claim range and claim price. The keys these index are in game/state/keys.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game::garage {

/// Cars in the garage and the gameplay scene (index 0 is the free starting car).
inline constexpr int32_t kCarCount = 19;
/// Cars 0 to kLastCustomizable take paint, rims and spoilers.
inline constexpr int32_t kLastCustomizable = 9;

/// Price of car n in coins (0 for the free car).
inline constexpr std::array<int32_t, kCarCount> kCarPrice = {
    0,     1500,  2000,  2500,  3500,  4000,  5500,  6500,  7500,  10000,
    11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19000};
/// The price label of car n exactly as shown: from index 10 on it starts with a space.
inline constexpr std::array<std::string_view, kCarCount> kCarPriceLabel = {
    "",       "1500",   "2000",   "2500",   "3500",   "4000",   "5500",
    "6500",   "7500",   "10000",  " 11000", " 12000", " 13000", " 14000",
    " 15000", " 16000", " 17000", " 18000", " 19000"};

/// Customization categories in tab order (select_customization's argument).
enum class Category { Paint = 0, Rim = 1, Sticker = 2, Spoiler = 3 };

/// The word of a category in its item keys ("Paint", "Rim", "Sticker", "Spoiler").
std::string_view category_word(Category c);
/// The applied-item key prefix ("CarPaint_", ...) is "Car" + the word + "_" (keys::item_applied).

/// In claim mode, items 0 to this index of a category are free.
int32_t free_up_to(Category c);
/// The claim price of any other item of a category (coins).
int32_t claim_price(Category c);

/// Return whether a car index is in the garage.
inline bool valid_car(int32_t n) { return n >= 0 && n < kCarCount; }

}  // namespace game::garage
