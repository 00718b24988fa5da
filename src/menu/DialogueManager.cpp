/*
 * Enabling draws an index below the list's size; the empty check comes first because there would
 * be nothing to index.
 */
#include "menu/DialogueManager.h"

#include "platform/core/Random.h"

namespace cranked {

void DialogueManager::OnEnable() {
  if (Dialogues.empty() || !DialogueText) return;
  const int i = platform::Random::Range(0, static_cast<int>(Dialogues.size()));
  DialogueText->text = Dialogues[static_cast<std::size_t>(i)];
}

}  // namespace cranked
