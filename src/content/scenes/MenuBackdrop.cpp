/*
 * Builds the menu's 3D set in one pass and hands back references to the parts that later panels
 * steer. The small helpers create objects directly in the scene, so the returned struct owns
 * nothing and holds good only while those objects live. Each stand yields its top object, and
 * previews and turning behaviours go there, leaving the disc beneath still. The bicycle records
 * must have their show models before the build, because the menu stand's list is filled from them
 * here.
 */
#include "content/scenes/MenuBackdrop.h"

#include <string>

#include "menu/MenuStand.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraDirector.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace cranked {

using platform::Color;
using platform::GameObject;
using platform::Transform;
using platform::Vector3;

namespace {

// Turns the preview slowly so the whole bicycle or rider is seen.
class Turntable : public platform::Behaviour {
 public:
  // At 18 degrees a second a full turn takes 360 / 18 = 20 seconds.
  float degreesPerSecond = 18.0f;

 protected:
  void Update() override {
    // Scaling the step by the frame time keeps the speed the same at any frame rate: a 0.05 s
    // frame adds 18 x 0.05 = 0.9 degrees.
    transform().SetLocalRotation(
        transform().localRotation() *
        platform::AngleAxis(degreesPerSecond * platform::Time::deltaTime(), {0, 1, 0}));
  }
};

// `at` goes in through SetPosition, not SetLocalPosition as the stand's parts use; a null parent
// makes the box a root object.
GameObject& Box(Transform* parent, const std::string& name, Vector3 at, Vector3 size, Color color) {
  GameObject& g = GameObject::Create(name, parent);
  g.transform().SetPosition(at);
  g.AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box(size, color),
                                         platform::Material::Create(color));
  return g;
}

// The position must be set before LookAt, since the aim is worked out from where the object stands
// at that moment.
GameObject& Cam(const std::string& name, Vector3 at, Vector3 lookAt, float fov) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPosition(at);
  g.transform().LookAt(lookAt);
  g.AddComponent<platform::VirtualCamera>().fieldOfView = fov;
  return g;
}

// Where things stand in the backdrop (m). The menu stand is seen from the front-right; the
// garage stand and the character stand have cameras of their own.
constexpr Vector3 kMenuStand{0, 0, 0};
// Stands are 8 m apart and their discs have a radius of 1.4 m, which leaves 5.2 m clear between
// neighbouring rims.
constexpr Vector3 kGarageStand{8, 0, 0};
constexpr Vector3 kCharacterStand{16, 0, 0};

// The disc is 0.1 m thick and centred 0.05 m up, so its upper face lies at 0.1 m, the same height
// as the returned top object.
GameObject& Stand(const std::string& name, Vector3 at) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPosition(at);
  GameObject& disc = GameObject::Create("Disc", &g.transform());
  disc.transform().SetLocalPosition({0, 0.05f, 0});
  const Color steel = Color::Hex(0x3A4660);
  disc.AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Cylinder(1.4f, 0.1f, 32, steel),
                                            platform::Material::Create(steel));
  GameObject& top = GameObject::Create("Top", &g.transform());
  top.transform().SetLocalPosition({0, 0.1f, 0});
  return top;  // the placeholder the preview sits on
}

}  // namespace

MenuBackdrop BuildMenuBackdrop(const AllWeaponsData& bicycles) {
  GameObject& env = GameObject::Create("Environment");
  auto& sky = env.AddComponent<platform::Environment>();
  sky.settings.skyTopColor = Color::Hex(0x1B2B4F);
  sky.settings.skyHorizonColor = Color::Hex(0x5E7BA8);
  sky.settings.groundColor = Color::Hex(0x2A3757);
  // Fog begins far behind the set: the back wall is only about 11 m from the stand cameras.
  sky.settings.fogStart = 30.0f;
  sky.settings.fogEnd = 120.0f;
  sky.settings.sunDirection = {-0.4f, -0.8f, -0.45f};
  Box(nullptr, "Ground", {8, -0.25f, 0}, {80, 0.5f, 60}, Color::Hex(0x2E3B5C));
  // A back wall of three panels behind the stands. The side panels reach 0.1 m behind the
  // middle one, which stands 0.05 m proud, so no seam lets the sky through.
  for (int i = 0; i < 3; ++i)
    Box(nullptr, "Wall" + std::to_string(i), {-6.0f + 12.0f * static_cast<float>(i), 2.5f, -6},
        i == 1 ? Vector3{12.0f, 5, 0.5f} : Vector3{12.2f, 5, 0.4f},
        i == 1 ? Color::Hex(0x24325A) : Color::Hex(0x1E2A4B));
  Transform& menuStand = Stand("MenuStand", kMenuStand).transform();
  Transform& garageStand = Stand("GarageStand", kGarageStand).transform();
  Transform& characterStand = Stand("CharacterStand", kCharacterStand).transform();
  auto& showStand = menuStand.gameObject().AddComponent<MenuStand>();
  // Models keep the order of the bicycle records, so a position in this list is also the bicycle's
  // index.
  for (const WeaponData& bicycle : bicycles._weapons) showStand.models.push_back(bicycle._model);
  garageStand.gameObject().AddComponent<Turntable>();
  characterStand.gameObject().AddComponent<Turntable>();

  GameObject& camera = GameObject::Create("MainCamera");
  camera.transform().SetPosition({3, 2, 5});
  camera.AddComponent<platform::Camera>().fieldOfView = 50.0f;
  camera.AddComponent<platform::CameraDirector>().blendTime = 0.6f;
  // The aim point lies 0.9 m to the side of the stand's centre, so the bicycle appears off the
  // middle of the view.
  GameObject& menuCam =
      Cam("MainMenuCam", kMenuStand + Vector3{-0.6f, 1.6f, 4.6f}, kMenuStand + Vector3{-0.9f, 0.8f, 0}, 45);
  GameObject& garageCam =
      Cam("GarageCam", kGarageStand + Vector3{1.3f, 2.0f, 5.4f}, kGarageStand + Vector3{0.5f, 1.2f, 0}, 45);
  GameObject& characterCam = Cam("CharacterCam", kCharacterStand + Vector3{1.3f, 2.0f, 5.4f},
                                 kCharacterStand + Vector3{0.5f, 1.2f, 0}, 45);
  // Only the main menu's virtual camera starts active; the other two wait for the navigator, which
  // receives all three.
  garageCam.SetActive(false);
  characterCam.SetActive(false);
  return {showStand, garageStand, characterStand, menuCam, garageCam, characterCam};
}

}  // namespace cranked
