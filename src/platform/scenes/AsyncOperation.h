#pragma once

namespace platform {

// The progress of one asynchronous scene load. `progress` runs from 0 to 0.9 while the scene
// is being built, holds at 0.9 until the new scene is activated, then reads 1 with `isDone`.
struct AsyncOperation {
  int buildIndex = -1;
  float progress = 0.0f;
  bool isDone = false;
};

}  // namespace platform
