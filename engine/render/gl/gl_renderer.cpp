#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/render/frame_snapshot.h"
#include "engine/render/gl/gl_program.h"

namespace engine {

namespace {

// Faces are flat, so the sun's light is worked out per vertex; a fragment pays for its shadow
// lookup and its fog only (a software renderer's frame time is mostly fragments). The fragment
// shader comes in variants (no shadows, one lookup, four lookups): a software renderer runs
// both sides of a branch, so what a pixel does not need is left out of its program.
const char* kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_model;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform vec3 u_sun_dir;
uniform vec3 u_eye;
uniform vec2 u_fog;
out float v_lit;
out float v_fog;
#if SHADOW_TAPS > 0
out vec3 v_light;
#endif
// Where a shadow can fall the world is drawn twice, with the lookup and then without it: the
// second draw must land on exactly the first one's depths to be hidden behind it.
invariant gl_Position;
void main() {
  vec4 w = a_model * vec4(a_pos, 1.0);
  // The model is a rotation times a scale: dividing by the squared scales gives the normal
  // matrix's direction without an inverse per vertex.
  mat3 m = mat3(a_model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (a_normal / max(s2, vec3(1e-8))));
  // Closed shapes: a face seen from behind is lit as seen from the front.
  if (dot(n, u_eye - w.xyz) < 0.0) n = -n;
  v_lit = max(dot(n, -u_sun_dir), 0.0);
#if SHADOW_TAPS > 0
  v_light = (u_light_view_proj * w).xyz * 0.5 + 0.5;
#endif
  gl_Position = u_view_proj * w;
  // The fog's share grows with the eye distance, which is linear across a face.
  v_fog = (gl_Position.w - u_fog.x) / (u_fog.y - u_fog.x);
}
)";

const char* kMeshFs = R"(
in float v_lit;
in float v_fog;
#if SHADOW_TAPS > 0
in vec3 v_light;
uniform sampler2DShadow u_shadow_map;
#endif
uniform vec4 u_color;
uniform vec3 u_sun;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
out vec4 frag;
void main() {
#if SHADOW_TAPS > 0
  float lit = v_lit * (0.35 + 0.65 * texture(u_shadow_map, vec3(v_light.xy, v_light.z - 0.0015)));
#else
  float lit = v_lit;
#endif
  vec3 c = u_color.rgb * (u_ambient + u_sun * lit);
  float f = clamp(v_fog, 0.0, 1.0);
  frag = vec4(mix(c, u_fog_color, f * f), u_color.a);
}
)";

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 2) in mat4 a_model;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * a_model * vec4(a_pos, 1.0); }
)";

const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// The sky: a grid over the part of the picture above the horizon, its gradient worked out per
// vertex (a pixel only passes its colour on); below the horizon the clear colour already is
// the horizon's.
const char* kSkyVs = R"(#version 330 core
layout(location = 0) in vec2 a_ndc;
layout(location = 1) in vec3 a_color;
out vec3 v_color;
void main() {
  v_color = a_color;
  gl_Position = vec4(a_ndc, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec3 v_color;
out vec4 frag;
void main() { frag = vec4(v_color, 1.0); }
)";

// The mesh program with SHADOW_TAPS 0, 1 or 4.
std::string mesh_source(const char* body, int taps) {
  return "#version 330 core\n#define SHADOW_TAPS " + std::to_string(taps) + "\n" + body;
}

struct Vertex {
  float p[3];
  float n[3];
};

void quad(std::vector<Vertex>& v, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  for (Vec3 q : {a, b, c, a, c, d}) v.push_back({{q.x, q.y, q.z}, {n.x, n.y, n.z}});
}
void tri(std::vector<Vertex>& v, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
  for (Vec3 q : {a, b, c}) v.push_back({{q.x, q.y, q.z}, {n.x, n.y, n.z}});
}

// Turn every triangle so that it winds counter-clockwise seen from outside (where its normals
// point): the renderer skips the faces that look away from the eye.
std::vector<Vertex> outward(std::vector<Vertex> v) {
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    Vec3 a{v[i].p[0], v[i].p[1], v[i].p[2]}, b{v[i + 1].p[0], v[i + 1].p[1], v[i + 1].p[2]},
        c{v[i + 2].p[0], v[i + 2].p[1], v[i + 2].p[2]};
    Vec3 n{v[i].n[0] + v[i + 1].n[0] + v[i + 2].n[0], v[i].n[1] + v[i + 1].n[1] + v[i + 2].n[1],
           v[i].n[2] + v[i + 1].n[2] + v[i + 2].n[2]};
    if (dot(cross(b - a, c - a), n) < 0) std::swap(v[i + 1], v[i + 2]);
  }
  return v;
}

// The triangles' corners once each (the same place and normal) and the triangles as indices
// into them: a corner that neighbouring triangles share is worked out once per instance.
void indexed(const std::vector<Vertex>& tris, std::vector<Vertex>& corners,
             std::vector<uint16_t>& index) {
  corners.clear();
  index.clear();
  for (const Vertex& v : tris) {
    size_t k = 0;
    while (k < corners.size() && std::memcmp(&corners[k], &v, sizeof v) != 0) ++k;
    if (k == corners.size()) corners.push_back(v);
    index.push_back(static_cast<uint16_t>(k));
  }
}

// Unit shapes centred on the origin, as the physics and the content place them.
std::vector<Vertex> make_box() {
  std::vector<Vertex> v;
  const float h = 0.5f;
  quad(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  quad(v, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  quad(v, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  quad(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  quad(v, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  quad(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return v;
}

// Floor at y = -0.5; the top rises along +z from the floor at the back to +0.5 at the front.
std::vector<Vertex> make_wedge() {
  std::vector<Vertex> v;
  const float h = 0.5f;
  quad(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  quad(v, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  Vec3 slope = Vec3{0, 1, -1}.normalized();
  quad(v, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slope);
  tri(v, {h, -h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  tri(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0});
  return v;
}

std::vector<Vertex> make_cylinder() {
  std::vector<Vertex> v;
  const int n = 24;
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    Vec3 p0{r * std::cos(a0), 0, r * std::sin(a0)}, p1{r * std::cos(a1), 0, r * std::sin(a1)};
    Vec3 n0 = p0.normalized(), n1 = p1.normalized();
    Vec3 b0 = p0 + Vec3{0, -h, 0}, b1 = p1 + Vec3{0, -h, 0};
    Vec3 t0 = p0 + Vec3{0, h, 0}, t1 = p1 + Vec3{0, h, 0};
    for (auto [q, nn] : {std::pair{b0, n0}, {b1, n1}, {t1, n1}, {b0, n0}, {t1, n1}, {t0, n0}})
      v.push_back({{q.x, q.y, q.z}, {nn.x, nn.y, nn.z}});
    tri(v, {0, h, 0}, t0, t1, {0, 1, 0});
    tri(v, {0, -h, 0}, b1, b0, {0, -1, 0});
  }
  return v;
}

std::vector<Vertex> make_sphere() {
  std::vector<Vertex> v;
  const int rings = 8, segs = 14;
  auto at = [&](int i, int j) {
    float t = kPi * i / rings, p = 2 * kPi * j / segs;
    return Vec3{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
  };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segs; ++j) {
      Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      for (Vec3 q : {a, b, c, a, c, d})
        v.push_back({{q.x * 0.5f, q.y * 0.5f, q.z * 0.5f}, {q.x, q.y, q.z}});
    }
  return v;
}

// The sky grid's cells across and up the picture (rows of 20 pixels at 720).
constexpr int kSkyColumns = 12, kSkyRows = 36;
// The gradient reaches the sky colour once a view direction rises this high.
constexpr float kSkyGradientTop = 0.22f;

struct SkyVertex {
  float x, y, r, g, b;
};

// Fill the sky's triangles: the grid cells with a corner above the horizon, coloured from the
// horizon's colour to the sky's by the height of the view direction through each corner.
void sky_grid(const FrameSnapshot& s, Vec3 fwd, Vec3 right, Vec3 up, float tx, float ty,
              std::vector<SkyVertex>& out) {
  out.clear();
  SkyVertex grid[kSkyRows + 1][kSkyColumns + 1];
  bool above[kSkyRows + 1][kSkyColumns + 1];
  for (int j = 0; j <= kSkyRows; ++j)
    for (int i = 0; i <= kSkyColumns; ++i) {
      const float x = -1 + 2.0f * i / kSkyColumns, y = -1 + 2.0f * j / kSkyRows;
      const Vec3 d = (fwd + right * (x * tx) + up * (y * ty)).normalized();
      const float t = std::clamp(d.y / kSkyGradientTop, 0.0f, 1.0f);
      const float k = t * t * (3 - 2 * t);  // smoothstep
      grid[j][i] = {x, y, s.sky_horizon.r + (s.sky_top.r - s.sky_horizon.r) * k,
                    s.sky_horizon.g + (s.sky_top.g - s.sky_horizon.g) * k,
                    s.sky_horizon.b + (s.sky_top.b - s.sky_horizon.b) * k};
      above[j][i] = d.y > 0;
    }
  for (int j = 0; j < kSkyRows; ++j)
    for (int i = 0; i < kSkyColumns; ++i) {
      if (!above[j][i] && !above[j][i + 1] && !above[j + 1][i] && !above[j + 1][i + 1]) continue;
      const SkyVertex &a = grid[j][i], &b = grid[j][i + 1], &c = grid[j + 1][i + 1],
                      &d = grid[j + 1][i];
      for (const SkyVertex* v : {&a, &b, &c, &a, &c, &d}) out.push_back(*v);
    }
}

}  // namespace

struct GlRenderer::Impl {
  // Mesh programs by shadow lookups: none, one, four.
  static constexpr int kTapVariants = 3;
  GLuint mesh_prog[kTapVariants] = {}, depth_prog = 0, sky_prog = 0;
  // Every shape's corners in one buffer and its triangles in one index list, read through one
  // vertex array: a draw changes no vertex state. With base instances (GL 4.2) the instance
  // matrices are pointed at once, else at each batch's slice before its draw.
  GLuint shape_vao = 0, shape_vbo = 0, shape_ibo = 0;
  GLsizei counts[kShapeCount] = {};
  GLintptr first_index[kShapeCount] = {};  // in bytes
  GLint base_vertex[kShapeCount] = {};
  bool base_instance = false;
  // A software renderer: it holds a picture's commands behind a shadow map still being drawn
  // when a draw samples the map, so the map is waited for before the picture starts. A GPU
  // orders the two itself, and waiting there would only stall the program.
  bool software = false;
  GLintptr pointed = -1;  // the instance offset the vertex array points at
  GLuint instances = 0;
  GLsizeiptr instance_capacity = 0;
  GLuint sky_vao = 0, sky_vbo = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 0;
  // The shadow map's texels outside this rectangle (x0, y0, x1, y1; x0 >= x1 when empty) are
  // cleared; a frame clears what the last one drew and draws only inside its own casters'.
  int shadow_dirty[4] = {0, 0, 0, 0};
  std::vector<float> upload;
  std::vector<GLintptr> batch_offsets;

  GLint loc(GLuint p, const char* n) { return glGetUniformLocation(p, n); }

  bool shadow_failed = false;  // said once; the game then draws without shadows

  void ensure_shadow_map(int size) {
    if (size == shadow_size || (shadow_failed && size > 0)) return;
    if (shadow_tex) glDeleteTextures(1, &shadow_tex);
    if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
    shadow_tex = shadow_fbo = 0;
    shadow_size = size;
    if (size <= 0) return;
    glGenTextures(1, &shadow_tex);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    // Outside the sun's box nothing is in shadow: the border reads as the far plane.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      std::fprintf(stderr, "stuntdrive: the shadow map cannot be made; drawing without shadows\n");
      glDeleteTextures(1, &shadow_tex);
      glDeleteFramebuffers(1, &shadow_fbo);
      shadow_tex = shadow_fbo = 0;
      shadow_size = 0;
      shadow_failed = true;
    } else {
      // A new map is cleared whole once; from then on only what casters wrote.
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    for (int& d : shadow_dirty) d = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Four lookups blend the four nearest texels' answers; one takes the nearest texel's.
  void set_shadow_filter(int taps) {
    const GLint f = taps >= 4 ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  }

  void point_instances(GLintptr offset) {
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    for (int i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
                            reinterpret_cast<const void*>(offset + sizeof(float) * 4 * i));
      glVertexAttribDivisor(2 + i, 1);
    }
    pointed = offset;
  }

  void draw_instances(Shape shape, GLintptr offset, size_t count) {
    const int k = static_cast<int>(shape);
    glBindVertexArray(shape_vao);
    const void* first = reinterpret_cast<const void*>(first_index[k]);
    if (base_instance) {
      if (pointed != 0) point_instances(0);
      glDrawElementsInstancedBaseVertexBaseInstance(
          GL_TRIANGLES, counts[k], GL_UNSIGNED_SHORT, first, static_cast<GLsizei>(count),
          base_vertex[k], static_cast<GLuint>(offset / static_cast<GLintptr>(sizeof(Mat4))));
    } else {
      if (pointed != offset) point_instances(offset);
      glDrawElementsInstancedBaseVertex(GL_TRIANGLES, counts[k], GL_UNSIGNED_SHORT, first,
                                        static_cast<GLsizei>(count), base_vertex[k]);
    }
  }

  // The shadow map: clear what the last frame drew and the casters' rectangle, then draw the
  // casters there. Return the draw calls.
  int draw_shadows(const FrameSnapshot& s) {
    int calls = 0;
    const int size = shadow_size;
    auto texel = [&](float clip, bool up) {
      const float t = (clip * 0.5f + 0.5f) * size;
      return std::clamp(static_cast<int>(up ? std::ceil(t) + 2 : std::floor(t) - 2), 0, size);
    };
    int rect[4] = {texel(s.caster_bounds[0], false), texel(s.caster_bounds[1], false),
                   texel(s.caster_bounds[2], true), texel(s.caster_bounds[3], true)};
    const bool casters = rect[0] < rect[2] && rect[1] < rect[3];
    if (!casters) rect[0] = rect[1] = rect[2] = rect[3] = 0;
    int clear[4];
    const bool was = shadow_dirty[0] < shadow_dirty[2] && shadow_dirty[1] < shadow_dirty[3];
    if (was && casters) {
      clear[0] = std::min(rect[0], shadow_dirty[0]);
      clear[1] = std::min(rect[1], shadow_dirty[1]);
      clear[2] = std::max(rect[2], shadow_dirty[2]);
      clear[3] = std::max(rect[3], shadow_dirty[3]);
    } else {
      std::copy_n(was ? shadow_dirty : rect, 4, clear);
    }
    std::copy_n(rect, 4, shadow_dirty);
    if (clear[0] >= clear[2] || clear[1] >= clear[3]) return 0;

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glViewport(0, 0, size, size);
    glEnable(GL_SCISSOR_TEST);
    glScissor(clear[0], clear[1], clear[2] - clear[0], clear[3] - clear[1]);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (casters) {
      glScissor(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(2.0f, 4.0f);
      glUseProgram(depth_prog);
      glUniformMatrix4fv(loc(depth_prog, "u_light_view_proj"), 1, GL_FALSE, s.light_view_proj.m);
      for (size_t i = 0; i < s.batches.size(); ++i) {
        const InstanceBatch& b = s.batches[i];
        if (b.casters == 0 || b.transparent) continue;
        draw_instances(b.shape, batch_offsets[i], b.casters);
        ++calls;
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return calls;
  }

  // The sky above the horizon, before the world (no depth: the world's pixels replace it).
  std::vector<SkyVertex> sky;
  void draw_sky(const FrameSnapshot& s, Vec3 fwd) {
    const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
    const float t = std::tan(s.fov * kDegToRad * 0.5f);
    const Vec3 right = s.eye_rotation * Vec3{1, 0, 0}, up = s.eye_rotation * Vec3{0, 1, 0};
    sky_grid(s, fwd, right, up, t * aspect, t, sky);
    if (sky.empty()) return;
    glUseProgram(sky_prog);
    glBindVertexArray(sky_vao);
    glBindBuffer(GL_ARRAY_BUFFER, sky_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky.size() * sizeof(SkyVertex)),
                 sky.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sky.size()));
  }

  // Make a mesh program current with the frame's camera, light and fog; return it.
  GLuint use_mesh(int variant, const FrameSnapshot& s) {
    const GLuint p = mesh_prog[variant];
    const Vec3 sun = s.sun_dir.normalized();
    glUseProgram(p);
    const Mat4 vp = s.proj * s.view;
    glUniformMatrix4fv(loc(p, "u_view_proj"), 1, GL_FALSE, vp.m);
    glUniformMatrix4fv(loc(p, "u_light_view_proj"), 1, GL_FALSE, s.light_view_proj.m);
    glUniform3f(loc(p, "u_sun_dir"), sun.x, sun.y, sun.z);
    glUniform3f(loc(p, "u_sun"), s.sun.r, s.sun.g, s.sun.b);
    glUniform3f(loc(p, "u_ambient"), s.ambient.r, s.ambient.g, s.ambient.b);
    glUniform3f(loc(p, "u_eye"), s.eye.x, s.eye.y, s.eye.z);
    glUniform3f(loc(p, "u_fog_color"), s.sky_horizon.r, s.sky_horizon.g, s.sky_horizon.b);
    glUniform2f(loc(p, "u_fog"), s.fog_start, std::max(s.fog_end, s.fog_start + 1e-3f));
    if (variant > 0) glUniform1i(loc(p, "u_shadow_map"), 0);
    return p;
  }

  // The opaque batches nearest first; with `inside` 1 only those that reach into the shadow
  // rectangle, with 0 all but those that lie within it, else all. Return the draw calls.
  int draw_opaque(const FrameSnapshot& s, GLuint program, int inside = -1) {
    const GLint color = loc(program, "u_color");
    int calls = 0;
    for (uint32_t i : s.opaque_order) {
      if (i >= s.batches.size() || s.batches[i].models.empty() || s.batches[i].transparent)
        continue;
      const InstanceBatch& b = s.batches[i];
      if (inside == 1 && !s.meets_shadow_rect(b)) continue;
      if (inside == 0 && s.within_shadow_rect(b)) continue;
      glUniform4f(color, b.color.r, b.color.g, b.color.b, b.color.a);
      draw_instances(b.shape, batch_offsets[i], b.models.size());
      ++calls;
    }
    return calls;
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  if (!m.depth_prog) return;
  for (GLuint p : m.mesh_prog) glDeleteProgram(p);
  glDeleteProgram(m.depth_prog);
  glDeleteProgram(m.sky_prog);
  glDeleteVertexArrays(1, &m.shape_vao);
  glDeleteBuffers(1, &m.shape_vbo);
  glDeleteBuffers(1, &m.shape_ibo);
  glDeleteBuffers(1, &m.instances);
  glDeleteVertexArrays(1, &m.sky_vao);
  glDeleteBuffers(1, &m.sky_vbo);
  m.ensure_shadow_map(0);
}

std::string GlRenderer::describe() const {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string("OpenGL ") + (v ? v : "?") + " on " + (r ? r : "?");
}

bool GlRenderer::init(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed but the context offers " +
            std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  Impl& m = *impl_;
  const int taps[Impl::kTapVariants] = {0, 1, 4};
  for (int i = 0; i < Impl::kTapVariants; ++i) {
    const std::string vs = mesh_source(kMeshVs, taps[i]), fs = mesh_source(kMeshFs, taps[i]);
    if (!(m.mesh_prog[i] = link_program(vs.c_str(), fs.c_str(), error))) return false;
  }
  if (!(m.depth_prog = link_program(kDepthVs, kDepthFs, error))) return false;
  if (!(m.sky_prog = link_program(kSkyVs, kSkyFs, error))) return false;
  glGenVertexArrays(1, &m.shape_vao);
  glGenBuffers(1, &m.shape_vbo);
  glGenBuffers(1, &m.shape_ibo);
  glGenBuffers(1, &m.instances);
  m.base_instance = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  m.software = name.find("llvmpipe") != std::string::npos ||
               name.find("softpipe") != std::string::npos || name.find("Software") != std::string::npos;
  const std::vector<Vertex> shapes[kShapeCount] = {outward(make_box()), outward(make_wedge()),
                                                   outward(make_cylinder()),
                                                   outward(make_sphere())};
  std::vector<Vertex> corners;
  std::vector<uint16_t> index;
  for (int i = 0; i < kShapeCount; ++i) {
    std::vector<Vertex> c;
    std::vector<uint16_t> x;
    indexed(shapes[i], c, x);
    m.base_vertex[i] = static_cast<GLint>(corners.size());
    m.first_index[i] = static_cast<GLintptr>(index.size() * sizeof(uint16_t));
    m.counts[i] = static_cast<GLsizei>(x.size());
    corners.insert(corners.end(), c.begin(), c.end());
    index.insert(index.end(), x.begin(), x.end());
  }
  glBindVertexArray(m.shape_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.shape_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vertex)),
               corners.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.shape_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(uint16_t)),
               index.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(sizeof(float) * 3));
  m.point_instances(0);
  glGenVertexArrays(1, &m.sky_vao);
  glGenBuffers(1, &m.sky_vbo);
  glBindVertexArray(m.sky_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.sky_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SkyVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                        reinterpret_cast<const void*>(sizeof(float) * 2));
  glBindVertexArray(0);
  return true;
}

void GlRenderer::draw_shadows(const FrameSnapshot& s) {
  Impl& m = *impl_;
  shadow_calls_ = 0;
  shadows_for_ = &s;
  glDisable(GL_SCISSOR_TEST);

  // Every instance matrix in one upload; each batch points at its slice.
  m.upload.clear();
  m.batch_offsets.assign(s.batches.size(), 0);
  for (size_t i = 0; i < s.batches.size(); ++i) {
    m.batch_offsets[i] = static_cast<GLintptr>(m.upload.size() * sizeof(float));
    for (const Mat4& mm : s.batches[i].models) m.upload.insert(m.upload.end(), mm.m, mm.m + 16);
  }
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  GLsizeiptr bytes = static_cast<GLsizeiptr>(m.upload.size() * sizeof(float));
  if (bytes > m.instance_capacity) m.instance_capacity = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, m.instance_capacity, nullptr, GL_STREAM_DRAW);  // orphan
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m.upload.data());

  m.ensure_shadow_map(s.shadow_size);
  if (m.shadow_size > 0 && s.shadow_size > 0) {
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    shadow_calls_ = m.draw_shadows(s);
    // The renderer's threads start on the map now.
    glFlush();
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
  }
}

void GlRenderer::draw(const FrameSnapshot& s) {
  Impl& m = *impl_;
  if (shadows_for_ != &s) draw_shadows(s);
  shadows_for_ = nullptr;
  int calls = shadow_calls_;
  const bool shadows = m.shadow_size > 0 && s.shadow_size > 0;
  if (shadows && m.software) glFinish();
  const Vec3 fwd = s.eye_rotation * Vec3{0, 0, 1};

  // The view matrices mirror the game's left-handed world, so outward faces wind clockwise
  // on screen. Front faces only: a closed shape's far side is never shaded.
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  glViewport(0, 0, s.width, s.height);
  glClearColor(s.sky_horizon.r, s.sky_horizon.g, s.sky_horizon.b, 1);
  glDepthMask(GL_TRUE);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // The sky first: above the horizon, where the world mostly leaves it open.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  m.draw_sky(s, fwd);
  ++calls;
  glEnable(GL_CULL_FACE);

  // The world: opaque batches, then transparent ones blended over them back to front. Where a
  // shadow can fall (a small part of the window) the opaque world is drawn with the shadow
  // lookup first; then everywhere without it, hidden behind the first draw inside that part.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glActiveTexture(GL_TEXTURE0);
  if (shadows) {
    m.set_shadow_filter(s.shadow_taps);
  } else {
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  const int lookup = !shadows ? 0 : (s.shadow_taps >= 4 ? 2 : 1);
  const bool any_shadow = shadows && s.has_shadow_rect();
  if (any_shadow && s.shadow_rect_splits()) {
    const int x0 = static_cast<int>(s.shadow_rect[0]), x1 = static_cast<int>(s.shadow_rect[2]);
    const int y0 = static_cast<int>(s.shadow_rect[1]), y1 = static_cast<int>(s.shadow_rect[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, s.height - y1, x1 - x0, y1 - y0);
    calls += m.draw_opaque(s, m.use_mesh(lookup, s), 1);
    glDisable(GL_SCISSOR_TEST);
    calls += m.draw_opaque(s, m.use_mesh(0, s), 0);
  } else {
    calls += m.draw_opaque(s, m.use_mesh(any_shadow ? lookup : 0, s));
  }
  if (!s.transparent_runs.empty()) {
    const GLint color_loc = m.loc(m.use_mesh(any_shadow ? lookup : 0, s), "u_color");
    // Both faces of a blended shape show (its far side through its near one).
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const TransparentRun& r : s.transparent_runs) {
      if (r.batch >= s.batches.size()) continue;
      const InstanceBatch& b = s.batches[r.batch];
      if (r.first + r.count > b.models.size()) continue;
      glUniform4f(color_loc, b.color.r, b.color.g, b.color.b, b.color.a);
      m.draw_instances(b.shape, m.batch_offsets[r.batch] + GLintptr(r.first) * 16 * sizeof(float),
                       r.count);
      ++calls;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  draw_calls_ = calls;
}

void GlRenderer::read_pixels(int width, int height, std::vector<uint8_t>& rgb) {
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  std::vector<uint8_t> raw(rgb.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + (height - 1 - y) * row, row, rgb.data() + y * row);
}

}  // namespace engine
