// What packing costs and what restoring a packed picture costs, for every picture of the game:
// decoding as the loader does (row by row into the packed form) against decoding to whole
// pixels (row by row, and through the whole-image decoder alone), and restoring the packed form.
// A screen whose pictures were packed pays their restore in its first frame, so the worst
// restore and the help screen's four pages together are the figures to watch. Medians of runs.
//
//   build/render_texture_restore [ASSET_FOLDER] [--runs N]

#include "engine/core/ReadFile.h"
#include "engine/render/Image.h"
#include "engine/render/PackedImage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stb_image.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[runs / 2];
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = "build/assets";
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            folder = argv[i];
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    double wholeTotal = 0, rowsTotal = 0, packedTotal = 0, restoreTotal = 0, help = 0, worst = 0;
    std::size_t pixelBytes = 0, packedBytes = 0;
    std::string worstName;
    std::printf("%-32s %9s %8s %8s %8s %8s %8s\n", "picture", "pixels", "packed", "stb ms",
                "rows ms", "pack ms", "restore");
    for (const auto& path : files) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!readWholeFile(path.string(), bytes, error, kMaxImageFileBytes))
            continue;
        auto packed = decodeImagePacked(bytes.data(), bytes.size());
        if (!packed)
            continue;
        const double stb = medianMs(runs, [&] {
            int w, h, n;
            stbi_image_free(
                stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4));
        });
        const double rows = medianMs(runs, [&] { decodeImage(bytes.data(), bytes.size()); });
        const double pack = medianMs(runs, [&] { decodeImagePacked(bytes.data(), bytes.size()); });
        std::vector<uint8_t> pixels;
        const double restore = medianMs(runs, [&] {
            pixels = {}; // a packed texture holds no pixel buffer
            unpackImage(*packed, pixels);
        });
        const std::string name = path.filename().string();
        const std::size_t size = static_cast<std::size_t>(packed->width) * packed->height * 4;
        if (size >= 1000000)
            std::printf("%-32s %9zu %8zu %8.2f %8.2f %8.2f %8.3f\n", name.c_str(), size,
                        packed->bytes.size(), stb, rows, pack, restore);
        wholeTotal += stb, rowsTotal += rows, packedTotal += pack, restoreTotal += restore;
        pixelBytes += size, packedBytes += packed->bytes.size();
        if (name.rfind("help", 0) == 0)
            help += restore;
        if (restore > worst)
            worst = restore, worstName = name;
    }
    std::printf("%-32s %9zu %8zu %8.2f %8.2f %8.2f %8.3f\n", "all pictures", pixelBytes,
                packedBytes, wholeTotal, rowsTotal, packedTotal, restoreTotal);
    std::printf("worst restore %.3f ms (%s); the help screen's four pages %.3f ms\n", worst,
                worstName.c_str(), help);
    return 0;
}
