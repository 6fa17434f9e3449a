/*
 * Leads from the logo through the consent question to the start pictures and the loading screen. A
 * timer ends the logo; stored consent goes straight on, otherwise the flow rests until the agree
 * button is pressed. Both routes meet in go_on, after which two timed methods call each other in
 * turn to alternate the pictures.
 */
#include "game/startup/StartImagecontroller.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/ui/image.h"
#include "game/startup/async_scene_loader.h"
#include "game/state/keys.h"

namespace game {

StartImagecontroller* StartImagecontroller::inst = nullptr;

void StartImagecontroller::awake() {
  inst = this;
  set_active_or_report(Animation, true, *this, "Animation");
  invoke("Ani_Play", 2.6f);
}

void StartImagecontroller::Ani_Play() {
  set_active_or_report(Animation, false, *this, "Animation");
  engine::Preferences& p = world().prefs();
  const int32_t consent = keys::GDPRConsentAd.get(p);
  // Consent from an earlier run skips the question, so the panel is hidden in case the scene has
  // it shown.
  if (consent == 1) {
    set_active_or_report(PrivacyObj, false, *this, "PrivacyObj");
    go_on();
    return;
  }
  // Any value but 1 is no consent (the ad service reads it the same way): ask again.
  if (consent != 0)
    report_loader(*this, "GDPRConsentAd " + std::to_string(consent) +
                             " is not 0 or 1: consent is asked again");
  set_active_or_report(PrivacyObj, true, *this, "PrivacyObj");
  keys::firstTm.set(p, 0);
}

void StartImagecontroller::On_AgreeButton() {
  // Stored before moving on, so the next start finds 1 and does not ask again.
  keys::GDPRConsentAd.set(world().prefs(), 1);
  set_active_or_report(PrivacyObj, false, *this, "PrivacyObj");
  go_on();
}

// Neither stores consent nor moves the flow on; the player still has to agree.
void StartImagecontroller::On_PrivacyButton() {
  world().service<engine::AdService>().open_privacy_policy();
}

void StartImagecontroller::go_on() {
  set_active_or_report(startimage, true, *this, "startimage");
  // Showing the loading screen starts the load of the next scene.
  set_active_or_report(AddLoder, true, *this, "AddLoder");
  afterAg();
}

// `next` names the method to invoke after 4 seconds. The two callers name each other: the first
// picture shows at 0 s, the second at 4 s, the first again at 8 s. The timer is set even when the
// image is missing, so the cycle keeps running.
void StartImagecontroller::show_picture(const std::string& picture, const char* next) {
  engine::Animator* anim = startimage ? startimage->get_component<engine::Animator>() : nullptr;
  if (anim) anim->set_trigger("fadeout");
  if (engine::Image* img = startimage ? startimage->get_component<engine::Image>() : nullptr)
    img->sprite = picture;
  else report_loader(*this, "startimage has no Image");
  invoke(next, 4);
  if (anim) anim->set_trigger("fadein");
}

void StartImagecontroller::afterAg() { show_picture(AccImg, "load_gameimage"); }

void StartImagecontroller::load_gameimage() { show_picture(GameImg, "afterAg"); }

STUNT_REGISTER_AS(StartImagecontroller, "StartImagecontroller") {
  c.field("startimage", &StartImagecontroller::startimage);
  c.field("AddLoder", &StartImagecontroller::AddLoder);
  c.field("PrivacyObj", &StartImagecontroller::PrivacyObj);
  c.field("Animation", &StartImagecontroller::Animation);
  c.field("AccImg", &StartImagecontroller::AccImg);
  c.field("GameImg", &StartImagecontroller::GameImg);
  c.instance_field("inst", &StartImagecontroller::inst);
  c.op("Ani_Play", &StartImagecontroller::Ani_Play);
  c.op("On_AgreeButton", &StartImagecontroller::On_AgreeButton);
  c.op("On_PrivacyButton", &StartImagecontroller::On_PrivacyButton);
  c.op("afterAg", &StartImagecontroller::afterAg);
  c.op("load_gameimage", &StartImagecontroller::load_gameimage);
}

}  // namespace game
