#include "platform/ui/qt/QtHost.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <vector>
#if defined(TAVIX_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

#include "platform/ui/FileFilter.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/qt/DialogWindow.h"

namespace ui::qt {

namespace {

bool OnUiThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QWidget* ActiveParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

void FillMenu(QMenu& target, const Menu& source) {
    for (const auto& item : source.Items()) {
        if (item.flags & MF_SEPARATOR) {
            target.addSeparator();
            continue;
        }
        const bool usable = !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (item.popup) {
            QMenu* sub = target.addMenu(ToQt(item.text));
            sub->setEnabled(usable);
            FillMenu(*sub, *item.popup);
            continue;
        }
        QAction* action = target.addAction(ToQt(item.text));
        action->setData(item.id);
        action->setEnabled(usable);
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

bool ScreenSeen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A posted task travels as an event of its own. Qt's queue hands it to the user-interface thread under
// Qt's own locks, which the thread race detector cannot see (Qt is not built for it); under the detector
// the hand-over is told to it, so what the posting thread did before posting counts as done before the
// task's event is looked at, as it is.
void HandOver([[maybe_unused]] QEvent* event) {
#if defined(TAVIX_TSAN)
    __tsan_release(event);
#endif
}
void TakeOver([[maybe_unused]] QEvent* event) {
#if defined(TAVIX_TSAN)
    __tsan_acquire(event);
#endif
}

class TaskEvent : public QEvent {
  public:
    explicit TaskEvent(std::function<void()> task) : QEvent(Kind()), task(std::move(task)) { HandOver(this); }
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    const std::function<void()> task;
};

// Runs the tasks posted to it, on the thread it lives in.
class TaskReceiver : public QObject {
  public:
    bool event(QEvent* event) override {
        // Before the event's type is read: the type is part of what the posting thread handed over.
        TakeOver(event);
        if (event->type() != TaskEvent::Kind()) return QObject::event(event);
        static_cast<TaskEvent*>(event)->task();
        return true;
    }
};

}  // namespace

struct QtHost::Impl {
    TaskReceiver receiver;  // lives on the user-interface thread; posted tasks run in its thread
    bool ending = false;
    bool noticesShown = ScreenSeen();
    // Long enough to be read by someone at the screen, short next to the time a session or service
    // manager gives a program to end.
    std::chrono::milliseconds noticeTime{15000};
    std::vector<QPointer<QDialog>> boxes;  // message boxes and file dialogs in their modal loops
    std::vector<Dialog*> modal;            // dialogs in RunModal, outermost first
};

namespace {

// Keeps a box or dialog on a list while its modal loop runs.
template <typename T>
struct OnList {
    OnList(std::vector<T>& list, T item) : list_(list) { list_.push_back(item); }
    ~OnList() { list_.pop_back(); }
    OnList(const OnList&) = delete;
    OnList& operator=(const OnList&) = delete;
    std::vector<T>& list_;
};

}  // namespace

QtHost::QtHost() : impl_(std::make_unique<Impl>()) {
    EnsureApplication();
}

QtHost::~QtHost() = default;

int QtHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    const unsigned buttons = type & 0xF;
    if (!OnUiThread()) {
        // Boxes belong to the user-interface thread; one asked elsewhere is shown from there later and
        // the asker gets the cautious answer.
        Post([this, text, caption, type] { MessageBox(text, caption, type & ~0xFu); });
        return buttons == MB_OK ? IDOK : buttons == MB_OKCANCEL ? IDCANCEL : IDNO;
    }
    const int cancelAnswer = buttons == MB_YESNO ? IDNO : buttons == MB_OK ? IDOK : IDCANCEL;
    if (impl_->ending) {
        std::fprintf(stderr, "tavix: %s: %s\n", caption.c_str(), text.c_str());
        return cancelAnswer;
    }
    QMessageBox box(ActiveParent());
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    switch (type & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    switch (buttons) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
    }
    int shown = 0;
    {
        OnList<QPointer<QDialog>> open(impl_->boxes, &box);
        shown = box.exec();
    }
    if (impl_->ending) return cancelAnswer;
    switch (shown) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return cancelAnswer;
    }
}

void QtHost::Beep(unsigned) {
    if (OnUiThread()) {
        QApplication::beep();
    } else {
        Post([] { QApplication::beep(); });
    }
}

void QtHost::Post(std::function<void()> task) {
    QCoreApplication::postEvent(&impl_->receiver, new TaskEvent(std::move(task)));
}

void QtHost::PostAfter(unsigned ms, std::function<void()> task) {
    // Precise: a coarse timer may run out early, and the paced repaints would come closer together.
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &impl_->receiver,
                       [task = std::move(task)] { task(); });
}

std::optional<std::string> QtHost::FileDialog(const FileDialogRequest& request) {
    if (impl_->ending) {
        std::fprintf(stderr, "tavix: the program is ending; no file chosen for %s\n",
                     request.fileName.empty()
                         ? (request.title.empty() ? "a file dialog" : request.title.c_str())
                         : request.fileName.c_str());
        return std::nullopt;
    }
    QFileDialog dialog(ActiveParent());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
    if (!request.open && !(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters;
    for (const auto& entry : FileFilterList(request.filter)) filters << ToQt(entry);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.defaultExt.empty()) dialog.setDefaultSuffix(ToQt(request.defaultExt));
    dialog.setDirectory(request.initialDir.empty() ? QDir::currentPath()
                                                   : QFile::decodeName(request.initialDir.c_str()));
    if (!request.fileName.empty()) dialog.selectFile(QFile::decodeName(request.fileName.c_str()));
    if (!request.title.empty()) dialog.setWindowTitle(ToQt(request.title));
    int shown = 0;
    {
        OnList<QPointer<QDialog>> open(impl_->boxes, &dialog);
        shown = dialog.exec();
    }
    if (impl_->ending || shown != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QByteArray path = QFile::encodeName(dialog.selectedFiles().first());
    return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

int QtHost::RunModal(Dialog& dialog) {
    DialogWindow window(dialog, ActiveParent(), false);
    dialog.Create();
    if (dialog.IsWindow() && !dialog.IsEnded()) {
        window.Build();
        dialog.ShowWindow(SW_SHOW);
        if (dialog.IsWindow() && !dialog.IsEnded()) {
            OnList<Dialog*> open(impl_->modal, &dialog);
            window.RunModalLoop();
        }
    }
    if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
    const int result = dialog.Result();
    dialog.DestroyWindow();
    return result;
}

namespace {

// The frame a window is counted with before the window manager has framed one: a title bar and borders
// as large as common desktops draw them, so the first window fits; the real frame follows once shown.
constexpr FrameMargins kUnframedGuess{4, 30, 4, 4};

FrameMargins FrameOfShownWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->windowHandle()) continue;
        const QMargins m = widget->windowHandle()->frameMargins();
        if (!m.isNull()) return FrameMargins{m.left(), m.top(), m.right(), m.bottom()};
    }
    return kUnframedGuess;
}

}  // namespace

std::optional<ScreenArea> QtHost::Screen(Point at) const {
    if (!ScreenSeen() || !OnUiThread()) return std::nullopt;
    QScreen* screen = QGuiApplication::screenAt(QPoint(at.x, at.y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QRect area = screen->availableGeometry();
    return ScreenArea{Rect::FromSize(area.x(), area.y(), area.width(), area.height()), FrameOfShownWindows()};
}

void QtHost::TellNotSaved(const std::string& text) {
    if (!impl_->ending) {
        MessageBox(text, "Error", MB_OK);
        return;
    }
    std::fprintf(stderr, "tavix: Error: %s\n", text.c_str());
    if (!impl_->noticesShown || !OnUiThread()) return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), ToQt(text), QMessageBox::Ok,
                    ActiveParent());
    QTimer::singleShot(impl_->noticeTime, &box, &QDialog::accept);
    OnList<QPointer<QDialog>> open(impl_->boxes, &box);
    box.exec();
}

void QtHost::ShowNoticesWhileEnding(bool shown, std::chrono::milliseconds shownFor) {
    impl_->noticesShown = shown;
    impl_->noticeTime = shownFor;
}

bool QtHost::Ending() const {
    return impl_->ending;
}

void QtHost::EndRequested() {
    impl_->ending = true;
    // Innermost first; each loop returns once the code that opened it runs again. A question a file
    // dialog asks itself (whether to replace the file chosen) is not on the list: it closes first.
    for (auto it = impl_->boxes.rbegin(); it != impl_->boxes.rend(); ++it) {
        if (!*it) continue;
        const QList<QDialog*> asked = (*it)->findChildren<QDialog*>();
        for (auto q = asked.rbegin(); q != asked.rend(); ++q)
            if ((*q)->isVisible()) (*q)->reject();
        if (*it) (*it)->reject();
    }
    for (std::size_t i = impl_->modal.size(); i-- > 1;) {
        Dialog* dialog = impl_->modal[i];
        if (dialog->IsEnded()) continue;
        dialog->InputClose();
        // A close that asks first has had its answer (Cancel); the dialog ends all the same.
        if (!dialog->IsEnded()) dialog->EndDialog(IDCANCEL);
    }
}

void QtHost::ShowModeless(Dialog& dialog) {
    QPointer<DialogWindow> window = new DialogWindow(dialog, ActiveParent(), true);
    dialog.Create();
    // A dialog that closed during its own start has deleted itself; the window then goes by itself.
    if (!window || !window->HasDialog()) return;
    window->Build();
    window->show();
    dialog.ShowWindow(SW_SHOW);
}

int QtHost::TrackPopupMenu(const Menu& menu, Point screen, Dialog&) {
    QMenu popup(ActiveParent());
    FillMenu(popup, menu);
    QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
    return chosen && chosen->data().isValid() ? chosen->data().toInt() : 0;
}

bool EnsureApplication() {
    if (QCoreApplication* app = QCoreApplication::instance())
        return qobject_cast<QApplication*>(app) != nullptr;
    static int argc = 1;
    static char name[] = "tavix";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the rest of the process
    return true;
}

int RunApplication(int argc, char** argv, const std::function<int(QtHost&)>& body) {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        // Something made the application first (pictures drawn before start-up): use it when it can
        // show windows.
        if (!qobject_cast<QApplication*>(existing)) {
            std::fprintf(stderr, "tavix: an application without windows was started first\n");
            return 1;
        }
        QtHost host;
        return body(host);
    }
    QApplication app(argc, argv);
    QtHost host;
    return body(host);
}

namespace {

std::string CaptionOf(const DialogPanel* panel) {
    return panel->GetDialog() ? panel->GetDialog()->Template().caption : std::string();
}

}  // namespace

void QtHost::FitTemplate(DialogTemplate& tmpl) {
    // Font metrics need the widget application; without one the even grid stays.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    FitGrid(tmpl, NeededSize);
}

void TakePicture(QWidget& widget, const std::string& file, GrabResult& result) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    result.width = image.width();
    result.height = image.height();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    result.distinctColours = static_cast<int>(colours.size());
    result.picture = gfx::Bitmap(image.width(), image.height());
    for (int y = 0; y < image.height() && !result.picture.IsNull(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) result.picture.Set(x, y, 0xFF000000u | row[x]);
    }
    if (image.save(QFile::decodeName(file.c_str()), "PNG")) result.files.push_back(file);
}

GrabResult GrabWindow(DialogWindow& window, Dialog& dialog, const std::string& pngStem) {
    GrabResult result;
    auto grabOne = [&](const std::string& file) {
        QApplication::processEvents();
        DialogPanel* panel = window.Panel();
        if (PropertySheet* sheet = dialog.AsSheet()) {
            panel = nullptr;
            for (DialogPanel* page : window.PagePanels())
                if (page->isVisible() && page->GetDialog() == &sheet->GetPage(sheet->GetActiveIndex()))
                    panel = page;
        }
        if (panel) {
            const std::string where = CaptionOf(panel) + ": ";
            for (const std::string& fault : LayoutFaults(*panel, window))
                result.faults.push_back(where + fault);
        }
        TakePicture(window, file, result);
    };
    if (PropertySheet* sheet = dialog.AsSheet()) {
        const int active = sheet->GetActiveIndex();
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            sheet->SetActivePage(i);
            grabOne(pngStem + "-" + std::to_string(i) + ".png");
        }
        sheet->SetActivePage(active);
    } else {
        grabOne(pngStem + ".png");
    }
    result.widgets = window.Panel()->WidgetCount();
    for (DialogPanel* page : window.PagePanels()) result.widgets += page->WidgetCount();
    result.ok = !result.files.empty();
    return result;
}

GrabResult GrabDialog(Dialog& dialog, const std::string& pngStem) {
    if (!EnsureApplication()) return {};
    if (!dialog.IsWindow()) dialog.Create();
    if (!dialog.IsWindow()) return {};
    DialogWindow window(dialog, nullptr, false);
    window.Build();
    window.show();
    QApplication::processEvents();
    GrabResult result = GrabWindow(window, dialog, pngStem);
    window.hide();
    // The pictures are taken: the dialog goes on without a view.
    dialog.AttachView(nullptr);
    if (PropertySheet* sheet = dialog.AsSheet())
        for (int i = 0; i < sheet->GetPageCount(); ++i) sheet->GetPage(i).AttachView(nullptr);
    return result;
}

}  // namespace ui::qt
