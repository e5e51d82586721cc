/*
 * Both events go through buzz, which drops the pattern unless the device can vibrate and the
 * option is on.
 */
#include "Haptics.h"

#include "GameOptions.h"
#include "engine/app/Director.h"

#include <vector>

namespace haptics {

namespace {

void buzz(const std::vector<int>& pattern) {
    engine::Director& director = engine::Director::instance();
    if (director.canVibrate() && game_options::hapticsOn())
        director.vibrate(pattern);
}

} // namespace

void piecePainted() {
    buzz({15});
}

void verdict(bool right) {
    // Lengths alternate buzz and pause: 40, 80, 40 makes two buzzes.
    buzz(right ? std::vector<int>{40, 80, 40} : std::vector<int>{200});
}

} // namespace haptics
