/*
 * Registers the probe's operations under the component name that bind() uses.
 */
#include "tests/ui/ui_probe.h"

namespace uitest {

STUNT_REGISTER_AS(Probe, "UiProbe") {
  c.op("Hit", &Probe::Hit);
  c.op("Take", &Probe::Take);
  c.op("TakeF", &Probe::TakeF);
  c.op("Say", &Probe::Say);
}

}  // namespace uitest
