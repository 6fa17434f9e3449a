#include "game/rewards/qv_rewards.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/menu/menu_refs.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace game {

qv_rewards::Category qv_rewards::card_for(int32_t c) {
  if (c >= 1 && c <= 15) return static_cast<Category>((c - 1) % 3 + 1);
  if (c >= 16 && c <= 27) return c % 2 == 0 ? kPaint : kRims;
  return kNone;
}

void qv_rewards::awake() { menu::set_active(rewaBtn, true, *this, "rewaBtn"); }

void qv_rewards::on_enable() {
  engine::Preferences& p = world().prefs();
  // The count only grows; a stored count at the end of the int range stays there.
  keys::Rewards.set(p, sat::add(keys::Rewards.get(p), 1));
  rewards = keys::Rewards.get(p);
  switch (card_for(rewards)) {
    case kPaint: menu::set_active(Rewards_color, true, *this, "Rewards_color"); break;
    case kRims: menu::set_active(Rewards_Rims, true, *this, "Rewards_Rims"); break;
    case kSpoiler: menu::set_active(Rewards_Spoiler, true, *this, "Rewards_Spoiler"); break;
    case kNone: break;
  }
  // The first face shown fixes the category; with none, the last one stays. A face counts as
  // shown by its own flag: the faces lie on the closed card, which opens only later.
  const struct {
    engine::GameObject* face;
    engine::GameObject* piece;
    const char* piece_field;
    Category cat;
  } faces[] = {{Rewards_color, Rewards_color1, "Rewards_color1", kPaint},
               {Rewards_Rims, Rewards_Rims1, "Rewards_Rims1", kRims},
               {Rewards_Spoiler, Rewards_Spoiler1, "Rewards_Spoiler1", kSpoiler}};
  for (const auto& f : faces) {
    if (f.face && f.face->active_self()) {
      menu::set_active(f.piece, true, *this, f.piece_field);
      keys::Reward_numb.set(p, f.cat);
      return;
    }
  }
}

STUNT_REGISTER_AS(qv_rewards, "qv_rewards") {
  c.field("rewaBtn", &qv_rewards::rewaBtn);
  c.field("Rewards_color", &qv_rewards::Rewards_color);
  c.field("Rewards_Rims", &qv_rewards::Rewards_Rims);
  c.field("Rewards_Spoiler", &qv_rewards::Rewards_Spoiler);
  c.field("Rewards_color1", &qv_rewards::Rewards_color1);
  c.field("Rewards_Rims1", &qv_rewards::Rewards_Rims1);
  c.field("Rewards_Spoiler1", &qv_rewards::Rewards_Spoiler1);
  c.field("rewards", &qv_rewards::rewards);
}

STUNT_REGISTER_AS(qv_rewardedvideo, "qv_rewardedvideo") {}

}  // namespace game
