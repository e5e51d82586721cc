#pragma once
// The engine's debug log: one line a call to standard error, or to a sink that tests install.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

void log(std::string_view line);
// printf-style convenience; the formatted line is passed to log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line that only tells how things go (the game started, a round's time ran out), not that
// something failed. To the sink like any line; without one, to standard error natively (standard
// output carries a script's dumps) and to standard output in the browser, where the page shows
// it as a plain console line and keeps warnings for what log() says.
void logRoutine(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

} // namespace engine
