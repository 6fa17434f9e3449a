/*
 * Registers Recorder and Timed under string names, with the fields and methods that can be reached
 * by name, as invoke("Fire", 0.1f) does.
 */
#include "tests/core/test_components.h"

namespace coretest {

STUNT_REGISTER_AS(Recorder, "Recorder") {
  c.field("target", &Recorder::target);
  c.field("targets", &Recorder::targets);
  c.field("peer", &Recorder::peer);
  c.field("speed", &Recorder::speed);
  c.op("Ping", &Recorder::Ping);
  c.op("Add", &Recorder::Add);
}

STUNT_REGISTER_AS(Timed, "Timed") {
  c.op("Fire", &Timed::Fire);
  c.op("Tick", &Timed::Tick);
}

}  // namespace coretest
