/*
 * Loads the stored avatar and name into the set-up panel and writes the player's choices back.
 * Avatar picks are stored the moment they are made, while a typed name stays in Musername until
 * save_ok stores it. set_name runs the other way, from store to label, so calling it before that
 * store discards the typed text.
 */
#include "game/profile/profile_start.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/menu/menu_refs.h"
#include "game/profile/profile_common.h"
#include "game/state/keys.h"

namespace game {

namespace {
constexpr const char* kNoName = "No Name";
}

void profile_start::awake() {
  const int32_t a = keys::avatar.get(world().prefs());
  // choose also sets cVal, which save_ok later stores, so the panel starts from the stored pick.
  if (a >= 0 && a < profile::kAvatars) choose(a);
  else if (a != 0) menu::report(*this, "avatar " + std::to_string(a) + " is not 0 to 8: not chosen");
  set_name();
}

void profile_start::SelectImg(int32_t numC) { profile::show_only(img, numC); }

void profile_start::choose(int32_t n) { profile::choose_avatar(world().prefs(), img, cVal, n); }

void profile_start::picNxt() { profile::next_avatar(world().prefs(), img, cVal); }

void profile_start::picPre() { profile::previous_avatar(world().prefs(), img, cVal); }

void profile_start::sltUsr(int32_t chgCC) {
  if (chgCC < 0 || chgCC >= profile::kAvatars) {
    menu::report(*this, "sltUsr " + std::to_string(chgCC) + " is not an avatar (0 to 8): ignored");
    return;
  }
  keys::avatar.set(world().prefs(), chgCC);
}

// firstTm is set on agreeing, not on saving, so closing the confirmation with Save_off leaves it
// at 1.
void profile_start::agree_ok() {
  menu::set_active(save, true, *this, "save");
  keys::firstTm.set(world().prefs(), 1);
}

void profile_start::Save_off() { menu::set_active(save, false, *this, "save"); }

void profile_start::set_name() {
  engine::Preferences& p = world().prefs();
  // Without the label nothing is read or written, so the stored name stays as it is.
  if (!Musername) {
    menu::report(*this, "Musername is not set");
    return;
  }
  Musername->text = keys::uname.get(p);
  // Only an empty name becomes "No Name": a stored name stays even when the profile label
  // happens to be empty.
  if (Musername->text.empty()) Musername->text = kNoName;
  keys::uname.set(p, Musername->text);
  if (p_name) p_name->text = Musername->text;
}

void profile_start::save_ok() {
  engine::Preferences& p = world().prefs();
  // The typed text must be stored before set_name, which reloads the label from the store. Typing
  // "Rider" stores "Rider" and reads it back; an empty entry is stored empty, then set_name turns
  // it into "No Name".
  if (Musername) keys::uname.set(p, Musername->text);
  // A cVal outside 0 to 8, such as 9, leaves the stored avatar alone.
  if (cVal >= 0 && cVal < profile::kAvatars) keys::avatar.set(p, cVal);
  set_name();
  menu::set_active(save, false, *this, "save");
}

STUNT_REGISTER_AS(profile_start, "profile_start") {
  c.field("img", &profile_start::img);
  c.field("Musername", &profile_start::Musername);
  c.field("p_name", &profile_start::p_name);
  c.field("save", &profile_start::save);
  c.field("cVal", &profile_start::cVal);
  c.op("img0", &profile_start::img0);
  c.op("img1", &profile_start::img1);
  c.op("img2", &profile_start::img2);
  c.op("img3", &profile_start::img3);
  c.op("img4", &profile_start::img4);
  c.op("img5", &profile_start::img5);
  c.op("img6", &profile_start::img6);
  c.op("img7", &profile_start::img7);
  c.op("img8", &profile_start::img8);
  c.op("picNxt", &profile_start::picNxt);
  c.op("picPre", &profile_start::picPre);
  c.op("sltUsr", &profile_start::sltUsr);
  c.op("agree_ok", &profile_start::agree_ok);
  c.op("Save_off", &profile_start::Save_off);
  c.op("save_ok", &profile_start::save_ok);
  c.op("set_name", &profile_start::set_name);
  c.op("SelectImg", &profile_start::SelectImg);
}

}  // namespace game
