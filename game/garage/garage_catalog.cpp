/*
 * Answers three questions about a garage category, each with its own switch: its key word, its
 * free limit and its claim price.
 */
#include "game/garage/garage_catalog.h"

#include "game/state/keys.h"

namespace game::garage {

std::string_view category_word(Category c) {
  switch (c) {
    case Category::Paint: return keys::Paint;
    case Category::Rim: return keys::Rim;
    case Category::Sticker: return keys::Sticker;
    case Category::Spoiler: return keys::Spoiler;
  }
  // A value that matches no case gets the Paint word here, while the two functions below give it
  // -1 and 0, the same as Sticker.
  return keys::Paint;
}

int32_t free_up_to(Category c) {
  switch (c) {
    case Category::Paint: return 6;
    case Category::Rim: return 6;
    case Category::Spoiler: return 3;
    case Category::Sticker: return -1;  // no sticker is claimed
  }
  return -1;
}

int32_t claim_price(Category c) {
  switch (c) {
    case Category::Paint: return 2000;
    case Category::Rim: return 1500;
    case Category::Spoiler: return 2500;
    case Category::Sticker: return 0;
  }
  return 0;
}

}  // namespace game::garage
