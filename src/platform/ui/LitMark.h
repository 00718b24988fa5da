#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace platform {

// A shape beside a colour: shows `mark` while `image` shows the `lit` sprite, so a lit choice
// (a settings row's chosen button, the shown tab) reads without telling orange from grey.
// Looked at after every frame's updates, so whoever swaps the sprite needs no extra call.
class LitMark final : public Behaviour {
 public:
  Ref<Image> image;
  SpriteRef lit;
  Ref<GameObject> mark;

 protected:
  void Start() override { Refresh(); }
  void LateUpdate() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace platform
