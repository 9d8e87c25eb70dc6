#pragma once
// "Flash File List": the project's table files, one flash button per row, and buttons to load any
// file or back up the processor's flash. It only chooses; the main window does the flashing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"

ui::DialogTemplate FlashFileListTemplate();

class CFlashFileList : public ui::Dialog {
  public:
    static constexpr int kRowCount = 15;
    static constexpr int kFileCount = 17;
    static constexpr int kMarkCount = 17;
    // Files by index: 0..11 calibration tables, 12 labels, 13 pages, 14 options, 15 and 16 the two
    // further tables. The row with index k uses mark k.
    enum : int { kLabelsRow = 12, kPagesRow = 13, kOptionsRow = 14 };
    static constexpr const char* kBackupAddress = "FFFF";

    explicit CFlashFileList(ui::Host& host);
    ~CFlashFileList() override;

    std::string m_strPath;     // the chosen file
    std::string m_strAddress;  // four hex digits, empty for a file as it is, "FFFF" for a backup
    int m_nDisplayType = 0;
    std::array<std::string, 12> m_astrChannelName;
    std::array<std::uint8_t, kMarkCount> m_abSent{};
    std::array<std::string, kFileCount> m_astrFile;

    bool OnInitDialog() override;
    std::optional<CtlColours> OnCtlColor(int id) override;

    void OnBnClickedFlashRow(int row);
    void OnBnClickedFlashLabels() { OnBnClickedFlashRow(kLabelsRow); }
    void OnBnClickedFlashPages() { OnBnClickedFlashRow(kPagesRow); }
    void OnBnClickedFlashOptions() { OnBnClickedFlashRow(kOptionsRow); }
    void OnBnClickedLoadFile();
    void OnBnClickedBackup();
    void OnBnClickedPrefClose();
    void OnBnClickedFlashAlarms();
    void OnBnClickedFlashChannels();

  private:
    std::array<ui::BitmapButton, kRowCount + 3> m_abtn;
};

namespace unit {

struct FlashRow {
    int editId;
    int buttonId;
    const char* address;  // where the loader puts the table
};
// By file index (see CFlashFileList); the rows 0..14 have a button.
extern const std::array<FlashRow, CFlashFileList::kRowCount> kFlashRows;

}  // namespace unit
