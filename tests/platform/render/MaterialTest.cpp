/*
 * Checks that renderers share one material object, that texture offsets can be set by name, that
 * generated textures repeat at their edges, and that the render registry holds only renderers that
 * are live. The material cases change a value through one renderer and read it through another.
 * The registry case switches the object and the component off in turn, then destroys the object.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace {

using namespace platform;

TEST(Material, OneChangeShowsOnEveryRendererSharingIt) {
  cranked::test::TestWorld w;
  auto mesh = MeshBuilder::Box({1, 1, 1});
  auto belt = Material::Create(Color::Hex(0x333333), "Belt");
  auto& a = GameObject::Create("A").AddComponent<MeshRenderer>(mesh, belt);
  auto& b = GameObject::Create("B").AddComponent<MeshRenderer>(mesh, belt);
  a.material()->SetTextureOffset({0.25f, 0});
  a.material()->color = Color::Red();
  EXPECT_EQ(b.material()->textureOffset(), Vector2(0.25f, 0));
  EXPECT_EQ(b.sharedMaterial()->color, Color::Red());

  // Replacing one renderer's material (a skin) leaves the other alone; slot 2 grows the list.
  auto skin = Material::Create(Color::Green(), "Skin");
  b.SetMaterial(skin);
  // Slot 1 was never set, so growing the list to reach slot 2 leaves it null; reading slot 7,
  // beyond the end, gives null as well.
  b.SetMaterial(belt, 2);
  EXPECT_EQ(a.material(), belt.get());
  EXPECT_EQ(b.material(), skin.get());
  EXPECT_EQ(b.material(1), nullptr);
  EXPECT_EQ(b.material(2), belt.get());
  EXPECT_EQ(b.material(7), nullptr);
}

TEST(Material, NamedTextureOffsetsAndUnknownProperties) {
  cranked::test::LogCapture logged;
  // A reference to the capture's own list, so lines logged later show up in it.
  const std::vector<std::string>& warnings = logged.lines();
  Material m(Color::White(), "Banner");
  m.SetTextureOffset("_MainTex", {3, 0});
  EXPECT_EQ(m.textureOffset(), Vector2(3, 0));
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(3, 0));
  m.SetTextureOffset("_DetailTex", {1, 1});
  // The second call with the same unknown name must not add another line, and neither call may
  // touch the main offset.
  m.SetTextureOffset("_DetailTex", {2, 2});
  logged.Stop();
  EXPECT_EQ(m.textureOffset(), Vector2(3, 0));
  ASSERT_EQ(warnings.size(), 1u) << "reported once per material";
  EXPECT_NE(warnings[0].find("_DetailTex"), std::string::npos);
  EXPECT_NE(warnings[0].find("Banner"), std::string::npos);
}

TEST(Texture, GeneratedPatternsTile) {
  const Color a = Color::White(), b = Color::Black();
  const auto checker = Texture::Checker(64, 8, a, b);
  struct Case {
    Vector2 uv;
    Color expect;
  };
  // Eight cells across make each 0.125 wide, so 0.13 falls in the second. Coordinates wrap: (1.01,
  // -0.99) lands on (0.01, 0.01), and -0.01 becomes 0.99, in the last cell, which has the other
  // colour.
  for (const Case c : {Case{{0.01f, 0.01f}, a}, Case{{0.13f, 0.01f}, b}, Case{{0.13f, 0.13f}, a},
                       Case{{1.01f, -0.99f}, a}, Case{{-0.01f, 0.01f}, b}}) {
    EXPECT_EQ(checker->Sample(c.uv), c.expect) << c.uv.x << "," << c.uv.y;
  }
  const auto stripes = Texture::Stripes(32, 4, a, b);
  EXPECT_EQ(stripes->Sample({0.1f, 0.9f}), a);
  EXPECT_EQ(stripes->Sample({0.3f, 0.2f}), b);
  const auto noise = Texture::Noise(64, 4, a, b, 3);
  ASSERT_EQ(noise->rgba.size(), 64u * 64u * 4u);
  int lo = 255, hi = 0;
  // Four bytes make a pixel, and the step of 4 reads only the first channel, which is enough
  // between black and white.
  for (std::size_t i = 0; i < noise->rgba.size(); i += 4) {
    lo = std::min<int>(lo, noise->rgba[i]);
    hi = std::max<int>(hi, noise->rgba[i]);
  }
  EXPECT_GT(hi - lo, 60) << "noise varies";
  // Seamless: the last column continues into the first.
  int seam = 0;
  for (int y = 0; y < 64; ++y) {
    seam = std::max(seam, std::abs(noise->rgba[(y * 64 + 63) * 4] - noise->rgba[(y * 64) * 4]));
  }
  EXPECT_LT(seam, 40);
}

TEST(MeshRenderer, RegistryFollowsActivationAndWorldBoundsFollowTheTransform) {
  cranked::test::TestWorld w;
  auto& go = GameObject::Create("Ramp");
  auto& r = go.AddComponent<MeshRenderer>(MeshBuilder::Box({2, 2, 2}), nullptr);
  // The box reaches 1 from its centre; scaled by 2 along x and moved to 5, it spans 3 to 7.
  go.transform().SetPosition({5, 0, 0});
  go.transform().SetLocalScale({2, 1, 1});
  const Bounds b = r.worldBounds();
  EXPECT_FLOAT_EQ(b.min.x, 3.0f);
  EXPECT_FLOAT_EQ(b.max.x, 7.0f);
  auto& reg = RenderRegistry::Of(w.world());
  EXPECT_EQ(reg.renderers().size(), 1u);
  go.SetActive(false);
  EXPECT_TRUE(reg.renderers().empty());
  go.SetActive(true);
  r.SetEnabled(false);
  EXPECT_TRUE(reg.renderers().empty());
  r.SetEnabled(true);
  // The renderer is enabled again first, so that it is registered when its object is destroyed;
  // the list is checked once a frame has run.
  GameObject::Destroy(go);
  w.Frame();
  EXPECT_TRUE(reg.renderers().empty());
}

}  // namespace
