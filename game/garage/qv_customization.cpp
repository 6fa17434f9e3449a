#include "game/garage/qv_customization.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/render/render_data.h"
#include "game/ads/RewardedVideo.h"
#include "game/cameras/StoreCamera.h"
#include "game/garage/garage_links.h"
#include "game/state/cross_scene.h"
#include "game/state/keys.h"

namespace game {

qv_customization* qv_customization::instance = nullptr;

namespace {

using garage::Category;
constexpr Category kItemCategories[] = {Category::Paint, Category::Rim, Category::Spoiler};

void show(engine::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
bool shown(const engine::GameObject* o) { return o && o->active_in_hierarchy(); }
void show_child(engine::GameObject* button, size_t child, bool on) {
  if (button)
    if (engine::GameObject* c = button->child(child)) c->set_active(on);
}

// Item button children.
// Child 3, when a button has it, is the claim price tag of a paid item.
constexpr size_t kHighlight = 0, kLock = 1, kFreeMarker = 2, kPriceTag = 3;

}  // namespace

qv_customization* qv_customization::live() {
  qv_customization* q = instance;
  engine::World* w = engine::World::current();
  if (!q || !w || !w->is_live(q) || q->destroyed()) return nullptr;
  return q;
}

void qv_customization::video_payout() {
  // Skipped when no controller was created in this menu visit.
  if (qv_customization* q = live())
    if (q->rewardedvideo_call) q->rewardedvideo_rewardgvn();
}

// ---- Small helpers ------------------------------------------------------------------------

int32_t& qv_customization::num(Category c) {
  switch (c) {
    case Category::Paint: return paintnum;
    case Category::Rim: return rimnum;
    case Category::Sticker: return stickernum;
    case Category::Spoiler: return spoilernum;
  }
  return paintnum;
}

const std::vector<engine::GameObject*>* qv_customization::buttons(Category c) const {
  switch (c) {
    case Category::Paint: return &paintbtns;
    case Category::Rim: return &rimbtns;
    case Category::Spoiler: return &spoilerbtns;
    case Category::Sticker: return nullptr;
  }
  return nullptr;
}

int32_t qv_customization::item_count(Category c) const {
  const auto* b = buttons(c);
  return b ? static_cast<int32_t>(b->size()) : 0;
}

engine::GameObject* qv_customization::strip(Category c) const {
  switch (c) {
    case Category::Paint: return paintslider;
    case Category::Rim: return rimslider;
    case Category::Sticker: return stickerslider;
    case Category::Spoiler: return spoilerslider;
  }
  return nullptr;
}

bool qv_customization::open(Category c) const { return shown(strip(c)); }

bool qv_customization::owned(Category c, int32_t i) {
  const int32_t v = keys::item_owned(car_active_number, garage::category_word(c), i).get(world().prefs());
  return v == 1 || v == 2;
}

bool qv_customization::claimable(Category c, int32_t i) {
  if (owned(c, i) || i < 0 || i >= item_count(c)) return false;
  if (i <= garage::free_up_to(c)) return true;
  return keys::cashin.get(world().prefs()) >= garage::claim_price(c);
}

int32_t qv_customization::saved(Category c) {
  const int32_t v = keys::item_applied(garage::category_word(c), car_active_number).get(world().prefs());
  const int32_t n = item_count(c);
  if (c == Category::Sticker || (v >= 0 && v < n) || n == 0) return v;
  // A stored item the strip does not hold shows the default item.
  bool& r = reported_[static_cast<size_t>(c)];
  if (!r) {
    r = true;
    engine::debug_log("qv_customization: stored Car" + std::string(garage::category_word(c)) + "_" +
                      std::to_string(car_active_number) + " = " + std::to_string(v) +
                      " is not an item; showing item 0");
  }
  return 0;
}

// ---- Set-up -------------------------------------------------------------------------------

void qv_customization::awake() {
  instance = this;
  // The menu's rewarded-video payout grants this controller's claim.
  RewardedVideo::customization_payout = &qv_customization::video_payout;
  car_check_on();
  engine::Preferences& prefs = world().prefs();
  for (int32_t car = 0; car <= garage::kLastCustomizable; ++car) {
    const std::pair<Category, int32_t> defaults[] = {{Category::Paint, paintnum},
                                                     {Category::Rim, rimnum},
                                                     {Category::Sticker, stickernum},
                                                     {Category::Spoiler, spoilernum}};
    for (auto [c, item] : defaults) {
      auto key = keys::item_owned(car, garage::category_word(c), item);
      // A claimed item (2) stays claimed; only a missing one becomes a default.
      if (key.get(prefs) == 0) key.set(prefs, 1);
    }
  }
  for (Category c : kItemCategories) refresh_strip(c);
  apply_saved();
  if (cross_scene::isnextClick) open_reward_customization();
  else select_customization(1);
  firsttime = true;
}

void qv_customization::on_destroy() {
  if (instance == this) RewardedVideo::customization_payout = nullptr;
}

void qv_customization::apply_saved() {
  paint_apply(saved(Category::Paint));
  Rim_apply(saved(Category::Rim));
  Spoilers_apply(saved(Category::Spoiler));
}

void qv_customization::car_check_on() {
  for (size_t i = 0; i < carsmodels.size(); ++i) {
    if (shown(carsmodels[i])) {
      car_active_number = static_cast<int32_t>(i);
      return;
    }
  }
}

void qv_customization::car_changed() {
  const int32_t before = car_active_number;
  car_check_on();
  if (car_active_number == before) return;
  // Ownership and saved items are per car: the strips and previews follow the car on show.
  for (bool& r : reported_) r = false;
  for (Category c : kItemCategories) refresh_strip(c);
  apply_saved();
}

// ---- Tabs ---------------------------------------------------------------------------------

void qv_customization::select_customization(int32_t i) {
  apply_saved();
  invoke("changecam", 0.05f);
  if (cross_scene::isnextClick && !Rrwaed_rcvd) {
    Rrwaed_rcvd = true;
    if (cusclick == 1) cross_scene::isnextClick = false;
    else cusclick += 1;  // this is how claim mode starts
  }
  buton_on();
  engine::GameObject* highlights[] = {paint_hower, rim_hower, sticker_hower, spoiler_hower};
  engine::GameObject* strips[] = {paintslider, rimslider, stickerslider, spoilerslider};
  if (i < 0 || i > 3) return;
  for (int32_t k = 0; k < 4; ++k) {
    show(highlights[k], k == i);
    show(strips[k], k == i);
  }
}

void qv_customization::changecam() {
  StoreCamera* cam = StoreCamera::inst;
  if (cam && world().is_live(cam) && !cam->destroyed()) cam->changecam();
}

void qv_customization::buton_on() {
  show(paintslider, false);
  show(rimslider, false);
  show(stickerslider, false);
  show(spoilerslider, false);
}

// ---- Preview ------------------------------------------------------------------------------

void qv_customization::paint_apply(int32_t i) { preview(Category::Paint, i); }
void qv_customization::Rim_apply(int32_t i) { preview(Category::Rim, i); }
void qv_customization::Spoilers_apply(int32_t i) { preview(Category::Spoiler, i); }

void qv_customization::preview(Category c, int32_t i) {
  if (click_sound) click_sound->play();
  engine::debug_log(c == Category::Paint ? "paintappky"
                    : c == Category::Rim ? "rimappky"
                                         : "Spoilersappky");
  car_check_on();
  if (i < 0 || i >= item_count(c)) {
    // An item the strip does not hold changes nothing.
    engine::debug_log("qv_customization: no " + std::string(garage::category_word(c)) + " item " +
                      std::to_string(i));
    return;
  }
  num(c) = i;
  if (c == Category::Paint && car_active_number >= 0 &&
      static_cast<size_t>(car_active_number) < carbodymat.size()) {
    // Item 0 is the car's own colour; the others come from the palette.
    const size_t car = static_cast<size_t>(car_active_number);
    if (i == 0 && car < factorypaint.size())
      engine::Materials::set_color(carbodymat[car], factorypaint[car]);
    else if (static_cast<size_t>(i) < colorofcars.size())
      engine::Materials::set_color(carbodymat[car], colorofcars[static_cast<size_t>(i)]);
  }
  update_claim_buttons(c, i);
  if (const auto* b = buttons(c)) {
    for (engine::GameObject* btn : *b) show_child(btn, kHighlight, false);
    show_child((*b)[static_cast<size_t>(i)], kHighlight, true);
  }
}

void qv_customization::update_claim_buttons(Category c, int32_t i) {
  if (owned(c, i)) {
    if (claim_mode()) {
      show(getrewardbtn, false);
      show(watchvideo, false);
    } else {
      show(play, true);
      show(watchvideo, false);
    }
    return;
  }
  show(play, false);
  if (!claim_mode()) {
    show(watchvideo, false);
    show(getrewardbtn, false);
    return;
  }
  // Claim mode: nothing is charged on a preview. An item the balance does not cover can only be
  // claimed by a rewarded video.
  const bool can = claimable(c, i);
  show(getrewardbtn, can);
  show(watchvideo, !can);
}

// ---- Strips -------------------------------------------------------------------------------

void qv_customization::refresh_strip(Category c) {
  const auto* b = buttons(c);
  if (!b) return;
  for (size_t k = 0; k < b->size(); ++k)
    show_child((*b)[k], kLock, !owned(c, static_cast<int32_t>(k)));
  for (Category o : kItemCategories)
    for (engine::GameObject* btn : *buttons(o)) show_child(btn, kHighlight, false);
  const int32_t s = saved(c);
  if (open(c) && s >= 0 && s < static_cast<int32_t>(b->size()))
    show_child((*b)[static_cast<size_t>(s)], kHighlight, true);
  if (claim_mode()) {
    for (engine::GameObject* o : btns) show(o, true);
    show(backbtn, true);
    show(getrewardbtn, false);
  }
  engine::debug_log("i ki value" + std::to_string(s));
}

// ---- Claim mode ---------------------------------------------------------------------------

void qv_customization::hide_play() { show(play, false); }

void qv_customization::open_reward_customization() {
  if (Rrwaed_rcvd) {
    // One claim a visit: the panel stays as it is.
    engine::debug_log("qv_customization: the claim of this visit is already taken");
    return;
  }
  show(watchvideo, false);
  for (engine::GameObject* o : btns) show(o, false);
  invoke("hide_play", 0.3f);
  const int32_t r = keys::Reward_numb.get(world().prefs());
  if (r < 1 || r > 3) {
    // No reward card to claim: the panel opens as on any visit, with its buttons.
    engine::debug_log("qv_customization: Reward_numb " + std::to_string(r) +
                      " names no category; no claim");
    cancel_invoke("hide_play");
    Rrwaed_rcvd = true;
    for (engine::GameObject* o : btns) show(o, true);
    select_customization(1);
    return;
  }
  engine::debug_log("Reward for Claim  __ " + std::to_string(r));
  const Category c = r == 1 ? Category::Paint : r == 2 ? Category::Rim : Category::Spoiler;
  select_customization(static_cast<int32_t>(c));
  if (cusclick != 1) {
    // Asked for without the next button: the claim starts all the same, once.
    cusclick = 1;
    Rrwaed_rcvd = true;
  }
  show(mainpaintbtn, c == Category::Paint);
  show(mainrimntbtn, c == Category::Rim);
  show(mainspoilerbtn, c == Category::Spoiler);
  show(mainvinylsbtn, false);
  show(backbtn, false);
  show(claimbar, true);
  const auto& b = *buttons(c);
  for (size_t k = 0; k < b.size(); ++k) {
    const int32_t item = static_cast<int32_t>(k);
    if (owned(c, item)) {
      show_child(b[k], kFreeMarker, false);
      engine::debug_log("isnext open customizatiion++1st");
    } else if (item <= garage::free_up_to(c)) {
      show_child(b[k], kFreeMarker, true);
      engine::debug_log("isnext open customizatiion++2nd");
    } else {
      show_child(b[k], kPriceTag, true);
    }
  }
  // The previewed (saved) item decides whether the claim button shows.
  update_claim_buttons(c, num(c));
}

void qv_customization::grant(Category c, bool charge) {
  const int32_t i = num(c);
  engine::Preferences& prefs = world().prefs();
  const std::string word(garage::category_word(c));
  if (!owned(c, i)) {
    if (!claim_mode() && charge) {
      engine::debug_log("qv_customization: " + word + " " + std::to_string(i) +
                        " can only be claimed in claim mode");
      return;
    }
    if (charge && i > garage::free_up_to(c)) {
      const int32_t balance = keys::cashin.get(prefs);
      if (balance < garage::claim_price(c)) {
        engine::debug_log("qv_customization: " + word + " " + std::to_string(i) +
                          " costs more than the balance; nothing claimed");
        return;
      }
      keys::cashin.set(prefs, balance - garage::claim_price(c));
      garage::menu_coins_refresh();
    }
  }
  keys::item_owned(car_active_number, word, i).set(prefs, 2);
  keys::item_applied(word, car_active_number).set(prefs, i);
  preview(c, i);
  show(play, true);
  show(watchvideo, false);
  refresh_strip(c);
}

void qv_customization::buy_customization() {
  car_check_on();
  for (Category c : kItemCategories)
    if (open(c)) grant(c, true);
  if (open(Category::Sticker)) {
    keys::item_owned(car_active_number, keys::Sticker, stickernum).set(world().prefs(), 2);
    keys::item_applied(keys::Sticker, car_active_number).set(world().prefs(), stickernum);
  }
}

void qv_customization::calim_button() {
  if (firsttime) {
    engine::AudioSource* sounds[] = {paint_sound, rim_sound, sticker_sound, spoiler_sound};
    engine::GameObject* strips[] = {paintslider, rimslider, stickerslider, spoilerslider};
    for (int k = 0; k < 4; ++k)
      if (shown(strips[k]) && sounds[k] && !sounds[k]->is_playing()) sounds[k]->play();
  }
  cusclick = 0;
  Rrwaed_rcvd = true;
  cancel_invoke("hide_play");  // a claim within its first 0.3 s keeps the save button
  for (engine::GameObject* o : btns) show(o, true);
  show(mainpaintbtn, true);
  show(mainrimntbtn, true);
  show(mainvinylsbtn, true);
  show(mainspoilerbtn, true);
  show(backbtn, true);
  show(getrewardbtn, false);
  show(watchvideo, false);
  show(claimbar, false);
  for (Category c : kItemCategories)
    for (engine::GameObject* btn : *buttons(c)) {
      show_child(btn, kFreeMarker, false);
      show_child(btn, kPriceTag, false);
    }
  // Out of claim mode the open strip's preview decides whether saving is offered.
  for (Category c : kItemCategories)
    if (open(c)) update_claim_buttons(c, num(c));
}

void qv_customization::rewarded_videocall() {
  rewardedvideo_call = true;
  auto& ads = world().service<engine::AdService>();
  if (!ads.video_showing()) ads.show_rewarded_video();
}

void qv_customization::rewardedvideo_rewardgvn() {
  rewardedvideo_call = false;
  // The watched video pays for the item: no coins are taken.
  car_check_on();
  for (Category c : kItemCategories)
    if (open(c)) grant(c, false);
  calim_button();
}

// ---- Saving and cameras -------------------------------------------------------------------

void qv_customization::save_selectedcusto() {
  engine::Preferences& prefs = world().prefs();
  for (Category c : {Category::Paint, Category::Rim, Category::Sticker, Category::Spoiler}) {
    const int32_t i = num(c);
    if (c != Category::Sticker && !owned(c, i)) {
      // Only owned items are saved; the car keeps its applied one.
      engine::debug_log("qv_customization: " + std::string(garage::category_word(c)) + " " +
                        std::to_string(i) + " is not owned; not saved");
      continue;
    }
    keys::item_applied(garage::category_word(c), car_active_number).set(prefs, i);
  }
}

void qv_customization::camreset() {
  firsttime = false;
  show(camrotate, true);
  show(cam_rim, false);
  show(cam_spoiler, false);
}

STUNT_REGISTER(qv_customization) {
  c.field("car_active_number", &qv_customization::car_active_number);
  c.field("paint_hower", &qv_customization::paint_hower);
  c.field("rim_hower", &qv_customization::rim_hower);
  c.field("sticker_hower", &qv_customization::sticker_hower);
  c.field("spoiler_hower", &qv_customization::spoiler_hower);
  c.field("paintslider", &qv_customization::paintslider);
  c.field("rimslider", &qv_customization::rimslider);
  c.field("stickerslider", &qv_customization::stickerslider);
  c.field("spoilerslider", &qv_customization::spoilerslider);
  c.field("carbodymat", &qv_customization::carbodymat);
  c.field("carsmodels", &qv_customization::carsmodels);
  c.field("colorofcars", &qv_customization::colorofcars);
  c.field("factorypaint", &qv_customization::factorypaint);
  c.field("play", &qv_customization::play);
  c.field("watchvideo", &qv_customization::watchvideo);
  c.field("paintbtns", &qv_customization::paintbtns);
  c.field("rimbtns", &qv_customization::rimbtns);
  c.field("spoilerbtns", &qv_customization::spoilerbtns);
  c.field("paintnum", &qv_customization::paintnum);
  c.field("rimnum", &qv_customization::rimnum);
  c.field("stickernum", &qv_customization::stickernum);
  c.field("spoilernum", &qv_customization::spoilernum);
  c.instance_field("instance", &qv_customization::instance);
  c.field("camrotate", &qv_customization::camrotate);
  c.field("cam_rim", &qv_customization::cam_rim);
  c.field("cam_paint", &qv_customization::cam_paint);
  c.field("cam_stickers", &qv_customization::cam_stickers);
  c.field("cam_spoiler", &qv_customization::cam_spoiler);
  c.field("btns", &qv_customization::btns);
  c.field("mainpaintbtn", &qv_customization::mainpaintbtn);
  c.field("mainrimntbtn", &qv_customization::mainrimntbtn);
  c.field("mainvinylsbtn", &qv_customization::mainvinylsbtn);
  c.field("mainspoilerbtn", &qv_customization::mainspoilerbtn);
  c.field("backbtn", &qv_customization::backbtn);
  c.field("getrewardbtn", &qv_customization::getrewardbtn);
  c.field("claimbar", &qv_customization::claimbar);
  c.field("cusclick", &qv_customization::cusclick);
  c.field("Rrwaed_rcvd", &qv_customization::Rrwaed_rcvd);
  c.field("paint_sound", &qv_customization::paint_sound);
  c.field("rim_sound", &qv_customization::rim_sound);
  c.field("sticker_sound", &qv_customization::sticker_sound);
  c.field("spoiler_sound", &qv_customization::spoiler_sound);
  c.field("click_sound", &qv_customization::click_sound);
  c.field("firsttime", &qv_customization::firsttime);
  c.field("rewardedvideo_call", &qv_customization::rewardedvideo_call);
  c.op("select_customization", &qv_customization::select_customization);
  c.op("paint_apply", &qv_customization::paint_apply);
  c.op("Rim_apply", &qv_customization::Rim_apply);
  c.op("Spoilers_apply", &qv_customization::Spoilers_apply);
  c.op("save_selectedcusto", &qv_customization::save_selectedcusto);
  c.op("buy_customization", &qv_customization::buy_customization);
  c.op("calim_button", &qv_customization::calim_button);
  c.op("rewarded_videocall", &qv_customization::rewarded_videocall);
  c.op("rewardedvideo_rewardgvn", &qv_customization::rewardedvideo_rewardgvn);
  c.op("camreset", &qv_customization::camreset);
  c.op("buton_on", &qv_customization::buton_on);
  c.op("car_check_on", &qv_customization::car_check_on);
  c.op("open_reward_customization", &qv_customization::open_reward_customization);
  c.op("hide_play", &qv_customization::hide_play);
  c.op("changecam", &qv_customization::changecam);
}

}  // namespace game
