#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameRun.h"
#include "audio/AudioManager.h"
#include "menu/LevelSelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "race/AppController.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace menutest {

using platform::GameObject;
using platform::PreferenceStore;

// The real game started at the splash with a fresh store, ads never filled (so no
// interstitial covers the screen), run up to the menu.
class MenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<cranked::test::TempDir>();
    cranked::test::ResetGameStatics();
    cranked::RunOptions options;
    options.headless = true;
    options.dataDir = dir_->path();
    options.ads = Ads();
    run_.reset();  // a test that starts afresh drops the previous run first
    run_ = std::make_unique<cranked::GameRun>(options);
  }
  void TearDown() override {
    run_.reset();
    dir_.reset();
  }

  // The simulated ad network of the run.
  virtual std::string Ads() const { return "fill=0"; }
  platform::World& world() { return run_->world(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Frame(1.0f / 60.0f);
  }
  int Scene() const { return platform::SceneManager::GetActiveSceneBuildIndex(); }
  void ToMenu() {
    for (int i = 0; i < 600 && Scene() != 1; ++i) Frames(1);
    ASSERT_EQ(Scene(), 1);
    Frames(3);
  }
  // "Name" or "Name/child/path": the first showing object so named, then the path below it;
  // nullptr unless the object found is showing.
  static GameObject* Lookup(const std::string& path) {
    const auto slash = path.find('/');
    GameObject* g = GameObject::Find(path.substr(0, slash));
    if (g == nullptr || slash == std::string::npos) return g;
    platform::Transform* t = g->transform().Find(path.substr(slash + 1));
    return t != nullptr && t->gameObject().ActiveInHierarchy() ? &t->gameObject() : nullptr;
  }
  static bool Active(const std::string& name) { return Lookup(name) != nullptr; }
  void Click(const std::string& name) {
    GameObject* g = Lookup(name);
    ASSERT_NE(g, nullptr) << name << " is not showing";
    auto* b = g->GetComponent<platform::Button>();
    ASSERT_NE(b, nullptr) << name << " is not a button";
    b->Click();
    Frames(2);
  }
  static std::string Text(const std::string& path) {
    GameObject* g = Lookup(path);
    auto* l = g != nullptr ? g->GetComponentInChildren<platform::Label>() : nullptr;
    return l != nullptr ? l->text : "<missing " + path + ">";
  }
  static bool Playing(const std::string& sound) {
    for (auto& s : cranked::AudioManager::instance->sounds)
      if (s.name == sound) return s.source && s.source->isPlaying();
    return false;
  }

  std::unique_ptr<cranked::test::TempDir> dir_;
  std::unique_ptr<cranked::GameRun> run_;
};

}  // namespace menutest
