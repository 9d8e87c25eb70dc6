/*
 * Holds each dialog control's state and carries out its Win32-shaped calls. Each kind-specific
 * call first checks through Require that the control's kind has that state, and throws logic_error
 * naming the control, dialog and kind otherwise. Every change a view must reflect goes through
 * Changed, which tells the owning Dialog; code that sets a single-line edit's text also sends
 * Notify::Change through NotifyOwner. List boxes and combos keep items with data and a selection
 * that inserts and deletes shift so it stays on the same item. List views keep rows of cells and
 * use the same curSel_ as their selection mark.
 */
#include "platform/ui/Control.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/Dialog.h"

namespace ui {

const char* ControlKindName(ControlKind kind) {
    static const char* const names[] = {"static", "group box",     "edit",       "spin",      "check box",
                                        "radio",  "combo",         "list box",   "list view", "slider",
                                        "button", "bitmap button", "custom area"};
    // Indexed by the enumerator's value, so the names must follow the ControlKind order, one per
    // kind.
    return names[static_cast<int>(kind)];
}

Control::Control(Dialog& owner, const ControlSpec& spec)
    : owner_(owner),
      spec_(spec),
      enabled_((spec.style & kDisabled) == 0),
      visible_((spec.style & kHidden) == 0),
      rect_(spec.rect),
      toolTip_(spec.toolTip),
      maxChars_(spec.maxChars),
      low_(spec.rangeLow),
      high_(spec.rangeHigh),
      buddy_(spec.buddy),
      columns_(spec.columns) {
    // A drop-down combo (not editable) has no text of its own: its text is the selected item, so
    // the caption is not kept.
    if (spec.kind != ControlKind::Combo || (spec.style & kEditable)) text_ = spec.caption;
    for (const auto& item : spec.items) items_.push_back({item, 0});
    // A slider keeps low_ <= high_ and starts at the low end: range (100, 0) becomes 0..100 with
    // position 0. A spin keeps its range as given.
    if (spec.kind == ControlKind::Slider) {
        if (low_ > high_) std::swap(low_, high_);
        pos_ = low_;
    }
}

void Control::Require(std::initializer_list<ControlKind> kinds, const char* what) const {
    if (std::find(kinds.begin(), kinds.end(), spec_.kind) != kinds.end()) return;
    // For example: "control 1134 of dialog 7 is a spin: it has no items".
    throw std::logic_error("control " + std::to_string(spec_.id) + " of dialog " +
                           std::to_string(owner_.TemplateId()) + " is a " + ControlKindName(spec_.kind) +
                           ": it has no " + what);
}

bool Control::IsList() const {
    return spec_.kind == ControlKind::Combo || spec_.kind == ControlKind::ListBox;
}

void Control::Changed() {
    owner_.ControlChanged(*this);
}

void Control::NotifyOwner(int code) {
    owner_.Notified(*this, static_cast<Notify>(code));
}

void Control::SetWindowText(const std::string& text) {
    switch (spec_.kind) {
        case ControlKind::Edit:
            text_ = text;
            Changed();
            if (!(spec_.style & kMultiLine)) NotifyOwner(static_cast<int>(Notify::Change));
            return;
        case ControlKind::Combo:
            if (spec_.style & kEditable) {
                text_ = text;
            } else {
                // Setting the text of a drop-down combo selects the item equal to it without
                // regard to case, or leaves no selection when none matches.
                curSel_ = FindStringExact(-1, text);
            }
            Changed();
            return;
        default:
            text_ = text;
            Changed();
    }
}

std::string Control::GetWindowText() const {
    // A drop-down combo or list box reports the selected item's text, which is empty with no
    // selection.
    if (spec_.kind == ControlKind::Combo && !(spec_.style & kEditable)) return GetLBText(curSel_);
    if (spec_.kind == ControlKind::ListBox) return GetLBText(curSel_);
    return text_;
}

void Control::EnableWindow(bool enable) {
    // No change, no Changed call, so views are only told of real changes; ShowWindow does the
    // same.
    if (enabled_ == enable) return;
    enabled_ = enable;
    Changed();
}

void Control::ShowWindow(bool show) {
    if (visible_ == show) return;
    visible_ = show;
    Changed();
}

void Control::MoveWindow(Rect rect) {
    rect_ = rect;
    Changed();
}

void Control::SetToolTip(const std::string& text) {
    toolTip_ = text;
}

void Control::SetLimitText(int maxChars) {
    Require({ControlKind::Edit, ControlKind::Combo}, "text limit");
    // A negative limit is stored as 0.
    maxChars_ = std::max(0, maxChars);
}

void Control::SetCheck(int check) {
    Require({ControlKind::CheckBox, ControlKind::Radio, ControlKind::Button, ControlKind::BitmapButton},
            "check mark");
    // Setting the mark a control already has does not call Changed.
    if (check_ == check) return;
    check_ = check;
    Changed();
}

void Control::SetState(bool pushed) {
    // SetState has no kind check, so any control can take the pushed-in look.
    if (pushed_ == pushed) return;
    pushed_ = pushed;
    Changed();
}

int Control::AddString(const std::string& text) {
    return InsertString(-1, text);
}

int Control::InsertString(int index, const std::string& text) {
    Require({ControlKind::Combo, ControlKind::ListBox}, "items");
    // An index outside the items appends: with 3 items, -1 or 7 inserts at 3.
    if (index < 0 || index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, Item{text, 0});
    // The selection moves with its item: selected 2, insert at 1, selection becomes 3. The index
    // is at least 0 here, so -1 (none) stays -1.
    if (curSel_ >= index) ++curSel_;
    Changed();
    return index;
}

int Control::DeleteString(int index) {
    Require({ControlKind::Combo, ControlKind::ListBox}, "items");
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_.erase(items_.begin() + index);
    // Deleting the selected item leaves no selection; deleting one before it moves the selection
    // down by one.
    if (curSel_ == index) {
        curSel_ = -1;
    } else if (curSel_ > index) {
        --curSel_;
    }
    Changed();
    return GetCount();
}

void Control::ResetContent() {
    Require({ControlKind::Combo, ControlKind::ListBox}, "items");
    items_.clear();
    curSel_ = -1;
    // Clearing a combo clears its edit text as well.
    if (spec_.kind == ControlKind::Combo) text_.clear();
    Changed();
}

std::string Control::GetLBText(int index) const {
    Require({ControlKind::Combo, ControlKind::ListBox}, "items");
    if (index < 0 || index >= GetCount()) return {};
    return items_[static_cast<std::size_t>(index)].text;
}

int Control::SetCurSel(int index) {
    Require({ControlKind::Combo, ControlKind::ListBox, ControlKind::ListView}, "selection");
    if (spec_.kind == ControlKind::ListView) {
        // For a list view, SetCurSel sets the selection mark and returns it.
        SetSelectionMark(index);
        return GetSelectionMark();
    }
    curSel_ = (index >= 0 && index < GetCount()) ? index : -1;
    // An editable combo's edit text follows the selection and becomes empty when there is none.
    if (spec_.kind == ControlKind::Combo && (spec_.style & kEditable)) text_ = GetLBText(curSel_);
    Changed();
    return curSel_;
}

int Control::SetItemData(int index, std::intptr_t data) {
    Require({ControlKind::Combo, ControlKind::ListBox}, "item data");
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_[static_cast<std::size_t>(index)].data = data;
    return 0;
}

std::intptr_t Control::GetItemData(int index) const {
    Require({ControlKind::Combo, ControlKind::ListBox}, "item data");
    // An index outside the items returns CB_ERR, that is -1.
    if (index < 0 || index >= GetCount()) return CB_ERR;
    return items_[static_cast<std::size_t>(index)].data;
}

int Control::FindStringExact(int startAfter, const std::string& text) const {
    Require({ControlKind::Combo, ControlKind::ListBox}, "items");
    const int count = GetCount();
    for (int n = 0; n < count; ++n) {
        // The search starts after startAfter and wraps: with 4 items and startAfter 2 the order is
        // 3, 0, 1, 2; -1 starts at 0.
        const int i = (startAfter + 1 + n) % count;
        std::string a = items_[static_cast<std::size_t>(i)].text, b = text;
        // The platform compares list strings without regard to case.
        std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
        std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
        if (a == b) return i;
    }
    return CB_ERR;
}

int Control::SelectString(int startAfter, const std::string& prefix) {
    Require({ControlKind::Combo, ControlKind::ListBox}, "items");
    const int count = GetCount();
    for (int n = 0; n < count; ++n) {
        const int i = (startAfter + 1 + n) % count;
        const std::string& t = items_[static_cast<std::size_t>(i)].text;
        // Matches items that begin with prefix without regard to case; an empty prefix matches the
        // first item searched. The match is selected through SetCurSel, so an editable combo's
        // text and Changed follow.
        if (t.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), t.begin(),
                       [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); })) {
            return SetCurSel(i);
        }
    }
    return CB_ERR;
}

void Control::SetRange(int low, int high) {
    Require({ControlKind::Spin, ControlKind::Slider}, "range");
    // A spin keeps a reversed range as given, and its position is not clamped here; SetPos clamps
    // between the smaller and larger end either way.
    if (spec_.kind == ControlKind::Slider && low > high) std::swap(low, high);
    low_ = low;
    high_ = high;
    if (spec_.kind == ControlKind::Slider) pos_ = std::clamp(pos_, low_, high_);
    Changed();
}

void Control::SetPos(int pos) {
    Require({ControlKind::Spin, ControlKind::Slider}, "position");
    // For example, range 10..0 with SetPos(15) gives 10.
    pos_ = std::clamp(pos, std::min(low_, high_), std::max(low_, high_));
    Changed();
    if (spec_.kind == ControlKind::Spin && buddy_ != 0) {
        // The buddy gets the position as text; if the buddy is a single-line edit, its
        // SetWindowText sends a change notification.
        if (Control* buddy = owner_.FindItem(buddy_)) buddy->SetWindowText(std::to_string(pos_));
    }
}

int Control::GetPos() const {
    Require({ControlKind::Spin, ControlKind::Slider}, "position");
    if (spec_.kind == ControlKind::Spin && buddy_ != 0) {
        bool ok = false;
        // The buddy's text, read as a signed number, is the position; when it does not parse, the
        // stored pos_ is returned.
        const int value = owner_.GetDlgItemInt(buddy_, &ok, true);
        if (ok) return value;
    }
    return pos_;
}

void Control::SetBuddy(int editId) {
    Require({ControlKind::Spin}, "buddy");
    buddy_ = editId;
}

int Control::InsertColumn(int col, const std::string& heading, int width) {
    Require({ControlKind::ListView}, "columns");
    // A column index outside the columns appends.
    if (col < 0 || col > GetColumnCount()) col = GetColumnCount();
    columns_.insert(columns_.begin() + col, {heading, width});
    for (auto& row : rows_) {
        // Only rows that already have a cell at col get a blank one inserted; shorter rows stay
        // short, and GetItemText reads empty past their end.
        if (static_cast<int>(row.cells.size()) > col)
            row.cells.insert(row.cells.begin() + col, std::string());
    }
    Changed();
    return col;
}

std::string Control::GetColumnHeading(int col) const {
    Require({ControlKind::ListView}, "columns");
    if (col < 0 || col >= GetColumnCount()) return {};
    return columns_[static_cast<std::size_t>(col)].first;
}

int Control::GetColumnWidth(int col) const {
    Require({ControlKind::ListView}, "columns");
    if (col < 0 || col >= GetColumnCount()) return 0;
    return columns_[static_cast<std::size_t>(col)].second;
}

int Control::InsertItem(int row, const std::string& text) {
    Require({ControlKind::ListView}, "rows");
    if (row < 0 || row > GetItemCount()) row = GetItemCount();
    RowData data;
    // A new row gets one cell per column, and at least one, so cells[0] exists even with no
    // columns.
    data.cells.assign(static_cast<std::size_t>(std::max(1, GetColumnCount())), std::string());
    data.cells[0] = text;
    rows_.insert(rows_.begin() + row, std::move(data));
    // The selection mark shifts with its row, as for list items.
    if (curSel_ >= row) ++curSel_;
    Changed();
    return row;
}

bool Control::SetItemText(int row, int col, const std::string& text) {
    Require({ControlKind::ListView}, "rows");
    // col must be below the column count, or 0 when there are no columns; a short row is grown to
    // reach col.
    if (row < 0 || row >= GetItemCount() || col < 0 || col >= std::max(1, GetColumnCount())) return false;
    auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    if (static_cast<int>(cells.size()) <= col) cells.resize(static_cast<std::size_t>(col) + 1);
    cells[static_cast<std::size_t>(col)] = text;
    Changed();
    return true;
}

std::string Control::GetItemText(int row, int col) const {
    Require({ControlKind::ListView}, "rows");
    if (row < 0 || row >= GetItemCount() || col < 0) return {};
    const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    return col < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(col)] : std::string();
}

const std::vector<std::string>& Control::Row(int row) const {
    Require({ControlKind::ListView}, "rows");
    // at() makes a row outside the list throw std::out_of_range, unlike GetItemText, which returns
    // empty.
    return rows_.at(static_cast<std::size_t>(row)).cells;
}

bool Control::DeleteItem(int row) {
    Require({ControlKind::ListView}, "rows");
    if (row < 0 || row >= GetItemCount()) return false;
    rows_.erase(rows_.begin() + row);
    if (curSel_ == row) {
        curSel_ = -1;
    } else if (curSel_ > row) {
        --curSel_;
    }
    Changed();
    return true;
}

void Control::DeleteAllItems() {
    Require({ControlKind::ListView}, "rows");
    rows_.clear();
    curSel_ = -1;
    Changed();
}

bool Control::SetRowData(int row, std::intptr_t data) {
    Require({ControlKind::ListView}, "rows");
    if (row < 0 || row >= GetItemCount()) return false;
    rows_[static_cast<std::size_t>(row)].data = data;
    return true;
}

std::intptr_t Control::GetRowData(int row) const {
    Require({ControlKind::ListView}, "rows");
    if (row < 0 || row >= GetItemCount()) return 0;
    return rows_[static_cast<std::size_t>(row)].data;
}

void Control::SetSelectionMark(int row) {
    Require({ControlKind::ListView}, "rows");
    // A row outside the list clears the mark.
    curSel_ = (row >= 0 && row < GetItemCount()) ? row : -1;
    Changed();
}

void Control::SetImages(std::array<ButtonImage, 4> images) {
    // Plain buttons accept images too, not only bitmap buttons.
    Require({ControlKind::BitmapButton, ControlKind::Button}, "images");
    images_ = std::move(images);
    Changed();
}

std::string& Control::EditText() {
    // Gives Dialog, a friend, the text itself to change in place; no Changed call happens here.
    return text_;
}

}  // namespace ui
