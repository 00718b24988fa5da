#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace cranked {

// The profile screen: picks the avatar picture and edits the display name shown on the
// main menu. The name is plain text: shown by labels that never read markup, stored
// without control characters and at most kNameLimit bytes (whole UTF-8 characters).
class AvatarsSel : public platform::Behaviour {
 public:
  static constexpr std::size_t kNameLimit = 16;
  static inline std::int32_t selectedAvatar = 0;

  platform::Ref<platform::InputField> _nameField;
  std::vector<platform::SpriteRef> Avatars;
  std::vector<platform::Ref<platform::Image>> avatarBorders;  // parallel to Avatars
  platform::Ref<platform::Image> profileImage1;
  platform::Ref<platform::Label> MainMenuNameTxt;

  void SelectAvatar(int id);
  void SaveName();
  void LoadStats();
  void LoadName();

  // `typed` as a display name: control characters dropped, cut to kNameLimit bytes at a
  // character boundary.
  static std::string CleanName(std::string_view typed);

 protected:
  void Start() override { LoadStats(); }
};

}  // namespace cranked
