/*
 * Makes a private ImGui context current from constructor to destructor; instances nest only when
 * destroyed in reverse order of creation, since each restores the context it found.
 */
#include "platform/ui/FontContext.h"

#include <imgui.h>

#include "platform/ui/UiFonts.h"

namespace platform {

FontContext::FontContext() : previous_(ImGui::GetCurrentContext()) {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  UiFonts::Build();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);  // bakes the glyphs
}

FontContext::~FontContext() {
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(previous_);
}

}  // namespace platform
