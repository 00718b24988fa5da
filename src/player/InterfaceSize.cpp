/*
 * Reads, repairs and applies the interface size. Choose saves first and then calls Apply, which
 * gets the value back through Stored, so a size reaches the UI only after the check against
 * kChoices.
 */
#include "player/InterfaceSize.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiSystem.h"
#include "player/PrefKeys.h"

namespace cranked {

int InterfaceSize::Stored() {
  const int stored = platform::PreferenceStore::ReadInt(keys::kInterfaceSize, kAutomatic);
  if (std::find(kChoices.begin(), kChoices.end(), stored) != kChoices.end()) return stored;
  // The nearest percentage step within 100 to 200.
  const int clamped = std::clamp(stored, kChoices[1], kChoices.back());
  // Clamping first keeps the subtractions below from overflowing on extreme values. A stored 140
  // is 15 from 125 and 10 from 150, so it becomes 150; -5 is clamped to 100.
  int fixed = kChoices[1];
  for (int c : kChoices)
    if (c != kAutomatic && std::abs(c - clamped) < std::abs(fixed - clamped)) fixed = c;
  platform::Log::Warning(
      "settings: stored \"" + std::string(keys::kInterfaceSize) + "\" " + std::to_string(stored) +
      " is not 0 (automatic) or 100 to 200 in steps of 25, using " + std::to_string(fixed));
  platform::PreferenceStore::WriteInt(keys::kInterfaceSize, fixed);
  platform::PreferenceStore::Flush();
  return fixed;
}

void InterfaceSize::Choose(platform::World& world, int choice) {
  platform::PreferenceStore::WriteInt(keys::kInterfaceSize, choice);
  platform::PreferenceStore::Flush();
  Apply(world);
}

void InterfaceSize::Apply(platform::World& world) {
  platform::UiSystem::Of(world).SetInterfaceSize(Stored());
}

}  // namespace cranked
