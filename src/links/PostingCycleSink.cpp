#include "links/PostingCycleSink.h"

#include <atomic>
#include <mutex>

namespace links {

struct PostingCycleSink::Shared {
    WindowActions actions;
    std::atomic<bool> repaintPending{false};
    std::atomic<bool> fullPending{false};
    std::atomic<bool> covered{false}, missed{false};
    // Titles: the newest asked for, whether a post will show it, and the last a post took.
    std::mutex titleMutex;
    std::string title, taken;
    bool titlePending = false;
};

PostingCycleSink::PostingCycleSink(ui::Host& host, WindowActions actions)
    : host_(host), shared_(std::make_shared<Shared>()) {
    shared_->actions = std::move(actions);
}

void PostingCycleSink::SetTitle(const std::string& title) {
    {
        // Every read cycle sets the title, mostly to what it was: the window is woken only for a new
        // one, and titles that come while one is on its way merge into it.
        const std::lock_guard lock(shared_->titleMutex);
        if (!shared_->titlePending && title == shared_->taken) return;
        shared_->title = title;
        if (shared_->titlePending) return;
        shared_->titlePending = true;
    }
    host_.Post([shared = shared_] {
        std::string title;
        {
            const std::lock_guard lock(shared->titleMutex);
            shared->titlePending = false;
            shared->taken = title = shared->title;
        }
        if (shared->actions.setTitle) shared->actions.setTitle(title);
    });
}

void PostingCycleSink::RequestRepaint(bool fullRedraw) {
    if (fullRedraw) {
        shared_->fullPending = true;
    } else if (shared_->covered) {
        shared_->missed = true;
        // Still covered: the window's flush, still to come, finds the note. Uncovered meanwhile: the
        // flush may have looked already, so the request is posted.
        if (shared_->covered) return;
    }
    if (shared_->repaintPending.exchange(true)) return;  // one is already on its way
    host_.Post([shared = shared_] {
        shared->repaintPending = false;
        const bool full = shared->fullPending.exchange(false);
        if (shared->actions.repaint) shared->actions.repaint(full);
    });
}

void PostingCycleSink::CoverValues() {
    shared_->covered = true;
}

bool PostingCycleSink::UncoverValues() {
    shared_->covered = false;
    return shared_->missed.exchange(false);
}

void PostingCycleSink::ShowComStatus(const std::string& text) {
    host_.Post([shared = shared_, text] {
        if (shared->actions.showComStatus) shared->actions.showComStatus(text);
    });
}

}  // namespace links
