#pragma once
// A fresh temporary folder for files a test writes, and the log lines written meanwhile.

#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class FileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "render-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = engine::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(std::move(previous_));
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    engine::LogSink previous_;
    std::vector<std::string> log_;
};
