#include "links/PostingCycleSink.h"

#include <atomic>

namespace links {

struct PostingCycleSink::Shared {
    WindowActions actions;
    std::atomic<bool> repaintPending{false};
    std::atomic<bool> fullPending{false};
};

PostingCycleSink::PostingCycleSink(ui::Host& host, WindowActions actions)
    : host_(host), shared_(std::make_shared<Shared>()) {
    shared_->actions = std::move(actions);
}

void PostingCycleSink::SetTitle(const std::string& title) {
    host_.Post([shared = shared_, title] {
        if (shared->actions.setTitle) shared->actions.setTitle(title);
    });
}

void PostingCycleSink::RequestRepaint(bool fullRedraw) {
    if (fullRedraw) shared_->fullPending = true;
    if (shared_->repaintPending.exchange(true)) return;  // one is already on its way
    host_.Post([shared = shared_] {
        shared->repaintPending = false;
        const bool full = shared->fullPending.exchange(false);
        if (shared->actions.repaint) shared->actions.repaint(full);
    });
}

void PostingCycleSink::ShowComStatus(const std::string& text) {
    host_.Post([shared = shared_, text] {
        if (shared->actions.showComStatus) shared->actions.showComStatus(text);
    });
}

}  // namespace links
