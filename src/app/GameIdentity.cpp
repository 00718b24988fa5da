/*
 * Fills in the platform's identity record for the game, looking the data folder up on each call.
 */
#include "app/GameIdentity.h"

#include "content/loaders/DataPaths.h"

namespace cranked {

platform::ApplicationIdentity GameIdentity() {
  return {.name = "cranked",
          .displayName = "Cranked",
          .identifier = "games.cranked.app",
          .version = CRANKED_VERSION,
          .dataDirectory = DataDirectory()};
}

}  // namespace cranked
