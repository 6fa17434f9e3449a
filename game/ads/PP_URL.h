// PP_URL: the outbound links of the menu's buttons: the privacy page, this game's store page and
// the store's list of the publisher's games. Addresses come from the ad service's configuration.
#pragma once

#include "engine/core/component.h"

namespace game {

class PP_URL : public engine::Component {
 public:
  /// Open the privacy-policy page.
  void Link_PP();
  /// Open this game's store page (by its package id).
  void Link_Rate_Us();
  /// Open the store's search for the publisher's games.
  void Link_More_Game();
};

}  // namespace game
