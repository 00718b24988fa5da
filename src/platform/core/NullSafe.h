#pragma once
#include <string>
#include <utility>

#include "platform/core/Ref.h"

namespace platform {

// Null-safe forms of the calls game code makes through designer-wired references: each does
// nothing when the reference is empty (never wired, or its object destroyed since).

// Switches a GameObject on or off.
template <class T>
void SetActive(const Ref<T>& object, bool on) {
  if (object) object->SetActive(on);
}

// Sets a Label's text.
template <class T>
void SetText(const Ref<T>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// Starts an AudioSource (or anything else with Play()).
template <class T>
void Play(const Ref<T>& source) {
  if (source) source->Play();
}

}  // namespace platform
