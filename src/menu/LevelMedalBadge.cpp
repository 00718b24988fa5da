/*
 * Looks up the stored medal of `track` and sets the disc's colour, its letter and whether it
 * shows; without a disc nothing is drawn.
 */
#include "menu/LevelMedalBadge.h"

#include "platform/core/GameObject.h"
#include "race/Medals.h"

namespace cranked {

void LevelMedalBadge::Refresh() {
  const Medals::Medal medal = Medals::Stored(track);
  if (!disc) return;
  disc->color = Medals::Color(medal);
  if (letter) letter->text = medal == Medals::kNone ? "" : std::string(1, Medals::Name(medal)[0]);
  disc->gameObject().SetActive(medal != Medals::kNone);
}

}  // namespace cranked
