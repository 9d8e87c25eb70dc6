#pragma once
// The text capture's rows as a comma-separated file with readable dates, the channel values and
// their levels in decimal (the FILES page's Convert button).
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/TextFile.h"
#include "platform/ui/Host.h"

namespace logging {

// A text capture row: the time (14 digits), ",", the six-character count, ",", then the channel
// cells of 33 characters each. Anything else in the file (received text logged beside the rows)
// is not a row.
bool IsLogRow(std::string_view line);
// "TIME , DATE, Index, " with each channel's name ('#' left out) and digit, then ",".
std::string CsvHeaderLine(std::string_view firstLine);
// " MM/DD/YY,hh:mm:ss,count," and each channel's value ('#' shown as a blank) and level ("%3.3d"),
// then ",". Characters past a short line's end read as blanks (levels as 0).
std::string CsvRowLine(std::string_view row);

// The output a line at a time (line feeds only), each handed to put as soon as it is made: the
// header from the first row (the first line when none is a row), then one line for every row, the
// first included. False when the input has no first line, a read failed or put refused a line.
bool ConvertLogRows(io::TextReader& in, const io::ByteSink& put);
// The whole output text. None when the input has no first line or a read failed.
std::optional<std::string> ConvertLogText(io::TextReader& in);

// The output path for a chosen log: its last three characters replaced by "csv".
std::string CsvPathFor(const std::string& logPath);

// Converts the log at input, of any size, into the csv file at output a row at a time, through a
// temporary file that replaces the old csv only when the whole conversion is written. None when it
// converted, else the error box's text: the failure's message (or the path it concerns), then what
// failed.
std::optional<std::string> ConvertLogFile(const std::string& input, const std::string& output,
                                          std::size_t chunkBytes = io::kStreamChunkBytes);

// The Convert command: asks for the log (the dialog starts at initialName), converts it and reports
// by message box.
void ConvertLogFileCommand(ui::Host& host, const std::string& initialName);

}  // namespace logging
