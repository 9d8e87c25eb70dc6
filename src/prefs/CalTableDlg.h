#pragma once
// The calibration table editor of one sensor channel ("CAL TABLE") and its row editor ("CAL TABLE
// EDIT"). The dialogs show and drive a CalTableModel: the file is loaded when the editor opens, the
// commands fill the values to write, OK saves through a Save As dialog (Cancel there returns to the
// editor).
#include <string>

#include "platform/ui/Dialog.h"
#include "prefs/CalTableModel.h"

namespace prefs::cal_ids {
inline constexpr int kTemplate = 310;
inline constexpr int kEditTemplate = 311;
inline constexpr int kFile = 1001;
inline constexpr int kAddress = 1002;
inline constexpr int kGroup = 1003;
inline constexpr int kParameter = 1004;
inline constexpr int kLabel = 1005;
inline constexpr int kUnits = 1006;
inline constexpr int kFormat = 1007;
inline constexpr int kScaleFactor = 1008;
inline constexpr int kOffset = 1009;
inline constexpr int kList = 1010;
inline constexpr int kCopy = 1011;
inline constexpr int kInterpolate = 1012;
inline constexpr int kScale = 1013;
inline constexpr int kOffsetButton = 1014;
// Row editor fields.
inline constexpr int kLocation = 1101;
inline constexpr int kValue = 1102;
inline constexpr int kN2k = 1103;
inline constexpr int kDialIndex = 1104;
inline constexpr int kNewValue = 1105;
inline constexpr int kNewDial = 1106;
inline constexpr int kComment = 1107;
}  // namespace prefs::cal_ids

namespace prefs {
ui::DialogTemplate CalTableTemplate();
ui::DialogTemplate CalTableEditTemplate();
}  // namespace prefs

class CCalTableEdit : public ui::Dialog {
  public:
    explicit CCalTableEdit(ui::Host& host);
    ~CCalTableEdit() override;

    prefs::CalRowEdit m_edit;

    void DoDataExchange(ui::DataExchange& dx) override;
    std::optional<CtlColours> OnCtlColor(int id) override;
};

class CCalTable : public ui::Dialog {
  public:
    explicit CCalTable(ui::Host& host);
    ~CCalTable() override;

    // Set by the caller before DoModal; group and parameter are read back after it.
    std::string m_strFileName;
    std::string m_strProjectDir;  // where a relative name is looked for
    int m_nGroup = 0;
    int m_nParameter = 0;
    std::string m_strLabel;

    prefs::CalTableModel& Model() { return m_model; }

    bool OnInitDialog() override;
    void OnOK() override;
    std::optional<CtlColours> OnCtlColor(int id) override;

    void OnCbnSelchangeGroup();
    void OnCbnSelchangeParameter();
    void OnBnClickedCopy();
    void OnBnClickedInterpolate();
    void OnBnClickedScale();
    void OnBnClickedOffset();
    void OnDblClkRow(int row);

  private:
    void FillParameters(int group);
    // Shows the message for the first row whose dial is no dial; true when there was one.
    bool RefuseBadDial();
    void ShowRow(int row);
    void ShowRows();
    int Unit() const;
    int NumberFormat() const;

    prefs::CalTableModel m_model;
    int m_nRowsShown = 0;
};
