#pragma once
// The readers' window sink for a shown window: every title, repaint and status echo is posted to the
// user-interface thread, and the worker never waits for it. Repaint requests that pile up while the
// user-interface thread is busy merge into one; a full redraw wins over a values-only one. Titles merge
// the same way (the newest is shown), and a title the window already has is not posted again.
#include <functional>
#include <memory>
#include <string>

#include "links/ReaderCycle.h"
#include "platform/ui/Host.h"

namespace links {

// What the window does on its own thread.
struct WindowActions {
    std::function<void(const std::string&)> setTitle;
    std::function<void(bool fullRedraw)> repaint;
    std::function<void(const std::string&)> showComStatus;
};

class PostingCycleSink : public CycleSink {
  public:
    PostingCycleSink(ui::Host& host, WindowActions actions);
    void SetTitle(const std::string& title) override;
    void RequestRepaint(bool fullRedraw) override;
    void ShowComStatus(const std::string& text) override;

    // The window's side (its own thread): while it has a values-only repaint on its way (its flush
    // timer runs), values-only requests and titles are only noted, not posted, so a busy link does not
    // wake it for each read. Uncovering posts the newest title noted and says whether values came.
    void CoverValues();
    bool UncoverValues();

  private:
    struct Shared;
    // Posted: the window takes the newest title.
    static void ShowTitle(const std::shared_ptr<Shared>& shared);
    ui::Host& host_;
    // Posted work holds the shared part, so it may run after the sink is gone.
    std::shared_ptr<Shared> shared_;
};

}  // namespace links
