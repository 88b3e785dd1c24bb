/*
 * Creates, fills and frees the OpenGL objects that drawing needs: textures, shader programs and
 * off-screen framebuffers. Textures and render targets share a life flag and skip their GL delete
 * calls once it is null or false; the shader cache has no such flag, so it must be destroyed while
 * the context is still current. A program is built at the first request for its name, and
 * apply_material later pushes a material's values into the uniforms recorded by that build.
 * Texture, active unit and program bindings are left changed for the caller, while render targets
 * put the framebuffer binding back.
 */
#include "platform/sdl/gl_resources.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace platform::sdl {

namespace {

bool alive(const ContextLife& life) { return life && *life; }

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with each line `#include "file"` replaced by that file of the same folder (one level).
std::optional<std::string> read_shader(const std::filesystem::path& path) {
  std::optional<std::string> text = read_text(path);
  if (!text) return text;
  std::string out;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t open = line.find("#include \"");
    if (line.rfind("#include \"", 0) == 0 && open == 0) {
      // The directive up to its opening quote is 10 characters, so the name starts at index 10.
      // For `#include "light.glsl"` the closing quote is at 20 and substr(10, 10) gives
      // light.glsl; without a closing quote the rest of the line is taken.
      const std::size_t close = line.find('"', 10);
      const std::string file = line.substr(10, close == std::string::npos ? std::string::npos : close - 10);
      if (const std::optional<std::string> part = read_text(path.parent_path() / file)) {
        out += *part;
        out += '\n';
        continue;
      }
      // After a failed include the directive line itself is kept in the output, so it reaches the
      // GLSL compiler as written.
      platform::log_format("Shader %s: cannot include %s", path.string().c_str(), file.c_str());
    }
    out += line;
    out += '\n';
  }
  return out;
}

// Returns 0 on failure, which GL never uses as the name of a shader, so callers can test for it;
// the failed object is already deleted by then.
GLuint compile(GLenum stage, const std::string& source, const std::string& name) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    platform::log_format("Shader %s: the %s stage does not compile: %s", name.c_str(),
                         stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool is_sampler(GLenum type) { return type == GL_SAMPLER_2D; }

// Looks at the fourth byte of each texel and stops at the first that is not 255. Null means
// storage without known contents, which must not count as opaque.
bool all_opaque(const std::uint8_t* rgba, std::size_t texels) {
  if (rgba == nullptr) return false;
  for (std::size_t i = 0; i < texels; ++i) {
    if (rgba[i * 4 + 3] != 255) return false;
  }
  return true;
}

}  // namespace

// Sizes below 1 are raised to 1, and `rgba` is read by the raised size: 0 x 5 becomes 1 x 5 and
// needs 20 bytes. A null `rgba` only reserves storage, whose contents are undefined until
// something is drawn or uploaded.
GlTexture::GlTexture(ContextLife life, int width, int height, bool filter, bool repeat, const std::uint8_t* rgba)
    : life_(std::move(life)), width_(std::max(width, 1)), height_(std::max(height, 1)) {
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows come without padding. Under an alignment of 8 set elsewhere, a row of 3 texels (12 bytes)
  // would be read as 16 and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Only level 0 is filled, so the minifying filter must be one without mipmaps; GL's default
  // would leave the texture incomplete.
  const GLint f = filter ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  opaque_ = all_opaque(rgba, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

GlTexture::~GlTexture() {
  if (alive(life_) && id_ != 0) glDeleteTextures(1, &id_);
}

// An empty image changes nothing. Another size allocates new storage under the same id, so ids
// held elsewhere stay valid and the filter and wrap settings survive; the premultiplied flag is
// not touched either.
void GlTexture::upload(const platform::Image& image) {
  if (image.empty()) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image.width == width_ && image.height == height_) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  } else {
    width_ = image.width;
    height_ = image.height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  }
  opaque_ = all_opaque(image.rgba.data(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

void GlTexture::upload_rows(const platform::Image& image, int rows) {
  if (image.empty()) return;
  if (image.width != width_ || image.height != height_) {
    upload(image);
    return;
  }
  // With a height of 64, 100 rows become 64 and -3 becomes 0, which returns before any GL call and
  // leaves the opaque flag as it was.
  rows = std::clamp(rows, 0, height_);
  if (rows == 0) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // The rows below were not looked at, so nothing can be claimed for the whole; the next full
  // upload() works the flag out again.
  opaque_ = false;
}

GlShaderCache::~GlShaderCache() {
  for (auto& [name, program] : programs_) {
    if (program) glDeleteProgram(program->id);
  }
}

// The first call for a name reads files, compiles and changes the current program, so callers must
// select their program after it, not before. The pointer stays good as the map grows, because each
// program is held through its own unique_ptr.
GlProgram* GlShaderCache::get(const std::string& name) {
  if (const auto it = programs_.find(name); it != programs_.end()) return it->second.get();
  const std::filesystem::path folder = platform::resource_dir() / "shaders";
  std::optional<std::string> vertex = read_shader(folder / (name + ".vert"));
  if (!vertex) vertex = read_shader(folder / "mesh.vert");
  const std::optional<std::string> fragment = read_shader(folder / (name + ".frag"));
  std::unique_ptr<GlProgram> program;
  if (!vertex || !fragment) {
    platform::log_format("Shader %s: cannot read %s", name.c_str(), (folder / (name + ".frag")).string().c_str());
  } else {
    program = build(name, *vertex, *fragment);
  }
  // A failure is stored as a null entry too, so later calls find it and neither read the files nor
  // log again.
  return programs_.emplace(name, std::move(program)).first->second.get();
}

std::unique_ptr<GlProgram> GlShaderCache::build(const std::string& name, const std::string& vertex,
                                                const std::string& fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name);
  // Both stages are compiled before this test, so one run logs the errors of both.
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return nullptr;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  // Fixed slots let one vertex layout serve different programs, whatever order their shaders
  // declare the inputs in. Bindings take effect only at linking, so they must come before
  // glLinkProgram.
  glBindAttribLocation(id, 0, "a_position");
  glBindAttribLocation(id, 1, "a_normal");
  glBindAttribLocation(id, 2, "a_uv");
  glBindAttribLocation(id, 3, "a_color");
  glBindAttribLocation(id, 4, "a_uv2");
  glLinkProgram(id);
  // The shaders are still attached, so GL only marks them here and frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(id, sizeof log - 1, nullptr, log);
    platform::log_format("Shader %s does not link: %s", name.c_str(), log);
    glDeleteProgram(id);
    return nullptr;
  }
  auto program = std::make_unique<GlProgram>();
  program->id = id;
  // glUniform1i below writes to the current program, so this one has to be selected first. It
  // stays selected after the return.
  glUseProgram(id);
  program->model = glGetUniformLocation(id, "u_model");
  program->view = glGetUniformLocation(id, "u_view");
  program->projection = glGetUniformLocation(id, "u_projection");
  program->normalMatrix = glGetUniformLocation(id, "u_normal_matrix");
  program->cameraPos = glGetUniformLocation(id, "u_camera_pos");
  program->lightDir = glGetUniformLocation(id, "u_light_dir");
  program->lightColor = glGetUniformLocation(id, "u_light_color");
  program->ambient = glGetUniformLocation(id, "u_ambient");
  program->time = glGetUniformLocation(id, "u_time");
  program->texture = glGetUniformLocation(id, "u_texture");
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  int unit = 1;  // unit 0 is the renderer's own texture
  if (program->texture >= 0) glUniform1i(program->texture, 0);
  // Asks the linked program for its uniforms instead of keeping a list, so a new parameter in a
  // shader needs no change here. Uniforms the GLSL compiler dropped as unused do not appear.
  for (GLint i = 0; i < count; ++i) {
    char buffer[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, static_cast<GLuint>(i), sizeof buffer - 1, nullptr, &size, &type, buffer);
    std::string uniformName(buffer);
    // Names starting with "u_" are kept out of params, so a material cannot set them through
    // apply_material.
    if (uniformName.rfind("u_", 0) == 0 || uniformName.rfind("gl_", 0) == 0) continue;
    // GL reports arrays as `name[0]`; they are not recorded and keep the values they have after
    // linking.
    if (const std::size_t bracket = uniformName.find('['); bracket != std::string::npos) continue;
    GlProgram::Uniform u;
    u.name = uniformName;
    u.location = glGetUniformLocation(id, buffer);
    u.type = type;
    if (is_sampler(type)) {
      // Samplers get units 1, 2, 3 and so on in the order GL lists them. The unit is written once
      // here; apply_material only changes which texture is bound to it.
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
    } else if (type == GL_INT || type == GL_BOOL) {
      // Read before anything sets it, the value is the initialiser from the shader, or zero where
      // there is none.
      glGetUniformiv(id, u.location, u.fallbackInt.data());
    } else {
      glGetUniformfv(id, u.location, u.fallback.data());
    }
    program->params.push_back(std::move(u));
  }
  return program;
}

// The program must already be current, since the glUniform calls act on whichever is. Pointer and
// revision together decide whether the plain values can be skipped, so a change to a material must
// raise its revision to be seen.
void apply_material(GlProgram& program, const platform::Material& material, GLuint white) {
  const bool same = program.lastMaterial == &material && program.lastRevision == material.revision();
  for (const GlProgram::Uniform& u : program.params) {
    // The program still holds this material's values; only the texture units are shared.
    if (same && u.unit < 0) continue;
    const platform::ShaderValue value = material.get_shader_param(u.name);
    if (u.unit >= 0) {
      // A value that is not a texture, a null reference and a texture of another class all end up
      // with `white`.
      GLuint texture = white;
      if (const auto* ref = std::get_if<platform::TextureRef>(&value)) {
        if (const auto* gl = dynamic_cast<const GlTexture*>(ref->get())) texture = gl->id();
      }
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      glBindTexture(GL_TEXTURE_2D, texture);
      continue;
    }
    // `f` stays on the fallback until a value of a known kind fills `buffer`. The uniform's type
    // then decides how many components are sent: a float 0.5 for a vec3 arrives as (0.5, 0, 0).
    const float* f = u.fallback.data();
    float buffer[4] = {0, 0, 0, 0};
    if (const auto* v = std::get_if<float>(&value)) {
      buffer[0] = *v;
      f = buffer;
    } else if (const auto* i = std::get_if<int>(&value)) {
      buffer[0] = static_cast<float>(*i);
      f = buffer;
    } else if (const auto* v2 = std::get_if<glm::vec2>(&value)) {
      std::memcpy(buffer, glm::value_ptr(*v2), sizeof(float) * 2);
      f = buffer;
    } else if (const auto* v3 = std::get_if<glm::vec3>(&value)) {
      std::memcpy(buffer, glm::value_ptr(*v3), sizeof(float) * 3);
      // A vec3 given to a vec4 uniform gets a fourth component of 1: (0.2, 0.4, 0.6) arrives as
      // (0.2, 0.4, 0.6, 1).
      buffer[3] = 1.0f;
      f = buffer;
    } else if (const auto* v4 = std::get_if<glm::vec4>(&value)) {
      std::memcpy(buffer, glm::value_ptr(*v4), sizeof(float) * 4);
      f = buffer;
    } else if (const auto* c = std::get_if<platform::Color>(&value)) {
      buffer[0] = c->r;
      buffer[1] = c->g;
      buffer[2] = c->b;
      buffer[3] = c->a;
      f = buffer;
    }
    const bool set = f == buffer;
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, f[0]); break;
      case GL_FLOAT_VEC2: glUniform2f(u.location, f[0], f[1]); break;
      case GL_FLOAT_VEC3: glUniform3f(u.location, f[0], f[1], f[2]); break;
      case GL_FLOAT_VEC4: glUniform4f(u.location, f[0], f[1], f[2], f[3]); break;
      case GL_INT:
      // Integers pass through a float, exact up to 16777216, and a float value is cut towards
      // zero, 2.7 to 2. Unset ones use fallbackInt, because `fallback` was not filled for these
      // types.
      case GL_BOOL: glUniform1i(u.location, set ? static_cast<int>(f[0]) : u.fallbackInt[0]); break;
      default: break;
    }
  }
  program.lastMaterial = &material;
  program.lastRevision = material.revision();
}

// Only a colour texture is attached, so there is no depth buffer and depth tests have no effect in
// a target. The texture is shared and can outlive the target through get_texture().
GlRenderTarget::GlRenderTarget(ContextLife life, int width, int height)
    : RenderTarget(width, height), life_(life) {
  texture_ = std::make_shared<GlTexture>(life, get_width(), get_height(), true, false, nullptr);
  texture_->set_premultiplied(true);
  glGenFramebuffers(1, &fbo_);
  // Remembers the bound framebuffer so that a target can be made in the middle of other drawing.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->id(), 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    platform::log_format("Render target %dx%d is incomplete", get_width(), get_height());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

GlRenderTarget::~GlRenderTarget() {
  if (alive(life_) && fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
}

platform::Image GlRenderTarget::get_image() const {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Targets are drawn with their top row at GL row 0, so rows come out in image order.
  platform::Image image = read_pixels(get_width(), get_height(), false, false);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return image;
}

// Edges are rounded outwards so that partly covered pixels stay in: x from 10.4 to 20.2 gives 10
// and a width of 21 - 10 = 11.
void scissor_to(const platform::Rect2& rect, int height, bool topAtRowZero) {
  const GLint x = static_cast<GLint>(std::floor(rect.position.x));
  const GLint w = static_cast<GLint>(std::ceil(rect.end().x)) - x;
  const GLint yTop = static_cast<GLint>(std::floor(rect.position.y));
  const GLint h = static_cast<GLint>(std::ceil(rect.end().y)) - yTop;
  glEnable(GL_SCISSOR_TEST);
  // glScissor counts y from GL row 0, so rows from the top are turned over: with a height of 100,
  // rows 10 to 30 start at 100 - 30 = 70. A negative size would be a GL error and keep the
  // previous box, so it becomes 0, which lets nothing through.
  glScissor(x, topAtRowZero ? yTop : height - (yTop + h), std::max(w, 0), std::max(h, 0));
}

platform::Image read_pixels(int width, int height, bool flip, bool opaque) {
  if (width <= 0 || height <= 0) return {};
  platform::Image image(width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  if (flip) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> row(stride);
    // GL returns the bottom row first. Rows are swapped in place from both ends inwards; with 5
    // rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
      std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(top) * stride;
      std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(bottom) * stride;
      std::memcpy(row.data(), a, stride);
      std::memcpy(a, b, stride);
      std::memcpy(b, row.data(), stride);
    }
  }
  if (opaque) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  }
  return image;
}

}  // namespace platform::sdl
