// StoreCamera: the garage camera. It glides to the viewpoint of the open customization strip
// (paint, rims, stickers, spoilers; the general view when the customization panel is closed):
// four times the remaining distance per second, so it slows as it arrives, and snaps exactly
// once within 0.01 and 0.1 degrees. While enabled it keeps the menu's main camera off. The car
// selection and the customization panel call `changecam` on `inst` after a panel change.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class StoreCamera : public engine::Component {
 public:
  /// Set each time a StoreCamera is enabled.
  static StoreCamera* inst;
  /// The car selection's customization object (carsel.customization); the garage installs it
  /// when its car selection comes up. Null or returning null: taken as not shown.
  static std::function<engine::GameObject*()> customization_object;

  engine::GameObject* target = nullptr;            // the viewpoint being approached
  std::vector<engine::GameObject*> targets;        // 0 paint, 1 general view and rims, 2 stickers, 3 spoilers
  float distance = 0;                              // distance to target at the last frame
  engine::GameObject* main_cam = nullptr;          // switched off while this camera is enabled
  bool rotate_bool = false;                        // while set, the glide is suspended
  engine::GameObject* paint = nullptr;             // the four customization strips
  engine::GameObject* rim = nullptr;
  engine::GameObject* sticker = nullptr;
  engine::GameObject* spoiler = nullptr;

  /// Re-aim at the open panel's viewpoint 0.05 s from now.
  void changecam();
  /// Pick the viewpoint of the open panel.
  void check_cam();

  void on_enable() override;
  void update() override;

 private:
  void pick(size_t i);
};

}  // namespace game
