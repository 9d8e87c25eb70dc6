/*
 * Routes a sheet's keys and endings through its pages: a page's OK, Cancel and EndDialog end the
 * sheet it was added to, and the sheet hands Enter and Escape to the active page. Switching pages
 * first lets the current page refuse through OnKillActive, then builds the new page on its first
 * visit.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>

namespace ui {

void PropertyPage::OnOK() {
    // A failed exchange leaves the sheet open; a page never added to a sheet runs its exchange and
    // ends nothing.
    if (OnKillActive() && sheet_) sheet_->EndDialog(IDOK);
}

void PropertyPage::OnCancel() {
    if (sheet_) sheet_->EndDialog(IDCANCEL);
}

void PropertyPage::OnEnterKey() {
    OnOK();
}

void PropertyPage::OnEscapeKey() {
    OnCancel();
}

void PropertyPage::EndDialog(int result) {
    if (sheet_) {
        sheet_->EndDialog(result);
    } else {
        Dialog::EndDialog(result);
    }
}

PropertySheet::PropertySheet(Host& host, std::string caption, int startPage)
    : Dialog(host, DialogTemplate(0, std::move(caption))), start_(startPage) {}

void PropertySheet::AddPage(PropertyPage& page) {
    page.sheet_ = this;
    pages_.push_back(&page);
}

int PropertySheet::GetPageIndex(const PropertyPage& page) const {
    auto it = std::find(pages_.begin(), pages_.end(), &page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

PropertyPage* PropertySheet::GetActivePage() const {
    return active_ >= 0 && active_ < GetPageCount() ? pages_[static_cast<std::size_t>(active_)] : nullptr;
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (!IsWindow()) {  // before the sheet runs: the page it starts on
        start_ = index;
        return true;
    }
    if (index == active_) return true;
    if (PropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive()) return false;
    }
    PropertyPage& page = GetPage(index);
    active_ = index;
    // A page built earlier keeps its window and data; only the first visit runs Create.
    if (!page.IsWindow()) page.Create();
    page.OnSetActive();
    if (View()) View()->PageChanged();
    return true;
}

bool PropertySheet::OnInitDialog() {
    Dialog::OnInitDialog();
    // Reset so that SetActivePage neither matches a stale index nor runs OnKillActive on a page
    // from an earlier run. The start is clamped, so a start of 5 with 3 pages opens page 2.
    active_ = -1;
    if (GetPageCount() > 0) SetActivePage(std::clamp(start_, 0, GetPageCount() - 1));
    return true;
}

void PropertySheet::OnEnterKey() {
    if (PropertyPage* page = GetActivePage()) {
        page->OnEnterKey();
    } else {
        EndDialog(IDOK);
    }
}

void PropertySheet::OnEscapeKey() {
    if (PropertyPage* page = GetActivePage()) {
        page->OnEscapeKey();
    } else {
        EndDialog(IDCANCEL);
    }
}

void PropertySheet::DestroyPages() {
    for (PropertyPage* page : pages_) page->DestroyWindow();
    active_ = -1;
}

}  // namespace ui
