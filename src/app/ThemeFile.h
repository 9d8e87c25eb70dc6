#pragma once
// The theme definition file: a hand-made text file naming background bitmaps, the sprite strip and
// text styling of each gauge kind, the grid colour and the sixteen cell-position sections. Read once
// at start-up over the built-in defaults; whatever was read before a failure stays in force.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/DefaultCellPositions.h"
#include "app/GaugeStyle.h"
#include "platform/io/TextFile.h"

// What a theme can replace.
struct ThemeData {
    std::array<GaugeStyle, kGaugeStyleCount> styles = DefaultGaugeStyles();
    std::array<std::string, kGaugeStyleCount> typeNames = DefaultGaugeTypeNames();
    std::array<std::string, kThemeBitmapCount> bitmaps{};
    COLORREF grid = 0;
    CellPositionSections cells = DefaultCellPositions();
};

// The records in the order the file gives them: large ramp, dial, large dial, bargraph, bar text, huge
// text, large text, data, small text, histogram, indicator.
extern const std::array<int, kGaugeStyleCount> kThemeRecordOrder;

class ThemeFileReader {
  public:
    using Report = std::function<void(const std::string& message)>;
    // Finds a bare bitmap name in the theme folder; the full path or none.
    using FindBitmap =
        std::function<std::optional<std::string>(const std::string& folder, const std::string& name)>;

    ThemeFileReader(io::TextReader& file, std::string folder, ThemeData& data, Report report,
                    FindBitmap find);

    // The whole file after it was opened; true when every part up to section 15 was read.
    bool ReadAll(const std::string& themePath);

    // One background bitmap entry: the full path, or empty after a failure.
    std::string BitmapEntry();
    // One dial record; n is its place in the file (0..10).
    bool DialRecord(int n);
    bool GridColour();
    bool Positions(int section);

  private:
    enum class Missing { ThemeDef, File, Position };
    bool Line(std::string& line, Missing missing);
    bool NameBetween(const std::string& line, std::string& name, const char* message);
    std::string Bitmap(const std::string& line, const char* noBracket, const char* noBmp, bool& formatOk);

    io::TextReader& file_;
    std::string folder_;
    ThemeData& data_;
    Report report_;
    FindBitmap find_;
    bool ended_ = false;  // the file ran out while the bitmap entries were read
};

// The number at a value line's fixed column (three characters, each taken as its code minus '0').
int ThemeNumber(const std::string& line, std::size_t column);
// The folder bitmaps are looked up in: the theme file's own folder, or the project folder for a bare name.
std::string ThemeFolder(const std::string& themePath, const std::string& projectDir);
