/*
 * Builds a pool of small boxes once, then reuses it for each burst. The first enable creates the
 * bits, and every enable throws them all from the object's origin. Update ages each active bit
 * and, when its life runs out, either throws it again or hides it. A hidden bit stays in the pool
 * until the next enable. Paint keeps colour and emission in step, both at a throw and along the
 * flight.
 */
#include "props/MeshBurst.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

void MeshBurst::OnEnable() {
  if (bits_.empty()) {
    // One mesh serves all bits, but each bit gets its own material, because Paint recolours bits
    // one at a time.
    const auto mesh = platform::MeshBuilder::Box(bitShape * bitSize);
    for (int i = 0; i < count; ++i) {
      platform::GameObject& g = platform::GameObject::Create("Bit", &transform());
      // Colours are dealt out in turn: with three colours, bits 0 to 6 take 0, 1, 2, 0, 1, 2, 0.
      const platform::Color c =
          colors.empty() ? platform::Color::White() : colors[static_cast<std::size_t>(i) % colors.size()];
      auto material = platform::Material::Create(c, "Burst");
      auto& r = g.AddComponent<platform::MeshRenderer>(mesh, material);
      r.castShadows = false;
      r.receiveShadows = glow <= 0.0f;
      bits_.push_back(Bit{&g.transform(), platform::Vector3(0.0f), 0.0f, 0.0f, material});
      Paint(bits_.back(), 0.0f);
    }
  }
  for (Bit& b : bits_) Throw(b);
}

void MeshBurst::Paint(Bit& bit, float ageFraction) const {
  if (!bit.material) return;
  platform::Color c = bit.material->color;
  if (colorByAge && !colors.empty()) {
    // Evenly through the list: the first colour at birth, the last at the end.
    const float x = std::clamp(ageFraction, 0.0f, 1.0f) * static_cast<float>(colors.size() - 1);
    const auto i = static_cast<std::size_t>(x);
    // At full age i is already the last index, so the neighbour is clamped to stay inside the
    // list.
    const platform::Color a = colors[i], b = colors[std::min(i + 1, colors.size() - 1)];
    const float t = x - static_cast<float>(i);
    c = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
    bit.material->color = c;
  }
  bit.material->emission = {c.r * glow, c.g * glow, c.b * glow, 1.0f};
}

void MeshBurst::Throw(Bit& bit) {
  if (!bit.t) return;
  bit.t->gameObject().SetActive(true);
  bit.t->SetLocalPosition(platform::Vector3(0.0f));
  // With the defaults the sideways speed is within 3.6 m/s on each axis and the upward speed is
  // 3.6 to 6 m/s.
  const float side = speed * spread;
  bit.velocity = {platform::Random::Range(-side, side), speed * platform::Random::Range(0.6f, 1.0f),
                  platform::Random::Range(-side, side)};
  bit.age = 0.0f;
  bit.life = lifetime * platform::Random::Range(0.6f, 1.0f);
  bit.t->SetLocalRotation(platform::AngleAxis(platform::Random::Range(0.0f, 90.0f), {0, 1, 0}));
  Paint(bit, 0.0f);
}

void MeshBurst::Update() {
  const float dt = platform::Time::deltaTime();
  // Where nothing draws (a headless run) a bit's flight is never seen: only its life is kept,
  // so bits die and are thrown again, drawing on the World's Random, at the same moments.
  const bool seen = gameObject().world().visuals();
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
    if (!seen) continue;
    b.velocity.y -= gravity * dt;
    b.t->SetPosition(b.t->position() + b.velocity * dt);
    // k falls from 1 at birth towards 0 at the end, so the scale goes from full size down to 0.3.
    const float k = 1.0f - b.age / b.life;
    b.t->SetLocalScale(platform::Vector3(0.3f + 0.7f * k));
    if (colorByAge) Paint(b, 1.0f - k);
  }
}

int MeshBurst::liveBits() const {
  int n = 0;
  for (const Bit& b : bits_)
    if (b.t && b.t->gameObject().ActiveSelf()) ++n;
  return n;
}

}  // namespace cranked
