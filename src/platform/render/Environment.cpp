/*
 * Enters the component in its world's RenderRegistry when it is enabled and takes it out when
 * disabled.
 */
#include "platform/render/Environment.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void Environment::OnEnable() { RenderRegistry::Of(gameObject().world()).Add(*this); }
void Environment::OnDisable() { RenderRegistry::Of(gameObject().world()).Remove(*this); }

}  // namespace platform
