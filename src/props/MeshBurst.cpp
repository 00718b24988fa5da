#include "props/MeshBurst.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

void MeshBurst::OnEnable() {
  if (bits_.empty()) {
    const auto mesh = platform::MeshBuilder::Box(platform::Vector3(bitSize));
    for (int i = 0; i < count; ++i) {
      platform::GameObject& g = platform::GameObject::Create("Bit", &transform());
      const platform::Color c =
          colours.empty() ? platform::Color::White() : colours[static_cast<std::size_t>(i) % colours.size()];
      auto& r = g.AddComponent<platform::MeshRenderer>(mesh, platform::Material::Create(c, "Burst"));
      r.castShadows = false;
      bits_.push_back(Bit{&g.transform()});
    }
  }
  for (Bit& b : bits_) Throw(b);
}

void MeshBurst::Throw(Bit& bit) {
  if (!bit.t) return;
  bit.t->gameObject().SetActive(true);
  bit.t->SetLocalPosition(platform::Vector3(0.0f));
  const float side = speed * spread;
  bit.velocity = {platform::Random::Range(-side, side), speed * platform::Random::Range(0.6f, 1.0f),
                  platform::Random::Range(-side, side)};
  bit.age = 0.0f;
  bit.life = lifetime * platform::Random::Range(0.6f, 1.0f);
}

void MeshBurst::Update() {
  const float dt = platform::Time::deltaTime();
  for (Bit& b : bits_) {
    if (!b.t || !b.t->gameObject().ActiveSelf()) continue;
    b.age += dt;
    if (b.age >= b.life) {
      if (loop)
        Throw(b);
      else
        b.t->gameObject().SetActive(false);
      continue;
    }
    b.velocity.y -= gravity * dt;
    b.t->SetPosition(b.t->position() + b.velocity * dt);
    const float k = 1.0f - b.age / b.life;
    b.t->SetLocalScale(platform::Vector3(0.3f + 0.7f * k));
  }
}

int MeshBurst::liveBits() const {
  int n = 0;
  for (const Bit& b : bits_)
    if (b.t && b.t->gameObject().ActiveSelf()) ++n;
  return n;
}

}  // namespace cranked
