#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/render/frame_snapshot.h"

namespace engine {

namespace {

// Faces are flat, so the sun's light is worked out per vertex; a fragment pays for its shadow
// lookup and its fog only (a software renderer's frame time is mostly fragments).
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_model;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform vec3 u_sun_dir;
uniform vec3 u_eye;
uniform vec2 u_fog;
out float v_lit;
out float v_fog_depth;
out vec3 v_light;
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
  v_light = (u_light_view_proj * w).xyz * 0.5 + 0.5;
  gl_Position = u_view_proj * w;
  v_fog_depth = gl_Position.w;
}
)";

const char* kMeshFs = R"(#version 330 core
in float v_lit;
in float v_fog_depth;
in vec3 v_light;
uniform vec4 u_color;
uniform vec3 u_sun;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
uniform int u_shadows;
uniform sampler2DShadow u_shadow_map;
out vec4 frag;
void main() {
  float shadow = 1.0;
  if (u_shadows != 0 && v_lit > 0.0)
    shadow = 0.35 + 0.65 * texture(u_shadow_map, vec3(v_light.xy, v_light.z - 0.0015));
  vec3 c = u_color.rgb * (u_ambient + u_sun * (v_lit * shadow));
  float f = clamp((v_fog_depth - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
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

const char* kSkyVs = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

const char* kSkyFs = R"(#version 330 core
in vec2 v_ndc;
uniform vec3 u_forward;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec2 u_tan;  // tan(fov / 2) * aspect, tan(fov / 2)
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 frag;
void main() {
  vec3 d = normalize(u_forward + v_ndc.x * u_tan.x * u_right + v_ndc.y * u_tan.y * u_up);
  float t = smoothstep(0.0, 0.22, d.y);  // kSkyGradientTop
  frag = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

GLuint compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("a shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs, const char* fs, std::string& error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("a shader program does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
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

// The gradient of kSkyFs is the sky colour once a view direction rises this high.
constexpr float kSkyGradientTop = 0.22f;

// Return how many rows from the bottom of the picture can show the sky's gradient: every row
// above them looks higher than kSkyGradientTop at both of its ends. A camera rolled sideways
// gets the whole picture.
int sky_rows(const FrameSnapshot& s, Vec3 fwd, Vec3 right, Vec3 up, float tx, float ty) {
  if (std::fabs(right.y) > 0.02f) return s.height;
  auto rises = [&](float ndc_y) {
    for (float x : {-1.0f, 1.0f}) {
      Vec3 d = (fwd + right * (x * tx) + up * (ndc_y * ty)).normalized();
      if (d.y < kSkyGradientTop) return false;
    }
    return true;
  };
  if (rises(-1)) return 0;
  if (!rises(1)) return s.height;
  float lo = -1, hi = 1;  // lo does not rise, hi does
  for (int i = 0; i < 20; ++i) {
    float mid = (lo + hi) * 0.5f;
    (rises(mid) ? hi : lo) = mid;
  }
  return std::min(s.height, static_cast<int>(std::ceil((hi * 0.5f + 0.5f) * s.height)) + 1);
}

}  // namespace

struct GlRenderer::Impl {
  GLuint mesh_prog = 0, depth_prog = 0, sky_prog = 0;
  GLuint vao[kShapeCount] = {}, vbo[kShapeCount] = {};
  GLsizei counts[kShapeCount] = {};
  GLuint instances = 0;
  GLsizeiptr instance_capacity = 0;
  GLuint sky_vao = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 0;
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void point_instances(Shape shape, GLintptr offset) {
    glBindVertexArray(vao[static_cast<int>(shape)]);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    for (int i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
                            reinterpret_cast<const void*>(offset + sizeof(float) * 4 * i));
      glVertexAttribDivisor(2 + i, 1);
    }
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  if (!m.mesh_prog) return;
  glDeleteProgram(m.mesh_prog);
  glDeleteProgram(m.depth_prog);
  glDeleteProgram(m.sky_prog);
  glDeleteVertexArrays(kShapeCount, m.vao);
  glDeleteBuffers(kShapeCount, m.vbo);
  glDeleteBuffers(1, &m.instances);
  glDeleteVertexArrays(1, &m.sky_vao);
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
  if (!(m.mesh_prog = link(kMeshVs, kMeshFs, error))) return false;
  if (!(m.depth_prog = link(kDepthVs, kDepthFs, error))) return false;
  if (!(m.sky_prog = link(kSkyVs, kSkyFs, error))) return false;
  glGenVertexArrays(kShapeCount, m.vao);
  glGenBuffers(kShapeCount, m.vbo);
  glGenBuffers(1, &m.instances);
  const std::vector<Vertex> shapes[kShapeCount] = {make_box(), make_wedge(), make_cylinder(),
                                                   make_sphere()};
  for (int i = 0; i < kShapeCount; ++i) {
    glBindVertexArray(m.vao[i]);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo[i]);
    glBufferData(GL_ARRAY_BUFFER, shapes[i].size() * sizeof(Vertex), shapes[i].data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(sizeof(float) * 3));
    m.counts[i] = static_cast<GLsizei>(shapes[i].size());
  }
  glGenVertexArrays(1, &m.sky_vao);
  glBindVertexArray(0);
  return true;
}

void GlRenderer::draw(const FrameSnapshot& s) {
  Impl& m = *impl_;
  int calls = 0;

  // Every instance matrix in one upload; each batch points at its slice.
  m.upload.clear();
  m.batch_offsets.assign(s.batches.size(), 0);
  for (size_t i = 0; i < s.batches.size(); ++i) {
    m.batch_offsets[i] = static_cast<GLintptr>(m.upload.size() * sizeof(float));
    for (const Mat4& mm : s.batches[i].models) m.upload.insert(m.upload.end(), mm.m, mm.m + 16);
  }
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  GLsizeiptr bytes = static_cast<GLsizeiptr>(m.upload.size() * sizeof(float));
  if (bytes > m.instance_capacity) {
    m.instance_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, m.instance_capacity, nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, m.instance_capacity, nullptr, GL_STREAM_DRAW);  // orphan
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m.upload.data());

  const Vec3 fwd = s.eye_rotation * Vec3{0, 0, 1};
  const Vec3 sun = s.sun_dir.normalized();
  const Mat4& light_vp = s.light_view_proj;

  glDisable(GL_CULL_FACE);
  m.ensure_shadow_map(s.shadow_size);
  const bool shadows = m.shadow_size > 0 && s.shadow_size > 0;
  if (shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadow_fbo);
    glViewport(0, 0, m.shadow_size, m.shadow_size);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(m.depth_prog);
    glUniformMatrix4fv(m.loc(m.depth_prog, "u_light_view_proj"), 1, GL_FALSE, light_vp.m);
    for (size_t i = 0; i < s.batches.size(); ++i) {
      const InstanceBatch& b = s.batches[i];
      if (b.casters == 0 || b.transparent) continue;
      m.point_instances(b.shape, m.batch_offsets[i]);
      glDrawArraysInstanced(GL_TRIANGLES, 0, m.counts[static_cast<int>(b.shape)],
                            static_cast<GLsizei>(b.casters));
      ++calls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  glViewport(0, 0, s.width, s.height);
  glClearColor(s.sky_top.r, s.sky_top.g, s.sky_top.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The world: opaque batches, then transparent ones blended over them.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glUseProgram(m.mesh_prog);
  const Mat4 vp = s.proj * s.view;
  GLuint p = m.mesh_prog;
  glUniformMatrix4fv(m.loc(p, "u_view_proj"), 1, GL_FALSE, vp.m);
  glUniformMatrix4fv(m.loc(p, "u_light_view_proj"), 1, GL_FALSE, light_vp.m);
  glUniform3f(m.loc(p, "u_sun_dir"), sun.x, sun.y, sun.z);
  glUniform3f(m.loc(p, "u_sun"), s.sun.r, s.sun.g, s.sun.b);
  glUniform3f(m.loc(p, "u_ambient"), s.ambient.r, s.ambient.g, s.ambient.b);
  glUniform3f(m.loc(p, "u_eye"), s.eye.x, s.eye.y, s.eye.z);
  glUniform3f(m.loc(p, "u_fog_color"), s.sky_horizon.r, s.sky_horizon.g, s.sky_horizon.b);
  glUniform2f(m.loc(p, "u_fog"), s.fog_start, s.fog_end);
  glUniform1i(m.loc(p, "u_shadows"), shadows ? 1 : 0);
  glUniform1i(m.loc(p, "u_shadow_map"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadows ? m.shadow_tex : 0);
  const GLint color_loc = m.loc(p, "u_color");
  for (int pass = 0; pass < 2; ++pass) {
    const bool transparent = pass == 1;
    if (transparent) {
      // Sky: a gradient from the horizon to the sky colour, at the far plane after the opaque
      // world, so only the pixels the world left open pay for it.
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glUseProgram(m.sky_prog);
      const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
      const float t = std::tan(s.fov * kDegToRad * 0.5f);
      Vec3 right = s.eye_rotation * Vec3{1, 0, 0}, up = s.eye_rotation * Vec3{0, 1, 0};
      glUniform3f(m.loc(m.sky_prog, "u_forward"), fwd.x, fwd.y, fwd.z);
      glUniform3f(m.loc(m.sky_prog, "u_right"), right.x, right.y, right.z);
      glUniform3f(m.loc(m.sky_prog, "u_up"), up.x, up.y, up.z);
      glUniform2f(m.loc(m.sky_prog, "u_tan"), t * aspect, t);
      glUniform3f(m.loc(m.sky_prog, "u_top"), s.sky_top.r, s.sky_top.g, s.sky_top.b);
      glUniform3f(m.loc(m.sky_prog, "u_horizon"), s.sky_horizon.r, s.sky_horizon.g, s.sky_horizon.b);
      glBindVertexArray(m.sky_vao);
      // Above the rows where the gradient reaches the sky colour the clear colour already is
      // the sky: only the band below pays for the gradient.
      const int rows = sky_rows(s, fwd, right, up, t * aspect, t);
      if (rows < s.height) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, s.width, rows);
      }
      if (rows > 0) glDrawArrays(GL_TRIANGLES, 0, 3);
      glDisable(GL_SCISSOR_TEST);
      ++calls;
      glDepthFunc(GL_LESS);
      glUseProgram(m.mesh_prog);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (size_t i = 0; i < s.batches.size(); ++i) {
      const InstanceBatch& b = s.batches[i];
      if (b.models.empty() || b.transparent != transparent) continue;
      glUniform4f(color_loc, b.color.r, b.color.g, b.color.b, b.color.a);
      m.point_instances(b.shape, m.batch_offsets[i]);
      glDrawArraysInstanced(GL_TRIANGLES, 0, m.counts[static_cast<int>(b.shape)],
                            static_cast<GLsizei>(b.models.size()));
      ++calls;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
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
