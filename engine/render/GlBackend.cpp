// The OpenGL 3.3 core backend (also valid for OpenGL ES 3.0): one program per built-in
// shader, one vertex array with a dynamic vertex and index buffer refilled each frame,
// textures uploaded on first use. Blending is premultiplied: ONE, ONE_MINUS_SRC_ALPHA.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/render/internal/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/internal/RenderBackend.h"
#include "engine/render/internal/RenderQueue.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

constexpr int kShaderCount = 3;

// Uniform locations stay -1 when the linked shader has no such active uniform. GL ignores a
// glUniform call on -1, and the code also tests for it where it matters.
struct Program {
  GLuint id = 0;
  GLint viewProjection = -1;
  GLint color = -1;
  GLint texture = -1;
  GLint glint = -1;
};

// The version line must be the first thing GLSL sees, so it is passed as a string of its own ahead
// of the shared prelude and the body. On failure the log goes to `error`, the shader object is
// deleted and 0 comes back, which Link takes as its signal to stop.
GLuint Compile(GLenum type, const char* body, bool es, std::string& error) {
  const char* parts[3] = {es ? "#version 300 es\n" : "#version 330 core\n", glsl::kPrelude, body};
  GLuint s = glCreateShader(type);
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// `out` is written only after a successful link, so a failed program keeps id 0 and the destructor
// skips it.
bool Link(const char* fragment, bool es, Program& out, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, glsl::kVertex, es, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, es, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program, so from here
  // on the program is the one object to clean up.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = log;
    glDeleteProgram(p);
    return false;
  }
  out.id = p;
  out.viewProjection = glGetUniformLocation(p, "uViewProjection");
  out.color = glGetUniformLocation(p, "uColor");
  out.texture = glGetUniformLocation(p, "uTexture");
  out.glint = glGetUniformLocation(p, "uGlint");
  // glUniform1i acts on the program in use, hence the brief glUseProgram. Unit 0 matches the
  // GL_TEXTURE0 that Bind selects, and the value stays with the program, so Draw needn't set it
  // again.
  glUseProgram(p);
  if (out.texture >= 0) glUniform1i(out.texture, 0);
  glUseProgram(0);
  return true;
}

}  // namespace

class GlBackend final : public RenderBackend {
 public:
  explicit GlBackend(Window& window) : window_(window) {}
  ~GlBackend() override;

  bool Init(std::string& error);
  bool isNull() const override { return false; }
  void BeginFrame(int width, int height, Color clear) override;
  void Draw(const float viewProjection[16], const RenderQueue& queue) override;
  void ForgetTexture(const Texture& texture) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

 private:
  void Upload(const RenderQueue& queue);
  void Bind(const Texture& texture);
  void Apply(const Program& program, const Material& material);

  Window& window_;
  Program programs_[kShaderCount];
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  // Byte sizes of the two buffer stores; they grow to the largest frame seen and do not shrink.
  size_t vboCapacity_ = 0, eboCapacity_ = 0;
  void DropIdleTextures();

  // Textures whose GL handle this backend owns. The pointers are raw and get dereferenced by
  // DropIdleTextures and the destructor, so a texture has to leave through ForgetTexture before it
  // is destroyed.
  std::unordered_set<const Texture*> uploaded_;
  // Counts BeginFrame calls; Bind stamps it on each texture it binds, and DropIdleTextures
  // measures idleness against it.
  uint64_t frame_ = 0;
  std::vector<uint8_t> readRows_;
  int width_ = 0, height_ = 0;
};

// Null when setup fails; the half-built backend is destroyed on return, and its destructor deletes
// just the objects that were created.
std::unique_ptr<RenderBackend> MakeGlBackend(Window& window) {
  auto backend = std::make_unique<GlBackend>(window);
  std::string error;
  if (!backend->Init(error)) {
    Log::Error("Renderer: OpenGL setup failed: " + error);
    return nullptr;
  }
  return backend;
}

bool GlBackend::Init(std::string& error) {
  const bool es = !epoxy_is_desktop_gl();
  // Draw uses the BuiltinShader value as the index into programs_, so this order must follow the
  // enum. The assertion below stops the build if the enum's numbers move.
  const char* fragments[kShaderCount] = {glsl::kUnlitTextured, glsl::kVertexAlpha, glsl::kGlint};
  static_assert(static_cast<int>(BuiltinShader::UnlitTextured) == 0 && static_cast<int>(BuiltinShader::VertexAlpha) == 1 &&
                static_cast<int>(BuiltinShader::Glint) == 2);
  for (int i = 0; i < kShaderCount; ++i)
    if (!Link(fragments[i], es, programs_[i], error)) {
      error = std::string(BuiltinShaderName(static_cast<BuiltinShader>(i))) + " shader: " + error;
      return false;
    }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  // The vertex array records the element buffer binding and the attribute layout made while it is
  // bound, so Draw gets all of it back with one bind.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0 and 51 as 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "GL error " + std::to_string(status) + " while making the vertex buffers";
    return false;
  }
  return true;
}

// Textures can outlive the backend, so their GL fields are reset as well as their handles deleted.
// A stale gpuOwner_ would make a later backend's Bind call into this destroyed object.
GlBackend::~GlBackend() {
  for (const Texture* t : uploaded_) {
    glDeleteTextures(1, &t->gpuHandle_);
    t->gpuOwner_ = nullptr;
    t->gpuHandle_ = 0;
    t->gpuVersion_ = 0;
  }
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Idle textures are dropped after the counter moves on and before anything is drawn. The size is
// kept for ReadPixels.
void GlBackend::BeginFrame(int width, int height, Color clear) {
  ++frame_;
  DropIdleTextures();
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  // glClear respects the scissor box, so the test must be off for the whole target to be cleared.
  glDisable(GL_SCISSOR_TEST);
  // The target holds premultiplied colour, so the clear colour is multiplied too: (1, 0.5, 0) at
  // alpha 0.5 clears to (0.5, 0.25, 0, 0.5).
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The vertex array must already be bound: the element buffer binding belongs to it, and Draw binds
// it just before calling here.
void GlBackend::Upload(const RenderQueue& queue) {
  const size_t vBytes = queue.vertices().size() * sizeof(Vertex);
  const size_t iBytes = queue.indices().size() * sizeof(uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Re-specifying the store each frame lets the driver hand out fresh memory instead of
  // waiting for the GPU to finish with last frame's vertices.
  vboCapacity_ = std::max(vboCapacity_, vBytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), queue.vertices().data());
  eboCapacity_ = std::max(eboCapacity_, iBytes);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), queue.indices().data());
}

// Leaves the texture bound to unit 0 with its current contents, uploading only when its version
// differs from the one last sent.
void GlBackend::Bind(const Texture& t) {
  glActiveTexture(GL_TEXTURE0);
  // The other backend clears the handle, version and owner, so the next test creates a fresh
  // handle belonging to this one.
  if (t.gpuOwner_ && t.gpuOwner_ != this) t.gpuOwner_->ForgetTexture(t);
  if (!t.gpuHandle_) {
    glGenTextures(1, &t.gpuHandle_);
    t.gpuOwner_ = this;
    // Version 0 marks a handle without storage; the partial upload below checks it, because
    // glTexSubImage2D needs a store that glTexImage2D has already allocated.
    t.gpuVersion_ = 0;
    uploaded_.insert(&t);
  }
  glBindTexture(GL_TEXTURE_2D, t.gpuHandle_);
  // Stamped before the early return, so a texture that is drawn but never changes doesn't count as
  // idle.
  t.gpuLastUse_ = frame_;
  if (t.gpuVersion_ == t.version()) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  t.EnsurePixels();
  if (t.pixels_.empty()) {
    // Dropped after an earlier upload to a backend that has since gone: nothing to send.
    Log::Warning("Texture " + t.name() + " has no pixels left to upload");
    // Transparent texels stand in, giving glTexImage2D the full width × height × 4 bytes it will
    // read.
    t.pixels_.assign(static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * 4, 0);
  }
  // Mipmapped textures take the full path, since their smaller levels have to be generated again
  // from the new image.
  if (t.gpuVersion_ != 0 && t.keepsPixels() && t.dirtyEnd_ > t.dirtyBegin_ && !t.mipmaps()) {
    // A texture written in place (the glyph atlas) sends only the rows that changed.
    const size_t row = static_cast<size_t>(t.width()) * 4;
    // dirtyEnd_ is exclusive: on a texture 1024 wide, a dirty range of 10 to 14 sends 4 rows
    // starting at byte 10 × 4096 = 40960.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.dirtyBegin_, t.width(), t.dirtyEnd_ - t.dirtyBegin_, GL_RGBA,
                    GL_UNSIGNED_BYTE, t.pixels_.data() + static_cast<size_t>(t.dirtyBegin_) * row);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    const GLint wrap = t.wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t.mipmaps()) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glGenerateMipmap(GL_TEXTURE_2D);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
  }
  // Both paths have now sent every pending change, so the range starts empty for the next write.
  t.dirtyBegin_ = t.dirtyEnd_ = 0;
  t.gpuVersion_ = t.version();
  // The driver keeps its own copy; holding ours too would double every texture's memory.
  if (!t.keepsPixels()) std::vector<uint8_t>().swap(t.pixels_);
}

// The program must already be in use, because glUniform writes to the current one. Values persist
// in it between batches, so they are sent again for each material.
void GlBackend::Apply(const Program& p, const Material& m) {
  const Color c = m.color();
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  if (p.glint >= 0)
    glUniform4f(p.glint, m.GetFloat("offsetX"), m.GetFloat("offsetY"), m.GetFloat("width", 0.15f),
                m.GetFloat("intensity", 0.6f));
}

void GlBackend::Draw(const float viewProjection[16], const RenderQueue& queue) {
  if (queue.indices().empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  Upload(queue);
  // Each program stores its own matrix, so it is sent once per shader and Draw call; another Draw
  // may bring a different one.
  bool matrixSet[kShaderCount] = {};
  // No linked program has id 0, so the first batch with indices always selects its program.
  GLuint current = 0;
  for (const DrawBatch& b : queue.batches()) {
    if (b.indexCount == 0) continue;
    const int shader = static_cast<int>(b.material->shader());
    const Program& p = programs_[shader];
    if (p.id != current) {
      glUseProgram(p.id);
      current = p.id;
    }
    if (!matrixSet[shader]) {
      glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection);
      matrixSet[shader] = true;
    }
    Apply(p, *b.material);
    Bind(*b.texture);
    // An empty clip means the batch is not clipped at all, not that it is hidden. The scissor must
    // be switched off here, as the previous batch may have left it on.
    if (b.clip.empty()) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
    }
    // With an element buffer bound, the last argument is a byte offset: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(0);
  glBindVertexArray(0);
}

void GlBackend::DropIdleTextures() {
  // Images not drawn for a few seconds (a track object long passed, the loading screen)
  // give their memory back, and a raster size the zoom has left behind sooner; their
  // pixels decode from the file again if they return.
  constexpr uint64_t kIdleFrames = 240, kSupersededIdleFrames = 2;
  // Runs with frame_ already advanced. A reloadable texture last bound in frame 100 survives frame
  // 340, where the difference is exactly 240, and goes in frame 341; a superseded one goes in
  // frame 103. erase returns the next iterator, so the loop steps forward only when it keeps a
  // texture.
  for (auto it = uploaded_.begin(); it != uploaded_.end();) {
    const Texture& t = **it;
    if (t.reloadable() && frame_ - t.gpuLastUse_ > (t.superseded_ ? kSupersededIdleFrames : kIdleFrames)) {
      glDeleteTextures(1, &t.gpuHandle_);
      t.gpuHandle_ = 0;
      t.gpuVersion_ = 0;
      t.gpuOwner_ = nullptr;
      it = uploaded_.erase(it);
    } else {
      ++it;
    }
  }
}

// Resetting the version along with the handle makes a later Bind upload the whole image again.
void GlBackend::ForgetTexture(const Texture& t) {
  if (t.gpuHandle_) glDeleteTextures(1, &t.gpuHandle_);
  t.gpuHandle_ = 0;
  t.gpuVersion_ = 0;
  t.gpuOwner_ = nullptr;
  uploaded_.erase(&t);
}

// Before the first BeginFrame no size is recorded, so the window's drawable size is used.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = width_ > 0 ? width_ : window_.drawableWidth();
  height = height_ > 0 ? height_ : window_.drawableHeight();
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  readRows_.resize(row * static_cast<size_t>(height));
  rgba.resize(readRows_.size());
  // Drains errors left by earlier calls, so that the final check reports on this read alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // For a height of 3, the loop below fills output row 0 from GL row 2, row 1 from row 1 and row 2
  // from row 0.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readRows_.data());
  // GL reads rows from the bottom; pictures are stored from the top.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, readRows_.data() + static_cast<size_t>(height - 1 - y) * row, row);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
