#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"
#include "race/Medals.h"

namespace cranked {

// The time trial on the gameplay HUD: at each checkpoint, for three seconds, the split
// against the track's ghost at that checkpoint (a signed time with a down arrow in green
// when faster, an up arrow in red when slower); at the finish, on the completion and stunt
// panels, the previous best with the difference and the medal won, which is kept as the
// track's best medal when it is better.
class TimeTrialHud : public platform::Behaviour {
 public:
  static inline platform::Ref<TimeTrialHud> instance;
  static constexpr float kSplitSeconds = 3.0f;  // scaled seconds a split stays up

  platform::Ref<platform::GameObject> splitPanel;
  platform::Ref<platform::Label> splitText;
  platform::Ref<platform::GameObject> fasterArrow, slowerArrow;
  // On the completion panel and the stunt panel: the previous best line, and the medal badge
  // (a panel in the medal's colour) with its name.
  platform::Ref<platform::Label> compBestText, megaBestText;
  platform::Ref<platform::GameObject> compMedal, megaMedal;
  platform::Ref<platform::Label> compMedalText, megaMedalText;

  // "-0:00.48", "+1:02.10": a difference of ride times, cut to the hundredth.
  static std::string SignedTime(std::int32_t milliseconds);

  // The medal this ride won (none before the finish).
  Medals::Medal medalWon() const { return medal_; }
  // The last split shown, in milliseconds (negative: faster than the ghost).
  std::int32_t lastSplitMs() const { return lastSplitMs_; }
  // The track's best time when the ride began, in milliseconds; -1 without one.
  std::int32_t previousBestMs() const { return previousBestMs_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ShowSplit(std::int32_t ms);
  void Finish(float seconds);

  std::string track_;
  std::int32_t previousBestMs_ = -1;
  std::size_t splitsSeen_ = 0;
  float splitLeft_ = 0.0f;
  std::int32_t lastSplitMs_ = 0;
  bool finished_ = false;
  Medals::Medal medal_ = Medals::kNone;
};

}  // namespace cranked
