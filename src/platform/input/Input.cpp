/*
 * Forwards each static keyboard query to the InputSystem of whichever World is current at the time
 * of the call, holding no input state itself.
 */
#include "platform/input/Input.h"

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace platform {

float Input::GetAxisRaw(std::string_view axis) { return InputSystem::Of(World::Current()).GetAxisRaw(axis); }
bool Input::GetKey(Key key) { return InputSystem::Of(World::Current()).GetKey(key); }
bool Input::GetKeyDown(Key key) { return InputSystem::Of(World::Current()).GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return InputSystem::Of(World::Current()).GetKeyUp(key); }

}  // namespace platform
