#pragma once
// The sixteen cell-position sections the screen layouts copy their gauge anchors from, with the
// built-in values a program without a theme (or with a theme that stops early) uses.
#include <array>
#include <cstdint>

constexpr int kCellSectionCount = 16;
constexpr int kCellAnchorCount = 48;
using CellSections = std::array<std::array<std::int32_t, kCellAnchorCount>, kCellSectionCount>;

struct CellPositionSections {
    CellSections x{};
    CellSections y{};
};

CellPositionSections DefaultCellPositions();
