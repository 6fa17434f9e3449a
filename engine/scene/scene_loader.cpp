#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_data.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

thread_local SceneLoadTimings g_timings;
thread_local SceneLoadTimings g_deferred;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// What one registered scene keeps between its prepare and its build. Prepare may run on a
// worker thread, build on the main thread; the desc is handed over under the lock.
//
// The checked desc of the last load is kept with the text of every file it was made from: a
// later load reads those files again and, when every text is the same, builds from the kept
// desc without parsing anything (restarting a level reloads the same scene).
struct SceneState {
  std::string file;          // path of the scene file, or the display name of a text
  std::string text;          // set for scenes given as text
  bool from_text = false;
  std::string content_dir;
  std::mutex mutex;
  std::shared_ptr<const scene::SceneDesc> prepared;
  std::shared_ptr<const scene::SceneDesc> kept;
  // The file as registration parsed it (to learn its name), until the first load checks it.
  std::shared_ptr<const scene::JsonDoc> registered;
  scene::FileTexts kept_files;
};

bool prepare_state(SceneState& st, std::string& err) {
  const auto t0 = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.kept && (st.from_text || scene::files_unchanged(st.kept_files))) {
      st.prepared = st.kept;
      g_timings = SceneLoadTimings{seconds_since(t0), 0, 0};
      return true;
    }
  }
  std::shared_ptr<const scene::JsonDoc> registered;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    registered = std::move(st.registered);
  }
  auto desc = std::make_shared<scene::SceneDesc>();
  scene::Parser p(st.content_dir);
  p.defer_inactive_prefabs(true);
  bool ok = st.from_text ? p.parse_scene_text(st.text, st.file, *desc, err)
                         : p.parse_scene_file(st.file, *desc, err, registered);
  if (!ok) return false;
  std::lock_guard<std::mutex> lock(st.mutex);
  st.prepared = desc;
  st.kept = desc;
  st.kept_files = p.take_files_read();
  g_timings = SceneLoadTimings{seconds_since(t0), 0, 0};
  return true;
}

SceneSource make_source(std::shared_ptr<SceneState> st) {
  SceneSource src;
  src.prepare = [st](std::string& err) { return prepare_state(*st, err); };
  src.build = [st](World& world, std::string& err) {
    std::shared_ptr<const scene::SceneDesc> desc;
    {
      std::lock_guard<std::mutex> lock(st->mutex);
      desc.swap(st->prepared);
    }
    if (!desc) {
      if (!prepare_state(*st, err)) return false;
      std::lock_guard<std::mutex> lock(st->mutex);
      desc.swap(st->prepared);
    }
    std::vector<GameObject*> roots;
    scene::BuildTimings bt;
    bool ok = scene::build_desc(world, *desc, true, nullptr, roots, err, &bt);
    g_timings.build = bt.create;
    g_timings.resolve = bt.apply;
    // Stand-ins the build itself needed are in the load's figures.
    g_deferred = SceneLoadTimings{};
    return ok;
  };
  return src;
}

// The name a scene file declares, read without checking the rest; parsed, when given, gets the
// parsed file.
bool declared_name(const std::string& text, const std::string& file, std::string& name,
                   std::string& err, std::shared_ptr<const scene::JsonDoc>* parsed = nullptr) {
  std::shared_ptr<const scene::JsonDoc> doc;
  if (!scene::parse_json_text(text, file, doc, err)) return false;
  if (parsed) *parsed = doc;
  const scene::Json& j = doc->root();
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
      j["name"].get<std::string>().empty()) {
    err = file + ": the scene needs a \"name\" (a non-empty string)";
    return false;
  }
  name = j["name"].get<std::string>();
  return true;
}

std::string default_content_dir(const std::string& path) {
  fs::path p(path);
  fs::path dir = p.parent_path().parent_path();
  return dir.empty() ? std::string(".") : dir.string();
}

// The name a scene file goes by: the one it declares; false (the reason in `err`) when it cannot
// be read or declares none, and then its file stem, so that loading it reports why it cannot.
bool scene_file_name(const std::string& path, std::string& name, std::string& err,
                     std::shared_ptr<const scene::JsonDoc>* parsed = nullptr) {
  std::string text;
  bool ok = true;
  if (!scene::read_file(path, text)) {
    err = path + ": cannot read the scene file";
    ok = false;
  } else if (!declared_name(text, path, name, err, parsed)) {
    ok = false;
  }
  if (!ok) name = fs::path(path).stem().string();
  return ok;
}

void register_named(World& world, const std::string& path, const std::string& content_dir,
                    const std::string& name,
                    std::shared_ptr<const scene::JsonDoc> parsed = nullptr) {
  auto st = std::make_shared<SceneState>();
  st->file = path;
  st->content_dir = content_dir;
  st->registered = std::move(parsed);
  world.register_scene(name, make_source(st));
}

}  // namespace

SceneLoadTimings last_scene_load_timings() { return g_timings; }

SceneLoadTimings deferred_build_timings() { return g_deferred; }

namespace scene {
void add_deferred_timings(double parse, double build, double resolve) {
  g_deferred.parse += parse;
  g_deferred.build += build;
  g_deferred.resolve += resolve;
}
}  // namespace scene

bool register_scene_file(World& world, const std::string& path, const std::string& content_dir,
                         std::string& err) {
  std::string name;
  std::shared_ptr<const scene::JsonDoc> parsed;
  const bool ok = scene_file_name(path, name, err, &parsed);
  register_named(world, path, content_dir, name, std::move(parsed));
  return ok;
}

int register_scene_files(World& world, const std::string& content_dir) {
  fs::path dir = fs::path(content_dir) / "scenes";
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    log_error(dir.string() + ": cannot list scene files: " + ec.message());
    return 0;
  }
  std::sort(files.begin(), files.end());
  int count = 0;
  std::vector<std::string> seen;
  for (const fs::path& f : files) {
    // Each file is read and its name taken once.
    std::string name, err;
    std::shared_ptr<const scene::JsonDoc> parsed;
    const bool ok = scene_file_name(f.string(), name, err, &parsed);
    if (ok) {
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
        log_error(f.string() + ": scene name '" + name + "' is already used by another file; skipped");
        continue;
      }
      seen.push_back(name);
    }
    register_named(world, f.string(), content_dir, name, std::move(parsed));
    if (ok) ++count;
    else log_error(err);
  }
  return count;
}

bool validate_scene_file(const std::string& path, const std::string& content_dir,
                         std::string& err) {
  scene::SceneDesc desc;
  scene::Parser p(content_dir);
  return p.parse_scene_file(path, desc, err);
}

bool load_scene_file_for_test(World& world, const std::string& path, std::string& err,
                              const std::string& content_dir) {
  std::string dir = content_dir.empty() ? default_content_dir(path) : content_dir;
  std::string name;
  if (!scene_file_name(path, name, err)) return false;
  register_named(world, path, dir, name);
  return world.load_scene_now(name, &err);
}

bool load_scene_text_for_test(World& world, const std::string& json_text, std::string& err,
                              const std::string& content_dir) {
  std::string name;
  if (!declared_name(json_text, "(scene text)", name, err)) return false;
  auto st = std::make_shared<SceneState>();
  st->file = "(scene text)";
  st->text = json_text;
  st->from_text = true;
  st->content_dir = content_dir;
  world.register_scene(name, make_source(st));
  return world.load_scene_now(name, &err);
}

GameObject* spawn_prefab(World& world, const std::string& content_dir,
                         const std::string& prefab_path, GameObject* parent, std::string& err) {
  scene::SceneDesc desc;
  scene::Parser p(content_dir);
  if (!p.parse_prefab(prefab_path, desc, err)) return nullptr;
  desc.file = prefab_path;
  std::vector<GameObject*> roots;
  if (!scene::build_desc(world, desc, false, parent, roots, err)) {
    for (GameObject* r : roots) world.destroy(r);
    return nullptr;
  }
  if (roots.empty()) return nullptr;
  world.wake(roots.front());
  return roots.front();
}

}  // namespace engine
