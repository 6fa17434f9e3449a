// The shared body of the three asynchronous loading screens (Loading, LoadingGP, LoadingTN):
// 0.5 s after the first frame they start loading Next_Scene with activation held, fill the bar at
// their own pace and let the scene switch only once both the bar is full and the load has
// reached 0.9. The bar sets the pace, not the load.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Slider;
class Text;
class AsyncLoad;
}  // namespace engine

namespace game {

class AsyncSceneLoader : public engine::Component {
 public:
  std::string Next_Scene;            // scene to load (scene value)
  engine::Slider* slider = nullptr;  // progress bar, range 0 to 1
  engine::Text* displayText = nullptr;
  float Speed = 0;                   // bar growth per frame (scene value)

  void start() override;
  /// Start the load routine.
  void Waitloading();
  /// The same, for scene bindings.
  void LoadingWait();

  /// Return whether a load routine has started the engine's load.
  bool loading() const { return loading_; }

 protected:
  /// The bar's growth in this frame.
  virtual float increment() const = 0;

 private:
  engine::Routine load_routine();
  bool loading_ = false;
};

/// Write a slider value into a label as a whole-number percentage ("45%").
void show_percent(engine::Text* label, float value);

/// Write "<class> on '<object>': <what>" to the diagnostic log.
void report_loader(const engine::Component& owner, const std::string& what);

/// Set an object's active flag; a missing one is reported with the field's name.
void set_active_or_report(engine::GameObject* o, bool on, const engine::Component& owner,
                          const std::string& field);

/// Register the fields and operations every asynchronous loader shares.
template <class T>
void register_async_loader(engine::ClassBuilder<T>& c) {
  // The members live in the shared base; name them as members of T for the builder.
  c.field("Next_Scene", static_cast<std::string T::*>(&T::Next_Scene));
  c.field("slider", static_cast<engine::Slider* T::*>(&T::slider));
  c.field("displayText", static_cast<engine::Text* T::*>(&T::displayText));
  c.field("Speed", static_cast<float T::*>(&T::Speed));
  c.op("Waitloading", static_cast<void (T::*)()>(&T::Waitloading));
  c.op("LoadingWait", static_cast<void (T::*)()>(&T::LoadingWait));
}

}  // namespace game
