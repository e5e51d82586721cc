#pragma once
// Each test gets its own asset folder, its own caches and a captured log, and leaves the loader
// thread stopped, so tests neither see each other's files nor leak.

#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        root = std::filesystem::temp_directory_path() /
               ("huemind-assets-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine::file_system::setAssetRoot(root.string());
        // The loader thread may log too (an undecodable image), hence the lock.
        previousSink = engine::setLogSink([this](std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        });
    }

    void TearDown() override {
        textures.shutdown(); // before the log sink goes: the loader thread may still log
        engine::AutoreleasePool::drain();
        engine::setLogSink(previousSink);
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    // A w x h PNG of one opaque colour under the asset root; returns its asset name.
    std::string writePng(const std::string& name, int width, int height, uint8_t red = 200) {
        engine::Image image(width, height);
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = red;
            image.pixels[i + 3] = 255;
        }
        std::filesystem::create_directories((root / name).parent_path());
        EXPECT_TRUE(engine::savePng(image, (root / name).string())) << name;
        return name;
    }

    std::string writeText(const std::string& name, std::string_view text) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
        return name;
    }

    bool logged(std::string_view part) {
        std::lock_guard lock(logMutex);
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    engine::TextureCache textures;
    engine::SpriteFrameCache spriteFrames{textures};
    std::filesystem::path root;
    std::mutex logMutex;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};
