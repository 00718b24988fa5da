#pragma once

struct ImGuiContext;

namespace platform {

// An ImGui context of its own with the UI fonts baked (on the CPU: no window or GL needed),
// current while it lives, so text can be measured exactly as the painter sets it without a
// window: the layout tests use it. The context that was current before comes back after.
class FontContext {
 public:
  FontContext();
  ~FontContext();
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

 private:
  ImGuiContext* context_ = nullptr;
  ImGuiContext* previous_ = nullptr;
};

}  // namespace platform
