/*
 * Turns CPU meshes and textures into GL objects on demand. MeshFor and TextureFor look an entry up
 * by address and return it while its version and owner match; otherwise they check the source and
 * refill the entry, keeping its GL names. Create has to run first, since TextureFor relies on the
 * white texture and the anisotropy limit it sets up. Sweep drops entries whose source has expired,
 * Release drops them all.
 */
#include "platform/render/GpuResourceCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace platform {

namespace {
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

void GpuResourceCache::Create() {
  glGenVertexArrays(1, &emptyVao_);
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The limit may be queried only where the extension exists. Elsewhere maxAnisotropy_ keeps its 1
  // and TextureFor leaves the filter alone.
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
  }
  meshes_.reserve(1024);
  textures_.reserve(128);
}

void GpuResourceCache::Release() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  // Zeroed so that a second Release finds nothing to delete.
  whiteTexture_ = emptyVao_ = 0;
}

const GpuResourceCache::GpuMesh* GpuResourceCache::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  // The version alone is not enough: every mesh starts at version 1, so a new mesh at a freed
  // address could match the old entry. Comparing the locked owner tells them apart.
  if (it != meshes_.end() && it->second.version == mesh->version() && it->second.owner.lock() == mesh) {
    return &it->second;
  }
  // A failing mesh is not recorded, so it is checked again at each call. Indices are known to be
  // in range once this has passed.
  if (mesh->Validate() != "" || mesh->indices.empty()) return nullptr;
  // Growing an unordered_map does not move its elements, so the returned pointer survives later
  // uploads and ends when Sweep or Release erases the entry.
  GpuMesh& g = meshes_[mesh.get()];
  g.owner = mesh;
  g.version = mesh->version();
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  const std::size_t n = mesh->positions.size();
  g.flat = mesh->FlatShaded();
  scratch_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vertex& v = scratch_[i];
    const Vector3 p = mesh->positions[i];
    // Validate has let through only empty or full arrays, so each fallback applies to the whole
    // mesh or not at all.
    const Vector3 nrm = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
    const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
    const Vector2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vector2(0.0f);
    v = {{p.x, p.y, p.z}, {nrm.x, nrm.y, nrm.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {uv.x, uv.y}};
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), scratch_.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this must come after
  // glBindVertexArray and before the unbinding at the end.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  return &g;
}

GLuint GpuResourceCache::TextureFor(const std::shared_ptr<Texture>& texture) {
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && it->second.version == texture->version() &&
      it->second.owner.lock() == texture) {
    // A hit returns the name without binding it; only an upload leaves the texture bound.
    return it->second.id;
  }
  // A 2x2 image needs exactly 2 * 2 * 4 = 16 bytes; with fewer, glTexImage2D would read past the
  // end of the pixels.
  if (texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() != static_cast<std::size_t>(texture->width) * texture->height * 4) {
    return whiteTexture_;
  }
  GpuTexture& g = textures_[texture.get()];
  g.owner = texture;
  g.version = texture->version();
  if (!g.id) glGenTextures(1, &g.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The sRGB format makes sampling return linear colour. The white texture can do without it, as
  // white is 1 either way.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, texture->width, texture->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->smooth ? GL_LINEAR : GL_NEAREST);
  if (maxAnisotropy_ > 1.0f) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(8.0f, maxAnisotropy_));
  }
  return g.id;
}

void GpuResourceCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // The GL names are deleted first because erasing the entry loses them; erase then returns
      // the next entry, as the old iterator is no longer valid.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
