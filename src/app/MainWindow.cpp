#include "app/MainWindow.h"

#include <array>

namespace {

constexpr int kIdStatic1008 = 1008;
constexpr int kIdSave = 1007;

struct ButtonSpec {
    int index;  // into m_abtn
    int id;
    const char* caption;  // also the name of its pictures
};
// In the order start-up attaches them.
constexpr std::array<ButtonSpec, 9> kCommandButtons = {{
    {CData_ViewerDlg::kBtnFlash, 1003, "FLASH"},
    {CData_ViewerDlg::kBtnRecord, 1004, "RECORD"},
    {CData_ViewerDlg::kBtnSave, kIdSave, "SAVE"},
    {CData_ViewerDlg::kBtnStop, 1005, "STOP"},
    {CData_ViewerDlg::kBtnClear, 1181, "CLEAR"},
    {CData_ViewerDlg::kBtnConnect, 1006, "CONNECT"},
    {CData_ViewerDlg::kBtnPage, 1002, "PAGE"},
    {CData_ViewerDlg::kBtnDisplay, 1024, "DISPLAY"},
    {CData_ViewerDlg::kBtnOk, ui::IDOK, "OK"},
}};

}  // namespace

ui::DialogTemplate MainWindowTemplate() {
    ui::DialogTemplate t(102, "Data_Viewer");
    t.size = ui::Size{kStartWindowWidth, kStartWindowHeight};
    int x = 8;
    for (const auto& b : kCommandButtons) {
        t.Add(ui::ControlKind::BitmapButton, b.id, b.caption).Place(ui::Rect::FromSize(x, 8, 32, 32));
        x += 40;
    }
    for (int k = 0; k < display::kSwitchCount; ++k) {
        const std::string name = "DRELKIN" + std::to_string(k);
        t.Add(ui::ControlKind::BitmapButton, display::kSwitchButtonFirstId + k, name)
            .Place(ui::Rect::FromSize(8 + 80 * k, 48, 32, 32));
        t.Add(ui::ControlKind::Static, display::kSwitchLabelFirstId + k, "")
            .Place(ui::Rect::FromSize(8 + 80 * k, 82, 75, 18));
    }
    t.Add(ui::ControlKind::Static, kIdStatic1008, "")
        .Place(ui::Rect::FromSize(0, 0, 1, 1))
        .Style(ui::kHidden);
    t.Add(ui::ControlKind::Edit, display::kStatusBoxId, "")
        .Place(ui::Rect::FromSize(8, 104, 400, 60))
        .Style(ui::kReadOnly | ui::kHidden);
    return t;
}

namespace {

// The front-panel buttons' click handlers; a room adds its button here when it builds the handler.
struct ButtonHandler {
    int id;
    void (*handler)(CData_ViewerDlg&);
};
constexpr std::array<ButtonHandler, 20> kButtonHandlers = {{
    {1003, [](CData_ViewerDlg& d) { d.OnBnClickedFlash(); }},
    {1004, [](CData_ViewerDlg& d) { d.OnBnClickedRecord(); }},
    {1181, [](CData_ViewerDlg& d) { d.OnBnClickedClear(); }},
    {kIdSave, [](CData_ViewerDlg& d) { d.OnBnClickedSave(); }},
    {1006, [](CData_ViewerDlg& d) { d.OnBnClickedConnect(); }},
    {1002, [](CData_ViewerDlg& d) { d.OnBnClickedPage(); }},
    {1005, [](CData_ViewerDlg& d) { d.OnBnClickedStop(); }},
    {1534, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin0(); }},
    {1535, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin1(); }},
    {1536, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin2(); }},
    {1537, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin3(); }},
    {1538, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin4(); }},
    {1539, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin5(); }},
    {1540, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin6(); }},
    {1541, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin7(); }},
    {1542, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin8(); }},
    {1543, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin9(); }},
    {1544, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin10(); }},
    {1545, [](CData_ViewerDlg& d) { d.OnBnClickedDrelkin11(); }},
    {1024, [](CData_ViewerDlg& d) { d.OnBnClickedDisplay(); }},
}};

}  // namespace

CMainWindow::CMainWindow(CData_ViewerDlg& dlg)
    : ui::Dialog(dlg.m_host, MainWindowTemplate()), m_dlg(dlg), m_alive(std::make_shared<bool>(true)) {
    for (const ButtonHandler& b : kButtonHandlers) {
        On(b.id, ui::Notify::Clicked, [this, handler = b.handler] { handler(m_dlg); });
    }
    // The double click arrives after RECORD's click has run.
    On(1004, ui::Notify::DoubleClicked, [this] { m_dlg.OnBnDoubleclickedRecord(); });
}

CMainWindow::~CMainWindow() {
    *m_alive = false;
    m_dlg.m_readerSink.Clear(m_sink.get());
    if (m_dlg.m_pMainDialog == this) m_dlg.m_pMainDialog = nullptr;
    if (m_dlg.m_pMainView == this) m_dlg.m_pMainView = nullptr;
}

bool CMainWindow::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    m_painted = false;
    m_dlg.m_pMainDialog = this;
    m_dlg.m_pMainView = this;
    for (const auto& b : kCommandButtons) m_dlg.m_abtn[b.index].AutoLoad(b.id, *this);
    for (int k = 0; k < display::kSwitchCount; ++k)
        m_dlg.m_abtn[CData_ViewerDlg::kBtnSwitch0 + k].AutoLoad(display::kSwitchButtonFirstId + k, *this);
    EnableToolTips(true);
    // The readers' titles, repaints and status echoes arrive here on this thread; work posted before the
    // window closed and run after it finds it gone and does nothing.
    links::WindowActions actions;
    actions.setTitle = [this, alive = m_alive](const std::string& title) {
        if (*alive) SetWindowText(title);
    };
    actions.repaint = [this, alive = m_alive](bool fullRedraw) {
        if (*alive) Repaint(m_pacer.Request(fullRedraw, m_dlg.m_clock.NowMs()));
    };
    actions.showComStatus = [this, alive = m_alive](const std::string& text) {
        if (*alive) SetControlText(display::kStatusBoxId, text);
    };
    m_sink = std::make_shared<links::PostingCycleSink>(GetHost(), std::move(actions));
    m_dlg.m_readerSink.Set(m_sink);
    const bool running = m_dlg.OnInitDialog();
    SetWindowText(m_dlg.WindowTitle());
    if (!running) {
        // Start-up ended the program: the window closes before it is shown.
        EndDialog(ui::IDOK);
        return false;
    }
    return true;
}

void CMainWindow::OnDestroy() {
    m_dlg.OnDestroy();
    *m_alive = false;
    m_dlg.m_readerSink.Clear(m_sink.get());
    m_dlg.m_pMainView = nullptr;
    m_dlg.m_pMainDialog = nullptr;
}

void CMainWindow::OnOK() {
    if (m_dlg.ConfirmEnd()) EndDialog(ui::IDOK);
}

void CMainWindow::OnClose() {
    if (m_dlg.ConfirmEnd()) EndDialog(ui::IDCANCEL);
}

void CMainWindow::Repaint(const display::RepaintPacer::Step& step) {
    if (step.flushAfterMs) {
        // Until the flush, the readers' values-only requests are only noted: the flush paints them.
        if (m_sink) m_sink->CoverValues();
        GetHost().PostAfter(static_cast<unsigned>(*step.flushAfterMs), [this, alive = m_alive] {
            if (*alive) Repaint(m_pacer.Flush(m_dlg.m_clock.NowMs(), m_sink && m_sink->UncoverValues()));
        });
    }
    if (!step.paint) return;
    m_resetPending = m_resetPending || step.full;
    if (m_fullPending) return;  // a whole-window paint on its way shows the values too
    if (step.full || !m_painted) {
        m_dlg.m_bFullRedraw = step.full ? 1 : 0;
        m_fullPending = true;
        m_prepainted = false;
        Invalidate(0);
        return;
    }
    // A values-only repaint is painted here, and the screen shows again only the window areas whose
    // pixels it changed.
    m_dlg.m_bFullRedraw = 0;
    m_dlg.OnPaint();
    for (const gfx::Rect& r : m_dlg.m_paintCache.windowDrawn) {
        m_prepainted = true;
        InvalidateRect(ui::Rect{r.left, r.top, r.right, r.bottom});
    }
}

const gfx::Bitmap* CMainWindow::OnPaint() {
    m_fullPending = false;
    // A reset asked for wins over a reader's values-only request that came after it.
    if (m_resetPending) m_dlg.m_bFullRedraw = 1;
    m_resetPending = false;
    if (m_prepainted) {
        // The picture was painted already; only its changed parts are shown.
        m_prepainted = false;
        return &m_dlg.m_bmpWindow;
    }
    // The first paint of the shown window is a reset, whatever a reader asked for before the window
    // showed: only a reset's copy reaches the whole client area, a values-only copy just the gauges'.
    if (!m_painted) m_dlg.m_bFullRedraw = 1;
    m_painted = true;
    m_dlg.OnPaint();
    return m_dlg.m_bmpWindow.IsNull() ? nullptr : &m_dlg.m_bmpWindow;
}

void CMainWindow::OnContextMenu(ui::Point screen) {
    m_dlg.OnContextMenu(screen.x, screen.y);
}

bool CMainWindow::OnCommand(int id) {
    // F1 stands in for the title-bar menu's About item.
    if (m_dlg.OnSysCommand(static_cast<unsigned>(id))) return true;
    if (m_dlg.OnGaugeKindCommand(id)) return true;
    return ui::Dialog::OnCommand(id);
}

void CMainWindow::OnLButtonUp(unsigned /*flags*/, ui::Point client) {
    m_dlg.OnLButtonUp(client.x, client.y);
}

void CMainWindow::OnLButtonDblClk(unsigned /*flags*/, ui::Point /*client*/) {
    m_dlg.OnLButtonDblClk();
}

std::string CMainWindow::OnToolTipText(int id) {
    // Every request here names its control.
    std::string text;
    m_dlg.OnToolTipNotify(id, true, text);
    return text;
}

std::optional<ui::Dialog::CtlColours> CMainWindow::OnCtlColor(int id) {
    return m_dlg.OnCtlColor(id);
}

void CMainWindow::PlaceControl(const display::ControlPlacement& p) {
    if (ui::Control* control = FindItem(p.id)) {
        control->MoveWindow(ui::Rect::FromSize(p.x, p.y, p.width, p.height));
        control->ShowWindow(p.shown);
    }
}

void CMainWindow::SetControlText(int id, const std::string& text) {
    if (ui::Control* control = FindItem(id)) control->SetWindowText(text);
}

void CMainWindow::LimitControlText(int id, int characters) {
    if (ui::Control* control = FindItem(id)) control->SetLimitText(characters);
}

void CMainWindow::MoveWindow(int x, int y, int width, int height) {
    ui::Dialog::MoveWindow(ui::Rect::FromSize(x, y, width, height));
}

void CMainWindow::SetGaugeMenuItemState(int commandId, unsigned flags) {
    m_dlg.m_menuGauge.EnableMenuItem(commandId, ui::MF_BYCOMMAND | flags);
}

int CMainWindow::TrackGaugeMenu(int screenX, int screenY) {
    return TrackPopupMenu(m_dlg.m_menuGauge, ui::TPM_RETURNCMD | ui::TPM_RIGHTBUTTON,
                          ui::Point{screenX, screenY});
}

void CMainWindow::ScreenToClient(int& x, int& y) const {
    const ui::Point client = ui::Dialog::ScreenToClient(ui::Point{x, y});
    x = client.x;
    y = client.y;
}

void CMainWindow::RepaintNow() {
    // Painted at once: a reset left waiting could be merged with a reading's values-only repaint and lost.
    m_prepainted = false;
    Invalidate(0);
    UpdateWindow();
}
