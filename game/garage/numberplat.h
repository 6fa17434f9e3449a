// numberplat: the player's name on the number plate of a garage car. The plate takes the name on
// its first frame; after a name change the profile screen calls `nameupdate`, which writes the
// new name on every plate and has the profile refresh its own name labels.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class Text3D;
}

namespace game {

class numberplat : public engine::Component {
 public:
  engine::Text3D* txt = nullptr;
  /// The plate that came up last (on its first frame).
  static numberplat* instance;

  void nameupdate();

  void start() override;

  /// The name as plates and labels show it ("No Name" for an empty one).
  static std::string shown_name(const std::string& stored);

 private:
  void write_name();
};

}  // namespace game
