#pragma once
// The FILES page: the names of the project's files, the calibration editor of a sensor table, copying
// a chosen table into the project folder, and loading every name from another project file.
#include <string>

#include "prefs/CalTableDlg.h"
#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

inline constexpr CommonButtonIds kTableFileNamesButtons{1678, 1679, 1677};

// Controls of sensor table n.
struct SensorTableIds {
    int edit;
    int open;
    int choose;
    int caption;
    const char* format;  // the caption, "%s" standing for the sensor name
};
extern const std::array<SensorTableIds, 12> kSensorTableIds;
inline constexpr int kFilesLabelsEdit = 1033;
inline constexpr int kFilesPagesEdit = 1036;
inline constexpr int kFilesLogEdit = 1068;
inline constexpr int kFilesProjectEdit = 1069;
inline constexpr int kFilesThemeEdit = 1070;

ui::DialogTemplate TableFileNamesTemplate();

// The sensor caption of row n for a name.
std::string SensorCaption(int n, const std::string& name);

// Copies a picked table file to target unless both name the same file. 0 when done (or nothing to do),
// else the error number. An existing read-only target is not replaced.
int CopyTableFile(const std::string& from, const std::string& target);

// The names a project file holds (lines 3..22), as the FILES page takes them.
struct ProjectNames {
    bool opened = false;
    bool complete = false;  // lines 1..21 were all there
    std::string labels, pages, table5, table6, options, log, theme;
    std::array<std::string, 12> cal;
    int linesRead = 0;  // name lines (3..22) read
};
ProjectNames ReadProjectNames(const std::string& path);

// The calibration editor of sensor table n as the page opens it.
void PrepareCalEditor(CCalTable& editor, const FilesPageValues& values, int n);

class TableFileNames : public CPageCommon {
  public:
    explicit TableFileNames(ui::Host& host);
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnBnClickedOpenSensorTable(int n);
    void OnBnClickedChooseSensorTable(int n);
    void OnBnClickedOpenDisplayLabels();
    void OnBnClickedOpenDisplayPages();
    void OnBnClickedChooseDisplayLabels();
    void OnBnClickedChooseDisplayPages();
    void OnBnClickedChooseLogDataFile();
    void OnBnClickedChooseThemeFile();
    void OnBnClickedChooseProjectFile();
    void OnBnClickedConvertLogFile();
    // The FLASH buttons: a table of the project folder into its flash image beside it.
    bool ConvertTableToHex(const std::string& sourcePath, const std::string& imagePath, unsigned startAddress,
                           const std::string& eraseRange);
    void OnBnClickedFlashSensorTable(int n);
    void OnBnClickedFlashDisplayLabels();
    void OnBnClickedFlashDisplayPages();
    void OnBnClickedFlashProject();

    FilesPageValues m_values;

  private:
    std::optional<std::string> AskFile(bool open, const std::string& seed, unsigned flags,
                                       const std::string& filter = "Text Files (*.txt)|*.txt||",
                                       const std::string& defaultExt = "txt",
                                       const std::string& initialDir = {});
    void FlashImage(std::size_t entry);
    void MarkFlashDone(std::size_t button);
    std::array<ui::BitmapButton, 15> m_btnFlash;
};

}  // namespace prefs
