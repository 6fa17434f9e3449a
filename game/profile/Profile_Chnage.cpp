/*
 * Keeps the avatar highlights, the menu picture row and three name labels in step with the stored
 * avatar and name. On awake it loads both; the avatar buttons then go through the shared profile
 * helpers, which store each pick at once and move the highlight. The menu picture follows later,
 * in sltUsr or in save_ok, the latter taking it from cVal.
 */
#include "game/profile/Profile_Chnage.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/menu/menu_refs.h"
#include "game/profile/profile_common.h"
#include "game/state/keys.h"

namespace game {

// Nothing here clears the pointer, so a user has to check is_live before calling through it, as
// profilescript::setName does.
Profile_Chnage* Profile_Chnage::instant = nullptr;

namespace {
constexpr const char* kNoName = "No Name";
void set_text(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
}  // namespace

void Profile_Chnage::awake() {
  instant = this;
  const std::string name = keys::uname.get(world().prefs());
  set_text(Musername, name);
  set_text(MMname, name);
  set_text(p_name, name);
  const int32_t a = keys::avatar.get(world().prefs());
  // choose writes its index back to the store, so an index outside 0 to 8 is kept from it: a
  // stored 12 stays stored, and cVal is unchanged.
  if (a >= 0 && a < profile::kAvatars) choose(a);
  show_menu_picture(a, "avatar");
  set_name();
}

void Profile_Chnage::show_menu_picture(int32_t i, const char* what) {
  // A stored index that is not a picture shows the default one.
  if (!profile::index_ok(mmimg, i, *this, what)) i = 0;
  profile::show_only(mmimg, i);
}

void Profile_Chnage::SelectImg(int32_t numC) { profile::show_only(img, numC); }

void Profile_Chnage::choose(int32_t n) { profile::choose_avatar(world().prefs(), img, cVal, n); }

void Profile_Chnage::picNxt() { profile::next_avatar(world().prefs(), img, cVal); }

void Profile_Chnage::picPre() { profile::previous_avatar(world().prefs(), img, cVal); }

void Profile_Chnage::sltUsr(int32_t chgCC) {
  if (!profile::index_ok(mmimg, chgCC, *this, "sltUsr")) return;
  keys::avatar.set(world().prefs(), chgCC);
  profile::show_only(mmimg, chgCC);
}

void Profile_Chnage::agree_ok() {
  menu::set_active(save, true, *this, "save");
  keys::firstTm.set(world().prefs(), 1);
}

void Profile_Chnage::Save_off() { menu::set_active(save, false, *this, "save"); }

// The labels are filled from the store, not from what they show. An empty name is replaced before
// the write, so the next read gets "No Name" too.
void Profile_Chnage::set_name() {
  engine::Preferences& p = world().prefs();
  std::string name = keys::uname.get(p);
  if (name.empty()) name = kNoName;
  keys::uname.set(p, name);
  set_text(Musername, name);
  set_text(MMname, name);
  set_text(p_name, name);
}

// Picks made through choose, picNxt and picPre are already stored, so saving only has to bring the
// menu picture up to cVal; an index outside the row shows picture 0.
void Profile_Chnage::save_ok() {
  set_name();
  menu::set_active(save, false, *this, "save");
  show_menu_picture(cVal, "cVal");
  menu::set_active(this_p, false, *this, "this_p");
}

STUNT_REGISTER_AS(Profile_Chnage, "Profile_Chnage") {
  c.instance_field("instant", &Profile_Chnage::instant);
  c.field("this_p", &Profile_Chnage::this_p);
  c.field("img", &Profile_Chnage::img);
  c.field("mmimg", &Profile_Chnage::mmimg);
  c.field("Musername", &Profile_Chnage::Musername);
  c.field("MMname", &Profile_Chnage::MMname);
  c.field("p_name", &Profile_Chnage::p_name);
  c.field("save", &Profile_Chnage::save);
  c.field("cVal", &Profile_Chnage::cVal);
  c.op("img0", &Profile_Chnage::img0);
  c.op("img1", &Profile_Chnage::img1);
  c.op("img2", &Profile_Chnage::img2);
  c.op("img3", &Profile_Chnage::img3);
  c.op("img4", &Profile_Chnage::img4);
  c.op("img5", &Profile_Chnage::img5);
  c.op("img6", &Profile_Chnage::img6);
  c.op("img7", &Profile_Chnage::img7);
  c.op("img8", &Profile_Chnage::img8);
  c.op("picNxt", &Profile_Chnage::picNxt);
  c.op("picPre", &Profile_Chnage::picPre);
  c.op("sltUsr", &Profile_Chnage::sltUsr);
  c.op("agree_ok", &Profile_Chnage::agree_ok);
  c.op("Save_off", &Profile_Chnage::Save_off);
  c.op("save_ok", &Profile_Chnage::save_ok);
  c.op("set_name", &Profile_Chnage::set_name);
  c.op("SelectImg", &Profile_Chnage::SelectImg);
}

}  // namespace game
