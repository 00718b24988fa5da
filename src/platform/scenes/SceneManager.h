#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/WorldSystem.h"
#include "platform/scenes/AsyncOperation.h"
#include "platform/scenes/SceneBuild.h"

namespace platform {

class Scene;
class World;

// The build's scenes by index, and their asynchronous loading. One piece of the new scene
// is built per frame (at the end of the frame); when the builder has finished, the load
// holds at 0.9 for one frame and the new scene then replaces the active one at the end of
// the next frame, keeping the survivors.
class SceneManager final : public WorldSystem {
 public:
  using Builder = std::function<SceneBuild(Scene&)>;

  explicit SceneManager(World& world) : world_(world) {}
  static SceneManager& Of(World& world);

  void Register(int buildIndex, std::string name, Builder builder);
  bool HasScene(int buildIndex) const;

  // Starts a load; a load already under way is abandoned for the new one.
  std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);
  // Builds the whole scene now and activates it at once (start-up, tests).
  void LoadNow(int buildIndex);
  bool loading() const { return pending_ != nullptr; }
  // The scene `operation` loads once it is wholly built and until it goes live (or the load
  // is abandoned); nullptr before and after. Its objects have not woken yet.
  const Scene* BuiltScene(const AsyncOperation& operation) const;

  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static int GetActiveSceneBuildIndex();

  void EndFrame() override;

 private:
  struct Entry {
    int buildIndex;
    std::string name;
    Builder builder;
  };
  struct Pending {
    std::shared_ptr<AsyncOperation> operation;
    std::unique_ptr<Scene> scene;
    SceneBuild build;
    bool built = false;
  };
  const Entry* Find(int buildIndex) const;
  void Activate();

  World& world_;
  std::vector<Entry> entries_;
  std::unique_ptr<Pending> pending_;
};

}  // namespace platform
