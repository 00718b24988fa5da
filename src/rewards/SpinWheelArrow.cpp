/*
 * A trigger contact plays the sound only when the other collider carries the tag and an audio
 * manager exists.
 */
#include "rewards/SpinWheelArrow.h"

#include "audio/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace cranked {

void SpinWheelArrow::OnTriggerEnter2D(platform::Collider2D& other) {
  if (other.gameObject().CompareTag("SpinSound") && AudioManager::instance) {
    AudioManager::instance->PlaySound("Spin");
  }
}

}  // namespace cranked
