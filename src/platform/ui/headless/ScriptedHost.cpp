/*
 * Answers every Host request from queues the test fills in advance (box answers, files, menu
 * choices, dialog scripts) and records what was shown, for later checks. Each queue is used from
 * the front; when one is empty the host gives a declining answer and reports it through
 * onUnscripted. A mutex guards the queues and records, and is released before onUnscripted or a
 * script runs. Posted tasks wait for RunPosted, and modeless dialogs are followed through a view
 * that learns when they are destroyed.
 */
#include "platform/ui/headless/ScriptedHost.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

namespace ui {

// Follows a modeless dialog so the host knows when its window closes.
class ScriptedHost::ModelessView : public DialogView {
  public:
    explicit ModelessView(Dialog& d) : dialog(&d) {}
    void ControlChanged(int) override {}
    void WindowChanged() override {}
    void Invalidate(int) override {}
    void FocusChanged(int) override {}
    void Ended() override {}
    // Once the dialog is destroyed the view forgets it, so OpenModeless leaves it out and the next
    // ShowModeless frees the view.
    void Destroyed() override { dialog = nullptr; }
    Point ClientOrigin() const override {
        // The window's top-left serves as the client origin, or an empty rectangle's corner once
        // the dialog is gone.
        const Rect r = dialog ? dialog->GetWindowRect() : Rect{};
        return Point{r.left, r.top};
    }
    Dialog* dialog;
};

ScriptedHost::ScriptedHost() = default;

ScriptedHost::~ScriptedHost() {
    // Detaches the views from dialogs still alive, since the views are destroyed with the host.
    for (auto& view : modeless_)
        if (view->dialog) view->dialog->AttachView(nullptr);
}

int ScriptedHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    std::unique_lock lock(mx_);
    // The low four bits choose the buttons, so MB_YESNO|MB_ICONQUESTION (0x24) is read as
    // MB_YESNO.
    const unsigned buttons = type & 0xF;
    int answer = IDOK;
    // A plain OK box asks nothing, so it leaves the scripted answers to the questions they are for.
    if (buttons != MB_OK && !answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else if (buttons != MB_OK) {
        // An unanswered question gets the declining answer: IDCANCEL for OK/Cancel, IDNO for
        // Yes/No and Yes/No/Cancel, and it is recorded too.
        answer = buttons == MB_OKCANCEL ? IDCANCEL : IDNO;
        boxes_.push_back({text, caption, type, answer});
        lock.unlock();
        if (onUnscripted) onUnscripted("unscripted question: " + caption + ": " + text);
        return answer;
    }
    // A plain OK box answers IDOK and is recorded, as is a scripted question together with its
    // answer.
    boxes_.push_back({text, caption, type, answer});
    return answer;
}

void ScriptedHost::Beep(unsigned type) {
    std::lock_guard lock(mx_);
    beeps_.push_back(type);
}

void ScriptedHost::Post(std::function<void()> task) {
    std::lock_guard lock(mx_);
    posted_.push_back(std::move(task));
}

std::optional<std::string> ScriptedHost::FileDialog(const FileDialogRequest& request) {
    std::unique_lock lock(mx_);
    fileDialogs_.push_back(request);
    // Every request is recorded, answered or not; a queued empty path acts as a cancel without
    // being reported as unscripted.
    if (files_.empty()) {
        lock.unlock();
        if (onUnscripted) onUnscripted("unscripted file dialog: " + request.filter);
        return std::nullopt;
    }
    auto chosen = files_.front();
    files_.pop_front();
    return chosen;
}

int ScriptedHost::RunModal(Dialog& dialog) {
    dialog.Create();
    // Create may end or destroy the dialog during its start, so each stage checks again before
    // showing or scripting.
    if (dialog.IsWindow() && !dialog.IsEnded()) dialog.ShowWindow(SW_SHOW);
    if (dialog.IsWindow() && !dialog.IsEnded()) {
        std::unique_lock lock(mx_);
        if (scripts_.empty()) {
            lock.unlock();
            if (onUnscripted)
                onUnscripted("unscripted dialog " + std::to_string(dialog.TemplateId()) + " \"" +
                             dialog.GetWindowText() + "\"");
            dialog.EndDialog(IDCANCEL);
        } else if (scripts_.front().templateId != 0 && scripts_.front().templateId != dialog.TemplateId()) {
            const int expected = scripts_.front().templateId;
            lock.unlock();
            if (onUnscripted)
                onUnscripted("dialog " + std::to_string(dialog.TemplateId()) + " opened where dialog " +
                             std::to_string(expected) + " was scripted");
            dialog.EndDialog(IDCANCEL);
        } else {
            auto script = std::move(scripts_.front().script);
            scripts_.pop_front();
            lock.unlock();
            DialogDriver driver(dialog);
            // The script runs with the lock released, so it may queue further answers on this
            // host.
            script(driver);
            // A script that leaves the dialog open is reported and the dialog cancelled.
            if (!dialog.IsEnded()) {
                if (onUnscripted)
                    onUnscripted("dialog " + std::to_string(dialog.TemplateId()) +
                                 " left open by its script");
                dialog.EndDialog(IDCANCEL);
            }
        }
    }
    // Result and caption are read before DestroyWindow, then the run is recorded as modal.
    const int result = dialog.Result();
    const std::string caption = dialog.GetWindowText();
    dialog.DestroyWindow();
    std::lock_guard lock(mx_);
    dialogs_.push_back({dialog.TemplateId(), caption, true, result});
    return result;
}

void ScriptedHost::ShowModeless(Dialog& dialog) {
    // Views whose dialog has been destroyed are freed here, before the new one is added.
    std::erase_if(modeless_, [](const auto& view) { return view->dialog == nullptr; });
    modeless_.push_back(std::make_unique<ModelessView>(dialog));
    dialog.AttachView(modeless_.back().get());
    {
        std::lock_guard lock(mx_);
        dialogs_.push_back({dialog.TemplateId(), dialog.GetWindowText(), false, 0});
    }
    ModelessView* view = modeless_.back().get();
    dialog.Create();
    if (view->dialog) dialog.ShowWindow(SW_SHOW);  // unless it closed (and went) during its start
}

int ScriptedHost::TrackPopupMenu(const Menu& menu, Point screen, Dialog&) {
    // Separators are left out of the record, and greyed or disabled items are tagged.
    ShownMenu shown{screen, {}, 0};
    for (const auto& item : menu.Items()) {
        if (item.flags & MF_SEPARATOR) continue;
        shown.items.push_back(item.text + ((item.flags & (MF_GRAYED | MF_DISABLED)) ? " (grey)" : ""));
    }
    std::unique_lock lock(mx_);
    if (menuChoices_.empty()) {
        menus_.push_back(shown);
        lock.unlock();
        if (onUnscripted) onUnscripted("unscripted popup menu");
        return 0;
    }
    const int id = menuChoices_.front();
    menuChoices_.pop_front();
    std::string problem;
    // A choice of 0 dismisses the menu; a choice that names no command or a greyed one is reported
    // and also returns 0, with 0 recorded as chosen.
    if (id != 0 && !menu.FindCommand(id)) {
        problem = "the menu has no command " + std::to_string(id);
    } else if (id != 0 && !menu.IsCommandEnabled(id)) {
        problem = "command " + std::to_string(id) + " is greyed";
    }
    shown.chosen = problem.empty() ? id : 0;
    menus_.push_back(shown);
    lock.unlock();
    if (!problem.empty() && onUnscripted) onUnscripted(problem);
    return shown.chosen;
}

void ScriptedHost::ScriptNextDialog(DialogScript script, int templateId) {
    std::lock_guard lock(mx_);
    scripts_.push_back({std::move(script), templateId});
}

void ScriptedHost::ChooseNextMenuCommand(int id) {
    std::lock_guard lock(mx_);
    menuChoices_.push_back(id);
}

void ScriptedHost::FakeScreen(std::optional<ScreenArea> screen) {
    std::lock_guard lock(mx_);
    screen_ = screen;
}

std::optional<ScreenArea> ScriptedHost::Screen(Point) const {
    std::lock_guard lock(mx_);
    return screen_;
}

std::vector<ScriptedHost::ShownDialog> ScriptedHost::Dialogs() const {
    std::lock_guard lock(mx_);
    return dialogs_;
}

std::vector<ScriptedHost::ShownMenu> ScriptedHost::Menus() const {
    std::lock_guard lock(mx_);
    return menus_;
}

std::vector<Dialog*> ScriptedHost::OpenModeless() const {
    std::vector<Dialog*> open;
    for (const auto& view : modeless_)
        if (view->dialog) open.push_back(view->dialog);
    return open;
}

void ScriptedHost::AnswerNext(int answer) {
    std::lock_guard lock(mx_);
    answers_.push_back(answer);
}

void ScriptedHost::ChooseNextFile(std::optional<std::string> path) {
    std::lock_guard lock(mx_);
    files_.push_back(std::move(path));
}

int ScriptedHost::RunPosted() {
    // The queue is read again after every task, so tasks posted while running are taken in the
    // same call; no lock is held while a task runs.
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mx_);
            if (posted_.empty()) return ran;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
        ++ran;
    }
}

std::size_t ScriptedHost::PendingPosts() const {
    std::lock_guard lock(mx_);
    return posted_.size();
}

std::vector<ScriptedHost::Box> ScriptedHost::Boxes() const {
    std::lock_guard lock(mx_);
    return boxes_;
}

std::vector<FileDialogRequest> ScriptedHost::FileDialogs() const {
    std::lock_guard lock(mx_);
    return fileDialogs_;
}

std::vector<unsigned> ScriptedHost::Beeps() const {
    std::lock_guard lock(mx_);
    return beeps_;
}

// Clears what was shown but keeps queued answers, scripts, files, menu choices, posted tasks and
// the fake screen.
void ScriptedHost::ClearRecord() {
    std::lock_guard lock(mx_);
    boxes_.clear();
    fileDialogs_.clear();
    beeps_.clear();
    dialogs_.clear();
    menus_.clear();
}

}  // namespace ui
