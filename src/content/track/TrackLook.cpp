#include "content/track/TrackLook.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

using platform::Color;
using platform::GameObject;
using platform::Vector3;

std::shared_ptr<platform::Material> FlatMaterial(Color c, const char* name, float smoothness) {
  auto m = platform::Material::Create(c, name);
  m->smoothness = smoothness;
  return m;
}

void AddTiledLook(GameObject& holder, const platform::Mesh& mesh,
                  const std::shared_ptr<platform::Material>& material, bool castShadows) {
  if (!holder.world().visuals()) return;  // nothing will draw them
  for (auto& tile : platform::MeshBuilder::Tiles(mesh, 50.0f)) {
    GameObject& g = GameObject::Create(holder.name() + "Tile", &holder.transform());
    g.AddComponent<platform::MeshRenderer>(std::move(tile), material).castShadows = castShadows;
  }
}

void AddQuad(platform::Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  const Vector3 n = glm::normalize(glm::cross(b - a, d - a));
  for (const Vector3& v : {a, b, c, d}) {
    m.positions.push_back(v);
    m.normals.push_back(glm::length(n) > 0.0f ? n : Vector3(0, 1, 0));
    m.colors.push_back(color);
    m.uvs.emplace_back(0.0f, 0.0f);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

platform::Matrix4 MakeMatrix(Vector3 position, platform::Quaternion rotation, Vector3 scale) {
  return glm::translate(platform::Matrix4(1.0f), position) * glm::mat4_cast(rotation) *
         glm::scale(platform::Matrix4(1.0f), scale);
}

}  // namespace cranked
