#include "platform/ui/headless/ScriptedHost.h"

namespace ui {

int ScriptedHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    std::unique_lock lock(mx_);
    const unsigned buttons = type & 0xF;
    int answer = IDOK;
    // A plain OK box asks nothing, so it leaves the scripted answers to the questions they are for.
    if (buttons != MB_OK && !answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else if (buttons != MB_OK) {
        answer = buttons == MB_OKCANCEL ? IDCANCEL : IDNO;
        boxes_.push_back({text, caption, type, answer});
        lock.unlock();
        if (onUnscripted) onUnscripted("unscripted question: " + caption + ": " + text);
        return answer;
    }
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
    if (files_.empty()) {
        lock.unlock();
        if (onUnscripted) onUnscripted("unscripted file dialog: " + request.filter);
        return std::nullopt;
    }
    auto chosen = files_.front();
    files_.pop_front();
    return chosen;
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

void ScriptedHost::ClearRecord() {
    std::lock_guard lock(mx_);
    boxes_.clear();
    fileDialogs_.clear();
    beeps_.clear();
}

}  // namespace ui
