/*
 * Records ad requests as log lines and list entries, tracks one rewarded video at a time, and
 * opens store and privacy links built from a JSON configuration. Calls on Adscaller are forwarded
 * to the world's AdService, where each ad request goes through admit(), which files it under
 * requests_ or, without consent, under dropped_. A rewarded video is just the showing_ flag here:
 * show_rewarded_video() sets it, and it stays set until complete_shown_video() or
 * close_shown_video() is called. The link methods need no consent.
 */
#include "engine/platform/ads.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

// The search resumes after the inserted text, so a replacement that itself contains the pattern is
// not expanded again. The pattern must not be empty, since an empty one matches at every position.
std::string replace_all(std::string s, std::string_view what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

// Percent-encode everything but unreserved characters, so a name cannot change the address.
std::string url_encode(std::string_view s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Bytes are read as unsigned because std::isalnum needs a non-negative value and the shift below
  // must give an index from 0 to 15. A space (0x20) becomes "%20".
  for (unsigned char ch : s) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

const char* kind_name(AdKind k) {
  return k == AdKind::Interstitial ? "interstitial" : "rewarded video";
}

}  // namespace

bool load_ad_config(const std::string& path, AdConfig& out, std::string& err) {
  std::ifstream in(path);
  if (!in) {
    err = path + ": cannot be read";
    return false;
  }
  // With exceptions turned off, malformed text gives a discarded value, which the next test
  // reports through err.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    err = path + ": not a JSON object";
    return false;
  }
  // Work on a copy, so a bad key halfway through leaves out untouched. Keys absent from the file
  // keep the values out already had.
  AdConfig c = out;
  struct Key {
    const char* name;
    std::string AdConfig::*member;
  };
  static const Key kKeys[] = {{"package_id", &AdConfig::package_id},
                              {"publisher", &AdConfig::publisher},
                              {"privacy_url", &AdConfig::privacy_url},
                              {"store_page_url", &AdConfig::store_page_url},
                              {"publisher_search_url", &AdConfig::publisher_search_url}};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Key* key = nullptr;
    for (const Key& k : kKeys)
      if (it.key() == k.name) key = &k;
    if (!key) {
      err = path + ": unknown key '" + it.key() + "'";
      return false;
    }
    if (!it->is_string()) {
      err = path + ": key '" + it.key() + "' must be a string";
      return false;
    }
    c.*(key->member) = it->get<std::string>();
  }
  out = std::move(c);
  return true;
}

AdService::AdService(World& world) : world_(world) {}

// A consent callback, when set, decides alone; the stored preference is read only without one, and
// only the value 1 counts as consent.
bool AdService::has_consent() const {
  if (consent_) return consent_();
  return world_.prefs().get_int(kConsentKey) == 1;
}

bool AdService::admit(AdRequest r) {
  // The scene is stamped before the consent test, so dropped requests carry it too.
  r.scene = world_.active_scene_name();
  if (!has_consent()) {
    debug_log(std::string("ads: ") + kind_name(r.kind) + " request '" + r.hook +
              "' dropped: no consent yet");
    dropped_.push_back(std::move(r));
    return false;
  }
  debug_log(std::string("ads: ") + kind_name(r.kind) + " request '" + r.hook + "'" +
            (r.placement >= 0 ? " placement " + std::to_string(r.placement) : std::string()));
  requests_.push_back(std::move(r));
  return true;
}

void AdService::interstitial(int placement, const char* hook) {
  admit(AdRequest{AdKind::Interstitial, placement, hook, {}});
}

void AdService::on_levelselection() { interstitial(0, "on_levelselection"); }

void AdService::on_fail_sucess_commercial_AD() { interstitial(1, "on_fail_sucess_commercial_AD"); }

void AdService::on_pause_AD() {
  // The turn only moves on for a request that got through.
  int placement = pause_turn_;
  // Advance only after the current turn was saved: with consent, successive pauses ask for
  // placements 0, 1, 2, then 0 again. admit() checks consent once more, so a consent callback runs
  // twice per pause.
  if (has_consent()) pause_turn_ = (pause_turn_ + 1) % 3;
  interstitial(placement, "on_pause_AD");
}

void AdService::on_exit_AD() { interstitial(2, "on_exit_AD"); }

void AdService::show_rewarded_video() {
  // Placement -1 means none, and admit() leaves it out of the log. The request is recorded before
  // the showing_ test, so asking again during a video still adds an entry to requests_.
  if (!admit(AdRequest{AdKind::RewardedVideo, -1, "rewarded_video", {}})) return;
  if (showing_) {
    debug_log("ads: a rewarded video is already showing");
    return;
  }
  showing_ = true;
  debug_log("ads: rewarded video showing");
}

bool AdService::complete_shown_video() {
  if (!showing_) {
    debug_log("ads: no rewarded video is showing");
    return false;
  }
  // Cleared before the callback runs, so the callback can itself start another video.
  showing_ = false;
  debug_log("ads: rewarded video watched to the end");
  if (on_completed_) {
    // Copy first: the callback may register a new one.
    auto cb = on_completed_;
    cb();
  } else {
    debug_log("ads: no completion callback registered");
  }
  return true;
}

// Ends the video without running the completion callback, unlike complete_shown_video().
bool AdService::close_shown_video() {
  if (!showing_) {
    debug_log("ads: no rewarded video is showing");
    return false;
  }
  showing_ = false;
  debug_log("ads: rewarded video closed early");
  return true;
}

// Empties both lists but leaves showing_ and the pause turn as they are.
void AdService::clear_requests() {
  requests_.clear();
  dropped_.clear();
}

// Only the inserted id is encoded; the configured address around "{id}" is used as written, and
// one without that marker opens unchanged.
void AdService::rateus_Link() {
  world_.service<Platform>().open_url(
      replace_all(config_.store_page_url, "{id}", url_encode(config_.package_id)));
}

void AdService::moreapps_Link() {
  world_.service<Platform>().open_url(
      replace_all(config_.publisher_search_url, "{publisher}", url_encode(config_.publisher)));
}

void AdService::open_privacy_policy() { world_.service<Platform>().open_url(config_.privacy_url); }

void Adscaller::on_levelselection() { world().service<AdService>().on_levelselection(); }
void Adscaller::on_fail_sucess_commercial_AD() {
  world().service<AdService>().on_fail_sucess_commercial_AD();
}
void Adscaller::on_pause_AD() { world().service<AdService>().on_pause_AD(); }
void Adscaller::on_exit_AD() { world().service<AdService>().on_exit_AD(); }
void Adscaller::ShowRewardedVideo() { world().service<AdService>().show_rewarded_video(); }
void Adscaller::rateus_Link() { world().service<AdService>().rateus_Link(); }
void Adscaller::moreapps_Link() { world().service<AdService>().moreapps_Link(); }
void Adscaller::PrivacyPolicy_Link() { world().service<AdService>().open_privacy_policy(); }

STUNT_REGISTER_AS(Adscaller, "Adscaller") {
  c.op("on_levelselection", &Adscaller::on_levelselection);
  c.op("on_fail_sucess_commercial_AD", &Adscaller::on_fail_sucess_commercial_AD);
  c.op("on_pause_AD", &Adscaller::on_pause_AD);
  c.op("on_exit_AD", &Adscaller::on_exit_AD);
  c.op("ShowRewardedVideo", &Adscaller::ShowRewardedVideo);
  c.op("rateus_Link", &Adscaller::rateus_Link);
  c.op("moreapps_Link", &Adscaller::moreapps_Link);
  c.op("PrivacyPolicy_Link", &Adscaller::PrivacyPolicy_Link);
}

}  // namespace engine
