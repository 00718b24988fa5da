/*
 * Awake calls UiSystem::Of for its side effect and discards the result.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void RectTransform::Awake() { UiSystem::Of(gameObject().world()); }

}  // namespace platform
