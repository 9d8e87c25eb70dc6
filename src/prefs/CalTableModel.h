#pragma once
// A sensor channel's calibration table as the calibration editor works on it: 256 rows read from the
// table file (value, NMEA 2000 code, dial index, comment), the values to write (measured, dial), the
// commands that compute them, and the file it saves. The editor dialogs drive this model.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FileCommit.h"
#include "app/TableFile.h"

namespace prefs {

// The editor's lists (index = the number the dialogs and the caller use).
const std::vector<std::string>& CalGroupNames();
std::vector<std::string> CalParameterNames(int group);  // empty for groups without parameters
const std::vector<std::string>& CalUnitNames();
const std::vector<std::string>& CalNumberFormatNames();
enum CalUnit { kFahrenheit, kCelsius, kKelvin, kPsi, kKgCm2, kVolts, kAmps, kGallons, kLiters };

// The one-byte NMEA 2000 code of a measured value for a group and parameter, or none when that group
// and parameter have no code (their column is then left as it is).
std::optional<int> CalN2kCode(int group, int parameter, int unit, double measured);

// A dial cell as typed or computed: a decimal number 0..255, or "0x" with one or two hexadecimal
// digits (blanks around it allowed); none for anything else.
std::optional<int> CalDialValue(std::string_view cell);

struct CalRow {
    std::string location;  // "000".."255"
    std::string value;     // as read: the display text
    std::string n2k;       // as read, then computed
    std::string index;     // as read: the dial index (two hexadecimal digits)
    std::string measured;  // to write (empty: the value is written)
    std::string dial;      // to write (empty: the index is written)
    std::string comment;
};

// The fields of the row editor.
struct CalRowEdit {
    std::string location, value, n2k, dialIndex, newValue, newDial, comment;
};

struct CalLoadResult {
    using Status = app::TableReadStatus;
    Status status = Status::Loaded;
    int rowsRead = 0;
    bool ok() const { return status == Status::Loaded; }
};

class CalTableModel {
  public:
    static constexpr int kRows = 256;

    CalTableModel();

    std::vector<CalRow>& Rows() { return rows_; }
    const std::vector<CalRow>& Rows() const { return rows_; }
    // The four characters of the header's address field, written back as they are.
    std::string address;

    // Loading starts from empty rows; rows read before an error stay.
    CalLoadResult LoadFromBytes(std::string_view fileBytes);
    CalLoadResult Load(const std::string& path);
    static std::string LoadMessage(const CalLoadResult& result, std::string_view name);

    // The file as saved: header and 256 lines with CR LF.
    std::string FileBytes() const;
    // Writes through a temporary file; on failure the old file stays whole.
    app::CommitResult Save(const std::string& path) const;
    // The editor's message for a failed save of the file called name ("" when it was written):
    // "Could not Open <name>" when it cannot be made, "Error writing to file <name>" when writing failed.
    static std::string SaveMessage(app::CommitResult result, std::string_view name);

    // Commands. numberFormat: 0 "0000", 1 "00.0", 2 "0.00".
    void Copy();
    void Interpolate(int group, int parameter, int unit, int numberFormat);
    void Scale(double factor, int group, int parameter, int unit, int numberFormat);
    void Offset(double offset, int group, int parameter, int unit, int numberFormat);
    void ComputeN2kValues(int group, int parameter, int unit);

    CalRowEdit EditFieldsFor(int row) const;
    void ApplyRowEdit(int row, const CalRowEdit& edit);

    // The first row whose dial cell is not a dial (nothing may be computed from it or saved), if any.
    std::optional<int> FirstBadDial() const;
    // The message refusing it; location is the row's ("012").
    static std::string DialMessage(std::string_view location, std::string_view dial);

  private:
    template <typename F>
    void Rescale(F compute, int group, int parameter, int unit, int numberFormat);
    std::vector<CalRow> rows_;
};

}  // namespace prefs
