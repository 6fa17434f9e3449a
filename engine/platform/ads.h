// The advertising service stand-in. The game asks for interstitials through the hooks it knows
// (`on_levelselection`, ...) and for rewarded videos; the service records every request,
// pretends to show the video, and reports a video watched to the end through the completion
// callback the game registers. Nothing reaches the service before the player has agreed on the
// consent panel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

/// Addresses and names the service and the links use. Defaults are built in; an app may load
/// its own with load_ad_config.
struct AdConfig {
  std::string package_id = "com.stuntdrive.game";
  std::string publisher = "Stuntdrive Studio";
  std::string privacy_url = "https://stuntdrive.example.com/privacy";
  /// The store page of an app; "{id}" becomes the package id.
  std::string store_page_url = "https://store.example.com/apps/details?id={id}";
  /// The store's search for a publisher's apps; "{publisher}" becomes the (encoded) name.
  std::string publisher_search_url = "https://store.example.com/apps/developer?id={publisher}";
};

/// Read an ad configuration (JSON object with any of the AdConfig keys); keys missing keep
/// their defaults. Return false with the error (file and key) when the file is bad.
bool load_ad_config(const std::string& path, AdConfig& out, std::string& err);

enum class AdKind { Interstitial, RewardedVideo };

/// One request that reached the service.
struct AdRequest {
  AdKind kind = AdKind::Interstitial;
  /// Interstitial placement 0, 1 or 2; -1 for a rewarded video.
  int placement = -1;
  /// The hook that asked ("on_pause_AD", "rewarded_video", ...).
  std::string hook;
  /// The active scene when it was asked.
  std::string scene;
};

/// The advertising service of a world: world.service<AdService>().
class AdService : public Service {
 public:
  /// The preference key of the player's consent (1 once agreed).
  static constexpr const char* kConsentKey = "GDPRConsentAd";

  explicit AdService(World& world);

  // Interstitial hooks, named as the game calls them.
  /// Ask for interstitial placement 0 (level selection).
  void on_levelselection();
  /// Ask for interstitial placement 1 (result panels).
  void on_fail_sucess_commercial_AD();
  /// Ask for placements 0, 1, 2 in turn, then 0 again (pause panel).
  void on_pause_AD();
  /// Ask for interstitial placement 2 (exit panel).
  void on_exit_AD();

  /// Ask for a rewarded video; headless it is then "showing" until completed or closed.
  void show_rewarded_video();
  /// Return whether a rewarded video is being shown.
  bool video_showing() const { return showing_; }
  /// The shown video was watched to the end: stop showing and call the completion callback.
  /// Return false (and log) when no video is shown.
  bool complete_shown_video();
  /// The shown video was closed early: stop showing; the callback is not called.
  bool close_shown_video();
  /// Register the game's callback for a video watched to the end (null clears it).
  void set_completion_callback(std::function<void()> cb) { on_completed_ = std::move(cb); }

  /// Replace the consent check (default: world.prefs() key GDPRConsentAd == 1).
  void set_consent_check(std::function<bool()> check) { consent_ = std::move(check); }
  /// Return whether the player has agreed.
  bool has_consent() const;

  /// Return every request that reached the service, in order.
  const std::vector<AdRequest>& requests() const { return requests_; }
  /// Return every request dropped for lack of consent, in order.
  const std::vector<AdRequest>& dropped() const { return dropped_; }
  /// Forget recorded and dropped requests (console and tests).
  void clear_requests();

  // Links (they need no consent: the consent panel itself offers the privacy page).
  /// Open the store page of this app.
  void rateus_Link();
  /// Open the store's list of the publisher's apps.
  void moreapps_Link();
  /// Open the privacy-policy page.
  void open_privacy_policy();

  /// Return the addresses and names in use.
  const AdConfig& config() const { return config_; }
  /// Replace the addresses and names (the app loads them with load_ad_config).
  void set_config(AdConfig c) { config_ = std::move(c); }

 private:
  bool admit(AdRequest r);
  void interstitial(int placement, const char* hook);
  World& world_;
  AdConfig config_;
  std::function<bool()> consent_;
  std::function<void()> on_completed_;
  std::vector<AdRequest> requests_;
  std::vector<AdRequest> dropped_;
  int pause_turn_ = 0;
  bool showing_ = false;
};

/// The scene-side face of the service, for button bindings and animation events: each
/// operation forwards to the world's AdService. Registered as "Adscaller".
class Adscaller : public Component {
 public:
  /// Forward to the service's hook of the same name.
  void on_levelselection();
  /// Forward to the service's hook of the same name.
  void on_fail_sucess_commercial_AD();
  /// Forward to the service's hook of the same name.
  void on_pause_AD();
  /// Forward to the service's hook of the same name.
  void on_exit_AD();
  /// Show a rewarded video (the binding every reward button carries).
  void ShowRewardedVideo();
  /// Open the store page of this app.
  void rateus_Link();
  /// Open the store's list of the publisher's apps.
  void moreapps_Link();
  /// Open the privacy-policy page.
  void PrivacyPolicy_Link();
};

}  // namespace engine
