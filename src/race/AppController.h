#pragma once
#include <cstdint>

namespace cranked {

// The ride selection: process-lifetime choices the menus make and the gameplay scene reads.
// Never stored; all start at 0.
struct AppController {
  static inline std::int32_t SelectedCycle = 0;          // bicycle index
  static inline std::int32_t SelectedCharacter = 0;      // rider index
  static inline std::int32_t SelectedLevelforVideo = 0;  // 1-based level to unlock after an ad
  static inline std::int32_t SelectedMode = 0;           // 0 career, 1 stunt track
  static inline std::int32_t SelectedLevel = 0;
  static inline std::int32_t SelectedChapter = 0;
  static inline std::int32_t SelectedLevelId = 0;
};

}  // namespace cranked
