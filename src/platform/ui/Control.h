#pragma once
// The controls of a dialog as state, without any toolkit: what a control shows and what the user can
// do with it. The view (Qt or the test driver) reflects this state; the dialog's code reads and writes
// it through the Win32-shaped calls below. Every call checks that the control is of a kind that has
// the state asked for, so a wrong id in a page's code fails loudly instead of doing nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace gfx {
class Bitmap;
}

namespace ui {

class Dialog;

enum class ControlKind {
    Static,
    GroupBox,
    Edit,
    Spin,
    CheckBox,
    Radio,
    Combo,
    ListBox,
    ListView,
    Slider,
    Button,
    BitmapButton,
    Custom,  // an area the dialog paints itself
};
const char* ControlKindName(ControlKind kind);

// Style flags of a control (a template may combine them).
enum ControlStyle : unsigned {
    kAutoCheck = 1u << 0,    // a check box or radio button that sets its own mark when clicked
    kGroup = 1u << 1,        // the first control of a group (auto radio buttons clear the others of it)
    kEditable = 1u << 2,     // a combo box with an edit field (otherwise a drop-down list)
    kReadOnly = 1u << 3,     // an edit the user cannot type into
    kHidden = 1u << 4,       // created hidden
    kDisabled = 1u << 5,     // created disabled
    kNumber = 1u << 6,       // an edit that takes digits only
    kMultiLine = 1u << 7,    // a multi-line edit (no change notification when code sets the text)
    kDefault = 1u << 8,      // the default push button: Enter clicks it
    kVertical = 1u << 9,     // a vertical slider
    kRightAlign = 1u << 10,  // static text aligned right
};

// Place of a control on the template's grid (rows and columns of equal size).
struct GridPos {
    int row = 0;
    int col = 0;
    int rowSpan = 1;
    int colSpan = 1;
    friend bool operator==(const GridPos&, const GridPos&) = default;
};

// One control of a dialog template. Built with the fluent setters:
//   t.Add(ControlKind::Spin, 1134).At(3, 4).Buddy(1133).Range(0, 255);
struct ControlSpec {
    int id = -1;  // -1: a static that code never addresses
    ControlKind kind = ControlKind::Static;
    std::string caption;
    GridPos grid;
    Rect rect;  // absolute place in pixels; used instead of the grid when not empty
    unsigned style = 0;
    int buddy = 0;  // spin: the edit it writes its position into
    int rangeLow = 0;
    int rangeHigh = 100;
    int maxChars = 0;  // edit: 0 = no limit
    std::vector<std::string> items;
    std::vector<std::pair<std::string, int>> columns;  // list view: heading and width in pixels
    std::string toolTip;
    // A text the program sets at run time from a name in the project (at most nameChars characters),
    // with nameAround beside it: a view gives it room for a name of its font's widest characters.
    int nameChars = 0;
    std::string nameAround;
    // A list the program fills at run time: the items it may hold, for a view to leave room for.
    std::vector<std::string> roomFor;
    // Set by a grid fitting: the control's own size where its cells are larger (0: it fills them).
    Size fitted;

    ControlSpec& At(int row, int col, int rowSpan = 1, int colSpan = 1) {
        grid = GridPos{row, col, rowSpan, colSpan};
        return *this;
    }
    ControlSpec& Place(Rect r) {
        rect = r;
        return *this;
    }
    ControlSpec& Style(unsigned s) {
        style |= s;
        return *this;
    }
    ControlSpec& Buddy(int editId) {
        buddy = editId;
        return *this;
    }
    ControlSpec& Range(int low, int high) {
        rangeLow = low;
        rangeHigh = high;
        return *this;
    }
    ControlSpec& MaxChars(int n) {
        maxChars = n;
        return *this;
    }
    ControlSpec& Items(std::vector<std::string> list) {
        items = std::move(list);
        return *this;
    }
    ControlSpec& Column(std::string heading, int width) {
        columns.emplace_back(std::move(heading), width);
        return *this;
    }
    ControlSpec& HoldsName(int chars, std::string around = {}) {
        nameChars = chars;
        nameAround = std::move(around);
        return *this;
    }
    ControlSpec& RoomFor(std::vector<std::string> texts) {
        roomFor = std::move(texts);
        return *this;
    }
    ControlSpec& Tip(std::string text) {
        toolTip = std::move(text);
        return *this;
    }
};

// Check marks.
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1 };
// Results of list operations.
enum : int { CB_ERR = -1, LB_ERR = -1 };

// An image of a bitmap button, as the image loader hands it out.
struct ButtonImage {
    std::shared_ptr<const gfx::Bitmap> bitmap;
    int width = 0;
    int height = 0;
    std::string name;  // what it was loaded as ("PAGEU", "#485")
};

class Control {
  public:
    Control(Dialog& owner, const ControlSpec& spec);

    int Id() const { return spec_.id; }
    ControlKind Kind() const { return spec_.kind; }
    const ControlSpec& Spec() const { return spec_; }
    unsigned Style() const { return spec_.style; }
    Dialog& Owner() const { return owner_; }

    // Window state.
    // Sets the caption or the text. An edit (single line) then notifies a change, as when the user
    // types; an editable combo replaces its edit text.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const { return enabled_; }
    void ShowWindow(bool show);
    bool IsWindowVisible() const { return visible_; }
    void MoveWindow(Rect rect);
    Rect GetWindowRect() const { return rect_; }
    void SetToolTip(const std::string& text);
    const std::string& GetToolTip() const { return toolTip_; }

    // Edit: the most characters the user may type (0 = no limit). Text set by code may be longer.
    void SetLimitText(int maxChars);
    int GetLimitText() const { return maxChars_; }

    // Check box, radio button; also the pushed-in look of a button (SetState).
    void SetCheck(int check);
    int GetCheck() const { return check_; }
    void SetState(bool pushed);
    bool GetState() const { return pushed_; }

    // Combo box and list box: items with data, the current selection (-1 = none).
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);  // -1 appends
    int DeleteString(int index);                           // the count left, or -1
    void ResetContent();
    int GetCount() const { return static_cast<int>(items_.size()); }
    std::string GetLBText(int index) const;  // empty when outside
    int SetCurSel(int index);                // an index outside the items leaves none; returns it or -1
    int GetCurSel() const { return curSel_; }
    int SetItemData(int index, std::intptr_t data);
    std::intptr_t GetItemData(int index) const;  // -1 when outside
    int FindStringExact(int startAfter, const std::string& text) const;
    int SelectString(int startAfter, const std::string& prefix);

    // Spin (up-down) and slider: range and position. A spin with a buddy keeps its position in the
    // buddy's text: SetPos writes the number there (which notifies the buddy's change).
    void SetRange(int low, int high);
    int GetRangeLow() const { return low_; }
    int GetRangeHigh() const { return high_; }
    void SetPos(int pos);
    int GetPos() const;
    void SetBuddy(int editId);
    int GetBuddy() const { return buddy_; }

    // List view in report mode: columns, rows of cells, row data and one selected row.
    int InsertColumn(int col, const std::string& heading, int width);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    std::string GetColumnHeading(int col) const;
    int GetColumnWidth(int col) const;
    int InsertItem(int row, const std::string& text);  // returns the row, -1 on failure
    bool SetItemText(int row, int col, const std::string& text);
    std::string GetItemText(int row, int col) const;
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetRowData(int row, std::intptr_t data);
    std::intptr_t GetRowData(int row) const;
    int GetSelectionMark() const { return curSel_; }  // the selected row or -1
    void SetSelectionMark(int row);

    // Bitmap button images: 0 up, 1 down (pressed), 2 focus, 3 disabled.
    void SetImages(std::array<ButtonImage, 4> images);
    const std::array<ButtonImage, 4>& Images() const { return images_; }

    // A list view row as the view shows it.
    const std::vector<std::string>& Row(int row) const;

  private:
    friend class Dialog;
    void Require(std::initializer_list<ControlKind> kinds, const char* what) const;
    bool IsList() const;
    void Changed();
    void NotifyOwner(int code);
    std::string& EditText();

    Dialog& owner_;
    ControlSpec spec_;
    std::string text_;
    bool enabled_ = true;
    bool visible_ = true;
    Rect rect_;
    std::string toolTip_;
    int maxChars_ = 0;
    int check_ = BST_UNCHECKED;
    bool pushed_ = false;
    struct Item {
        std::string text;
        std::intptr_t data = 0;
    };
    std::vector<Item> items_;
    int curSel_ = -1;
    int low_ = 0;
    int high_ = 100;
    int pos_ = 0;
    int buddy_ = 0;
    std::vector<std::pair<std::string, int>> columns_;
    struct RowData {
        std::vector<std::string> cells;
        std::intptr_t data = 0;
    };
    std::vector<RowData> rows_;
    std::array<ButtonImage, 4> images_;
};

}  // namespace ui
