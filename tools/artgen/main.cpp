// Draws every picture of the game from code and writes the finished asset folder:
//   huemind_artgen --out <assets dir> --list <image list> [--list <another>...] [--review <dir>]
//                  [--icons <dir>]
// (--icons: the desktop's icons, outside the asset folder)
// and, once every other asset is in place, lists them all in the asset manifest:
//   huemind_artgen --manifest <assets dir>
// The lists name the picture files the game loads; every one must be drawn, and nothing unlisted is
// written outside widgetart/ but the English twins of the game's worded pictures, which must all be
// drawn too. The fonts are made by the build separately.

#include "AppIcons.h"
#include "ContactSheet.h"
#include "FigureRender.h"
#include "Manifest.h"
#include "Pictures.h"
#include "ShapeFrames.h"
#include "SpriteSheet.h"
#include "TextTable.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace artgen;

namespace {

constexpr const char* kSheetName = "Huemind.plist";
constexpr const char* kTextureName = "Huemind.png";

struct Options {
    fs::path out, review, icons;
    std::vector<fs::path> lists;
};

bool parse(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--out")
            options->out = argv[i + 1];
        else if (key == "--list")
            options->lists.push_back(argv[i + 1]);
        else if (key == "--review")
            options->review = argv[i + 1];
        else if (key == "--icons")
            options->icons = argv[i + 1];
        else
            return false;
    }
    return !options->out.empty() && !options->lists.empty() && argc % 2 == 1;
}

bool readList(const fs::path& path, std::vector<std::string>* names) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "artgen: cannot read the image list %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            names->push_back(line);
    return true;
}

bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

void merge(Pictures* into, Pictures from) {
    for (auto& [name, image] : from)
        (*into)[name] = std::move(image);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--manifest")
        return writeManifest(argv[2]) ? 0 : 1;
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s --out <dir> --list <image list> [--list <another>...] "
                     "[--review <dir>] [--icons <dir>]\n",
                     argv[0]);
        return 2;
    }
    std::vector<std::string> listed;
    for (const fs::path& list : options.lists)
        if (!readList(list, &listed))
            return 1;

    Pictures frames = drawShapeFrames();
    SpriteSheet sheet;
    if (!packSpriteSheet(frames, kTextureName, &sheet))
        return 1;

    Pictures pictures = frames;
    merge(&pictures, drawButtons());
    merge(&pictures, drawIcons());
    merge(&pictures, drawWidgets());
    merge(&pictures, drawBackdrops(frames));
    merge(&pictures, drawHelpPages(pictures));
    merge(&pictures, drawColorSymbols());
    merge(&pictures, drawOptionControls());
    merge(&pictures, drawEnglishTwins(pictures));
    pictures[kTextureName] = sheet.texture;

    // The list and the drawings must agree exactly, or the game would miss a file.
    bool complete = true;
    for (const std::string& worded : wordedImages())
        listed.push_back(englishTwinOf(worded));
    std::set<std::string> wanted(listed.begin(), listed.end());
    for (const std::string& name : listed)
        if (!pictures.count(name)) {
            std::fprintf(stderr, "artgen: nothing draws %s\n", name.c_str());
            complete = false;
        }
    for (const auto& [name, image] : pictures)
        if (!wanted.count(name) && name.rfind("widgetart/", 0) != 0) {
            std::fprintf(stderr, "artgen: %s is drawn but not in the image list\n", name.c_str());
            complete = false;
        }
    if (!complete)
        return 1;

    std::error_code error;
    for (const auto& [name, image] : pictures) {
        fs::path file = options.out / name;
        fs::create_directories(file.parent_path(), error);
        if (error) {
            std::fprintf(stderr, "artgen: cannot create %s: %s\n", file.parent_path().c_str(),
                         error.message().c_str());
            return 1;
        }
        if (!writePng(image, file.string()))
            return 1;
    }
    if (!writeText(options.out / kSheetName, sheet.description))
        return 1;
    if (!writeAppIcons(pictures, options.out / "appicons"))
        return 1;
    if (!options.icons.empty() && !writeDesktopIcons(pictures, options.icons))
        return 1;

    if (!options.review.empty()) {
        fs::create_directories(options.review, error);
        if (error || !writePng(drawContactSheet(pictures, frames),
                               (options.review / "contact_sheet.png").string()))
            return 1;
        // Each figure at full size too, to check seams and outlines closely.
        fs::create_directories(options.review / "figures", error);
        for (const FigureDef* figure : allFigures()) {
            StraightImage full =
                renderFigure(*figure, frames, sampleColours(*figure), 1.0, kShapeBox + 20);
            if (!writePng(
                    full,
                    (options.review / "figures" / (std::string(figure->id) + ".png")).string()))
                return 1;
        }
    }
    return 0;
}
