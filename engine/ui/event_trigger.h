// EventTrigger: runs bindings when a press begins and when it ends on its object, for controls
// that act while held (boost, brake, nitro) rather than on a click.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/pointer.h"

namespace engine {

class EventTrigger : public Component, public PointerHandler {
 public:
  /// Calls made when a press begins on the object, in order (scene field "on_pointer_down").
  std::vector<Binding> down_calls;
  /// Calls made when that press ends, wherever the pointer is (scene field "on_pointer_up").
  std::vector<Binding> up_calls;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  /// A press held when the object goes away is released, so nothing stays held.
  void on_disable() override;

  /// Operations "PointerDown" and "PointerUp": run the bindings as a press would.
  void PointerDown();
  void PointerUp();

 private:
  void run(const std::vector<Binding>& list);
  bool held_ = false;
};

}  // namespace engine
