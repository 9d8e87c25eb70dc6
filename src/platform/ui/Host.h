#pragma once
// What the system asks of the desktop: message boxes, beeps, file dialogs and running work on the
// user-interface thread. The Qt view provides it for people; the headless host provides it for tests.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class Dialog;
class Menu;
struct DialogTemplate;

// Message box buttons and icons (the values the dialogs of the unit maker's programs use).
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
// Message box answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// File dialog flags.
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_NOCHANGEDIR = 0x8,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
};

struct FileDialogRequest {
    bool open = true;        // Open (true) or Save As (false)
    std::string defaultExt;  // without the dot
    std::string fileName;    // initial file name
    unsigned flags = 0;
    std::string filter;      // "ZRP Files (*.zrp)|*.zrp|TXT Files (*.txt)|*.txt||"
    std::string initialDir;  // empty: the current directory
    std::string title;       // empty: the platform's own
};

class Host {
  public:
    virtual ~Host() = default;
    // Shows a modal box; returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type = MB_OK) = 0;
    virtual void Beep(unsigned type) = 0;
    // Runs task on the user-interface thread later; never waits for it.
    virtual void Post(std::function<void()> task) = 0;
    // Runs task on the user-interface thread once about ms milliseconds have passed; called on that
    // thread. The base posts it at once (hosts without a clock of their own run it when asked).
    virtual void PostAfter(unsigned ms, std::function<void()> task) {
        (void)ms;
        Post(std::move(task));
    }
    // The chosen full path, or none when cancelled. The current directory is not changed.
    virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;

    // Runs a dialog modally: builds it (OnInitDialog), lets the user work until EndDialog, destroys it
    // (OnDestroy) and returns the result. The base only builds and cancels it (for hosts without
    // dialogs).
    virtual int RunModal(Dialog& dialog);
    // Shows a built or unbuilt dialog without waiting (Dialog::CreateModeless calls it).
    virtual void ShowModeless(Dialog& dialog);
    // Shows a popup menu at a screen point; returns the chosen command id, 0 when dismissed.
    virtual int TrackPopupMenu(const Menu& menu, Point screen, Dialog& owner);
    // True once the program has been asked to end from outside (a signal, --quit-after): nobody is
    // there to answer a question, so the shut-down keeps what it can without asking.
    virtual bool Ending() const { return false; }
    // The program is asked to end from outside: what is open closes as its Cancel would, and Ending()
    // holds from now on. Call on the user-interface thread. The base has nothing open to close.
    virtual void EndRequested() {}
    // Tells that something could not be saved: a box with OK. Asked to end from outside, where no answer
    // is waited for, a host that shows no box then says it elsewhere (the Qt view: on stderr, and where a
    // person may see the screen, in a box that closes by itself).
    virtual void TellNotSaved(const std::string& text) { MessageBox(text, "Error", MB_OK); }
    // The screen a window whose frame's top-left is at `at` appears on. None when no person sees the
    // program's windows (the offscreen platform of tests, benchmarks and scripts): a window then keeps
    // the size it asks for.
    virtual std::optional<ScreenArea> Screen(Point at) const {
        (void)at;
        return std::nullopt;
    }
    // Sizes a template's grid to what this host's controls show (a dialog calls it as it is made); the
    // base keeps the template's even cells.
    virtual void FitTemplate(DialogTemplate& /*tmpl*/) {}
};

// What a file dialog gives: the full path, the name alone and its folder (ending with '/').
struct FileDialogResult {
    std::string path;
    std::string fileName;
    std::string folder;
};
// Runs host.FileDialog and splits the answer.
std::optional<FileDialogResult> RunFileDialog(Host& host, const FileDialogRequest& request);

// Shorthands for the boxes the system shows everywhere.
inline int ErrorBox(Host& host, const std::string& text) {
    return host.MessageBox(text, "Error", MB_OK);
}
inline int StatusBox(Host& host, const std::string& text, unsigned type = MB_OK) {
    return host.MessageBox(text, "Status", type);
}

}  // namespace ui
