#pragma once
// The desktop host: Qt widgets show the dialogs, boxes, file dialogs and menus of ui::Host. Create it
// on the user-interface thread after the application object (or through RunApplication); Post may be
// called from any thread and runs the task through the Qt event loop.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Host.h"

namespace ui::qt {

class QtHost : public Host {
  public:
    QtHost();
    ~QtHost() override;

    int MessageBox(const std::string& text, const std::string& caption, unsigned type = MB_OK) override;
    void Beep(unsigned type) override;
    void Post(std::function<void()> task) override;
    void PostAfter(unsigned ms, std::function<void()> task) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
    int RunModal(Dialog& dialog) override;
    void ShowModeless(Dialog& dialog) override;
    int TrackPopupMenu(const Menu& menu, Point screen, Dialog& owner) override;
    void FitTemplate(DialogTemplate& tmpl) override;
    // The screen holding the point (else the primary one), with the frame the program's shown windows
    // have (before any has been framed, a frame as large as desktops commonly give). None on the
    // offscreen and minimal platforms.
    std::optional<ScreenArea> Screen(Point at) const override;

    // The program is asked to end (a signal, --quit-after). Open message boxes and file dialogs, and
    // modal dialogs over the first one (the program's window), close as their Cancel would, so the
    // shut-down that follows is not held up by a question nobody is there to answer. From now on a box
    // is not shown: its text goes to stderr and it gives the answer Cancel gives; a file dialog chooses
    // nothing (and says so on stderr). Call on the user-interface thread.
    void EndRequested() override;
    bool Ending() const override;
    // Ending, the text goes to stderr and, when the screen is one a person may see (not the offscreen
    // or minimal platform) or ShowNoticesWhileEnding says so, into a box that closes after shownFor.
    void TellNotSaved(const std::string& text) override;
    void ShowNoticesWhileEnding(bool shown, std::chrono::milliseconds shownFor);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The printable character (a Latin-1 byte) the dialogs' font draws widest: names made of it need the
// most room. Needs the widget application.
char WidestCharacter();

// Makes the widget application when none exists yet. False when a non-widget application already runs
// (then no window can be shown in this process).
bool EnsureApplication();

// Makes the application, a QtHost, and runs body with it: the program's main dialog is then run
// modally inside body (its modal loop is the program's event loop). Returns body's result.
int RunApplication(int argc, char** argv, const std::function<int(QtHost&)>& body);

// Builds the window of a dialog (made with Create() if it is not yet), shows it without a modal loop
// and saves a picture of it: "<stem>.png", or "<stem>-<n>.png" for each page of a property sheet
// (each page is activated in turn). For people checking the look, and for the smoke test.
struct GrabResult {
    bool ok = false;
    int width = 0;
    int height = 0;
    int widgets = 0;                  // widgets made for the dialog's controls (pages included)
    int distinctColours = 0;          // of the last picture: 1 means nothing was drawn
    std::vector<std::string> faults;  // controls cut off or outside the window, on any picture
    std::vector<std::string> files;
    gfx::Bitmap picture;  // the last picture
};
GrabResult GrabDialog(Dialog& dialog, const std::string& pngStem);

}  // namespace ui::qt
