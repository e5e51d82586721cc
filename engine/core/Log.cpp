/*
 * Writes each line to the installed sink or, without one, to a standard stream, under one mutex
 * that also guards replacing the sink.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink current;
    return current;
}

// The image loader thread logs too: one line at a time, whatever the sink.
std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void log(std::string_view line) {
    std::lock_guard guard(lock());
    if (sink()) {
        // Runs with the lock held, so a sink must not log or call setLogSink: the mutex is not
        // recursive.
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void logRoutine(std::string_view line) {
    std::lock_guard guard(lock());
    if (sink()) {
        sink()(line);
        return;
    }
#if defined(__EMSCRIPTEN__)
    std::FILE* out = stdout;
#else
    std::FILE* out = stderr;
#endif
    std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up its argument list, and the second pass still needs args.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The length excludes the final zero: for "42" it is 2, so 3 bytes are made and 2 logged. A
    // formatting error logs an empty line.
    std::vector<char> buffer(length > 0 ? length + 1 : 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    log(std::string_view(buffer.data(), length > 0 ? length : 0));
}

LogSink setLogSink(LogSink next) {
    std::lock_guard guard(lock());
    LogSink previous = std::move(sink());
    sink() = std::move(next);
    return previous;
}

} // namespace engine
