#pragma once
// The page placements and labels as SAVE last wrote them (or as they were loaded), so ending the
// program can tell whether the user changed something SAVE has not written.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace app {

struct PagesState {
    std::array<std::uint8_t, 256> kind{};  // page x slot: the low nibble is the gauge kind
    std::array<std::uint8_t, 256> cell{};
    std::array<std::uint8_t, 16> nmea{};
    bool operator==(const PagesState&) const = default;
};

struct LabelsState {
    std::array<std::string, 16> labels;  // as the file holds them: cut at a NUL, 8 characters wide
    std::array<std::string, 12> switchNames;
    std::array<int, 16> switchIcons{};
    std::array<std::uint8_t, 13> flags{};
    std::array<std::uint8_t, 30> settings{};  // but setting 25, which the preferences always clear
    bool operator==(const LabelsState&) const = default;
};

PagesState PagesStateOf(const std::uint8_t (&kind)[16][16], const std::uint8_t (&cell)[16][16],
                        const std::uint8_t (&nmea)[16]);
// The first 16 of `labels` are the channel labels.
LabelsState LabelsStateOf(std::span<const std::string> labels, const std::array<std::string, 12>& switchNames,
                          const std::array<int, 16>& switchIcons, const std::array<std::uint8_t, 13>& flags,
                          const std::array<std::uint8_t, 30>& settings);

inline constexpr const char* kSaveChangesQuestion = "Save changes to the pages and labels?";

}  // namespace app
