// Runs a fuzz target over files and folders of inputs (a corpus), each once: a regression test
// for every input the fuzzer ever found, without libFuzzer.

#include "engine/core/ReadFile.h"
#include "fuzz_target.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Far more than any input worth replaying.
constexpr std::size_t kMostInputBytes = std::size_t(64) << 20;

bool replay(const fs::path& file) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!engine::readWholeFile(file.string(), bytes, why, kMostInputBytes)) {
        std::fprintf(stderr, "replay: cannot read %s: %s\n", file.c_str(), why.c_str());
        return false;
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!fs::is_directory(argv[i], error)) {
            inputs += replay(argv[i]) ? 1 : 0;
            continue;
        }
        for (const auto& entry : fs::directory_iterator(argv[i]))
            if (entry.is_regular_file())
                inputs += replay(entry.path()) ? 1 : 0;
    }
    std::printf("replayed %d inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
