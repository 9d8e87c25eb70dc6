/*
 * Builds a fixed table of anchor coordinates for several sections. Sections 1 and 2 get a
 * four-by-four grid plus sixteen small anchors; sections 7, 9, 11, 13 and 14 get six-by-eight
 * grids through FillRows, with a few entries overwritten afterwards.
 */
#include "app/DefaultCellPositions.h"

namespace {

// Six anchors a row, one y per row.
void FillRows(CellPositionSections& s, int section, const std::array<int, 6>& xs,
              const std::array<int, 8>& ys) {
    // Entry index is row*6+col, so each call writes entries 0 to 47; row 2, column 3 lands at 15.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col) {
            s.x[section][row * 6 + col] = xs[col];
            s.y[section][row * 6 + col] = ys[row];
        }
}

}  // namespace

CellPositionSections DefaultCellPositions() {
    CellPositionSections s;

    const int x0[4] = {0, 12, 64, 76};
    // Only x entries 0-3 and y entries 4-7 of section 0 are set here.
    for (int c = 0; c < 4; ++c) {
        s.x[0][c] = x0[c];
        s.y[0][4 + c] = 1;
    }

    // Sections 1 and 2: four rows of four, then the sixteen small anchors.
    const int smallX[16] = {128, 132, 136, 140, 160, 164, 168, 172, 192, 196, 200, 204, 224, 228, 232, 236};
    const int smallY[16] = {8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15};
    for (int section : {1, 2}) {
        for (int c = 0; c < 16; ++c) {
            // Column is c%4 and row is c/4; c=5 gives x=180, y=60.
            s.x[section][c] = 180 * (c % 4);
            s.y[section][c] = 60 * (c / 4);
            s.x[section][16 + c] = smallX[c];
            s.y[section][16 + c] = smallY[c];
        }
    }

    for (int section : {7, 9}) {
        FillRows(s, section, {0, 160, 220, 320, 420, 470}, {0, 80, 120, 180, 260, 350, 420, 500});
        // Replaces row 0, column 3 (320) after FillRows.
        s.x[section][3] = 330;
    }
    FillRows(s, 11, {0, 270, 360, 540, 720, 810}, {0, 80, 170, 203, 260, 340, 430, 430});
    FillRows(s, 13, {0, 270, 360, 540, 720, 810}, {0, 200, 266, 400, 533, 600, 700, 800});

    FillRows(s, 14, {0, 180, 270, 540, 810, 900}, {0, 203, 260, 400, 530, 613, 685, 0});
    // Entry 20 is row 3, column 2.
    s.x[14][20] = 340;
    s.y[14][20] = 354;
    const int row6x[6] = {0, 180, 360, 540, 720, 900};
    // Row 6 (entries 36-41) gets its own x values and y 685, with the last column at 0; row 7
    // (42-47) is zeroed.
    for (int c = 0; c < 6; ++c) {
        s.x[14][36 + c] = row6x[c];
        s.y[14][36 + c] = c < 5 ? 685 : 0;
        s.x[14][42 + c] = 0;
        s.y[14][42 + c] = 0;
    }
    return s;
}
