#pragma once
// Widgets under a running scene, with their images and fonts in a private asset folder and
// the log captured, so each test sees only its own files and messages (and, through its fresh
// stage, only the textures and fonts it loaded itself).

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTarget.h"
#include "scene_fixture.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

class WidgetTest : public SceneTest {
protected:
    // What these tests name as the labels' default font; installFont puts a file there.
    static constexpr const char* kDefaultFont = "fonts/default.ttf";

    void SetUp() override {
        SceneTest::SetUp();
        engine::Label::setDefaultFontFile(kDefaultFont);
        static int serial = 0;
        root = std::filesystem::temp_directory_path() /
               ("huemind-widgets-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(root / "fonts");
        engine::file_system::setAssetRoot(root.string());
        previousSink =
            engine::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    }

    void TearDown() override {
        SceneTest::TearDown();
        engine::setLogSink(previousSink);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // A PNG of one colour under the asset root; returns its asset name.
    std::string solidImage(const std::string& name, int width, int height, engine::Color4B color) {
        engine::Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                setPixel(image, x, y, color);
        return saveImage(name, image);
    }

    std::string saveImage(const std::string& name, const engine::Image& image) {
        std::filesystem::create_directories((root / name).parent_path());
        EXPECT_TRUE(engine::savePng(image, (root / name).string())) << name;
        return name;
    }

    // Opaque colours only: premultiplied and straight are the same.
    static void setPixel(engine::Image& image, int x, int y, engine::Color4B c) {
        uint8_t* p = image.row(y) + x * 4;
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }

    // Installs a system font file under a bundled font's name.
    void installFont(const std::string& assetName, const std::string& systemFile) {
        std::filesystem::create_symlink(systemFile, root / assetName);
    }

    bool logged(std::string_view part) const {
        for (auto& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Draws `node` (in the running scene's space) into a fresh transparent target.
    static engine::Image drawn(engine::Node* node, int width = 960, int height = 640) {
        engine::Ptr<engine::RenderTarget> target = engine::RenderTarget::create(width, height);
        target->draw(node);
        return target->readPixels();
    }

    // The pixel at design point (x, y): y up, rows stored top first.
    static const uint8_t* at(const engine::Image& image, int x, int y) {
        return image.row(image.height - 1 - y) + x * 4;
    }

    static int countPixels(const engine::Image& image, bool (*keep)(const uint8_t*)) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += keep(image.row(y) + x * 4) ? 1 : 0;
        return n;
    }

    std::filesystem::path root;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};
