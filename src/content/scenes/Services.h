#pragma once

namespace cranked {

// The long-lived services that wake in the first scene holding them and survive every
// scene load (each destroys itself when a live one already exists): the wallet, the audio
// manager and the ad manager.
void BuildServices();

}  // namespace cranked
