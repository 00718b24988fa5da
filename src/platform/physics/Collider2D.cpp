/*
 * Registers the shape with its world's Physics2D when enabled and withdraws it when disabled.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"

namespace platform {

void Collider2D::OnEnable() { Physics2D::Of(gameObject().world()).Add(*this); }
void Collider2D::OnDisable() { Physics2D::Of(gameObject().world()).Remove(*this); }

}  // namespace platform
