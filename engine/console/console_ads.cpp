// Console commands that act through the ads service: ad complete, ad close.
#include "engine/console/console_adapters.h"
#include "engine/platform/ads.h"

namespace engine {
namespace {

[[maybe_unused]] const bool registered = [] {
  console_adapters().ad = [](World& world, bool complete) -> std::string {
    AdService& ads = world.service<AdService>();
    if (!ads.video_showing()) return "no rewarded video is being shown";
    if (complete) ads.complete_shown_video();
    else ads.close_shown_video();
    return {};
  };
  return true;
}();

}  // namespace
}  // namespace engine
