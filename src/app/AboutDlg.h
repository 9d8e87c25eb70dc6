#pragma once
// The About box: what each front-panel button does. Opened from the main window (F1).
#include "platform/ui/Dialog.h"

ui::DialogTemplate AboutDlgTemplate();

class CAboutDlg : public ui::Dialog {
  public:
    explicit CAboutDlg(ui::Host& host);
    ~CAboutDlg() override;
};
