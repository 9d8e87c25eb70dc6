#pragma once
// The fixed commands sent to a unit ("$PZRQC," + a letter + fields, ended by CR or CR LF; some with a
// leading CR and a "*" without checksum digits).
#include <string_view>

namespace links {

inline constexpr std::string_view kCmdHoldOn = "\r$PZRQC,I,0,1\r\n";
inline constexpr std::string_view kCmdHoldOff = "\r$PZRQC,I,0,0\r\n";
inline constexpr std::string_view kCmdNextPage = "$PZRQC,N\r";
inline constexpr std::string_view kCmdPassThrough = "$PZRQC,Z\r";
inline constexpr std::string_view kCmdFlashProgram = "$PZRQC,P\r";
inline constexpr std::string_view kCmdFlashErase = "$PZRQC,E\r";

}  // namespace links

#include <string>

namespace links {

// The tachometer adjustment: sign '+' or '-', tach 0 port / 1 starboard, parameter 0..3, the new
// value in decimal; two NULs follow the text, as after the adapter commands (14 + digits + 5 bytes).
inline std::string TachCommand(char sign, int tach, int parameter, int value) {
    std::string text = "\r$PZRQC,";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal put in front of a temporary.
    text += sign;
    for (int field : {tach, parameter, value}) {
        text += ',';
        text += std::to_string(field);
    }
    text += "*\r\n";
    text.append(2, '\0');
    return text;
}

}  // namespace links
