// UiGl: draws Dear ImGui's draw lists (the game's UI and the developer overlay) with OpenGL 3.3
// core, and the world's texts depth-tested against the picture. Solid shapes and text take
// different programs: on a software renderer a texture lookup is most of a pixel's cost, and a
// solid shape has nothing to look up. The GL types stay inside ui_gl.cpp; needs a current
// context and ImGui's font atlas with its fonts added.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ImDrawData;
struct ImDrawList;

namespace engine {

class UiGl {
 public:
  UiGl();
  ~UiGl();
  UiGl(const UiGl&) = delete;
  UiGl& operator=(const UiGl&) = delete;

  /// Compile the programs and upload ImGui's font atlas (its texture id is set); false with the
  /// reason when that fails.
  bool init(std::string& error);
  /// Draw ImGui's lists over the picture, blended, each command clipped to its rectangle.
  void render(const ImDrawData& data, int fb_width, int fb_height);
  /// Draw a list of world texts into the picture: vertex i lies at depth[i] (the window's depth
  /// range), hidden where the world is nearer. Depths missing for a vertex read as the nearest.
  void render_world(const ImDrawList& list, const std::vector<float>& depth, int fb_width,
                    int fb_height);
  /// Return the draw calls of the calls since the last reset, and start afresh.
  int take_draw_calls();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
