#include "game/garage/numberplat.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/garage/garage_links.h"
#include "game/state/keys.h"

namespace game {

numberplat* numberplat::instance = nullptr;

std::string numberplat::shown_name(const std::string& stored) {
  return stored.empty() ? "No Name" : stored;
}

void numberplat::write_name() {
  if (txt) txt->text = shown_name(keys::uname.get(world().prefs()));
}

void numberplat::start() {
  instance = this;
  write_name();
}

void numberplat::nameupdate() {
  // Every plate that has come up shows the new name, not only the last one.
  for (numberplat* p : world().find_components<numberplat>())
    if (p->started()) p->write_name();
  garage::profile_set_name();
}

STUNT_REGISTER(numberplat) {
  c.field("txt", &numberplat::txt);
  c.instance_field("instance", &numberplat::instance);
  c.op("nameupdate", &numberplat::nameupdate);
}

}  // namespace game
