/*
 * Drives a dialog's Qt window the way a person would, for tests: controls are found by their
 * "controlId" property on the active panel, get synthetic mouse and key events, and the event loop
 * is run after each act so the window settles. The constructor reuses the window the program
 * already shows for the dialog, or builds one the robot owns, and the destructor detaches the
 * dialog's views from an owned window's panels. Boxes, file dialogs and popup menus that open
 * inside a modal loop are answered by timers queued beforehand, which look for the widget every 10
 * ms, up to 200 times.
 */
#include "platform/ui/qt/WindowRobot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "platform/ui/PropertySheet.h"
#include "platform/ui/qt/DialogWindow.h"

namespace ui::qt {

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    // A release reports no button held; a press or double click reports the one button as held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The global position is derived from the local one, so handlers reading either see the same
    // point.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void ClickWidget(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(widget, QEvent::MouseButtonPress, at, button);
    SendMouse(widget, QEvent::MouseButtonRelease, at, button);
}

// The second press of a double click as Qt delivers it: a double-click event, then the release (unless
// the double click closed the window).
void SecondPress(QWidget* widget, QPoint at) {
    // The guard turns null if the double-click handler deletes the widget, so no release is sent
    // to a destroyed widget.
    QPointer<QWidget> alive = widget;
    SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    if (alive) SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

// Type passes key 0 with the character as text; every press is followed by its release.
void SendKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

// owned is set only when the robot built the window; window is a QPointer, so it becomes null if
// the window is destroyed.
struct WindowRobot::Impl {
    Dialog* dialog;
    std::unique_ptr<DialogWindow> owned;  // a window the robot built; else the program's own
    QPointer<DialogWindow> window;

    bool Alive() const { return window && window->HasDialog(); }
    DialogPanel* ActivePanel() const {
        if (!Alive()) return nullptr;
        // For a property sheet, the panel whose dialog is the active page; nullptr when no page is
        // active (negative index) or no panel matches.
        if (PropertySheet* sheet = dialog->AsSheet()) {
            const int active = sheet->GetActiveIndex();
            for (DialogPanel* panel : window->PagePanels())
                if (active >= 0 && panel->GetDialog() == &sheet->GetPage(active)) return panel;
            return nullptr;
        }
        return window->Panel();
    }
    QWidget* WidgetOf(int id) const {
        QApplication::processEvents();  // a person acts on what the window shows after it settled
        DialogPanel* panel = ActivePanel();
        if (!panel || !panel->GetDialog()) return nullptr;
        // Only direct children of the panel are searched and hidden ones are skipped; when ids
        // repeat, the first visible match is used.
        for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->property("controlId").toInt() == id && child->isVisible()) return child;
        return nullptr;
    }
    void Settle() { QApplication::processEvents(); }
};

WindowRobot::WindowRobot(Dialog& dialog) : impl_(std::make_unique<Impl>()) {
    // Its result is not checked here.
    EnsureApplication();
    impl_->dialog = &dialog;
    // A dialog the program has already shown (a modeless window) is worked in its own window.
    if (auto* panel = dynamic_cast<DialogPanel*>(dialog.View()))
        impl_->window = dynamic_cast<DialogWindow*>(panel->window());
    // No panel inside a DialogWindow shows the dialog yet: the dialog is created if needed and a
    // parentless window is built and owned by the robot.
    if (!impl_->window) {
        if (!dialog.IsWindow()) dialog.Create();
        impl_->owned = std::make_unique<DialogWindow>(dialog, nullptr, false);
        impl_->window = impl_->owned.get();
        impl_->window->Build();
    }
    impl_->window->show();
    impl_->window->activateWindow();  // keys and focus need the active window, offscreen too
    impl_->Settle();
}

// A window the program showed is left as it is; only an owned window is hidden and cleaned up.
WindowRobot::~WindowRobot() {
    if (!impl_->owned) return;
    impl_->owned->hide();
    // Views are detached only where they point at the owned window's panels, so the dialog and its
    // pages keep no pointer to panels destroyed with that window.
    if (!impl_->owned->HasDialog()) return;
    if (impl_->dialog->View() == impl_->owned->Panel()) impl_->dialog->AttachView(nullptr);
    if (PropertySheet* sheet = impl_->dialog->AsSheet())
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            PropertyPage& page = sheet->GetPage(i);
            for (DialogPanel* panel : impl_->owned->PagePanels())
                if (page.View() == panel) page.AttachView(nullptr);
        }
}

bool WindowRobot::Click(int id) {
    QWidget* widget = impl_->WidgetOf(id);
    // A missing or disabled control sends nothing and reports false.
    if (!widget || !widget->isEnabled()) return false;
    ClickWidget(widget, widget->rect().center());
    impl_->Settle();
    return true;
}

bool WindowRobot::DoubleClick(int id) {
    QWidget* widget = impl_->WidgetOf(id);
    if (!widget || !widget->isEnabled()) return false;
    const QPoint at = widget->rect().center();
    ClickWidget(widget, at);
    // A double click is press, release, then the double-click event and a release, at the same
    // point.
    SecondPress(widget, at);
    impl_->Settle();
    return true;
}

bool WindowRobot::DoubleClickRow(int id, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(impl_->WidgetOf(id));
    // The row must lie in the model's rows; the clicks go to the viewport at the centre of the
    // row's first-column cell, after scrolling it into view.
    if (!view || !view->isEnabled() || row < 0 || row >= view->model()->rowCount()) return false;
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QWidget* surface = view->viewport();
    const QPoint at = view->visualRect(index).center();
    QPointer<QWidget> alive = surface;
    ClickWidget(surface, at);
    impl_->Settle();
    // Without the guard the second press would reach a widget that no longer exists.
    if (!alive) return true;  // the first click closed the window
    SecondPress(surface, at);
    impl_->Settle();
    return true;
}

bool WindowRobot::ClickSpin(int id, bool up) {
    QWidget* widget = impl_->WidgetOf(id);
    if (!widget || !widget->isEnabled()) return false;
    for (auto* button : widget->findChildren<QToolButton*>()) {
        // With up true the child tool button named "up" is clicked, otherwise the first child
        // button with another name; false when none matches.
        if ((button->objectName() == "up") == up) {
            ClickWidget(button, button->rect().center());
            impl_->Settle();
            return true;
        }
    }
    return false;
}

bool WindowRobot::Type(int id, const std::string& text) {
    QWidget* widget = impl_->WidgetOf(id);
    if (!widget || !widget->isEnabled()) return false;
    QWidget* target = widget;
    // In an editable combo box the text goes to its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        target = combo->lineEdit();
    ClickWidget(target, target->rect().center());
    // Selecting everything first makes the typed text replace what the field held.
    if (auto* line = qobject_cast<QLineEdit*>(target)) line->selectAll();
    // Each byte of text is sent as one Latin-1 character.
    for (char c : text) SendKey(target, 0, QString(QChar::fromLatin1(c)));
    impl_->Settle();
    return true;
}

bool WindowRobot::StepSelection(int id, int steps) {
    QWidget* widget = impl_->WidgetOf(id);
    if (!widget || !widget->isEnabled()) return false;
    widget->setFocus(Qt::MouseFocusReason);
    // Positive steps press Down, negative press Up; for example -2 sends Up twice. Zero only gives
    // the focus.
    for (int n = 0; n < std::abs(steps); ++n) SendKey(widget, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    impl_->Settle();
    return true;
}

bool WindowRobot::ClickTab(int index) {
    if (!impl_->Alive()) return false;
    // The first tab bar in the window is used, clicked at the centre of the tab at index.
    QTabBar* tabs = impl_->window->findChild<QTabBar*>();
    if (!tabs || index < 0 || index >= tabs->count()) return false;
    ClickWidget(tabs, tabs->tabRect(index).center());
    impl_->Settle();
    return true;
}

void WindowRobot::Press(Key key) {
    if (!impl_->Alive()) return;
    // Every key other than Enter and Escape is sent as F1.
    const int qtKey = key == Key::Enter ? Qt::Key_Return : key == Key::Escape ? Qt::Key_Escape : Qt::Key_F1;
    QWidget* focus = QApplication::focusWidget();
    // The key goes to the focused widget when it lies in this window, else to the window itself.
    SendKey(focus && impl_->window->isAncestorOf(focus) ? focus : impl_->window.data(), qtKey);
    impl_->Settle();
}

void WindowRobot::ClickAt(Point client) {
    if (!impl_->Alive()) return;
    // client is taken relative to the main panel.
    ClickWidget(impl_->window->Panel(), QPoint(client.x, client.y));
    impl_->Settle();
}

void WindowRobot::ResizeAsTheUserWould(int width, int height) {
    if (!impl_->Alive()) return;
    impl_->window->resize(width, height);
    impl_->Settle();
}

bool WindowRobot::SettleUntil(const std::function<bool()>& done) {
    // Returns true at once if done already holds, and false when it still fails after 5 seconds;
    // between checks a nested loop runs for about 10 ms so timers and posted events go on.
    const QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QEventLoop wait;
        QTimer::singleShot(10, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return true;
}

void WindowRobot::DoubleClickAt(Point client) {
    if (!impl_->Alive()) return;
    DialogPanel* panel = impl_->window->Panel();
    const QPoint at(client.x, client.y);
    ClickWidget(panel, at);
    SecondPress(panel, at);
    impl_->Settle();
}

void WindowRobot::RightClickAt(Point client) {
    if (!impl_->Alive()) return;
    ClickWidget(impl_->window->Panel(), QPoint(client.x, client.y), Qt::RightButton);
    impl_->Settle();
}

namespace {

// Waits (inside the menu's own loop) for the popup, then picks the item as a key press would.
void PickInMenu(int commandId, int triesLeft) {
    // Keeps looking for the popup every 10 ms; once the tries run out it gives up without acting.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        if (triesLeft > 0) QTimer::singleShot(10, [=] { PickInMenu(commandId, triesLeft - 1); });
        return;
    }
    for (QAction* action : menu->actions()) {
        // Only enabled leaf items whose data equals commandId match; commandId 0 matches nothing,
        // so the menu is closed.
        if (commandId != 0 && !action->menu() && action->data().isValid() &&
            action->data().toInt() == commandId && action->isEnabled()) {
            menu->setActiveAction(action);
            SendKey(menu, Qt::Key_Return);
            return;
        }
    }
    menu->close();  // dismissed, or the item cannot be chosen
}

}  // namespace

// Waits (inside the modal loop) for a modal widget of type T, then acts on it.
template <typename T>
void WhenModal(std::function<void(T*)> act, int triesLeft = 200) {
    // If no modal widget of type T appears within the tries (about 2 seconds), act never runs.
    if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
        act(modal);
    } else if (triesLeft > 0) {
        QTimer::singleShot(10, [=] { WhenModal<T>(act, triesLeft - 1); });
    }
}

void WindowRobot::AnswerNextBox(int answer, std::string* shownText) {
    // The zero-delay timer starts the search only once an event loop runs, which is the modal loop
    // of the box, so this is called before the act that opens the box.
    QTimer::singleShot(0, [=] {
        WhenModal<QMessageBox>([=](QMessageBox* box) {
            if (shownText) *shownText = FromQt(box->text());
            // IDYES, IDNO and IDCANCEL pick their buttons, any other answer picks Ok; if the box
            // lacks that button nothing is clicked and the box stays open.
            const auto button = answer == IDYES      ? QMessageBox::Yes
                                : answer == IDNO     ? QMessageBox::No
                                : answer == IDCANCEL ? QMessageBox::Cancel
                                                     : QMessageBox::Ok;
            if (QAbstractButton* b = box->button(button)) b->click();
        });
    });
}

void WindowRobot::ChooseNextFile(const std::string& name, std::vector<std::string>* shownFilters) {
    QTimer::singleShot(0, [=] {
        WhenModal<QFileDialog>([=](QFileDialog* dialog) {
            if (shownFilters) {
                shownFilters->clear();
                for (const QString& filter : dialog->nameFilters()) shownFilters->push_back(FromQt(filter));
            }
            // The name is converted from the local 8-bit file name encoding.
            dialog->selectFile(QFile::decodeName(name.c_str()));
            // accept is called at once, as the dialog's own OK would.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
    });
}

void WindowRobot::ChooseInNextMenu(int commandId) {
    QTimer::singleShot(0, [=] { PickInMenu(commandId, 200); });
}

bool WindowRobot::WindowVisible() const {
    return impl_->window && impl_->window->isVisible();
}

std::string WindowRobot::WindowTitle() const {
    return impl_->window ? FromQt(impl_->window->windowTitle()) : std::string();
}

GrabResult WindowRobot::Grab(const std::string& pngStem) {
    impl_->Settle();
    // A window that is gone, or holds no dialog, gives a default result with ok false.
    if (!impl_->Alive()) return {};
    return GrabWindow(*impl_->window, *impl_->dialog, pngStem);
}

GrabResult WindowRobot::GrabDropDown(int id, const std::string& pngStem) {
    auto* combo = qobject_cast<QComboBox*>(impl_->WidgetOf(id));
    if (!combo || !combo->isEnabled()) return {};
    // Clicking the combo opens its list as a separate popup window, which is pictured only when it
    // is visible.
    ClickWidget(combo, combo->rect().center());
    impl_->Settle();
    QWidget* list = combo->view()->window();
    GrabResult result;
    if (list->isVisible()) TakePicture(*list, pngStem + ".png", result);
    // ok holds only when a file was recorded in result.files.
    result.ok = !result.files.empty();
    // The popup is closed again so the dialog is left as it was.
    combo->hidePopup();
    impl_->Settle();
    return result;
}

}  // namespace ui::qt
