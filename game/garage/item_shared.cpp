#include "game/garage/item_shared.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/garage/qv_customization.h"
#include "game/state/keys.h"

namespace game {

void show_only(const std::vector<engine::GameObject*>& items, int32_t i) {
  for (engine::GameObject* o : items)
    if (o) o->set_active(false);
  if (i >= 0 && static_cast<size_t>(i) < items.size() && items[static_cast<size_t>(i)])
    items[static_cast<size_t>(i)]->set_active(true);
}

int32_t saved_item(engine::Component& self, std::string_view category, int32_t car, size_t count,
                   bool& reported) {
  const int32_t v = keys::item_applied(category, car).get(self.world().prefs());
  if (v >= 0 && static_cast<size_t>(v) < count) return v;
  if (!reported) {
    reported = true;
    engine::debug_log(self.class_name() + " on '" + self.game_object().name() + "': stored Car" +
                      std::string(category) + "_" + std::to_string(car) + " = " +
                      std::to_string(v) + " is not an item; showing item 0");
  }
  return 0;
}

qv_customization* panel_for(int32_t car) {
  qv_customization* q = qv_customization::live();
  return q && q->car_active_number == car ? q : nullptr;
}

void show_saved_and_follow(engine::Component& self, const std::vector<engine::GameObject*>& items,
                           std::string_view category, int32_t car, bool& reported) {
  show_only(items, saved_item(self, category, car, items.size(), reported));
  self.invoke_repeating("follow", 0.1f, 0.1f);
}

void show_previewed(engine::Component& self, const std::vector<engine::GameObject*>& items,
                    int32_t car, int32_t qv_customization::*previewed) {
  if (qv_customization::existing() == 0) {
    self.cancel_invoke("follow");  // enabled again, the list starts its repeat again
    return;
  }
  qv_customization* q = panel_for(car);
  if (!q) return;
  const int32_t i = q->*previewed;
  if (i >= 0 && static_cast<size_t>(i) < items.size()) show_only(items, i);
}

}  // namespace game
