#pragma once
// Dialogs in the Qt view, offscreen, with plain button pictures (pressed red, released blue; no focus or
// disabled pictures); grabbed pictures go to <build>/dialog-pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/qt/QtHost.h"

struct QtPictureFixture : ::testing::Test {
    void SetUp() override {
        if (!ui::qt::EnsureApplication()) GTEST_SKIP() << "a non-widget application runs in this process";
        dir = std::filesystem::path(TAVIX_BUILD_DIR) / "dialog-pictures";
        std::filesystem::create_directories(dir);
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            if (name.back() == 'F' || name.back() == 'X') return std::nullopt;  // up and down only
            auto bitmap =
                std::make_shared<gfx::Bitmap>(32, 32, name.back() == 'U' ? 0xFFFF0000u : 0xFF0000FFu);
            return ui::ButtonImage{bitmap, 32, 32, name};
        });
    }
    void TearDown() override { ui::SetButtonImageLoader(nullptr); }
    std::string Stem(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};
