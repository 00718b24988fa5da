#pragma once

namespace platform {

// The progress of one asynchronous scene load. `progress` runs from 0 to 0.9 while the scene
// is being built, holds at 0.9 until the new scene is activated, then reads 1 with `isDone`.
// While `allowSceneActivation` is false a built scene waits (at 0.9) and the scene on show
// stays; set it back to true and the built scene takes over at the end of that frame.
struct AsyncOperation {
  int buildIndex = -1;
  float progress = 0.0f;
  bool isDone = false;
  bool allowSceneActivation = true;
};

}  // namespace platform
