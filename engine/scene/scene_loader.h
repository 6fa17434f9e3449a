// Scene files and prefabs: JSON data turned into objects through the reflection registry.
// The format is described in docs/scenes.md. Loading never throws and never crashes: a bad file
// fails the load with a message that names the file, the object path and the field.
#pragma once

#include <string>

namespace engine {

class GameObject;
class World;

/// Where the time of the last scene load went (seconds): reading and parsing the files with
/// their prefabs and checks, creating the objects and components, then applying the field values
/// and resolving the references. The core's wake and the old scene's unload are not in these.
struct SceneLoadTimings {
  double parse = 0;
  double build = 0;
  double resolve = 0;
};
/// Return the timings of the last scene built from a file or text on this thread.
SceneLoadTimings last_scene_load_timings();
/// Return where the time of the deferred builds since the last scene load went (on this
/// thread): the stand-ins the game used first after the load (the level template it copies),
/// their files read and checked or parsed, their objects made, their values and references.
SceneLoadTimings deferred_build_timings();

/// Register every content_dir/scenes/*.json under the "name" it declares; return how many were
/// registered. A file that cannot be read or parsed is registered under its file stem, so that
/// loading it reports the error; the problem is also logged now.
int register_scene_files(World& world, const std::string& content_dir);

/// Register one scene file under its "name"; prefab paths resolve from content_dir. Return false
/// with the error when the file cannot be read (it is then registered under its file stem).
bool register_scene_file(World& world, const std::string& path, const std::string& content_dir,
                         std::string& err);

/// Read, parse and check a scene file with its prefabs (no objects are made; references are
/// only checked for form). Return false with the error when it would not load.
bool validate_scene_file(const std::string& path, const std::string& content_dir,
                         std::string& err);

/// Register a scene file and load it now (outside a frame); the scene is built and woken.
/// Prefab paths resolve from content_dir, or when it is empty from the folder above the scene
/// file's folder (fixtures mirror content/: fixtures/scenes/x.json, fixtures/prefabs/y.json).
bool load_scene_file_for_test(World& world, const std::string& path, std::string& err,
                              const std::string& content_dir = "");

/// Register a scene given as JSON text (under its "name") and load it now (outside a frame).
bool load_scene_text_for_test(World& world, const std::string& json_text, std::string& err,
                              const std::string& content_dir = "");

/// Build a prefab file (path relative to content_dir) as a new object under parent, or as a
/// root of the active scene, and wake it. Return null with the error when it fails.
GameObject* spawn_prefab(World& world, const std::string& content_dir,
                         const std::string& prefab_path, GameObject* parent, std::string& err);

}  // namespace engine
