/*
 * Checks each simulated user action against what the dialog allows, then feeds it in through the
 * dialog's Input calls. Control actions go to Target(), which is worked out again on every call,
 * so after a tab switch they reach the new page; window keys and mouse go to the dialog itself.
 * Each bool action clears the last refusal first, and a refusal stores its text and returns false.
 */
#include "platform/ui/headless/DialogDriver.h"

#include <stdexcept>

#include "platform/ui/PropertySheet.h"

namespace ui {

Dialog& DialogDriver::Target() const {
    // A sheet with no active page (none added, or not yet initialised) falls back to the sheet
    // itself.
    if (PropertySheet* sheet = dialog_.AsSheet())
        if (PropertyPage* page = sheet->GetActivePage()) return *page;
    return dialog_;
}

bool DialogDriver::Refuse(const std::string& why) {
    refusal_ = why;
    return false;
}

bool DialogDriver::Usable(int id) {
    refusal_.clear();
    // Checked on the dialog itself, not the page, since a page's end goes to its sheet.
    if (!dialog_.IsWindow() || dialog_.IsEnded()) return Refuse("the dialog is closed");
    const Control& control = Target().GetDlgItem(id);  // an unknown id is a fault of the test: it throws
    if (!control.IsWindowVisible()) return Refuse("control " + std::to_string(id) + " is hidden");
    if (!control.IsWindowEnabled()) return Refuse("control " + std::to_string(id) + " is disabled");
    return true;
}

bool DialogDriver::Click(int id) {
    if (!Usable(id)) return false;
    // List and value controls are refused because a click carries no item or position; an edit
    // only takes the focus, and any other kind gets a click.
    switch (Target().GetDlgItem(id).Kind()) {
        case ControlKind::Combo:
        case ControlKind::ListBox:
        case ControlKind::ListView:
        case ControlKind::Slider:
        case ControlKind::Spin:
            return Refuse("control " + std::to_string(id) + " is not clicked but selected or moved");
        case ControlKind::Edit:
            Target().InputFocus(id);
            return true;
        default:
            Target().InputClick(id);
            return true;
    }
}

bool DialogDriver::DoubleClick(int id) {
    if (!Usable(id)) return false;
    Target().InputDoubleClick(id);
    return true;
}

bool DialogDriver::Type(int id, const std::string& text) {
    if (!Usable(id)) return false;
    Dialog& target = Target();
    const Control& control = target.GetDlgItem(id);
    // Only a writable edit or an editable combo accepts text, judged by the control's style bits.
    const bool edit = control.Kind() == ControlKind::Edit && !(control.Style() & kReadOnly);
    const bool editableCombo = control.Kind() == ControlKind::Combo && (control.Style() & kEditable);
    if (!edit && !editableCombo) return Refuse("control " + std::to_string(id) + " takes no typing");
    target.InputFocus(id);
    // A limit of 0 or less means no limit. Empty text below clears the control in a single
    // notification.
    const int limit = control.GetLimitText();
    if (text.empty()) {
        target.InputText(id, {});
        return true;
    }
    std::string typed;
    for (char c : text) {
        // A notification for an earlier character may have closed the dialog, so this is checked
        // before each one.
        if (!target.IsWindow() || target.IsEnded()) return Refuse("the dialog closed while typing");
        // Refuses once `typed` already holds limit characters: typing "12345" with a limit of 3
        // sends "1", "12", "123", then refuses, leaving "123" in the control.
        if (limit > 0 && static_cast<int>(typed.size()) >= limit)
            return Refuse("control " + std::to_string(id) + " takes no more than " + std::to_string(limit) +
                          " characters");
        // A non-digit stops the typing, and the digits before it stay entered, so "12a" leaves
        // "12".
        if ((control.Style() & kNumber) && (c < '0' || c > '9'))
            return Refuse("control " + std::to_string(id) + " takes digits only");
        typed += c;
        // The whole text so far is sent each time, so every character gives its own notification.
        target.InputText(id, typed);
    }
    return true;
}

bool DialogDriver::Select(int id, int index) {
    if (!Usable(id)) return false;
    const Control& control = Target().GetDlgItem(id);
    int count = 0;
    switch (control.Kind()) {
        case ControlKind::Combo:
        case ControlKind::ListBox:
            count = control.GetCount();
            break;
        case ControlKind::ListView:
            count = control.GetItemCount();
            break;
        default:
            return Refuse("control " + std::to_string(id) + " has no items");
    }
    // The index must fall in 0..count-1: with 3 items, index 3 is refused.
    if (index < 0 || index >= count)
        return Refuse("control " + std::to_string(id) + " has no item " + std::to_string(index));
    Target().InputSelect(id, index);
    return true;
}

bool DialogDriver::Select(int id, const std::string& text) {
    if (!Usable(id)) return false;
    const Control& control = Target().GetDlgItem(id);
    if (control.Kind() != ControlKind::Combo && control.Kind() != ControlKind::ListBox)
        return Refuse("control " + std::to_string(id) + " has no items");
    // Compares whole strings and takes the first match, then goes through Select by index, which
    // checks usability again.
    for (int i = 0; i < control.GetCount(); ++i)
        if (control.GetLBText(i) == text) return Select(id, i);
    return Refuse("control " + std::to_string(id) + " has no item \"" + text + "\"");
}

bool DialogDriver::DoubleClickRow(int id, int row) {
    if (!Usable(id)) return false;
    const Control& control = Target().GetDlgItem(id);
    // Only list views and list boxes have rows here; a combo is refused.
    const int count = control.Kind() == ControlKind::ListView  ? control.GetItemCount()
                      : control.Kind() == ControlKind::ListBox ? control.GetCount()
                                                               : -1;
    if (count < 0) return Refuse("control " + std::to_string(id) + " has no rows");
    if (row < 0 || row >= count)
        return Refuse("control " + std::to_string(id) + " has no row " + std::to_string(row));
    Target().InputDoubleClickRow(id, row);
    return true;
}

bool DialogDriver::Spin(int id, int steps) {
    if (!Usable(id)) return false;
    if (Target().GetDlgItem(id).Kind() != ControlKind::Spin)
        return Refuse("control " + std::to_string(id) + " is not a spin");
    Target().InputSpin(id, steps);
    return true;
}

bool DialogDriver::Slide(int id, int pos) {
    if (!Usable(id)) return false;
    if (Target().GetDlgItem(id).Kind() != ControlKind::Slider)
        return Refuse("control " + std::to_string(id) + " is not a slider");
    Target().InputSlide(id, pos);
    return true;
}

bool DialogDriver::Focus(int id) {
    if (!Usable(id)) return false;
    Target().InputFocus(id);
    return true;
}

bool DialogDriver::SetChecked(int id, bool checked) {
    if (!Usable(id)) return false;
    // An indeterminate box counts as unchecked, so asking for false there succeeds without a
    // click; otherwise a single Click is sent, with its own checks.
    if ((Target().GetDlgItem(id).GetCheck() == BST_CHECKED) == checked) return true;
    return Click(id);
}

bool DialogDriver::SelectTab(int index) {
    refusal_.clear();
    PropertySheet* sheet = dialog_.AsSheet();
    // Calling this on a plain dialog throws instead of refusing, as it is a fault of the test, not
    // a user action.
    if (!sheet) throw std::logic_error("SelectTab on a dialog that is not a property sheet");
    if (!dialog_.IsWindow() || dialog_.IsEnded()) return Refuse("the dialog is closed");
    // Checking the range here lets the refusal name the tab, so a false from SetActivePage can
    // only mean the active page would not be left.
    if (index < 0 || index >= sheet->GetPageCount()) return Refuse("no tab " + std::to_string(index));
    if (!sheet->SetActivePage(index)) return Refuse("the page kept the focus");
    return true;
}

bool DialogDriver::SelectTab(const std::string& caption) {
    PropertySheet* sheet = dialog_.AsSheet();
    if (!sheet) throw std::logic_error("SelectTab on a dialog that is not a property sheet");
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (sheet->GetPage(i).TabCaption() == caption) return SelectTab(i);
    return Refuse("no tab \"" + caption + "\"");
}

void DialogDriver::Enter() {
    // A closed or ended dialog ignores these keys without recording a refusal.
    if (dialog_.IsWindow() && !dialog_.IsEnded()) dialog_.InputEnter();
}

void DialogDriver::Escape() {
    if (dialog_.IsWindow() && !dialog_.IsEnded()) dialog_.InputEscape();
}

void DialogDriver::Close() {
    if (dialog_.IsWindow() && !dialog_.IsEnded()) dialog_.InputClose();
}

void DialogDriver::PressKey(unsigned virtualKey) {
    if (dialog_.IsWindow() && !dialog_.IsEnded()) dialog_.InputKey(virtualKey);
}

void DialogDriver::LeftClickAt(Point client) {
    // Mouse calls skip the open check and go straight to the dialog's surface.
    dialog_.InputLButtonUp(0, client);
}

void DialogDriver::DoubleClickAt(Point client) {
    dialog_.InputLButtonUp(0, client);
    // Each step may close the window, so the later steps are sent only while it still exists.
    if (!dialog_.IsWindow()) return;
    dialog_.InputLButtonDblClk(MK_LBUTTON, client);
    if (!dialog_.IsWindow()) return;
    dialog_.InputLButtonUp(0, client);
}

void DialogDriver::RightClickAt(Point client) {
    dialog_.InputRButtonUp(0, client);
}

std::string DialogDriver::ToolTip(int id) const {
    // Asks the target, the active page on a sheet, for the tooltip text; no usability check is
    // made.
    return Target().OnToolTipText(id);
}

}  // namespace ui
