#pragma once

namespace cranked {

// Developer ride: bicycle `bikeIndex` of data/bicycles.json rides the proving ground
// headless by a fixed script (sprint from rest, bunny hop at speed, a right turn, brake to a
// stop) and prints what it reached: top speed, hop height, heading change, stopping time and
// whether it stayed upright and steady. JSON when `jsonReport`. Returns 0 when the ride
// passed, 1 when it did not, 2 for a bad index or data file.
int RunBikeTest(int bikeIndex, bool jsonReport);

}  // namespace cranked
