// Kills a process that is writing the store (slider values and best scores, as the game writes
// them) with SIGKILL at random moments. The writer tells over a pipe which values the store has
// acknowledged; after each kill the store must open cleanly and hold the last acknowledged value
// of each key or a later one, never an older one and never one that was not written.
//
//   kill_test --rounds 1000 [--seed N]

#include "engine/assets/KeyValueStore.h"
#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kMagic = "huemind-store";
// The game's keys. Write n gives its key a value on the key's grid (a slider's tenths, a
// score's halves) that tells n back, so an older value and a torn one both show.
constexpr const char* kKeys[2] = {"TIME_SETTING_PIC_RMEBER_KEY", "HIGHEST_SCORE_KEY"};
constexpr float kStep[2] = {0.1f, 0.5f};
float valueOf(int key, long n) {
    return float(n) * kStep[key];
}
long writeOf(int key, float value) {
    return std::lround(value / kStep[key]);
}

// One acknowledgement: which write of which key the store returned from.
struct Ack {
    int key; // 0 slider, 1 score
    long n;
};

[[noreturn]] void writer(const std::string& path, long from, int ackFd) {
    engine::setLogSink([](std::string_view) {});
    engine::KeyValueStore store;
    store.setMagic(kMagic);
    store.open(path);
    for (long n = from;; ++n) {
        int key = n % 3 == 0 ? 1 : 0; // mostly slider steps, a score now and then
        store.setFloat(kKeys[key], valueOf(key, n));
        Ack ack{key, n};
        if (::write(ackFd, &ack, sizeof ack) != sizeof ack)
            ::_exit(3);
    }
}

} // namespace

int main(int argc, char** argv) {
    long rounds = 50;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--rounds")
            rounds = std::stol(argv[i + 1]);
        else if (flag == "--seed")
            seed = unsigned(std::stoul(argv[i + 1]));
    }
    std::mt19937 random(seed);
    auto folder =
        std::filesystem::temp_directory_path() / ("huemind-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "store").string();

    long acked[2] = {-1, -1}; // the last acknowledged write of each key
    long next = 0, writes = 0, failures = 0;
    for (long round = 0; round < rounds && failures == 0; ++round) {
        int fds[2];
        if (::pipe(fds) != 0)
            return 2;
        pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            writer(path, next, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<>(0, 30000)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        Ack ack;
        while (::read(fds[0], &ack, sizeof ack) == sizeof ack) {
            acked[ack.key] = ack.n;
            next = ack.n + 1;
            ++writes;
        }
        ::close(fds[0]);
        next += 2; // a write may have landed without its acknowledgement: skip past it

        engine::setLogSink([](std::string_view) {});
        engine::KeyValueStore store;
        store.setMagic(kMagic);
        bool clean = store.open(path);
        bool right = clean;
        for (int key = 0; key < 2; ++key) {
            float value = store.getFloat(kKeys[key]);
            long n = writeOf(key, value);
            bool ok = valueOf(key, n) == value && n >= acked[key] && n < next;
            if (!ok)
                std::printf("round %ld: %s is %g, acknowledged %g\n", round, kKeys[key], value,
                            acked[key] < 0 ? 0.0 : double(valueOf(key, acked[key])));
            right = right && ok;
        }
        if (!clean)
            std::printf("round %ld: the store did not open cleanly\n", round);
        failures += right ? 0 : 1;
    }
    std::printf("%ld kills, %ld acknowledged writes, %ld rounds wrong\n", rounds, writes, failures);
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
