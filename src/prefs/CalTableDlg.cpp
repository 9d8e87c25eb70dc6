/*
 * Lays out the CAL TABLE editor and its CAL TABLE EDIT row editor on grids of cells, and wires
 * both dialogs to a CalTableModel. When it opens, CCalTable fills the header controls from the
 * fields the caller set, loads the table file found through the project directory and lists the
 * rows it read. The COPY, Interpolate, Scale and Offset buttons each change the model, then redraw
 * the list from it. A double-click copies one row into CCalTableEdit, and only OK there writes its
 * fields back. OK in the editor refuses a bad dial, asks for a file name, saves, and closes only
 * when the file was written.
 */
#include "prefs/CalTableDlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/DisplayLabels.h"
#include "app/FileCommit.h"
#include "platform/io/Paths.h"
#include "platform/ui/DataExchange.h"
#include "prefs/PageKit.h"

namespace prefs {

ui::DialogTemplate CalTableTemplate() {
    using ui::ControlKind;
    namespace id = cal_ids;
    ui::DialogTemplate t(id::kTemplate, "CAL TABLE");
    t.cellWidth = 90;
    t.cellHeight = 26;
    t.Add(ControlKind::Static, -1, "Table File").At(0, 0);
    t.Add(ControlKind::Edit, id::kFile).At(0, 1, 1, 4).Style(ui::kReadOnly);
    t.Add(ControlKind::Static, -1, "Address").At(0, 5);
    t.Add(ControlKind::Edit, id::kAddress).At(0, 6).MaxChars(4);
    t.Add(ControlKind::Static, id::kLabel).At(1, 0, 1, 2).HoldsName(app::kNameChars);
    t.Add(ControlKind::Combo, id::kGroup).At(1, 2, 1, 3).Items(CalGroupNames());
    // The parameter items change with the group, so the combo is sized from the parameter names of
    // every group index below the group count.
    t.Add(ControlKind::Combo, id::kParameter)
        .At(1, 5, 1, 2)
        .RoomFor(EveryItem(static_cast<int>(CalGroupNames().size()), CalParameterNames));
    t.Add(ControlKind::Static, -1, "Units").At(2, 0);
    t.Add(ControlKind::Combo, id::kUnits).At(2, 1).Items(CalUnitNames());
    t.Add(ControlKind::Static, -1, "Format").At(2, 2);
    t.Add(ControlKind::Combo, id::kFormat).At(2, 3).Items(CalNumberFormatNames());
    t.Add(ControlKind::Static, -1, "Scale").At(2, 4);
    t.Add(ControlKind::Edit, id::kScaleFactor).At(2, 5);
    t.Add(ControlKind::Static, -1, "Offset").At(2, 6);
    t.Add(ControlKind::Edit, id::kOffset).At(2, 7);
    auto& list = t.Add(ControlKind::ListView, id::kList).At(3, 0, 12, 8);
    list.Column("Location", 60).Column("Value", 60).Column("N2K", 60).Column("Index", 60);
    list.Column("Measured", 80).Column("Dial", 80).Column("Comment", 120);
    t.Add(ControlKind::Button, id::kCopy, "COPY").At(15, 0);
    t.Add(ControlKind::Button, id::kInterpolate, "Interpolate").At(15, 1);
    t.Add(ControlKind::Button, id::kScale, "Scale").At(15, 2);
    t.Add(ControlKind::Button, id::kOffsetButton, "Offset").At(15, 3);
    t.Add(ControlKind::Button, ui::IDOK, "OK").At(15, 6).Style(ui::kDefault);
    t.Add(ControlKind::Button, ui::IDCANCEL, "Cancel").At(15, 7);
    return t;
}

ui::DialogTemplate CalTableEditTemplate() {
    using ui::ControlKind;
    namespace id = cal_ids;
    ui::DialogTemplate t(id::kEditTemplate, "CAL TABLE EDIT");
    t.cellWidth = 110;
    t.cellHeight = 26;
    struct Field {
        const char* caption;
        int id;
        int limit;
    };
    static constexpr Field kFields[] = {{"Location", id::kLocation, 4},  {"Value", id::kValue, 4},
                                        {"N2K Value", id::kN2k, 2},      {"Dial Index", id::kDialIndex, 2},
                                        {"New Value", id::kNewValue, 4}, {"New Dial Index", id::kNewDial, 4},
                                        {"Comment", id::kComment, 40}};
    int row = 0;
    for (const auto& f : kFields) {
        t.Add(ControlKind::Static, -1, f.caption).At(row, 0);
        // Only Comment (limit 40) is longer than 4 characters, so it alone spans three cells;
        // every other field spans one.
        t.Add(ControlKind::Edit, f.id).At(row, 1, 1, f.limit > 4 ? 3 : 1).MaxChars(f.limit);
        ++row;
    }
    // The hint and the buttons go below the last field: with seven fields the hint sits on row 7
    // and the buttons on row 8.
    t.Add(ControlKind::Static, -1, "0x## = Hexidecimal (0-255 decimal)").At(row, 0, 1, 3);
    t.Add(ControlKind::Button, ui::IDOK, "OK").At(row + 1, 2).Style(ui::kDefault);
    t.Add(ControlKind::Button, ui::IDCANCEL, "Cancel").At(row + 1, 3);
    return t;
}

}  // namespace prefs

namespace id = prefs::cal_ids;

// ----------------------------------------------------------------------------- row editor

CCalTableEdit::CCalTableEdit(ui::Host& host) : ui::Dialog(host, prefs::CalTableEditTemplate()) {}

CCalTableEdit::~CCalTableEdit() = default;

std::optional<ui::Dialog::CtlColours> CCalTableEdit::OnCtlColor(int) {
    return prefs::kPageColours;
}

void CCalTableEdit::DoDataExchange(ui::DataExchange& dx) {
    // Each field binds the text and then caps its length; the caps match the MaxChars the row
    // editor's template gives.
    auto field = [&dx](int controlId, std::string& value, int limit) {
        dx.Text(controlId, value);
        dx.MaxChars(controlId, value, limit);
    };
    field(id::kLocation, m_edit.location, 4);
    field(id::kValue, m_edit.value, 4);
    field(id::kN2k, m_edit.n2k, 2);
    field(id::kDialIndex, m_edit.dialIndex, 2);
    field(id::kNewValue, m_edit.newValue, 4);
    field(id::kNewDial, m_edit.newDial, 4);
    // An empty dial writes the index as read; anything else must be a dial.
    if (dx.SaveAndValidate() && !m_edit.newDial.empty() && !prefs::CalDialValue(m_edit.newDial))
        dx.Fail(id::kNewDial, prefs::CalTableModel::DialMessage(m_edit.location, m_edit.newDial));
    field(id::kComment, m_edit.comment, 40);
}

// ----------------------------------------------------------------------------- editor

CCalTable::CCalTable(ui::Host& host) : ui::Dialog(host, prefs::CalTableTemplate()) {
    On(id::kGroup, ui::Notify::SelChange, [this] { OnCbnSelchangeGroup(); });
    On(id::kParameter, ui::Notify::SelChange, [this] { OnCbnSelchangeParameter(); });
    On(id::kCopy, ui::Notify::Clicked, [this] { OnBnClickedCopy(); });
    On(id::kInterpolate, ui::Notify::Clicked, [this] { OnBnClickedInterpolate(); });
    On(id::kScale, ui::Notify::Clicked, [this] { OnBnClickedScale(); });
    On(id::kOffsetButton, ui::Notify::Clicked, [this] { OnBnClickedOffset(); });
    // The double-click acts on the list's selection mark; a negative mark or one past the listed
    // rows is ignored by OnDblClkRow.
    On(id::kList, ui::Notify::DblClk, [this] { OnDblClkRow(GetDlgItem(id::kList).GetSelectionMark()); });
}

CCalTable::~CCalTable() = default;

std::optional<ui::Dialog::CtlColours> CCalTable::OnCtlColor(int) {
    return prefs::kPageColours;
}

bool CCalTable::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetDlgItemText(id::kFile, m_strFileName);
    SetDlgItemText(id::kLabel, m_strLabel);
    GetDlgItem(id::kGroup).SetCurSel(m_nGroup);
    // FillParameters resets the parameter to 0, so the caller's parameter is kept here and
    // selected again afterwards.
    const int parameter = m_nParameter;
    FillParameters(m_nGroup);
    m_nParameter = parameter;
    GetDlgItem(id::kParameter).SetCurSel(parameter);
    // Units, format, scale and offset always start at the first entry, 1.0 and 0, whatever was
    // used before.
    GetDlgItem(id::kUnits).SetCurSel(0);
    GetDlgItem(id::kFormat).SetCurSel(0);
    SetDlgItemText(id::kScaleFactor, "1.0");
    SetDlgItemText(id::kOffset, "0");

    // The model is loaded even when the load fails, and a failed load leaves it reset, with
    // locations only.
    const std::string path = app::TableFileForReading(m_strProjectDir, m_strFileName);
    const auto result = m_model.Load(path);
    SetDlgItemText(id::kAddress, m_model.address);
    // A load stopped by an error shows the rows read and the one it stopped at.
    m_nRowsShown = result.ok() ? prefs::CalTableModel::kRows
                   : result.status == prefs::CalLoadResult::Status::BadLine ||
                           result.status == prefs::CalLoadResult::Status::TooShort
                       ? std::min(result.rowsRead + 1, prefs::CalTableModel::kRows)
                       : 0;
    // For example, a file broken at its eleventh row line gives rowsRead 10 and lists 11 rows, the
    // last holding only its location; CannotOpen and the other header failures list none.
    ShowRows();
    if (!result.ok()) ui::ErrorBox(GetHost(), prefs::CalTableModel::LoadMessage(result, m_strFileName));
    GotoDlgCtrl(id::kList);
    return true;
}

// Replaces the parameter items with the group's names and selects the first; m_nParameter follows
// that selection.
void CCalTable::FillParameters(int group) {
    auto& combo = GetDlgItem(id::kParameter);
    combo.ResetContent();
    for (const auto& name : prefs::CalParameterNames(group)) combo.AddString(name);
    combo.SetCurSel(0);
    m_nParameter = 0;
}

void CCalTable::OnCbnSelchangeGroup() {
    const int group = GetDlgItem(id::kGroup).GetCurSel();
    // A negative selection (none chosen) leaves the group and the parameter list as they were.
    if (group < 0) return;
    m_nGroup = group;
    FillParameters(group);
}

void CCalTable::OnCbnSelchangeParameter() {
    const int parameter = GetDlgItem(id::kParameter).GetCurSel();
    if (parameter >= 0) m_nParameter = parameter;
}

// Unit and NumberFormat read the combos directly, and no selection counts as the first entry.
int CCalTable::Unit() const {
    return std::max(0, GetDlgItem(id::kUnits).GetCurSel());
}

int CCalTable::NumberFormat() const {
    return std::max(0, GetDlgItem(id::kFormat).GetCurSel());
}

void CCalTable::ShowRow(int row) {
    auto& list = GetDlgItem(id::kList);
    // row must be below kRows; the seven cells follow the list's column order from Location to
    // Comment.
    const auto& r = m_model.Rows()[static_cast<std::size_t>(row)];
    const std::string* cells[] = {&r.location, &r.value, &r.n2k, &r.index, &r.measured, &r.dial, &r.comment};
    for (int col = 0; col < 7; ++col) list.SetItemText(row, col, *cells[col]);
}

void CCalTable::ShowRows() {
    auto& list = GetDlgItem(id::kList);
    list.DeleteAllItems();
    // Only the first m_nRowsShown rows are listed, so after a partial load the rows the commands
    // fill past that count stay hidden.
    for (int row = 0; row < m_nRowsShown; ++row) {
        list.InsertItem(row, m_model.Rows()[static_cast<std::size_t>(row)].location);
        ShowRow(row);
    }
}

// Copy fills only empty cells, so measured values and dials already set stay as they are.
void CCalTable::OnBnClickedCopy() {
    m_model.Copy();
    ShowRows();
}

bool CCalTable::RefuseBadDial() {
    const auto row = m_model.FirstBadDial();
    if (!row) return false;
    const auto& r = m_model.Rows()[static_cast<std::size_t>(*row)];
    ui::ErrorBox(GetHost(), prefs::CalTableModel::DialMessage(r.location, r.dial));
    return true;
}

void CCalTable::OnBnClickedInterpolate() {
    if (RefuseBadDial()) return;
    // The walk passes every known row; the list ends with the last one selected.
    int lastKnown = m_model.Rows().front().measured.empty() ? 0 : -1;
    // lastKnown is found before Interpolate seeds the first row, so a table with no measured cell
    // at all selects row 0.
    for (int row = 0; row < prefs::CalTableModel::kRows; ++row)
        if (!m_model.Rows()[static_cast<std::size_t>(row)].measured.empty()) lastKnown = row;
    m_model.Interpolate(m_nGroup, m_nParameter, Unit(), NumberFormat());
    ShowRows();
    // The selection is set only when that row is listed.
    if (lastKnown < m_nRowsShown) GetDlgItem(id::kList).SetSelectionMark(std::max(lastKnown, 0));
}

void CCalTable::OnBnClickedScale() {
    // atof gives 0 for text with no leading number, so such a factor scales every value to 0.
    const double factor = std::atof(GetDlgItemText(id::kScaleFactor).c_str());
    m_model.Scale(factor, m_nGroup, m_nParameter, Unit(), NumberFormat());
    ShowRows();
}

void CCalTable::OnBnClickedOffset() {
    const double offset = std::atof(GetDlgItemText(id::kOffset).c_str());
    m_model.Offset(offset, m_nGroup, m_nParameter, Unit(), NumberFormat());
    ShowRows();
}

void CCalTable::OnDblClkRow(int row) {
    // The row editor starts from the model's fields for the row; on Cancel the model and the list
    // stay unchanged.
    if (row < 0 || row >= m_nRowsShown) return;
    CCalTableEdit edit(GetHost());
    edit.m_edit = m_model.EditFieldsFor(row);
    if (edit.DoModal() != ui::IDOK) return;
    m_model.ApplyRowEdit(row, edit.m_edit);
    ShowRow(row);
}

void CCalTable::OnOK() {
    // The dial check runs before the file dialog, so a bad dial stops the save before any name is
    // asked for.
    if (RefuseBadDial()) return;
    ui::FileDialogRequest request;
    request.open = false;
    request.defaultExt = "txt";
    request.fileName = m_strFileName;
    request.filter = "Text Files (*.txt)|*.txt||";
    const auto chosen = GetHost().FileDialog(request);
    // Cancel in the save dialog returns to the editor with everything as it was.
    if (!chosen) return;
    m_strFileName = *chosen;
    SetDlgItemText(id::kFile, m_strFileName);
    // The address edit is read into the model only here, so changes to it take effect only when
    // saving.
    m_model.address = GetDlgItemText(id::kAddress);
    const auto result = m_model.Save(*chosen);
    // A failed write shows its reason and keeps the editor open, with the chosen name already in
    // the file field.
    if (result != app::CommitResult::Written) {
        ui::ErrorBox(GetHost(), prefs::CalTableModel::SaveMessage(result, *chosen));
        return;
    }
    EndDialog(ui::IDOK);
}
