#pragma once
// While it lives, every button picture "loads" under its own name, so that a test can read back which
// picture a button shows.
#include <optional>
#include <string>

#include "platform/ui/BitmapButton.h"

struct NamedButtonImages {
    NamedButtonImages() {
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            return ui::ButtonImage{nullptr, 32, 32, name};
        });
    }
    ~NamedButtonImages() { ui::SetButtonImageLoader(nullptr); }
    NamedButtonImages(const NamedButtonImages&) = delete;
    NamedButtonImages& operator=(const NamedButtonImages&) = delete;
};
