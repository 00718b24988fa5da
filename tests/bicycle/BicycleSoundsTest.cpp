/*
 * Checks how speed, pedalling input, time in the air and the load on the wheel joints turn into
 * the volume, pitch and start of a bicycle's sounds. The fixture tests call Build first, since its
 * pointers are null until then and are replaced by each call; they then write the controller's
 * fields, step the world and read the audio sources. The last test rides a complete bicycle by
 * keyboard to show that the same behaviour comes out of real input and physics.
 */
#include "bicycle/BicycleSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bicycle/BicycleController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/input/Key.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "support/BikeFixture.h"
#include "support/TestWorld.h"

using namespace platform;
using cranked::BicycleController;
using cranked::BicycleSounds;

namespace {

constexpr float kG = 9.81f;

// A bicycle reduced to what its sounds read: a frame body moving at a set speed and two
// wheel bodies hanging from locked joints, so each joint carries the wheel's weight. The
// controller is disabled: the test writes its input fields.
struct BicycleSoundsTest : ::testing::Test {
  std::unique_ptr<cranked::test::TestWorld> world;
  BicycleController* bike = nullptr;
  BicycleSounds* sounds = nullptr;
  Rigidbody* frame = nullptr;
  AudioSource *ped = nullptr, *fw = nullptr, *body = nullptr, *tyreF = nullptr, *tyreR = nullptr;
  AudioSource *wind = nullptr, *landing = nullptr;

  // The mass is a weight in newtons divided by kG: 1500 N needs about 152.9 kg. With all its axes
  // locked the joint cannot give way and has to hold that weight.
  Rigidbody& Wheel(const char* name, float kg) {
    GameObject& w = GameObject::Create(name);
    auto& rb = w.AddComponent<Rigidbody>();
    rb.SetMass(kg);
    auto& j = w.AddComponent<ConfigurableJoint>();
    j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Locked;
    return rb;
  }
  AudioSource& Source(const char* name, bool loop) {
    auto& s = GameObject::Create(name).AddComponent<AudioSource>();
    // The clip outlasts the longest stretch these tests watch, so a knock does not end by itself
    // before it is checked. Only loops are started here; a one-shot found playing was started by
    // the sounds.
    s.SetClip(AudioClip::FromFloat(name, std::vector<float>(3000, 0.1f), 1, 1000));  // 3 s
    s.SetLoop(loop);
    if (loop) s.Play();
    return s;
  }
  // Front and rear joint loads in newtons (the weight of the hanging wheel).
  // A fresh World each time, so the sounds find this bicycle and no other.
  void Build(float frontN, float rearN) {
    // The old World is destroyed before the new one is made; assigning directly would have both
    // alive for a moment. Pointers kept from an earlier Build are dead after this.
    world.reset();
    world = std::make_unique<cranked::test::TestWorld>();
    GameObject& root = GameObject::Create("Bicycle");
    frame = &root.AddComponent<Rigidbody>();
    frame->SetUseGravity(false);
    // The controller is added and disabled within one deferral, so that it is already off when the
    // block closes and does not overwrite the fields the tests set.
    world->world().BeginDefer();
    bike = &root.AddComponent<BicycleController>();
    bike->SetEnabled(false);
    world->world().EndDefer();
    bike->rb = frame;
    bike->fWheelRb = &Wheel("FrontWheel", frontN / kG);
    bike->rWheelRb = &Wheel("RearWheel", rearN / kG);
    ped = &Source("Pedalling", true);
    fw = &Source("Freewheel", true);
    body = &Source("FrameHit", false);
    tyreF = &Source("TyreHitFront", false);
    tyreR = &Source("TyreHitRear", false);
    wind = &Source("Wind", true);
    landing = &Source("Landing", false);
    sounds = &GameObject::Create("Sounds").AddComponent<BicycleSounds>();
    sounds->windAudioSource = wind;
    sounds->landingAudioSource = landing;
    sounds->pedallingAudioSource = ped;
    sounds->freeWheelAudioSource = fw;
    sounds->bodyHitAudioSource = body;
    sounds->tyreHitFAudioSource = tyreF;
    sounds->tyreHitRAudioSource = tyreR;
  }
  void Ride(float speed) { frame->SetVelocity({0.0f, 0.0f, speed}); }
};

}  // namespace

TEST_F(BicycleSoundsTest, LoopsFollowSpeedAndPedalling) {
  struct Case {
    float speed, raw, accel;
    bool airborne;
    float seconds;
    float pedVolume, fwVolume, pitch;  // pitch of the loop that was set, 1 if none
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f, false, 0.1f, 0.0f, 0.0f, 1.0f},                 // at rest both loops are silent
      {2.0f, 1.0f, 1.0f, false, 0.1f, 0.5f, 0.5f, 1.0f},                 // at 2 m/s both play at 0.5
      {6.0f, 1.0f, 0.5f, false, 0.1f, 1.0f, 0.5f - 0.2f, 1.3f},          // pedalling: 0.5 + 0.5
      {6.0f, 0.0f, 0.0f, false, 1.0f, 0.2f, 1.0f, 1.3f},                 // coasting: pedal fades to 0.2
      {6.0f, 2.0f, 1.0f, true, 0.2f, 0.5f - 0.2f, 0.5f + 0.4f, 1.3f},    // airborne pedalling coasts
      {50.0f, 0.0f, 0.0f, false, 0.1f, 0.5f - 0.1f, 0.5f + 0.2f, 3.0f},  // pitch tops out at 3
  };
  for (const Case& c : cases) {
    Build(0.0f, 0.0f);
    world->Frame();
    bike->rawCustomAccelerationAxis = c.raw;
    bike->customAccelerationAxis = c.accel;
    bike->isAirborne = c.airborne;
    // Both loops start from 0.5 so that a fade either way can be seen. In the table pedalling
    // fades at 1 per second and the freewheel moves at 2 per second: 0.2 s in the air give 0.3 and
    // 0.9.
    ped->SetVolume(0.5f);
    fw->SetVolume(0.5f);
    ped->SetPitch(1.0f);
    fw->SetPitch(1.0f);
    Ride(c.speed);
    world->Seconds(c.seconds, 0.1f);
    EXPECT_NEAR(ped->volume(), c.pedVolume, 1e-3) << c.speed << " raw " << c.raw;
    EXPECT_NEAR(fw->volume(), c.fwVolume, 1e-3) << c.speed << " raw " << c.raw;
    const bool pedalling = c.raw > 0.0f && !c.airborne && c.speed > 2.0f;
    EXPECT_NEAR((pedalling ? ped : fw)->pitch(), c.pitch, 1e-3) << c.speed << " raw " << c.raw;
    EXPECT_TRUE(ped->isPlaying() && fw->isPlaying());
  }
}

TEST_F(BicycleSoundsTest, TheWindRisesWithSpeed) {
  struct Case {
    float speed, volume, pitch;
  };
  // Volume grows from 0 at 3 m/s to 0.6 at 14 m/s along a curve: 8.5 is halfway, and 0.5 to the
  // power 1.5 is 0.3536. The pitch fits 0.8 + 0.04 * speed, so 8.5 gives 1.14, while 30 would give
  // 2.0 and is held at 1.5.
  for (const Case& c : {Case{0, 0, 0.8f}, Case{3, 0, 0.92f}, Case{8.5f, 0.6f * 0.3536f, 1.14f},
                        Case{14, 0.6f, 1.36f}, Case{30, 0.6f, 1.5f}}) {
    Build(0.0f, 0.0f);
    Ride(c.speed);
    world->Frames(3);
    EXPECT_NEAR(wind->volume(), c.volume, 2e-3) << c.speed;
    EXPECT_NEAR(wind->pitch(), c.pitch, 1e-3) << c.speed;
    EXPECT_TRUE(wind->isPlaying());
  }
}

TEST_F(BicycleSoundsTest, ALandingThudsByItsDrop) {
  struct Case {
    float drop, airSeconds;
    bool thud;
    float volume;
  };
  // The expected volumes fit 0.2 + 0.25 * drop, held at 1: 2 m gives 0.7, 0.5 m gives 0.325 and 6
  // m would give 1.7. The last two rows stay silent, one for too small a drop, the other for too
  // short a time in the air.
  for (const Case& c :
       {Case{2.0f, 0.5f, true, 0.7f}, Case{6.0f, 1.0f, true, 1.0f}, Case{0.5f, 0.3f, true, 0.325f},
        Case{0.2f, 0.5f, false, 0}, Case{2.0f, 0.05f, false, 0}}) {
    Build(0.0f, 0.0f);
    world->Frame();
    bike->isAirborne = true;
    bike->transform().SetPosition({0.0f, c.drop, 0.0f});
    world->Seconds(c.airSeconds);
    EXPECT_FALSE(landing->isPlaying()) << "not in the air";
    bike->isAirborne = false;
    bike->transform().SetPosition({0.0f, 0.0f, 0.0f});
    world->Frame();
    EXPECT_EQ(landing->isPlaying(), c.thud) << c.drop << " m after " << c.airSeconds << " s";
    if (c.thud) {
      EXPECT_NEAR(landing->volume(), c.volume, 1e-3) << c.drop;
    }
  }
}

TEST_F(BicycleSoundsTest, JointForcesKnockTyresAndFrame) {
  struct Case {
    float frontN, rearN;
    int hop;  // bunnyHopInputState while landing
    bool front, rear, frame;
    float frontPitch, frontVolume;
  };
  // Tyre pitch is the force over 1000. The volumes fit the force over 5000 with a ceiling of 0.2:
  // 800 N gives 0.16, and 1500 N would give 0.3.
  const Case cases[] = {
      {1500.0f, 0.0f, 0, true, false, true, 1.5f, 0.2f},    // a hard landing on the front
      {1500.0f, 0.0f, 1, false, false, true, 0, 0},         // a held hop blocks only the tyre
      {800.0f, 700.0f, 0, true, true, false, 0.8f, 0.16f},  // tyres only below 1000
      {400.0f, 450.0f, 0, false, false, false, 0, 0},       // nothing below 500
  };
  for (const Case& c : cases) {
    Build(c.frontN, c.rearN);
    bike->bunnyHopInputState = c.hop;
    // Waits for the first sound, for ten frames at most; the silent row uses them all. The checks
    // read that one frame, so where a tyre and the frame both knock they have to start together.
    int frames = 0;
    while (!tyreF->isPlaying() && !tyreR->isPlaying() && !body->isPlaying() && frames++ < 10) world->Frame();
    EXPECT_EQ(tyreF->isPlaying(), c.front) << c.frontN << " hop " << c.hop;
    EXPECT_EQ(tyreR->isPlaying(), c.rear) << c.rearN;
    EXPECT_EQ(body->isPlaying(), c.frame) << c.frontN << " hop " << c.hop;
    if (c.front) {
      EXPECT_NEAR(tyreF->pitch(), c.frontPitch, 2e-3);
      EXPECT_NEAR(tyreF->volume(), c.frontVolume, 1e-3);
    }
    if (c.frame) {
      EXPECT_NEAR(body->pitch(), c.frontN / 1000.0f, 2e-3);
      EXPECT_FLOAT_EQ(body->volume(), 1.0f);  // kept within [0, 1]
    }
  }
}

TEST_F(BicycleSoundsTest, KnocksRepeatAtMostAboutOnceASecond) {
  Build(1500.0f, 0.0f);
  world->Seconds(0.2f);
  ASSERT_TRUE(tyreF->isPlaying());
  const float started = tyreF->time();
  world->Seconds(0.6f);  // the load stays: no new knock yet
  EXPECT_GT(tyreF->time(), started + 0.5f);
  EXPECT_GT(body->time(), 0.5f);
  // 1.3 s have now passed. Without a restart both clips would be past 1 s, so a time below 0.5 s
  // can only come from a second knock.
  world->Seconds(0.5f);  // past the cool-down: both knock again
  EXPECT_LT(tyreF->time(), 0.5f);
  EXPECT_LT(body->time(), 0.5f);
}

TEST_F(BicycleSoundsTest, AReleasedHopStillBlocksTyreKnocksBriefly) {
  Build(1500.0f, 1500.0f);
  bike->bunnyHopInputState = 1;
  world->Seconds(0.1f);
  bike->bunnyHopInputState = 0;  // released: about 0.2 s of cool-down remain
  // This is still inside the cool-down. The 0.2 s further down bring it to 0.3 s, when the
  // unchanged load knocks the tyres; the frame's knock is not held back by the hop.
  world->Seconds(0.1f);
  EXPECT_FALSE(tyreF->isPlaying());
  EXPECT_FALSE(tyreR->isPlaying());
  EXPECT_TRUE(body->isPlaying());
  world->Seconds(0.2f);
  EXPECT_TRUE(tyreF->isPlaying());
  EXPECT_TRUE(tyreR->isPlaying());
}

// The shipped bicycle on the proving ground, ridden with the keyboard.
TEST(BicycleSoundsRideTest, TheBicycleTemplateSoundsWhileRidden) {
  cranked::test::BikeFixture f;
  auto* sounds = f.world().FindObjectOfType<BicycleSounds>();
  ASSERT_NE(sounds, nullptr);
  ASSERT_EQ(f.driver()._cycleSFXs.get(), &sounds->gameObject());
  AudioSource& ped = *sounds->pedallingAudioSource;
  AudioSource& fw = *sounds->freeWheelAudioSource;
  f.Seconds(0.5f);
  EXPECT_TRUE(ped.isPlaying() && fw.isPlaying() && ped.loop() && fw.loop());
  EXPECT_LT(ped.volume(), 0.1f) << "at rest";
  EXPECT_LT(fw.volume(), 0.1f) << "at rest";

  f.Key(Key::W, true);
  f.Seconds(3.0f);
  ASSERT_GT(f.Speed(), 3.0f);
  EXPECT_GT(ped.volume(), 0.9f) << "pedalling hard";
  EXPECT_LT(fw.volume(), 0.1f) << "no freewheel while pedalling";
  EXPECT_GT(ped.pitch(), 1.1f);

  f.Key(Key::W, false);
  // Fading at 1 per second, the pedalling loop takes 0.8 s from full volume to its floor of 0.2,
  // so one second is enough.
  f.Seconds(1.0f);
  EXPECT_NEAR(ped.volume(), 0.2f, 1e-3) << "coasting";
  EXPECT_GT(fw.volume(), 0.9f) << "coasting";

  // Dropped from a metre and a half, the bicycle lands with a knock.
  f.Place(f.Position() + platform::Vector3(0.0f, 1.5f, 0.0f), f.Heading(), 0.0f);
  // A fall of 1.5 m takes about 0.55 s, well within the 2 s limit. Either tyre may knock first.
  EXPECT_TRUE(f.RunUntil(
      [&] { return sounds->tyreHitFAudioSource->isPlaying() || sounds->tyreHitRAudioSource->isPlaying(); },
      2.0f));
}
