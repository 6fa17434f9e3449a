// GlRenderer: draws a FrameSnapshot's 3D part with OpenGL 3.3 core (shadow pass, sky, opaque
// instanced pass, transparent pass) and reads the picture back. It owns GPU resources and
// nothing else; the GL types stay inside gl_renderer.cpp. Needs a current 3.3 context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FrameSnapshot;

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Check the context (3.3 core or later), compile the shaders and make the meshes; false with
  /// the reason when the context cannot draw.
  bool init(std::string& error);
  /// Upload the snapshot's shapes and start drawing its shadow map; the renderer's threads
  /// work on it while the caller lays out the UI. Optional: draw() does it when not called.
  void draw_shadows(const FrameSnapshot& s);
  /// Draw the snapshot's world into the current framebuffer (the window's size in pixels).
  void draw(const FrameSnapshot& s);
  /// Return the draw calls of the last draw (its shadow map's included).
  int draw_calls() const { return draw_calls_; }
  /// Return the GL version and renderer strings.
  std::string describe() const;
  /// Read the current framebuffer's pixels as RGB rows from the top.
  static void read_pixels(int width, int height, std::vector<uint8_t>& rgb);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int draw_calls_ = 0;
  int shadow_calls_ = 0;                        // the shadow map's draw calls
  const FrameSnapshot* shadows_for_ = nullptr;  // the snapshot draw_shadows() began
};

/// Write RGB rows (from the top) as a PNG file; "" when written, else the error with the path.
std::string write_png(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgb);

}  // namespace engine
