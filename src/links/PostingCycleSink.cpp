#include "links/PostingCycleSink.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace links {

struct PostingCycleSink::Shared {
    WindowActions actions;
    std::atomic<bool> repaintPending{false};
    std::atomic<bool> fullPending{false};
    std::mutex mutex;
    // While the window's flush runs, values-only requests and titles are noted here, not posted.
    bool covered = false, missed = false, titleNoted = false;
    // Titles: the newest asked for, whether a post will show it, and the last a post took.
    std::string title, taken;
    bool titlePending = false;
};

void PostingCycleSink::ShowTitle(const std::shared_ptr<Shared>& shared) {
    std::string title;
    {
        const std::lock_guard lock(shared->mutex);
        shared->titlePending = false;
        shared->taken = title = shared->title;
    }
    if (shared->actions.setTitle) shared->actions.setTitle(title);
}

PostingCycleSink::PostingCycleSink(ui::Host& host, WindowActions actions)
    : host_(host), shared_(std::make_shared<Shared>()) {
    shared_->actions = std::move(actions);
}

void PostingCycleSink::SetTitle(const std::string& title) {
    {
        // Every read cycle sets the title (a binary link's counts change with every read): the window is
        // woken only for a new one, titles that come while one is on its way merge into it, and while
        // its flush runs the flush takes the newest.
        const std::lock_guard lock(shared_->mutex);
        const bool waiting = shared_->titlePending || shared_->titleNoted;
        if (!waiting && title == shared_->taken) return;
        shared_->title = title;
        if (waiting) return;
        if (shared_->covered) {
            shared_->titleNoted = true;
            return;
        }
        shared_->titlePending = true;
    }
    host_.Post([shared = shared_] { ShowTitle(shared); });
}

void PostingCycleSink::RequestRepaint(bool fullRedraw) {
    if (fullRedraw) {
        shared_->fullPending = true;
    } else {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->covered) {
            shared_->missed = true;  // the window's flush, still to come, paints it
            return;
        }
    }
    if (shared_->repaintPending.exchange(true)) return;  // one is already on its way
    host_.Post([shared = shared_] {
        shared->repaintPending = false;
        const bool full = shared->fullPending.exchange(false);
        if (shared->actions.repaint) shared->actions.repaint(full);
    });
}

void PostingCycleSink::CoverValues() {
    const std::lock_guard lock(shared_->mutex);
    shared_->covered = true;
}

bool PostingCycleSink::UncoverValues() {
    bool missed = false, title = false;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->covered = false;
        missed = std::exchange(shared_->missed, false);
        title = std::exchange(shared_->titleNoted, false);
        shared_->titlePending = shared_->titlePending || title;
    }
    if (title) host_.Post([shared = shared_] { ShowTitle(shared); });
    return missed;
}

void PostingCycleSink::ShowComStatus(const std::string& text) {
    host_.Post([shared = shared_, text] {
        if (shared->actions.showComStatus) shared->actions.showComStatus(text);
    });
}

}  // namespace links
