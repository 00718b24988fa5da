#pragma once
#include <array>
#include <string>

namespace cranked {

class BicycleCamera;

// The chase camera's comfort choices, stored under keys of their own and read when a ride
// starts:
// - a framing preset: NEAR, CLASSIC or FAR, how far behind the rider the camera rides and how
//   high (a scale on the heights the camera switch asks for: seated, walking, thrown);
// - a field of view: CLASSIC, the long-lens 30 degrees high the game has always had, or 60
//   to 90 degrees across the view as seen on a 16:9 window (the usual way a field of view is
//   given). The renderer keeps the vertical angle whatever the window's shape, so the choice
//   is turned into the vertical angle that many degrees across make on 16:9: 60 is 36 degrees
//   high, 90 is about 59.
// The CLASSIC framing with the CLASSIC field of view is the camera exactly as it always was.
class ComfortView {
 public:
  enum Preset { kNear = 0, kClassic = 1, kFar = 2 };
  static constexpr int kPresets = 3;
  static constexpr int kClassicFov = 0;  // the stored field of view that means CLASSIC
  static constexpr std::array<int, 5> kFovChoices = {kClassicFov, 60, 70, 80, 90};
  static constexpr float kClassicVerticalFov = 30.0f;  // degrees

  struct Framing {
    float distance;     // m behind the target
    float heightScale;  // times the camera switch's height above it
  };

  static Framing FramingOf(Preset preset);
  // Vertical degrees for a stored choice: 30 for CLASSIC, else the vertical angle that
  // `horizontal` degrees across make on a 16:9 view.
  static float VerticalFov(int horizontal);
  // The label of a field of view choice: "CLASSIC", "60", ...
  static std::string FovLabel(int horizontal);

  // The stored choices. A stored value that is not one of the choices is replaced by the
  // default (CLASSIC) in the store, with one warning naming the key and the value.
  static Preset StoredPreset();
  static int StoredFov();
  static void StorePreset(Preset preset);
  static void StoreFov(int horizontal);

  // Sets a ride's chase camera from the stored choices.
  static void Apply(BicycleCamera& camera);
};

}  // namespace cranked
