#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/Vorr_CustomAdData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Image;
class Label;
class Outline;
}  // namespace platform

namespace cranked {

// A house-ad banner: while enabled it cycles through the promoted games, each shown for
// _waitTime then slid away over _transitionTime, in real time so that it keeps turning
// while the game is paused. A tap opens the store page of the game on show.
class Vorr_CustomAdManager : public platform::Behaviour {
 public:
  float _waitTime = 2.0f;        // seconds each entry stays
  float _transitionTime = 1.0f;  // seconds of the slide to the next entry
  std::shared_ptr<const Vorr_CustomAdData> _AdsData;
  bool _useCustomColor = true;
  platform::Ref<platform::Image> AdImg;
  platform::Ref<platform::Image> NextImg;
  platform::Ref<platform::Image> AdIcon;
  platform::Ref<platform::Image> NameBG;
  platform::Ref<platform::Label> NameText;
  platform::Ref<platform::Outline> _outline;
  // Optional: fires a trigger of the widget's animator, which plays the slide of NextImg
  // over AdImg on "animate". Bound by the widget's builder; empty skips the slide.
  std::function<void(std::string_view trigger)> _nextAnim;
  std::string _link;    // application identifier of the entry on show
  std::int32_t _i = 0;  // index of the entry to show next
  // The store's app-details page; the identifier is appended (percent-encoded) as its id.
  std::string storeUrlPrefix = "https://store.example/apps/details?id=";

  void OpenAd();
  void ChangeAd();
  void LoadNextAd();

  // The store address OpenAd opens for an application identifier.
  static std::string StoreUrl(const std::string& prefix, const std::string& appId);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Routine RotateCo();
  std::int32_t count() const;
};

}  // namespace cranked
