/*
 * Keeps the chosen avatar and the player's name in step between the preference store and the
 * screen. Start loads both through LoadStats; SelectAvatar and SaveName write a change and flush
 * it at once. Names pass through CleanName on the way in and out, and the selected index is
 * static, so all instances share it.
 */
#include "menu/AvatarsSel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"

namespace cranked {

using platform::PreferenceStore;

std::string AvatarsSel::CleanName(std::string_view typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size();) {
    const auto c = static_cast<unsigned char>(typed[i]);
    // The lead byte alone gives the length: 0xC3, which starts "é", shifted right by 5 is 6, so
    // two bytes. Continuation bytes match no case and give 0.
    const std::size_t len = c < 0x80           ? 1
                            : (c >> 5) == 0x6  ? 2
                            : (c >> 4) == 0xE  ? 3
                            : (c >> 3) == 0x1E ? 4
                                               : 0;
    if (len == 0 || i + len > typed.size()) {  // a stray or cut byte of a broken sequence
      ++i;
      continue;
    }
    if (len == 1 && (c < 0x20 || c == 0x7F)) {
      ++i;
      continue;
    }
    // Stops at the first character that does not fit: after 15 bytes a two-byte one would make 17,
    // so the name ends at 15.
    if (out.size() + len > kNameLimit) break;
    out.append(typed.substr(i, len));
    i += len;
  }
  return out;
}

void AvatarsSel::LoadStats() {
  const std::int32_t stored = PreferenceStore::ReadInt(keys::kSelectedAvatar, 0);
  // An index outside the list, or any index with an empty list, becomes 0, and SelectAvatar then
  // stores the corrected value.
  selectedAvatar = stored >= 0 && stored < static_cast<std::int32_t>(Avatars.size()) ? stored : 0;
  SelectAvatar(selectedAvatar);
  if (profileImage1 && !Avatars.empty())
    profileImage1->sprite = Avatars[static_cast<std::size_t>(selectedAvatar)];
  LoadName();
}

void AvatarsSel::SelectAvatar(int id) {
  selectedAvatar = id;
  for (auto& border : avatarBorders)
    if (border) border->gameObject().SetActive(false);
  // The range tests guard only the lookups; `id` itself is stored as given.
  if (id >= 0 && id < static_cast<int>(avatarBorders.size()) && avatarBorders[static_cast<std::size_t>(id)])
    avatarBorders[static_cast<std::size_t>(id)]->gameObject().SetActive(true);
  // The profile picture (the top bar's) follows the choice at once.
  if (profileImage1 && id >= 0 && id < static_cast<int>(Avatars.size()))
    profileImage1->sprite = Avatars[static_cast<std::size_t>(id)];
  PreferenceStore::WriteInt(keys::kSelectedAvatar, selectedAvatar);
  PreferenceStore::Flush();
}

void AvatarsSel::LoadName() {
  // A name stored by an older build or edited by hand is shown cleaned as well.
  const std::string name = CleanName(PreferenceStore::ReadString(keys::kPlayerName, "You"));
  if (_nameField) _nameField->text = name;
  if (MainMenuNameTxt) MainMenuNameTxt->text = name;
}

void AvatarsSel::SaveName() {
  platform::Log::Info("NAmeSaved");
  PreferenceStore::WriteString(keys::kPlayerName, CleanName(_nameField ? _nameField->text : std::string()));
  PreferenceStore::Flush();
  // Reads the name back so that the field and the menu show the cleaned form, not what was typed.
  LoadName();
}

}  // namespace cranked
