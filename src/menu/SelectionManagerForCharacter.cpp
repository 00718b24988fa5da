/*
 * Gives the shared garage tab its character keys and published choice, and picks the button
 * offered after a selection.
 */
#include "menu/SelectionManagerForCharacter.h"

#include "menu/MainMenu.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"

namespace cranked {

std::string SelectionManagerForCharacter::UnlockKey(int index) const { return keys::uCharacter(index); }
std::string_view SelectionManagerForCharacter::SelectedKey() const { return keys::kSelectedChar; }
void SelectionManagerForCharacter::Publish(std::int32_t index) const {
  AppController::SelectedCharacter = index;
}

void SelectionManagerForCharacter::AfterSelect() {
  // Without a menu reference this is false, so the Home button is the one offered.
  const bool fromMainMenu = _mainMenu && _mainMenu->_fromMainMenu;
  if (fromMainMenu) {
    if (_NextBtn) _NextBtn->SetActive(true);
  } else if (_homeBtn) {
    _homeBtn->SetActive(true);
  }
}

}  // namespace cranked
