#pragma once
// A host without a screen: every box and dialog is recorded, answers come from a script, and posted
// work runs when the test asks. An unscripted question (any box other than a plain OK box, a file
// dialog, a modal dialog or a popup menu without a script) is reported through onUnscripted, which
// tests turn into a failure.
//
// Modal dialogs run their script with a driver:
//   host.ScriptNextDialog([](ui::DialogDriver& d) { d.Type(1133, "40"); d.Click(ui::IDOK); });
//   int result = dlg.DoModal();
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Host.h"
#include "platform/ui/headless/DialogDriver.h"

namespace ui {

class ScriptedHost : public Host {
  public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned type;
        int answer;
    };

    ScriptedHost();
    ~ScriptedHost() override;

    int MessageBox(const std::string& text, const std::string& caption, unsigned type = MB_OK) override;
    void Beep(unsigned type) override;
    void Post(std::function<void()> task) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
    int RunModal(Dialog& dialog) override;
    void ShowModeless(Dialog& dialog) override;
    int TrackPopupMenu(const Menu& menu, Point screen, Dialog& owner) override;

    // Script: answers given to the next boxes that ask a question, and to the next file dialogs.
    void AnswerNext(int answer);
    void ChooseNextFile(std::optional<std::string> path);
    using DialogScript = std::function<void(DialogDriver&)>;
    // The next modal dialog that stays open after OnInitDialog runs `script`; a non-zero templateId
    // must match. A dialog still open after its script is cancelled and reported.
    void ScriptNextDialog(DialogScript script, int templateId = 0);
    // The command the next popup menu returns (0: the menu is dismissed). A greyed, missing or submenu
    // item is reported and dismisses the menu.
    void ChooseNextMenuCommand(int id);
    // A screen of this size for the windows (none: windows keep the sizes they ask for, as offscreen).
    void FakeScreen(std::optional<ScreenArea> screen);
    std::optional<ScreenArea> Screen(Point at) const override;
    // Acts as if the program had been asked to end from outside.
    void SetEnding(bool ending) { ending_ = ending; }
    bool Ending() const override { return ending_; }
    void EndRequested() override { ending_ = true; }

    struct ShownDialog {
        int templateId;
        std::string caption;
        bool modal;
        int result;  // modal: what DoModal returned; modeless: 0
    };
    struct ShownMenu {
        Point at;
        std::vector<std::string> items;  // top level texts; "(grey)" appended to greyed ones
        int chosen;
    };
    std::vector<ShownDialog> Dialogs() const;
    std::vector<ShownMenu> Menus() const;
    // Modeless dialogs whose windows are open, oldest first.
    std::vector<Dialog*> OpenModeless() const;

    // Runs posted work until none is left; returns how many tasks ran.
    int RunPosted();
    std::size_t PendingPosts() const;

    std::vector<Box> Boxes() const;
    std::vector<FileDialogRequest> FileDialogs() const;
    std::vector<unsigned> Beeps() const;
    void ClearRecord();

    std::function<void(const std::string&)> onUnscripted;

  private:
    bool ending_ = false;
    mutable std::mutex mx_;
    std::optional<ScreenArea> screen_;
    std::deque<int> answers_;
    std::deque<std::optional<std::string>> files_;
    std::vector<Box> boxes_;
    std::vector<FileDialogRequest> fileDialogs_;
    std::vector<unsigned> beeps_;
    std::deque<std::function<void()>> posted_;
    struct PendingScript {
        DialogScript script;
        int templateId;
    };
    std::deque<PendingScript> scripts_;
    std::deque<int> menuChoices_;
    std::vector<ShownDialog> dialogs_;
    std::vector<ShownMenu> menus_;
    class ModelessView;
    std::vector<std::unique_ptr<ModelessView>> modeless_;
};

}  // namespace ui
