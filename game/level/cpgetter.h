// cpgetter: a checkpoint zone; shows its saved-point message for a moment and reveals the next
// checkpoint.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

namespace game {

class cpgetter : public engine::Component {
 public:
  engine::GameObject* NExtcp = nullptr;          // next checkpoint (may be empty)
  engine::GameObject* thiscp = nullptr;          // this checkpoint's marker
  engine::GameObject* dummy = nullptr;           // set to this checkpoint's object when passed
  engine::GameObject* pointsavedtext = nullptr;  // the message
  engine::GameObject* cpsound = nullptr;         // shown with the message

  /// The checkpoint enabled most recently.
  static cpgetter* inst;

  /// Hide the message 0.2 s of real time later.
  engine::Routine closethis();

  void on_enable() override;
  void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
