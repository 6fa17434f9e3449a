/*
 * Turns the main menu's button presses into stored choices and panel switches. The store carries
 * the state: modeset together with timetrail names the mode, and mode_buttons() maps modeset to
 * the buttons, locks and level key that LevelSelection() and lvltry2() work on. Unlock marks are
 * read from the store and drawn on the buttons by the menu helpers. A video request first records
 * what it is for, in watchclipbol or the Lvl_try keys, and rewarded_video_payout() later reads
 * that record to decide what to pay. awake() publishes the instance and the payout hook; start()
 * fills the screen from the store.
 */
#include "game/menu/GLHCI.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/ads.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/RewardedVideo.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/menu/menu_refs.h"
#include "game/state/cross_scene.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace game {

GLHCI* GLHCI::inst = nullptr;

namespace {

// Child of a deadly level button that the time trial hides.
constexpr size_t kTimeTrialHiddenChild = 11;

// Returns null for a missing button or a child index out of range, which makes set_child() a
// silent no-op for buttons that lack the child.
engine::GameObject* child_of(engine::Button* b, size_t i) {
  if (!b || i >= b->game_object().child_count()) return nullptr;
  return b->game_object().child(i);
}

void set_child(engine::Button* b, size_t i, bool on) {
  if (engine::GameObject* c = child_of(b, i)) c->set_active(on);
}

// Changes the screen only. No unlock mark is written, so a level opened this way is not earned.
void open_button(engine::Button* b, engine::GameObject* lock) {
  if (b) b->interactable = true;
  if (lock) lock->set_active(false);
}

}  // namespace

// The buttons, locks and keys of one mode (see the mode table: stunts 0, deadly 1, mega ramp 2).
struct GLHCI::ModeButtons {
  // Points into the vectors of the GLHCI that built it, so it must not outlive that object. A null
  // `buttons` means the mode is unknown, and the other pointers are then null too.
  const std::vector<engine::Button*>* buttons = nullptr;
  const std::vector<engine::GameObject*>* locks = nullptr;
  const keys::IntKey* level_key = nullptr;
  bool mega = false;
};

// The number suffixes of the fields do not follow the mode: mode 0 uses careerLevelNum1, mode 1
// the unsuffixed careerLevelNum, and mode 2 careerLevelNum3 with level_number2. The time trial has
// no case of its own, since it runs as mode 1. Callers must test `buttons` before using the
// result.
GLHCI::ModeButtons GLHCI::mode_buttons(int32_t mode) const {
  switch (mode) {
    case 0: return {&careerLevelNum1, &careerlockimg1, &keys::level_number1, false};
    case 1: return {&careerLevelNum, &careerlockimg, &keys::level_number, false};
    case 2: return {&careerLevelNum3, &careerlockimg3, &keys::level_number2, true};
    default: return {};
  }
}

void GLHCI::set_active(engine::GameObject* o, bool on, std::string_view field) {
  menu::set_active(o, on, *this, field);
}

// ---- Engine hooks ----

void GLHCI::awake() {
  inst = this;
  // The menu's share of a watched video; it finds the live menu through `inst` when it runs.
  RewardedVideo::main_menu_payout = [] {
    if (GLHCI* m = gameplay::alive(GLHCI::inst)) m->rewarded_video_payout();
    else engine::debug_log("rewarded video: no main menu is live to pay out");
  };
}

void GLHCI::on_destroy() {
  // Another menu may already have taken over `inst` in its awake(); the test keeps the hook that
  // one installed.
  if (inst == this) RewardedVideo::main_menu_payout = nullptr;
}

void GLHCI::start() {
  engine::Preferences& p = world().prefs();
  auto& audio = world().service<engine::Audio>();
  // Drops a level try left in the store, so that it cannot be paid out or counted in this visit
  // without a new request.
  keys::Lvl_try.set(p, 0);
  world().set_time_scale(1);
  audio.set_master_volume(1);
  // First is the first-run flag: sound and music get full volume once, and later starts keep the
  // player's settings. This has to come before the saved sound volume is applied below.
  if (keys::First.get(p) == 0) {
    keys::sound.set(p, 1.0f);
    keys::First.set(p, 1);
    keys::music.set(p, 1.0f);
  }
  audio.set_master_volume(keys::sound.get(p));
  coinsupdate();
  levelsupdate();
  if (cross_scene::isnextClick) {
    // Back from a won level with "next": straight to the garage, with its camera.
    set_active(MainPanel, false, "MainPanel");
    set_active(carselectionpanel, true, "carselectionpanel");
    carselec_on();
  }
  show_level_group(keys::modeset.get(p));
}

void GLHCI::show_level_group(int32_t mode) {
  switch (mode) {
    case 0:
      set_active(deadlylvls, false, "deadlylvls");
      set_active(stuntslvls, true, "stuntslvls");
      set_active(megaramplvls, false, "megaramplvls");
      break;
    case 1:
      set_active(deadlylvls, true, "deadlylvls");
      set_active(stuntslvls, false, "stuntslvls");
      set_active(megaramplvls, false, "megaramplvls");
      // The time trial shares modeset 1 with the deadly levels, so the timetrail key decides which
      // of the two groups is shown.
      if (keys::timetrail.get(world().prefs()) == 1) {
        set_active(deadlylvls, false, "deadlylvls");
        set_active(timetraillvl, true, "timetraillvl");
        set_active(megaramplvls, false, "megaramplvls");
      }
      break;
    case 2:
      set_active(deadlylvls, false, "deadlylvls");
      set_active(stuntslvls, false, "stuntslvls");
      set_active(megaramplvls, true, "megaramplvls");
      break;
    default:
      menu::report(*this, "modeset " + std::to_string(mode) +
                              " is not a mode: the level groups stay as the scene has them");
  }
}

// ---- Unlock display ----

void GLHCI::levelsupdate() {
  engine::Preferences& p = world().prefs();
  menu::open_up_to(careerLevelNum, careerlockimg, menu::unlock_mark(p, keys::compare, *this));
  menu::open_up_to(careerLevelNum1, careerlockimg1, menu::unlock_mark(p, keys::compare1, *this));
  menu::open_up_to(careerLevelNum3, careerlockimg3, menu::unlock_mark(p, keys::compare2, *this));
  menu::open_up_to(careerLevelNum2, careerlockimg2,
                   menu::unlock_mark(p, keys::comparetime, *this));
}

void GLHCI::timetrail() {
  engine::Preferences& p = world().prefs();
  keys::modeset.set(p, 1);
  keys::timetrail.set(p, 1);
  const int32_t v = menu::unlock_mark(p, keys::comparetime, *this);
  // The time trial plays on the deadly buttons: exactly its own unlocks are open there, so a
  // deadly level opened by `compare` is not playable as an unearned time-trial level.
  menu::show_exactly(careerLevelNum, careerlockimg, v);
  // With v = 2, buttons 0 to 2 lose their extra child and button 2, the furthest one earned, gets
  // the highlight. The highlight stores no level; LevelSelection() does that.
  for (size_t i = 0; i < careerLevelNum.size() && static_cast<int64_t>(i) <= v; ++i) {
    set_child(careerLevelNum[i], kTimeTrialHiddenChild, false);
    if (static_cast<int64_t>(i) == v) set_child(careerLevelNum[i], 0, true);
  }
  deadly_shows_timetrial_ = true;
}

// The number is stored unchecked; the methods that read modeset later report a value that is not a
// mode. Clearing timetrail is what separates the deadly mode from the time trial, as both store 1.
void GLHCI::ENVIORNMENTSElection(int32_t num) {
  engine::Preferences& p = world().prefs();
  keys::modeset.set(p, num);
  keys::timetrail.set(p, 0);
  // The redraw closes buttons beyond the earned mark, so it runs only when the time trial has
  // really changed them. Otherwise a deadly level opened for a try would be locked again.
  if (num == 1 && deadly_shows_timetrial_) {
    // The deadly buttons show the time trial's unlocks: bring back the deadly ones.
    menu::show_exactly(careerLevelNum, careerlockimg,
                       menu::unlock_mark(p, keys::compare, *this));
    for (engine::Button* b : careerLevelNum) set_child(b, kTimeTrialHiddenChild, true);
    deadly_shows_timetrial_ = false;
  }
}

// ---- Level choice ----

void GLHCI::select_in(const ModeButtons& m, int32_t num, bool highlight) {
  // Clearing every highlight first leaves at most one button lit. Callers must have checked that
  // m.buttons is set and that num lies in 1 to its size, because the button is indexed here
  // without a test. Levels count from 1 but are stored from 0: num 3 stores 2 and picks button 2.
  for (engine::Button* b : *m.buttons) set_child(b, 0, false);
  m.level_key->set(world().prefs(), num - 1);
  engine::Button* chosen = (*m.buttons)[static_cast<size_t>(num - 1)];
  set_child(chosen, 0, highlight);
}

void GLHCI::LevelSelection(int32_t num) {
  engine::Preferences& p = world().prefs();
  const int32_t mode = keys::modeset.get(p);
  // Both checks come before any write, so a bad mode or number leaves the stored level and the
  // highlights as they were.
  ModeButtons m = mode_buttons(mode);
  if (!m.buttons) {
    menu::report(*this, "LevelSelection " + std::to_string(num) + ": modeset " +
                            std::to_string(mode) + " is not a mode; nothing chosen");
    return;
  }
  if (num < 1 || static_cast<size_t>(num) > m.buttons->size()) {
    menu::report(*this, "LevelSelection " + std::to_string(num) + ": no such level button (1 to " +
                            std::to_string(m.buttons->size()) + "); nothing chosen");
    return;
  }
  // An earned level clears a try that was asked for but not watched: otherwise the next
  // completion would count as a try and unlock nothing.
  const keys::IntKey& mark = mode == 0   ? keys::compare1
                             : mode == 2 ? keys::compare2
                             : keys::timetrail.get(p) == 1 ? keys::comparetime
                                                           : keys::compare;
  // The mark is the index of the last earned level: with a mark of 4, levels 1 to 5 pass the test
  // and cancel the try, while level 6 keeps it.
  if (num - 1 <= mark.get(p) && keys::Lvl_try.get(p) != 0) keys::Lvl_try.set(p, 0);
  select_in(m, num, true);
  // Mega ramp highlights carry an animator that needs its flag set; select_in() has just made the
  // highlight active.
  if (m.mega) {
    if (engine::GameObject* h = child_of((*m.buttons)[static_cast<size_t>(num - 1)], 0))
      if (auto* a = h->get_component<engine::Animator>()) a->set_bool("selectedlvl", true);
  }
  set_active(selectbtn_lvlsel, true, "selectbtn_lvlsel");
}

// The try is stored before the video is requested, because the payout takes no arguments and reads
// the level from these keys. The number is checked only then, by lvltry2(), against the mode
// stored at that moment.
void GLHCI::LevelTry_Rewardvideo(int32_t num) {
  engine::Preferences& p = world().prefs();
  keys::Lvl_try.set(p, 1);
  keys::Lvl_try_numb.set(p, num);
  ask_for_video();
}

void GLHCI::lvltry2(int32_t num) {
  const int32_t mode = keys::modeset.get(world().prefs());
  ModeButtons m = mode_buttons(mode);
  if (!m.buttons) {
    menu::report(*this, "lvltry2 " + std::to_string(num) + ": modeset " + std::to_string(mode) +
                            " is not a mode; nothing opened");
    return;
  }
  // The number comes from the store when a payout calls this, so it is checked here against the
  // current mode's buttons.
  if (num < 1 || static_cast<size_t>(num) > m.buttons->size()) {
    menu::report(*this, "lvltry2 " + std::to_string(num) + ": no such level button (1 to " +
                            std::to_string(m.buttons->size()) + "); nothing opened");
    return;
  }
  // The tried level is chosen but not highlighted.
  select_in(m, num, false);
  // Outside the mega ramp the tried button and its lock are opened on screen. The lock list may be
  // shorter than the button list, in which case only the button changes.
  if (!m.mega) {
    const size_t i = static_cast<size_t>(num - 1);
    open_button((*m.buttons)[i], i < m.locks->size() ? (*m.locks)[i] : nullptr);
  }
  set_active(selectbtn_lvlsel, true, "selectbtn_lvlsel");
}

// ---- Panels ----

void GLHCI::OnPlay() {
  set_active(MainPanel, false, "MainPanel");
  set_active(modeselection, true, "modeselection");
}

void GLHCI::modebackbtn() { set_active(MainPanel, true, "MainPanel"); }

void GLHCI::levl_select_btn() {
  set_active(carselectionpanel, true, "carselectionpanel");
  set_active(careerlevelPanel, false, "careerlevelPanel");
}

void GLHCI::LevelBackbtn() { levl_select_btn(); }

void GLHCI::carselected() {
  engine::Preferences& p = world().prefs();
  set_active(carselectionpanel, false, "carselectionpanel");
  const int32_t mode = keys::modeset.get(p);
  // The mode numbers in these log lines are not modeset values: stunts log 3, deadly 1, mega ramp
  // 2 and the time trial 4. The level is the stored index, so stunt level 3 logs
  // "Select_Mode_3_2".
  switch (mode) {
    case 0: engine::debug_log("Select_Mode_3_" + std::to_string(keys::level_number1.get(p))); break;
    case 1:
      engine::debug_log((keys::timetrail.get(p) == 1 ? "Select_Mode_4_" : "Select_Mode_1_") +
                        std::to_string(keys::level_number.get(p)));
      break;
    case 2: engine::debug_log("Select_Mode_2_" + std::to_string(keys::level_number2.get(p))); break;
    default: menu::report(*this, "carselected: modeset " + std::to_string(mode) + " is not a mode");
  }
}

void GLHCI::carselectionback() {
  set_active(carselectionpanel, false, "carselectionpanel");
  set_active(MainPanel, true, "MainPanel");
}

void GLHCI::settingbtn() { set_active(settingpanel, true, "settingpanel"); }
void GLHCI::settingback() { set_active(settingpanel, false, "settingpanel"); }

void GLHCI::OnQuitYes() { world().service<engine::Platform>().quit(); }
void GLHCI::OnQuitNo() { set_active(QuitPanel, false, "QuitPanel"); }

void GLHCI::comingsooncall() {
  set_active(comngsoon, true, "comngsoon");
  // The notice closes itself through a delayed call that names the method as a string, so a rename
  // of comingsoonoff() must be made here too.
  invoke("comingsoonoff", 4);
}

void GLHCI::comingsoonoff() { set_active(comngsoon, false, "comngsoon"); }

// This and carselec_on() switch the same two cameras in opposite ways, so just one of them is left
// on.
void GLHCI::maincam_on() {
  set_active(mainmenucam, true, "mainmenucam");
  set_active(carselectioncam, false, "carselectioncam");
}

void GLHCI::carselec_on() {
  set_active(mainmenucam, false, "mainmenucam");
  set_active(carselectioncam, true, "carselectioncam");
}

// ---- Coins and videos ----

void GLHCI::coinsupdate() {
  if (Cashin) Cashin->set_text(std::to_string(keys::cashin.get(world().prefs())));
  else menu::report(*this, "Cashin is not set");
}

void GLHCI::watchclip() {
  // Set before the request, so the payout finds it however soon it runs.
  watchclipbol = true;
  ask_for_video();
}

void GLHCI::ask_for_video() {
  // RewardedVideo is told before the ad service is asked for the video. If none is live, the video
  // is still requested but the log says that nothing will be paid.
  if (RewardedVideo* rv = gameplay::alive(RewardedVideo::instance)) rv->OnShowRewardedVideo();
  else menu::report(*this, "no RewardedVideo is live; a watched video will pay nothing");
  // The button needs no binding of its own to the ad service: ask for the video here, unless
  // a binding that ran before this one already did.
  auto& ads = world().service<engine::AdService>();
  if (!ads.video_showing()) ads.show_rewarded_video();
}

void GLHCI::rewarded_video_payout() {
  engine::Preferences& p = world().prefs();
  // The flag is cleared as the coins are paid, so one request pays once: a balance of 250 becomes
  // 350, and a second payout without a new request leaves it there.
  if (watchclipbol) {
    watchclipbol = false;
    keys::cashin.set(p, sat::add(keys::cashin.get(p), 100));
    coinsupdate();
  }
  if (RewardedVideo::customization_payout) RewardedVideo::customization_payout();
  // Lvl_try stays 1 after the level is opened, so the try still stands when the level is played.
  // Choosing an earned level or starting the menu again clears it.
  if (keys::Lvl_try.get(p) == 1) lvltry2(keys::Lvl_try_numb.get(p));
}

// The strings are the names by which fields and operations are known outside the class, so they
// have to stay unchanged when a member is renamed.
STUNT_REGISTER_AS(GLHCI, "GLHCI") {
  c.field("MainPanel", &GLHCI::MainPanel);
  c.field("QuitPanel", &GLHCI::QuitPanel);
  c.field("modeselection", &GLHCI::modeselection);
  c.field("carselectionpanel", &GLHCI::carselectionpanel);
  c.field("careerlevelPanel", &GLHCI::careerlevelPanel);
  c.field("settingpanel", &GLHCI::settingpanel);
  c.field("careerLevelNum", &GLHCI::careerLevelNum);
  c.field("careerLevelNum1", &GLHCI::careerLevelNum1);
  c.field("careerLevelNum2", &GLHCI::careerLevelNum2);
  c.field("careerLevelNum3", &GLHCI::careerLevelNum3);
  c.field("Cashin", &GLHCI::Cashin);
  c.field("careerlockimg", &GLHCI::careerlockimg);
  c.field("careerlockimg1", &GLHCI::careerlockimg1);
  c.field("careerlockimg2", &GLHCI::careerlockimg2);
  c.field("careerlockimg3", &GLHCI::careerlockimg3);
  c.instance_field("inst", &GLHCI::inst);
  c.field("mainmenucam", &GLHCI::mainmenucam);
  c.field("carselectioncam", &GLHCI::carselectioncam);
  c.field("selectbtn_lvlsel", &GLHCI::selectbtn_lvlsel);
  c.field("deadlylvls", &GLHCI::deadlylvls);
  c.field("stuntslvls", &GLHCI::stuntslvls);
  c.field("timetraillvl", &GLHCI::timetraillvl);
  c.field("megaramplvls", &GLHCI::megaramplvls);
  c.field("comngsoon", &GLHCI::comngsoon);
  c.field("watchclipbol", &GLHCI::watchclipbol);

  c.op("OnPlay", &GLHCI::OnPlay);
  c.op("modebackbtn", &GLHCI::modebackbtn);
  c.op("ENVIORNMENTSElection", &GLHCI::ENVIORNMENTSElection);
  c.op("timetrail", &GLHCI::timetrail);
  c.op("LevelSelection", &GLHCI::LevelSelection);
  c.op("LevelTry_Rewardvideo", &GLHCI::LevelTry_Rewardvideo);
  c.op("lvltry2", &GLHCI::lvltry2);
  c.op("levl_select_btn", &GLHCI::levl_select_btn);
  c.op("LevelBackbtn", &GLHCI::LevelBackbtn);
  c.op("carselected", &GLHCI::carselected);
  c.op("carselectionback", &GLHCI::carselectionback);
  c.op("settingbtn", &GLHCI::settingbtn);
  c.op("settingback", &GLHCI::settingback);
  c.op("OnQuitYes", &GLHCI::OnQuitYes);
  c.op("OnQuitNo", &GLHCI::OnQuitNo);
  c.op("comingsooncall", &GLHCI::comingsooncall);
  c.op("comingsoonoff", &GLHCI::comingsoonoff);
  c.op("maincam_on", &GLHCI::maincam_on);
  c.op("carselec_on", &GLHCI::carselec_on);
  c.op("watchclip", &GLHCI::watchclip);
  c.op("coinsupdate", &GLHCI::coinsupdate);
  c.op("levelsupdate", &GLHCI::levelsupdate);
}

}  // namespace game
