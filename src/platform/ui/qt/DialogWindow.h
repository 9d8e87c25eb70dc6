#pragma once
// The Qt widgets of one dialog: a panel holding the controls (or the dialog's painted surface) and the
// window around it, with tabs when the dialog is a property sheet. Widgets are made from the model's
// controls after the dialog is created and mirror every change the model reports; the user's actions
// go back through the dialog's Input calls, so the model alone decides what happens.
#include <QAbstractButton>
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class QEventLoop;
class QFontMetrics;
class QTabBar;
class QStackedWidget;
class QScrollArea;

namespace gfx {
class Bitmap;
}

namespace ui::qt {

// The system's texts are bytes of a Windows code page; shown as Latin-1 they round-trip exactly.
QString ToQt(const std::string& bytes);
std::string FromQt(const QString& text);
// A view of the bitmap's pixels (no copy): valid while the bitmap lives unchanged.
QImage ImageOf(const gfx::Bitmap& bitmap);

// A button showing the up image, the down image while pressed or pushed in, the disabled image when
// disabled; its caption on a plain face when it has no image.
class ImageButton : public QAbstractButton {
  public:
    explicit ImageButton(QWidget* parent) : QAbstractButton(parent) {}
    void Show(const Control& control);
    // The second press of a double click: true when it was taken as a double click; otherwise it is
    // a press like the first.
    std::function<bool()> onDoubleClick;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::array<ButtonImage, 4> images_;
    bool pushed_ = false;
};

class DialogPanel : public QWidget, public DialogView {
  public:
    DialogPanel(Dialog& dialog, QWidget* parent);
    ~DialogPanel() override;

    void Build();
    Dialog* GetDialog() const { return dialog_; }
    QSize ContentSize() const;
    int WidgetCount() const { return static_cast<int>(all_.size()); }
    const std::vector<std::pair<Control*, QWidget*>>& Widgets() const { return all_; }

    std::function<void()> onWindowChanged;
    std::function<void()> onPageChanged;
    std::function<void()> onEnded;
    std::function<void()> onDestroyed;

    void ControlChanged(int id) override;
    void WindowChanged() override;
    void Invalidate(int controlId) override;
    void InvalidateRect(const Rect& r) override;
    void FocusChanged(int id) override;
    void PaintNow() override { repaint(); }
    void PageChanged() override;
    void Ended() override;
    void Destroyed() override;
    Point ClientOrigin() const override;

    static QSize TemplateSize(const DialogTemplate& tmpl);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* Make(Control& control);
    void Sync(Control& control, QWidget* widget);
    void Connect(Control& control, QWidget* widget);
    void SyncDirty();
    static QRect PlaceOf(const DialogTemplate& tmpl, const ControlSpec& spec, Rect current);

    Dialog* dialog_;
    std::map<int, std::pair<Control*, QWidget*>> byId_;
    std::vector<std::pair<Control*, QWidget*>> all_;
    std::map<QObject*, int> idOf_;
    QMetaObject::Connection focusConnection_;
    std::set<int> dirty_;  // list controls waiting for their widget to be rebuilt
};

class DialogWindow : public QDialog {
  public:
    // selfOwned: the window deletes itself when the dialog is gone (modeless windows).
    DialogWindow(Dialog& dialog, QWidget* parent, bool selfOwned);
    ~DialogWindow() override;

    void Build();
    // Shows the window modally and returns when the dialog ends (or the application quits).
    void RunModalLoop();
    DialogPanel* Panel() const { return panel_; }
    bool HasDialog() const { return dialog_ != nullptr; }
    std::vector<DialogPanel*> PagePanels() const;
    // The frame the window manager gave the window (read when the window moves or is resized; a test
    // gives one, as there is none offscreen): the window fits the screen with it.
    void TakeFrame(QMargins frame);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  public:
    void reject() override;

  private:
    void ApplyWindowState();
    void ShowActivePage();
    // The room the pages of a sheet get: all they need, or the client room less the tabs (no screen:
    // all they need).
    QSize PagesRoom(QSize pages, const std::optional<ScreenArea>& screen) const;
    // The largest client area the window can have on the screen, with on each side of its frame the
    // widest of the windows shown and of the frames the window has had (a sheet can be resized, so its
    // frame may have a handle at the bottom). Fitting to the widest keeps a frame told after the resize
    // it caused from making the window grow again.
    QSize ClientRoom(const ScreenArea& screen) const;
    // Once its own frame is known, a sheet too tall or wide for the screen with that frame is made to fit.
    void FitSheetToItsFrame();
    void ReportGeometry();
    // A frame the window manager gave the window, or changed, is told to the dialog.
    void NoteFrame();

    Dialog* dialog_;
    bool selfOwned_;
    bool built_ = false;
    bool applying_ = false;
    int shownCommand_ = SW_SHOW;
    QMargins frame_;        // the frame last told
    QMargins widestFrame_;  // on each side, the widest frame told
    QEventLoop* loop_ = nullptr;
    DialogPanel* panel_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QScrollArea* pagesScroll_ = nullptr;
    QSize pagesSize_;  // what the largest page needs
    std::map<int, DialogPanel*> pages_;
};

// The printable character the font draws widest (as a Latin-1 byte): a name made of it needs the most
// room.
QChar WidestCharacter(const QFontMetrics& metrics);
// What a control needs to show its whole text or picture in this style (the grid fitting's measure).
Size NeededSize(const ControlSpec& spec, Size designed);
// Controls of a built panel whose text or picture is cut, or that lie outside the window; one line each.
std::vector<std::string> LayoutFaults(const DialogPanel& panel, const QWidget& window);

struct GrabResult;
// Saves a picture of the widget to file and keeps it, with its size and colours, in result.
void TakePicture(QWidget& widget, const std::string& file, GrabResult& result);
// Pictures of a built window (each page of a sheet in turn), as GrabDialog describes.
GrabResult GrabWindow(DialogWindow& window, Dialog& dialog, const std::string& pngStem);

}  // namespace ui::qt
