// trackcamani: the three-camera track fly-over. Cuts from cam3 to cam2 to cam1 every 2 s and
// ends at 6 s; the skip button ends it early and skips the intro.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace game {

class trackcamani : public engine::Component {
 public:
  engine::GameObject* cam3 = nullptr;
  engine::GameObject* cam2 = nullptr;
  engine::GameObject* cam1 = nullptr;
  engine::GameObject* panelnew = nullptr;           // GLPlayUI.Startraceview
  engine::GameObject* deadlytracktxt = nullptr;     // GLPlayUI.Deadlytxt_startview
  engine::GameObject* stuntracetracktxt = nullptr;  // GLPlayUI.Stuntstxt_startview
  engine::GameObject* vhcam = nullptr;              // GLPlayUI.vhc_cam
  int32_t i = 0;                                    // camera steps done

  /// The three-camera fly-over whose first frame ran last.
  static trackcamani* inst;

  void start() override;
  /// Take the start view from the gameplay controller and switch the driving view off.
  void set();
  /// One camera step.
  void cams();
  /// End the fly-over early and skip the intro.
  void aniend();
};

// The set-up both fly-overs make 0.5 s in: take the start view panel, its two titles and the
// vehicle camera from the gameplay controller, show the start view when asked, show the title of
// the mode (deadly or stunts; mega ramp shows neither), write the fly-over's log line and switch
// the driving camera and buttons off.
void flyover_set(engine::Component& self, engine::GameObject*& panelnew,
                 engine::GameObject*& deadlytracktxt, engine::GameObject*& stuntracetracktxt,
                 engine::GameObject*& vhcam, bool show_panel, const char* log_line);

}  // namespace game
