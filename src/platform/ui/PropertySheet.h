#pragma once
// A tabbed sheet of pages. The semantics the pages rely on:
// - a page's controls are built, and its OnInitDialog run, when its tab is first shown;
// - leaving a page runs its OnKillActive (by default its data exchange); a failed check keeps the page;
// - Enter runs the active page's OnOK: by default its exchange, then the sheet ends with IDOK (1);
//   a page that overrides OnOK decides itself;
// - Escape and the close button end the sheet with IDCANCEL (2);
// - every page that was built is destroyed (OnDestroy) before DoModal returns;
// - a page ends the sheet with any result through GetSheet()->EndDialog(n).
// Pages are owned by the caller (members of the sheet's class, or locals) and outlive the run.
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace ui {

class PropertySheet;

class PropertyPage : public Dialog {
  public:
    PropertyPage(Host& host, DialogTemplate tmpl) : Dialog(host, std::move(tmpl)) {}

    PropertySheet* GetSheet() const { return sheet_; }
    // The tab's caption: the template's caption.
    const std::string& TabCaption() const { return Template().caption; }

    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return UpdateData(true); }
    void OnOK() override;      // OnKillActive, then the sheet ends with IDOK
    void OnCancel() override;  // the sheet ends with IDCANCEL
    void OnEnterKey() override;
    void OnEscapeKey() override;
    // A page ends its sheet.
    void EndDialog(int result) override;
    void SetModified(bool changed = true) { modified_ = changed; }
    bool IsModified() const { return modified_; }

  private:
    friend class PropertySheet;
    PropertySheet* sheet_ = nullptr;
    bool modified_ = false;
};

class PropertySheet : public Dialog {
  public:
    PropertySheet(Host& host, std::string caption, int startPage = 0);

    void AddPage(PropertyPage& page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage& GetPage(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }
    int GetPageIndex(const PropertyPage& page) const;
    int GetActiveIndex() const { return active_; }
    PropertyPage* GetActivePage() const;
    // Leaves the active page (it may refuse) and shows page `index`, building it on first use.
    // False when the active page kept the focus or the index is outside.
    bool SetActivePage(int index);
    void SetStartPage(int index) { start_ = index; }

    bool OnInitDialog() override;  // shows the start page
    void OnEnterKey() override;
    void OnEscapeKey() override;
    PropertySheet* AsSheet() override { return this; }

  private:
    friend class Dialog;
    void DestroyPages();

    std::vector<PropertyPage*> pages_;
    int active_ = -1;
    int start_ = 0;
};

}  // namespace ui
