#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class Mesh;
class Texture;

// The GL copies of the CPU meshes and textures the renderer draws, made on first use and
// made again when the source's version() changes. Entries are keyed by the source's address
// and remember it weakly, so a source freed and another allocated at the same address is
// uploaded afresh; Sweep frees the entries whose source has gone. Needs the GL context
// current in every call; Release must run before the context goes.
class GpuResourceCache {
 public:
  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    // Every triangle's three normals agree (flat shading): its light is the same all over it.
    bool flat = true;
  };

  // Makes the shared objects (the white texture, the empty vertex array) and reads the
  // driver's anisotropic filtering limit.
  void Create();
  void Release();

  // Null for a mesh that fails Mesh::Validate or has no indices (nothing to draw).
  const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
  // The white texture for an image whose size and pixels disagree. Binds on unit 0.
  GLuint TextureFor(const std::shared_ptr<Texture>& texture);
  void Sweep();

  // A complete 1x1 white colour texture: what unit 0 holds for an untextured material.
  GLuint whiteTexture() const { return whiteTexture_; }
  // A vertex array without buffers, for draws whose vertices the shader makes (the sky).
  GLuint emptyVertexArray() const { return emptyVao_; }

 private:
  struct GpuTexture {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
  };
  struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float uv[2];
  };

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<Vertex> scratch_;  // one mesh's interleaved vertices on their way up
  GLuint whiteTexture_ = 0, emptyVao_ = 0;
  float maxAnisotropy_ = 1.0f;
};

}  // namespace platform
