/*
 * Draws integers, fractions and list indices from one shared sequence, so each draw shifts later
 * ones.
 */
#include "GameRandom.h"

#include "engine/core/Rand48.h"

int32_t game_rand() {
    return engine::Rand48::next();
}

float game_rand_fraction() {
    return static_cast<float>(game_rand()) / 2147483648.0f;
}

std::size_t game_rand_index(std::size_t count) {
    // Avoids a remainder by zero and uses up no draw.
    if (count == 0)
        return 0;
    return static_cast<std::size_t>(game_rand()) % count;
}
