/*
 * Draws ImGui geometry through one vertex array and three programs built from the same shader
 * source. init() must succeed before either render call. render() uploads each list and splits its
 * commands into solid and textured runs, switching programs only when the kind changes;
 * render_world() adds a second buffer of depths and tests them against the picture. Both go
 * through Impl's upload(), begin() and elements(), which also counts the draw calls. Both leave
 * blending, depth test and scissor test off, and no program or vertex array bound.
 */
#include "engine/render/gl/ui_gl.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// One vertex layout for all three programs: ImGui's (position, uv, colour) and, for world
// texts, a depth from a second buffer. SOLID leaves the texture out; WORLD takes the depth.
const char* kUiVs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_depth;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
#ifdef WORLD
  gl_Position.z = a_depth * 2.0 - 1.0;
#endif
}
)";

// The atlas holds coverage in its red channel, so a texel scales the alpha and leaves the vertex
// colour alone.
const char* kUiFs = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_font;
out vec4 frag;
void main() {
#ifdef SOLID
  frag = v_color;
#else
  frag = vec4(v_color.rgb, v_color.a * texture(u_font, v_uv).r);
#endif
}
)";

// Returns 0 on failure, which is never a valid shader name, with the driver's log in `error`. The
// log is cut to the buffer's size.
GLuint compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("a UI shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint program(const char* defines, std::string& error) {
  // GLSL wants #version before anything else but comments and blank space, so the defines follow
  // it and the sources above carry no version of their own.
  const std::string head = std::string("#version 330 core\n") + defines;
  GLuint v = compile(GL_VERTEX_SHADER, head + kUiVs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, head + kUiFs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader still attached is only marked for deletion and goes away with the program, so both
  // can be released here whether or not the link succeeds.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    error = "a UI shader program does not link";
    return 0;
  }
  return p;
}

}  // namespace

struct UiGl::Impl {
  // The order must match the `defines` array in init(), which is indexed by these values.
  enum Program { kSolid, kTextured, kWorld, kPrograms };
  GLuint prog[kPrograms] = {};
  GLuint vao = 0, vbo = 0, ibo = 0, depth_vbo = 0, font = 0;
  int calls = 0;

  // Makes the program current and maps the rectangle at `origin` to clip space with y pointing
  // down. For origin 0, 0 and size 800 by 600, x = 0 and 800 become -1 and 1, while y = 0 and 600
  // become 1 and -1. The viewport is in framebuffer pixels, so `size` may use other units.
  void begin(Program p, int w, int h, const ImVec2& origin, const ImVec2& size) {
    glUseProgram(prog[p]);
    const float l = origin.x, r = origin.x + size.x, t = origin.y, b = origin.y + size.y;
    const float proj[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
                            (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(prog[p], "u_proj"), 1, GL_FALSE, proj);
    // The solid program has no u_font; its location is then -1, which GL ignores.
    glUniform1i(glGetUniformLocation(prog[p], "u_font"), 0);
    glViewport(0, 0, w, h);
  }

  // The vertex array must be bound first, because the element buffer binding is part of its state.
  // Refilling the same vbo keeps the attribute pointers set in init() valid.
  void upload(const ImDrawList& l) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(l.VtxBuffer.Size * sizeof(ImDrawVert)),
                 l.VtxBuffer.Data, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(l.IdxBuffer.Size * sizeof(ImDrawIdx)), l.IdxBuffer.Data,
                 GL_STREAM_DRAW);
  }

  // `first` counts indices from the command's own offset, and GL takes the sum as a byte offset
  // into the bound index buffer. The command's VtxOffset is added to each index, so 16-bit indices
  // can serve a list with more than 65536 vertices.
  void elements(const ImDrawCmd& c, unsigned first, unsigned count) {
    glDrawElementsBaseVertex(
        GL_TRIANGLES, static_cast<GLsizei>(count),
        sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<intptr_t>((c.IdxOffset + first) * sizeof(ImDrawIdx))),
        static_cast<GLint>(c.VtxOffset));
    ++calls;
  }
};

UiGl::UiGl() : impl_(std::make_unique<Impl>()) {}

UiGl::~UiGl() {
  Impl& m = *impl_;
  if (!m.vao) return;
  for (GLuint p : m.prog) glDeleteProgram(p);
  glDeleteVertexArrays(1, &m.vao);
  GLuint buffers[3] = {m.vbo, m.ibo, m.depth_vbo};
  glDeleteBuffers(3, buffers);
  // GL ignores the name 0, so this also works when init() stopped at the font atlas.
  glDeleteTextures(1, &m.font);
}

bool UiGl::init(std::string& error) {
  Impl& m = *impl_;
  const char* defines[Impl::kPrograms] = {"#define SOLID 1\n", "", "#define WORLD 1\n"};
  for (int i = 0; i < Impl::kPrograms; ++i)
    if (!(m.prog[i] = program(defines[i], error))) return false;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glGenBuffers(1, &m.depth_vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  // GL_TRUE turns the colour bytes 0 to 255 into 0 to 1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  glVertexAttrib1f(3, 0.0f);
  glBindVertexArray(0);

  // The font atlas as one channel of coverage: text and ImGui's smoothed lines read it.
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  if (!pixels || w <= 0 || h <= 0) {
    error = "the font atlas cannot be built";
    return false;
  }
  glGenTextures(1, &m.font);
  glBindTexture(GL_TEXTURE_2D, m.font);
  // The texture has no mipmaps, and GL's default minifying filter would need them before it could
  // be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows are w bytes long without padding; the default alignment of 4 would skew the picture
  // whenever w is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m.font)));
  io.BackendRendererName = "stuntdrive";
  // Tells ImGui that it may give commands a vertex offset, which elements() honours.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return true;
}

void UiGl::render(const ImDrawData& d, int fb_w, int fb_h) {
  Impl& m = *impl_;
  if (fb_w <= 0 || fb_h <= 0 || d.CmdListsCount == 0) return;
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.3 over 1
  // gives 0.3 + 0.7 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  glDisableVertexAttribArray(3);
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const ImVec2 scale = d.FramebufferScale, origin = d.DisplayPos;
  int current = -1;
  for (int n = 0; n < d.CmdListsCount; ++n) {
    const ImDrawList& l = *d.CmdLists[n];
    m.upload(l);
    for (const ImDrawCmd& c : l.CmdBuffer) {
      if (c.UserCallback) {
        if (c.UserCallback != ImDrawCallback_ResetRenderState) c.UserCallback(&l, &c);
        // A callback may have changed the program or viewport, so the next run must go through
        // begin() again. The reset request is a marker value and not a function, hence the test
        // before the call.
        current = -1;
        continue;
      }
      const float x0 = (c.ClipRect.x - origin.x) * scale.x, y0 = (c.ClipRect.y - origin.y) * scale.y;
      const float x1 = (c.ClipRect.z - origin.x) * scale.x, y1 = (c.ClipRect.w - origin.y) * scale.y;
      // An empty rectangle shows nothing, and a negative size would be a GL error.
      if (x1 <= x0 || y1 <= y0) continue;
      // Scissor rectangles count from the bottom: in a framebuffer 600 high, a clip from y = 100
      // to 150 starts at 450 and is 50 high.
      glScissor(static_cast<int>(x0), static_cast<int>(fb_h - y1), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(c.TextureId)));
      // Runs of solid triangles (every corner on the atlas's white texel) and of textured ones,
      // in their order, so what is drawn later still lies on top.
      const ImDrawIdx* idx = l.IdxBuffer.Data + c.IdxOffset;
      const ImDrawVert* vtx = l.VtxBuffer.Data + c.VtxOffset;
      // An exact comparison is enough, because ImGui copies this same coordinate into the vertices
      // of untextured shapes.
      auto solid = [&](unsigned t) {
        for (unsigned k = 0; k < 3; ++k) {
          const ImVec2& uv = vtx[idx[t + k]].uv;
          if (uv.x != white.x || uv.y != white.y) return false;
        }
        return true;
      };
      unsigned start = 0;
      // Each pass draws the longest run of one kind. Twelve indices with two solid triangles and
      // then two textured ones give two calls, (0, 6) and (6, 6).
      while (start + 3 <= c.ElemCount) {
        const bool s = solid(start);
        unsigned end = start + 3;
        while (end + 3 <= c.ElemCount && solid(end) == s) end += 3;
        const int want = s ? Impl::kSolid : Impl::kTextured;
        if (want != current) {
          m.begin(static_cast<Impl::Program>(want), fb_w, fb_h, origin,
                  ImVec2(d.DisplaySize.x, d.DisplaySize.y));
          current = want;
        }
        m.elements(c, start, end - start);
        start = end;
      }
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

void UiGl::render_world(const ImDrawList& l, const std::vector<float>& depth, int fb_w,
                        int fb_h) {
  Impl& m = *impl_;
  if (fb_w <= 0 || fb_h <= 0 || l.IdxBuffer.Size == 0) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Texts are tested against the world's depth but write none, so a glyph's transparent pixels
  // cannot hide what is drawn later.
  glDepthMask(GL_FALSE);
  glDisable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m.font);
  glBindVertexArray(m.vao);
  std::vector<float> d(depth);
  // Makes the depths match the vertices one for one, so the GPU does not read past the buffer when
  // the caller gave too few.
  d.resize(static_cast<size_t>(l.VtxBuffer.Size), 0.0f);
  glBindBuffer(GL_ARRAY_BUFFER, m.depth_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.size() * sizeof(float)), d.data(),
               GL_STREAM_DRAW);
  glEnableVertexAttribArray(3);
  // The pointer records the buffer bound at this moment, so it must be set before upload() binds
  // the vertex buffer in its place.
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
  m.upload(l);
  m.begin(Impl::kWorld, fb_w, fb_h, ImVec2(0, 0),
          ImVec2(static_cast<float>(fb_w), static_cast<float>(fb_h)));
  for (const ImDrawCmd& c : l.CmdBuffer)
    if (!c.UserCallback && c.ElemCount > 0) m.elements(c, 0, c.ElemCount);
  glDisableVertexAttribArray(3);
  glVertexAttrib1f(3, 0.0f);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

int UiGl::take_draw_calls() {
  int n = impl_->calls;
  impl_->calls = 0;
  return n;
}

}  // namespace engine
