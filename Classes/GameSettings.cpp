#include "GameSettings.h"

#include "engine/assets/KeyValueStore.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

using engine::KeyValueStore;

namespace game_settings {

namespace {

// A stored value the game cannot use (a hand edit, a damaged file that still checks out) is
// treated as absent: a time outside its slider's range, a best score that is not a number.
float usable(std::string_view key, float value) {
    auto within = [&](TimeRange range) { return value >= range.min && value <= range.max; };
    if (key == kMemoriseTimeKey)
        return within(kMemoriseRange) ? value : 0.0f;
    if (key == kFillTimeKey)
        return within(kFillRange) ? value : 0.0f;
    if (key == kBestScoreKey)
        return std::isfinite(value) ? value : 0.0f;
    return value;
}

} // namespace

float read(const char* key) {
    return usable(key, KeyValueStore::instance().getFloat(key));
}

void write(const char* key, float value) {
    KeyValueStore::instance().setFloat(key, value);
}

void flush() {
    KeyValueStore::instance().flush();
}

float seed(const char* key, float fallback) {
    if (read(key) == 0.0f) {
        write(key, fallback);
        flush();
    }
    return read(key);
}

float sliderValue(TimeRange range, int percent) {
    percent = std::clamp(percent, 0, 100);
    // The step count in single precision, the value in double narrowed to float: these
    // precisions decide which grid value neighbouring percentages land on.
    float steps = (range.max - range.min) * static_cast<float>(percent) / 10;
    int k = static_cast<int>(steps);
    return static_cast<float>(range.min + k / 10.0);
}

int thumbPercent(TimeRange range, float value) {
    float p = 100 * (value - range.min) / (range.max - range.min);
    // Clamped before the conversion: a hand-edited store may hold anything, even NaN.
    if (!(p > 0))
        return 0;
    if (p >= 100)
        return 100;
    return static_cast<int>(p);
}

int percentAfterStep(TimeRange range, int percent, float seconds) {
    // Half a grid step of slack: the grid values are tenths narrowed to float.
    float target = sliderValue(range, percent) + seconds;
    constexpr float kSlack = 0.05f;
    if (seconds > 0) {
        for (int p = percent + 1; p <= 100; ++p)
            if (sliderValue(range, p) >= target - kSlack)
                return p;
        return 100;
    }
    for (int p = percent - 1; p >= 0; --p)
        if (sliderValue(range, p) <= target + kSlack) {
            // The lowest percentage showing that time, so the next step up starts from it.
            float shown = sliderValue(range, p);
            while (p > 0 && sliderValue(range, p - 1) == shown)
                --p;
            return p;
        }
    return 0;
}

float baseWeight(float memoriseTime) {
    if (memoriseTime <= 1)
        return 4;
    if (memoriseTime <= 2)
        return 3;
    if (memoriseTime <= 3)
        return 2;
    return 1;
}

float fillBonus(float fillTime) {
    if (fillTime >= 2 && fillTime <= 3)
        return 1;
    if (fillTime > 3 && fillTime <= 4)
        return 0.5f;
    return 0;
}

float scoreWeight(float memoriseTime, float fillTime) {
    return baseWeight(memoriseTime) + fillBonus(fillTime);
}

float effectiveTime(float stored, float fallback) {
    return stored == 0.0f ? fallback : stored;
}

float countdownSeconds(int pieces, float memoriseTime, float fillTime) {
    double seconds = std::trunc(pieces * (static_cast<double>(memoriseTime) + fillTime));
    // Only an edited store gets here with a length beyond a float; keep it finite.
    if (seconds > FLT_MAX)
        return FLT_MAX;
    if (seconds < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(seconds);
}

bool raiseBestScore(float total) {
    if (!(total > read(kBestScoreKey)))
        return false;
    write(kBestScoreKey, total);
    flush();
    return true;
}

} // namespace game_settings
