#pragma once
// Drives a dialog the way a user would: it clicks, double clicks, types, selects, spins, moves
// sliders, switches tabs and presses Enter or Escape. It refuses what a user could not do (a hidden or
// disabled control, a read-only edit, a row that does not exist) and then returns false, leaving the
// reason in LastRefusal(). On a property sheet the control calls act on the active page.
#include <string>

#include "platform/ui/Dialog.h"

namespace ui {

class DialogDriver {
  public:
    explicit DialogDriver(Dialog& dialog) : dialog_(dialog) {}

    // The dialog the calls act on: the active page of a sheet, else the dialog itself.
    Dialog& Target() const;
    Dialog& GetDialog() const { return dialog_; }

    bool Click(int id);
    bool DoubleClick(int id);
    // Replaces the text as a user would: select all, then type each character (each one notifies).
    // Characters beyond the edit's limit, and non-digits in a number edit, are refused (false).
    bool Type(int id, const std::string& text);
    bool Select(int id, int index);                // combo, list box or list view row
    bool Select(int id, const std::string& text);  // the item with exactly this text
    bool DoubleClickRow(int id, int row);
    bool Spin(int id, int steps);  // positive: up arrow, negative: down arrow, once per step
    bool Slide(int id, int pos);
    bool Focus(int id);
    // Sets a check box to the state by clicking it when needed.
    bool SetChecked(int id, bool checked);
    bool SelectTab(int index);
    bool SelectTab(const std::string& caption);
    void Enter();
    void Escape();
    void Close();                        // the window's close button
    void PressKey(unsigned virtualKey);  // a function key (VK_F1 ...)

    // Mouse on the window's own surface, in client pixels.
    void LeftClickAt(Point client);
    void DoubleClickAt(Point client);  // left down-up, then double click, then up: as the platform sends
    void RightClickAt(Point client);

    std::string Text(int id) const { return Target().GetDlgItemText(id); }
    std::string ToolTip(int id) const;
    const std::string& LastRefusal() const { return refusal_; }

  private:
    bool Usable(int id);
    bool Refuse(const std::string& why);
    Dialog& dialog_;
    std::string refusal_;
};

}  // namespace ui
