#pragma once
// A host without a screen: every box and dialog is recorded, answers come from a script, and posted
// work runs when the test asks. An unscripted question (any box other than a plain OK box, or a file
// dialog) is reported through onUnscripted, which tests turn into a failure.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Host.h"

namespace ui {

class ScriptedHost : public Host {
  public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned type;
        int answer;
    };

    int MessageBox(const std::string& text, const std::string& caption, unsigned type = MB_OK) override;
    void Beep(unsigned type) override;
    void Post(std::function<void()> task) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;

    // Script: answers given to the next boxes that ask a question, and to the next file dialogs.
    void AnswerNext(int answer);
    void ChooseNextFile(std::optional<std::string> path);

    // Runs posted work until none is left; returns how many tasks ran.
    int RunPosted();
    std::size_t PendingPosts() const;

    std::vector<Box> Boxes() const;
    std::vector<FileDialogRequest> FileDialogs() const;
    std::vector<unsigned> Beeps() const;
    void ClearRecord();

    std::function<void(const std::string&)> onUnscripted;

  private:
    mutable std::mutex mx_;
    std::deque<int> answers_;
    std::deque<std::optional<std::string>> files_;
    std::vector<Box> boxes_;
    std::vector<FileDialogRequest> fileDialogs_;
    std::vector<unsigned> beeps_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace ui
