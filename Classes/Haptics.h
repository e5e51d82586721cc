#pragma once
// The buzzes of play, while the vibration option is on and the device can buzz: a short one for a
// painted piece, two for a right verdict and one long one for a wrong one, so each is told apart
// by feel alone.

namespace haptics {

void piecePainted();
void verdict(bool right);

} // namespace haptics
