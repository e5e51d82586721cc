#pragma once
// The three values the game keeps between runs (memorise time, fill time, best score), the rule
// that turns a time slider's position into a time and back, and the score weight of two times.
// Every read goes to the store at the moment of use, so a change is seen by the next read.

namespace game_settings {

constexpr const char* kMemoriseTimeKey = "TIME_SETTING_PIC_RMEBER_KEY";
constexpr const char* kFillTimeKey = "TIME_SETTING_PIC_FILL_KEY";
constexpr const char* kBestScoreKey = "HIGHEST_SCORE_KEY";

// The grid of a time: from `min` to `max` seconds per piece in steps of 0.1.
struct TimeRange {
    float min, max;
};
constexpr TimeRange kMemoriseRange{0.5f, 10.0f};
constexpr TimeRange kFillRange{2.0f, 10.0f};
// What a never-stored time (read as 0.0) stands for.
constexpr float kDefaultMemoriseTime = 0.5f;
constexpr float kDefaultFillTime = 2.0f;

// A stored float; 0.0 when the key is absent, and when the value is one the game cannot use: a
// time outside its range, a best score that is not finite.
float read(const char* key);
// Written at once, durable without a flush.
void write(const char* key, float value);
void flush();

// Writes `fallback` (and flushes) when the key reads 0.0, then reads the key again.
float seed(const char* key, float fallback);

// The time a slider at `percent` (0..100) stands for: min + floor((max - min) * percent / 10) / 10.
float sliderValue(TimeRange range, int percent);
// Where the thumb starts for `value`, clamped to 0..100.
int thumbPercent(TimeRange range, float value);
// The nearest percentage whose time lies `seconds` (signed) away from the time at `percent` or
// beyond, within 0..100: a keyboard step of the slider.
int percentAfterStep(TimeRange range, int percent, float seconds);

// Score weight: 4, 3, 2 or 1 for the memorise time, plus 1, 0.5 or 0 for the fill time.
float baseWeight(float memoriseTime);
float fillBonus(float fillTime);
float scoreWeight(float memoriseTime, float fillTime);

// A stored time with 0.0 (never stored) replaced by its default.
float effectiveTime(float stored, float fallback);
// The length of a figure's countdown: pieces x (memorise + fill), truncated to whole seconds.
float countdownSeconds(int pieces, float memoriseTime, float fillTime);

// Raises the stored best score to `total` (and flushes) when `total` is strictly greater.
// Returns whether it did.
bool raiseBestScore(float total);

} // namespace game_settings
