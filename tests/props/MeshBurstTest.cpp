// Mesh-bit effects: flames that shine by themselves and cool as their bits rise.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "props/MeshBurst.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::Color;
using platform::GameObject;

// With glow at 1 the emission has to equal the bit's current colour, both at birth and after it
// has cooled.
TEST(MeshBurst, FlameBitsShineAndRunThroughTheirColorsOverTheirLife) {
  test::TestWorld w;
  GameObject& g = GameObject::Create("Flames");
  // The object stays off until the fields are set. Switching it on makes the bits at once, before
  // a frame has run, so count, colours and lifetime must be in place by then.
  g.SetActive(false);
  auto& fire = g.AddComponent<MeshBurst>();
  const Color hot = Color::Hex(0xFFF3B0), cool = Color::Hex(0xE5381F);
  fire.colors = {hot, cool};
  fire.colorByAge = true;
  fire.glow = 1.0f;
  fire.loop = true;
  fire.count = 6;
  fire.lifetime = 1.0f;
  g.SetActive(true);
  auto bits = g.GetComponentsInChildren<platform::MeshRenderer>();
  ASSERT_EQ(bits.size(), 6u);
  for (platform::MeshRenderer* bit : bits) {
    // Green is compared because it changes most between the two colours, from F3 down to 38 in
    // hex, while red only goes from FF to E5.
    const Color c = bit->materials.front()->color;
    EXPECT_NEAR(c.g, hot.g, 0.02f) << "a bit is born in the first colour";
    EXPECT_FALSE(bit->receiveShadows) << "a flame is not darkened by shadows";
    const Color e = bit->materials.front()->emission;
    EXPECT_NEAR(e.r, c.r, 1e-4f);
    EXPECT_NEAR(e.g, c.g, 1e-4f);
  }
  // Every bit lives at least 0.6 of the lifetime: by then each has cooled part of the way.
  w.Seconds(0.55f);
  for (platform::MeshRenderer* bit : bits) {
    const Color c = bit->materials.front()->color;
    EXPECT_LT(c.g, hot.g - 0.1f) << "bits cool toward the last colour as they age";
    EXPECT_GT(c.g, cool.g - 0.02f);
    EXPECT_NEAR(bit->materials.front()->emission.g, c.g, 1e-4f) << "and keep shining in their colour";
  }
}

TEST(MeshBurst, PlainBitsKeepTheirOwnColorAndTakeLight) {
  test::TestWorld w;
  GameObject& g = GameObject::Create("Confetti");
  g.SetActive(false);
  auto& burst = g.AddComponent<MeshBurst>();
  burst.colors = {Color::Red(), Color::Green()};
  burst.count = 4;
  g.SetActive(true);
  w.Seconds(0.5f);
  const auto bits = g.GetComponentsInChildren<platform::MeshRenderer>();
  ASSERT_EQ(bits.size(), 4u);
  // Colours are dealt out in turn: bits 0 and 2 are red, bits 1 and 3 green. Half a second later
  // they are still the same, since colorByAge was not set.
  for (std::size_t i = 0; i < bits.size(); ++i) {
    EXPECT_EQ(bits[i]->materials.front()->color, i % 2 ? Color::Green() : Color::Red());
    EXPECT_EQ(bits[i]->materials.front()->emission.r, 0.0f);
    EXPECT_TRUE(bits[i]->receiveShadows);
  }
}

TEST(MeshBurst, WhereNothingDrawsBitsLiveAndDieAsTheyWouldBeSeen) {
  // A headless run does not fly the bits, but their lives draw on the World's Random, which
  // the ride shares: the draws, and the bits alive at each moment, must be the same.
  struct Run {
    std::vector<int> live;
    float next = 0.0f;
    float highestBit = 0.0f;
  };
  // Runs the same ride with or without visuals. Both runs start from seed 7, so a difference in
  // the results comes from the visuals flag.
  auto ride = [](bool visuals) {
    test::TestWorld w(7, visuals);
    // Looping flames, and confetti thrown once.
    MeshBurst* bursts[2] = {};
    for (int i = 0; i < 2; ++i) {
      GameObject& g = GameObject::Create(i == 0 ? "Flames" : "Confetti");
      g.SetActive(false);
      bursts[i] = &g.AddComponent<MeshBurst>();
      bursts[i]->loop = i == 0;
      bursts[i]->count = i == 0 ? 5 : 3;
      bursts[i]->lifetime = i == 0 ? 0.4f : 1.5f;
    }
    MeshBurst &fire = *bursts[0], &confetti = *bursts[1];
    GameObject& g = fire.gameObject();
    g.SetActive(true);
    confetti.gameObject().SetActive(true);
    Run r;
    for (int i = 0; i < 12; ++i) {
      w.Seconds(0.25f);
      // Packs two counts into one number: 5 flames and 3 pieces of confetti read as 53. The digits
      // cannot mix, as there are at most 3 pieces of confetti.
      r.live.push_back(fire.liveBits() * 10 + confetti.liveBits());
    }
    // One more draw compares the state of the generator. Had one run drawn more or fewer numbers
    // than the other, their next values would differ.
    r.next = platform::Random::value();
    // The bits are children of the flames' object, so the highest local y shows whether they left
    // their starting place.
    for (std::size_t i = 0; i < g.transform().childCount(); ++i)
      r.highestBit = std::max(r.highestBit, g.transform().GetChild(i)->localPosition().y);
    return r;
  };
  const Run seen = ride(true), unseen = ride(false);
  EXPECT_EQ(unseen.live, seen.live);
  EXPECT_EQ(unseen.next, seen.next) << "the same draws from the World's Random";
  // The first sample is taken at 0.25 s, when both effects are whole. The last is at 12 * 0.25 = 3
  // s, well past the confetti's lifetime of 1.5 s.
  EXPECT_EQ(seen.live.front(), 53);
  EXPECT_EQ(seen.live.back(), 50) << "the confetti is gone, the flames go on";
  EXPECT_GT(seen.highestBit, 0.1f) << "a seen bit flies";
}

}  // namespace
}  // namespace cranked
