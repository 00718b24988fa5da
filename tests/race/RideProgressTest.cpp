// Progress along a track counts only what is ridden on its surface, a little at a time.
#include <gtest/gtest.h>

#include "content/track/TrackBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "race/RideProgress.h"
#include "race/TrackPath.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

using platform::Vector3;

struct Look {
  const char* what;
  float distance;  // along the line
  float side;      // metres to the right of it
  float up;        // metres above its surface
  float expected;  // distance() afterwards
  bool onArea;
};

TEST(RideProgress, CountsOnlyWhatIsRiddenOnTheSurface) {
  test::TestWorld tw;
  platform::GameObject& root =
      tw->Instantiate(CareerLevelTemplate(1), Vector3(5.0f, 0.0f, -3.0f), platform::rot(0.0f, 30.0f, 0.0f));
  tw.Frame();
  TrackPath& path = *root.GetComponent<TrackPath>();
  const float end = path.length();
  ASSERT_GT(end, 150.0f);
  // One ride, look after look, in order.
  const Look looks[] = {
      {"at the start", 0.0f, 0.0f, 0.0f, 0.0f, true},
      {"riding on", 10.0f, 0.5f, 0.0f, 10.0f, true},
      {"on", 25.0f, -1.0f, 0.0f, 25.0f, true},
      {"in the air above the line", 40.0f, 0.0f, 3.0f, 40.0f, true},
      {"on the grass beside it", 50.0f, 3.5f + 3.0f, 0.0f, 40.0f, true},
      {"far off it", 60.0f, 30.0f, 0.0f, 40.0f, false},
      {"near the finish, off the track", end - 2.0f, 40.0f, 0.0f, 40.0f, false},
      {"back on, where it left", 45.0f, 0.0f, 0.0f, 45.0f, true},
      {"carried far ahead on the surface", 120.0f, 0.0f, 0.0f, 45.0f, true},
      {"back to a checkpoint behind", 20.0f, 0.0f, 0.0f, 45.0f, true},
      {"riding on again", 35.0f, 0.0f, 0.0f, 45.0f, true},
      {"past where it was", 50.0f, 0.0f, 0.0f, 50.0f, true},
      {"under the surface", 60.0f, 0.0f, -2.0f, 50.0f, false},
  };
  RideProgress progress(path);
  for (const Look& l : looks) {
    SCOPED_TRACE(l.what);
    const TrackPath::Sample s = path.At(l.distance);
    const Vector3 right(s.forward.z, 0.0f, -s.forward.x);
    progress.Follow(path.WorldPosition(s) + path.WorldDirection(right * l.side + Vector3(0.0f, l.up, 0.0f)));
    EXPECT_NEAR(progress.distance(), l.expected, 0.3f);
    EXPECT_EQ(progress.onArea(), l.onArea);
  }
}

}  // namespace
}  // namespace cranked
