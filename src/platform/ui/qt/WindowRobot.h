#pragma once
// Works a dialog's real Qt window the way a person does: mouse presses and releases at the middle of
// a control, typed keys, clicks on tabs and on the window's surface, choices in popup menus. It checks
// that the widgets and the model agree end to end (the headless driver skips the widgets), and lets a
// program drive its own window in demonstrations. Use on the user-interface thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/qt/QtHost.h"

namespace ui::qt {

class WindowRobot {
  public:
    // Builds and shows the dialog's window (creating the dialog when it is not yet).
    explicit WindowRobot(Dialog& dialog);
    ~WindowRobot();
    WindowRobot(const WindowRobot&) = delete;
    WindowRobot& operator=(const WindowRobot&) = delete;

    // False when the control has no visible widget (on a sheet: on the active page).
    bool Click(int id);
    bool DoubleClick(int id);
    // Double clicks a row of a list or a list view as a person does: the first press selects the row
    // and the window settles before the second.
    bool DoubleClickRow(int id, int row);
    bool ClickSpin(int id, bool up);
    // Clicks into the edit, selects all and types each character.
    bool Type(int id, const std::string& text);
    // Focuses a combo box or list and moves its selection with the arrow keys.
    bool StepSelection(int id, int steps);
    bool ClickTab(int index);
    enum class Key { Enter, Escape, F1 };
    void Press(Key key);
    void ClickAt(Point client);
    void DoubleClickAt(Point client);
    // Drags the window's edges to this client size, as a window manager does for the user.
    void ResizeAsTheUserWould(int width, int height);
    // Lets the window system work (a window manager places and sizes windows in its own time) until
    // done() holds or a few seconds have passed; what done() says then.
    bool SettleUntil(const std::function<bool()>& done);
    void RightClickAt(Point client);
    // Makes the next popup menu choose this command (0: dismiss it).
    void ChooseInNextMenu(int commandId);
    // Answers the next message box (IDOK, IDCANCEL, IDYES or IDNO) and, when asked, keeps its text.
    static void AnswerNextBox(int answer, std::string* shownText = nullptr);
    // Types a name (or path) into the next file dialog and accepts it; keeps the filters it offered.
    static void ChooseNextFile(const std::string& name, std::vector<std::string>* shownFilters = nullptr);
    bool WindowVisible() const;
    std::string WindowTitle() const;
    GrabResult Grab(const std::string& pngStem);
    // Opens the drop-down list of a combo box as a click does, takes a picture of it ("<stem>.png")
    // and closes it; not ok when the control is no combo box or no list showed.
    GrabResult GrabDropDown(int id, const std::string& pngStem);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui::qt
