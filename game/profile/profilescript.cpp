/*
 * Switches two picture rows by one shared index and closes the profile menu. A selection clears
 * the rows with offAll and then lights the index in both through show_both; val is the cursor that
 * picM and picP move. The index is not written to the preferences here, only the flag f is.
 */
#include "game/profile/profilescript.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/menu/menu_refs.h"
#include "game/profile/Profile_Chnage.h"
#include "game/profile/profile_common.h"
#include "game/state/keys.h"

namespace game {

void profilescript::start() {
  engine::Preferences& p = world().prefs();
  // Any value but 0 means the switch to the main menu was done before, and both menus stay as the
  // scene has them.
  if (keys::f.get(p) != 0) return;
  keys::f.set(p, 1);
  menu::set_active(mainmenu, true, *this, "mainmenu");
  menu::set_active(profileMenu, false, *this, "profileMenu");
}

void profilescript::offAll() {
  for (size_t i = 0; i < userimage.size(); ++i) {
    if (userimage[i]) userimage[i]->set_active(false);
    if (i < mainimages.size() && mainimages[i]) mainimages[i]->set_active(false);
  }
}

// Each row is checked against its own length, so a shorter mainimages leaves just the userimage
// picture showing.
void profilescript::show_both(int32_t i) {
  if (i >= 0 && i < static_cast<int32_t>(userimage.size()) && userimage[i])
    userimage[i]->set_active(true);
  if (i >= 0 && i < static_cast<int32_t>(mainimages.size()) && mainimages[i])
    mainimages[i]->set_active(true);
}

void profilescript::SelectImg(int32_t numC) {
  offAll();
  if (numC >= 0 && numC < profile::kAvatars) show_both(numC);
}

void profilescript::selectimages(int32_t num) {
  offAll();
  // offAll has already run, so a rejected index leaves userimage with no picture showing.
  if (!profile::index_ok(userimage, num, *this, "selectimages")) return;
  show_both(num);
}

// The panel is called directly only when no number plate took nameupdate; it may be gone by then,
// hence the is_live check after the null check.
void profilescript::setName() {
  menu::set_active(profileMenu, false, *this, "profileMenu");
  keys::f.set(world().prefs(), 1);
  // The number plate's name refresh, which makes the profile panel refresh its texts too.
  if (profile::call_on_all(*this, "numberplat", "nameupdate") == 0 && Profile_Chnage::instant &&
      world().is_live(Profile_Chnage::instant))
    Profile_Chnage::instant->set_name();
}

void profilescript::picM() {
  val += 1;
  // With nine pictures, 8 steps to 9 and wraps to 0.
  if (val >= static_cast<int32_t>(userimage.size()) || val < 0) val = 0;
  SelectImg(val);
}

void profilescript::picP() {
  val = val > 0 ? val - 1 : 0;
  SelectImg(val);
}

STUNT_REGISTER_AS(profilescript, "profilescript") {
  c.field("userimage", &profilescript::userimage);
  c.field("mainimages", &profilescript::mainimages);
  c.field("mainmenu", &profilescript::mainmenu);
  c.field("profileMenu", &profilescript::profileMenu);
  c.field("val", &profilescript::val);
  c.op("SelectImg", &profilescript::SelectImg);
  c.op("selectimages", &profilescript::selectimages);
  c.op("setName", &profilescript::setName);
  c.op("picM", &profilescript::picM);
  c.op("picP", &profilescript::picP);
  c.op("offAll", &profilescript::offAll);
}

}  // namespace game
