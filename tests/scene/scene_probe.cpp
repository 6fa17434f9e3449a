/*
 * Registers two scene test components with their fields and operations under the names a scene
 * refers to them by, and gives the probe's static counter its storage.
 */
#include "tests/scene/scene_probe.h"

namespace scenetest {

int32_t ScnProbe::shared = 0;

STUNT_REGISTER_AS(ScnProbe, "ScnProbe") {
  c.field("count", &ScnProbe::count);
  c.field("speed", &ScnProbe::speed);
  c.field("flag", &ScnProbe::flag);
  c.field("label", &ScnProbe::label);
  c.field("size", &ScnProbe::size);
  c.field("offset", &ScnProbe::offset);
  c.field("tint", &ScnProbe::tint);
  c.field("target", &ScnProbe::target);
  c.field("mesh", &ScnProbe::mesh);
  c.field("any", &ScnProbe::any);
  c.field("peer", &ScnProbe::peer);
  c.field("items", &ScnProbe::items);
  c.field("numbers", &ScnProbe::numbers);
  c.field("on_click", &ScnProbe::on_click);
  c.field("events", &ScnProbe::events);
  c.static_field("shared", &ScnProbe::shared);
  c.op("Add", &ScnProbe::Add);
  c.op("Say", &ScnProbe::Say);
  c.op("Ping", &ScnProbe::Ping);
}

STUNT_REGISTER_AS(ScnCopier, "ScnCopier") {
  c.field("templates", &ScnCopier::templates);
  c.field("container", &ScnCopier::container);
  // Both arguments are field names registered just above; they must match what ScnCopier::start()
  // does, which instantiates each non-null template under the container.
  c.copies_into("templates", "container");
}

}  // namespace scenetest
