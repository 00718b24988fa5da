/*
 * Measures, checks and builds a whole track from its definition. BuildTrack runs CheckTrackBounds
 * first, lays the pieces out as points, and passes that one layout to the surface, scenery and
 * marker builders. It then copies the points into a TrackPath, which the intro camera follows, and
 * adds the descriptor for a stunt or career track. The templates at the end load a definition and
 * build it when they are instantiated.
 */
#include "content/track/TrackBuilder.h"

#include <cmath>
#include <string>

#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/ThemeData.h"
#include "content/track/TrackLayout.h"
#include "content/track/TrackMarkers.h"
#include "content/track/TrackScenery.h"
#include "content/track/TrackSurface.h"
#include "platform/core/GameObject.h"
#include "platform/render/Environment.h"
#include "platform/render/VirtualCamera.h"
#include "race/IntroFlight.h"
#include "race/LevelHandler.h"
#include "race/MegaStuntModeHandler.h"
#include "race/TrackPath.h"

namespace cranked {

using platform::GameObject;
using platform::Vector3;

TrackExtent MeasureTrack(const TrackDefinition& track) {
  const TrackLayout layout = TrackLayout::Lay(track);
  TrackExtent e;
  // Starting from zero keeps the track's origin in the box and gives an empty layout a size of
  // zero.
  Vector3 lo(0.0f), hi(0.0f);
  for (std::size_t i = 0; i < layout.points.size(); ++i) {
    const TrackLayout::Point& p = layout.points[i];
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    // Two triangles between each pair of connected points (BuildRun's welded runs).
    if (i > 0 && p.connected) e.surfaceTriangles += 2;
  }
  e.length = layout.points.empty() ? 0.0f : layout.points.back().distance;
  e.size = hi - lo;
  return e;
}

void CheckTrackBounds(const TrackDefinition& track) {
  const TrackExtent e = MeasureTrack(track);
  auto fail = [&](const std::string& what) { throw DataError(track.file + ": /pieces: " + what); };
  // Rounds up, so a length of 8000.4 m reads as 8001 and not as the very limit it breaks.
  auto shown = [](float v) { return std::to_string(static_cast<long long>(std::ceil(v))); };
  if (e.length > kMaxTrackLength)
    fail("the track is " + shown(e.length) + " m long, at most " + shown(kMaxTrackLength));
  // A value exactly at a limit passes. The first check that fails throws, so the later ones go
  // unreported.
  if (e.size.x > kMaxTrackSize.x || e.size.z > kMaxTrackSize.z)
    fail("the track spreads over " + shown(e.size.x) + " x " + shown(e.size.z) + " m, at most " +
         shown(kMaxTrackSize.x) + " x " + shown(kMaxTrackSize.z));
  if (e.size.y > kMaxTrackSize.y)
    fail("the track climbs and falls over " + shown(e.size.y) + " m, at most " + shown(kMaxTrackSize.y));
  if (e.surfaceTriangles > kMaxSurfaceTriangles)
    fail("the riding surface needs " + std::to_string(e.surfaceTriangles) + " triangles, at most " +
         std::to_string(kMaxSurfaceTriangles));
  // The result is dropped; the call is made for the DataError it throws when the theme is not well
  // described.
  LoadTrackTheme(DataFile("themes.json"), track.theme);
}

TrackPath& BuildTrack(const TrackDefinition& track, GameObject& root) {
  // Comes before anything is added to the root, so a rejected track leaves no half-built objects
  // behind.
  CheckTrackBounds(track);
  const TrackLayout layout = TrackLayout::Lay(track);
  const auto& pts = layout.points;
  const TrackTheme theme = LoadTrackTheme(DataFile("themes.json"), track.theme);

  BuildTrackSurface(root, layout);
  root.AddComponent<platform::Environment>(theme.sky);
  BuildTrackScenery(root, track, layout, theme);
  auto& path = root.AddComponent<TrackPath>();
  // The path has no samples yet at this point, so the marker builder must take positions from the
  // layout.
  BuildTrackMarkers(root, track, layout, path);
  for (const TrackLayout::Point& p : pts) {
    // One sample per layout point, rounded crests included, with the yaw turned into a direction.
    // The bank is not carried over.
    path.samples.push_back({p.position, TrackForward(p.yaw), p.distance, p.width, p.surface, p.stunt});
  }

  // The intro camera: off until the descriptor's first frame.
  GameObject& cam = GameObject::Create("StartCam", &root.transform());
  cam.SetActive(false);
  cam.AddComponent<platform::VirtualCamera>().priority = 20;
  auto& flight = cam.AddComponent<IntroFlight>();
  flight.path = &path;
  // The flight ends a second before the intro does: 11 s for a career level, 43 s for the stunt
  // track.
  flight.duration = (track.stunt ? kStuntIntroSeconds : kCareerIntroSeconds) - 1.0f;

  if (track.stunt) {
    auto& handler = root.AddComponent<MegaStuntModeHandler>();
    handler.StartCam = &cam;
    handler._reward = track.reward;
    handler.TitleText = track.titles;
    // Gold, silver, bronze: the order must match in both branches.
    handler.medalTimes = {track.goldTime, track.silverTime, track.bronzeTime};
  } else {
    auto& handler = root.AddComponent<LevelHandler>();
    handler.StartCam = &cam;
    handler.LevelReward = track.reward;
    handler.medalTimes = {track.goldTime, track.silverTime, track.bronzeTime};
  }
  return path;
}

platform::Template CareerLevelTemplate(int levelNumber) {
  return {"Level" + std::to_string(levelNumber), [levelNumber](GameObject& root) {
            // The definition is a temporary that ends with this call, so whatever the built
            // objects keep from it has to be copied.
            BuildTrack(LoadTrackDefinition(CareerLevelFile(levelNumber)), root);
          }};
}

platform::Template StuntTrackTemplate() {
  return {"MegaStuntTrack",
          [](GameObject& root) { BuildTrack(LoadTrackDefinition(StuntTrackFile()), root); }};
}

}  // namespace cranked
