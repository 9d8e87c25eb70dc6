/*
 * Shows a toolkit-free dialog model (Dialog and its Controls) as Qt widgets and feeds the user's
 * actions back to it. DialogPanel makes one widget per control in Build, copies model state into
 * it with Sync whenever the model calls ControlChanged, and turns widget signals into the dialog's
 * Input calls through the handlers that Connect installs. DialogWindow holds either one panel or,
 * for a property sheet, a tab bar over a scrolled stack of page panels made lazily. It applies the
 * model's title, rectangle and show state, and reports moves, resizes and frame changes back. Once
 * the dialog is destroyed, the panel's and window's dialog pointers are cleared, so every handler
 * checks them before use. The free helpers measure the size controls need, list layout faults, and
 * convert between byte strings and Qt text as Latin-1.
 */
#include "platform/ui/qt/DialogWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <set>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/qt/QtHost.h"

namespace ui::qt {

namespace {

// Padding added to the right and bottom of the furthest control when TemplateSize and ContentSize
// work out a panel's size.
constexpr int kMargin = 8;

// Unpacks a colour packed with red in the low byte, green in the next and blue in the third; the
// top byte is ignored. For example 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColourOf(std::uint32_t colourRef) {
    return QColor(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
}

// When the dialog returns no colours, the widget keeps the style's palette. Otherwise text roles
// get the text colour and fill roles get the background. Frame roles get a grey, buttons and
// fields on very dark pages get their own dark fill, and a combo's popup list is coloured too.
void ApplyColours(QWidget* widget, const std::optional<Dialog::CtlColours>& colours) {
    if (!colours) return;
    QPalette palette = widget->palette();
    const QColor text = ColourOf(colours->text), back = ColourOf(colours->background);
    // Window text, edit text and button text all use the one text colour, so labels, fields and
    // buttons read the same on the page.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    // Window, Base and Button all take the page background, so by default a field or button shows
    // no fill of its own against the page.
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) palette.setColor(role, back);
    // Frames and check marks stay visible on any background.
    const QColor frame = back.lightness() < 128 ? QColor(110, 110, 110) : QColor(90, 90, 90);
    // Every bevel and shadow role gets the single grey chosen above: 110 on a page darker than
    // lightness 128, else 90.
    for (auto role : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        palette.setColor(role, frame);
    // A check box or radio draws its indicator from Base. Below lightness 64 it gets a dark grey
    // instead of the page colour, so the box can be seen.
    if (qobject_cast<QAbstractButton*>(widget) && back.lightness() < 64)
        palette.setColor(QPalette::Base, QColor(50, 50, 50));
    // An edit's or a list's field stands out from a dark page, or it cannot be told from the page.
    if ((qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractScrollArea*>(widget)) &&
        back.lightness() < 64)
        palette.setColor(QPalette::Base, QColor(36, 36, 36));
    // Sliders take a different path and return before the general palette and autofill steps
    // below.
    if (qobject_cast<QSlider*>(widget)) {
        // The style draws the groove and the handle from the window and button colours: grey ones keep
        // them in sight on a dark dialog, and the dialog's own background shows around them.
        palette.setColor(QPalette::Window, frame);
        palette.setColor(QPalette::Button, frame.lighter(150));
        widget->setPalette(palette);
        // No autofill, so the slider paints no rectangle of its own and the dialog's background
        // shows around the groove.
        widget->setAutoFillBackground(false);
        return;
    }
    // Autofill makes the widget paint its Window colour behind itself; without it, labels and
    // similar widgets would show whatever the parent painted.
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    // A combo's drop-down list is a window of its own, which takes no colours from the page.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QWidget* list = combo->view();
        // The popup's view and its top-level container window are separate widgets, and both need
        // the palette and a filled background.
        for (QWidget* part : {list, list->window()}) {
            part->setPalette(palette);
            part->setAutoFillBackground(true);
        }
    }
}

// Returns the model's item texts in model order; an empty list when the control has no items. Sync
// compares this with what the widget shows, and LayoutFaults measures it.
QStringList ItemTexts(const Control& control) {
    QStringList list;
    for (int i = 0; i < control.GetCount(); ++i) list << ToQt(control.GetLBText(i));
    return list;
}

// Qt reports the buttons held after the event. A left release therefore carries no MK_LBUTTON,
// while a right button still held during it adds MK_RBUTTON.
unsigned MouseFlags(const QMouseEvent* event) {
    unsigned flags = 0;
    if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// The longest name a control holding one can show: that many of the font's widest characters, with
// the text around it.
QString WidestName(const QFontMetrics& metrics, const ControlSpec& spec) {
    // A spec that holds no name (nameChars of zero or less) asks for no width, and callers then
    // fall back to other rules.
    if (spec.nameChars <= 0) return QString();
    // nameAround comes first, then nameChars copies of the widest glyph. With nameChars 8 and 'W'
    // widest, the result is nameAround followed by "WWWWWWWW".
    return ToQt(spec.nameAround) + QString(spec.nameChars, WidestCharacter(metrics));
}

// An edit with a length limit is as wide as that many broad characters (digits for a number); one
// holding a name, as wide as the widest name.
QString WidestEntry(const QFontMetrics& metrics, const Control* control, const ControlSpec& spec) {
    // A name wins over a length limit.
    if (spec.nameChars > 0) return WidestName(metrics, spec);
    // A live control's current limit is preferred over the spec's maxChars, so a limit the dialog
    // changed at run time is measured.
    const int limit = control ? control->GetLimitText() : spec.maxChars;
    if (limit <= 0) return QString();
    // For example, a number edit limited to 4 gives "0000", and a text edit limited to 4 gives
    // "NNNN".
    return QString(limit, (spec.style & kNumber) ? QChar('0') : QChar('N'));
}

// Room a combo box leaves for its text, and what it adds around it.
int ComboChrome(bool editable) {
    // A throwaway combo with the same editability lets the style say how much it adds around a
    // content box 100 pixels wide. If the style answers 128, the chrome is 28.
    QComboBox combo;
    combo.setEditable(editable);
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = editable;
    const QSize inner(100, combo.fontMetrics().height());
    const QSize outer = combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, inner, &combo);
    return outer.width() - inner.width();
}

// Measured once, as the combo's is: every dialog made asks for it.
int LineEditChrome() {
    // Built once, on first use, from a throwaway line edit, so a QApplication must already exist.
    // It is frame width twice, four for the inner margins, the text margins, and two more.
    static const int chrome = [] {
        QLineEdit edit;
        const QMargins text = edit.textMargins();
        // A frame on each side and the edit's own two-pixel inner margin on each side.
        return 2 * edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4 + text.left() + text.right() +
               2;
    }();
    return chrome;
}

// Reads the header texts the tree shows now, for comparison with the model in Sync.
QStringList ShownHeadings(const QTreeWidget& tree) {
    QStringList headings;
    const QTreeWidgetItem* header = tree.headerItem();
    for (int c = 0; header && c < header->columnCount(); ++c) headings << header->text(c);
    return headings;
}

// Reads every shown cell, row by row, so Sync can tell whether the model's rows differ from the
// view's.
std::vector<QStringList> ShownRows(const QTreeWidget& tree) {
    std::vector<QStringList> rows;
    for (int r = 0; r < tree.topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = tree.topLevelItem(r);
        QStringList cells;
        for (int c = 0; c < item->columnCount(); ++c) cells << item->text(c);
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Widest pixel advance among the texts; 0 for an empty list.
int WidestText(const QFontMetrics& metrics, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

}  // namespace

// Scans every character from space to 0xFF, skipping the DEL and C1 control range 0x7F to 0x9F.
// Only a strictly wider glyph replaces the current one, so on ties 'W' or the earlier code wins.
QChar WidestCharacter(const QFontMetrics& metrics) {
    // Names are bytes shown as Latin-1: every printable one may appear.
    QChar widest('W');
    for (int code = 0x20; code <= 0xFF; ++code) {
        if (code >= 0x7F && code < 0xA0) continue;
        const QChar c(code);
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) widest = c;
    }
    return widest;
}

// Every candidate is at most 0xFF, so toLatin1 returns the chosen character exactly.
char WidestCharacter() {
    return static_cast<char>(WidestCharacter(QFontMetrics(QApplication::font())).toLatin1());
}

// Works out the size a control needs for its caption, items or limit in the application font, one
// rule per kind. Kinds without a rule, and multi-line edits, keep the designed size.
Size NeededSize(const ControlSpec& spec, Size designed) {
    const QFontMetrics metrics(QApplication::font());
    const QString text = ToQt(spec.caption);
    const int advance = metrics.horizontalAdvance(text);
    // Both heights are measured once, from throwaway widgets, on the first call.
    static const int lineHeight = QLineEdit().sizeHint().height();
    static const int comboHeight = QComboBox().sizeHint().height();
    switch (spec.kind) {
        case ControlKind::Static: {
            // A static the program writes into keeps its designed width for the texts to come, and one
            // showing a name has room for the widest.
            const int width = std::max(advance, metrics.horizontalAdvance(WidestName(metrics, spec))) + 4;
            // A fixed static (id -1) is exactly as wide as its text or widest name plus 4. One
            // with an id keeps at least its designed width for later texts; the height is the
            // font's plus 4.
            return Size{spec.id == -1 ? width : std::max(width, designed.width), metrics.height() + 4};
        }
        case ControlKind::GroupBox:
            // 24 pixels beyond the title leave room for the frame's inset; the height stays as
            // designed.
            return Size{advance + 24, designed.height};
        case ControlKind::Edit: {
            if (spec.style & kMultiLine) return designed;
            const QString widest = WidestEntry(metrics, nullptr, spec);
            int width = designed.width;
            if (!widest.isEmpty()) {
                // For example, a number edit limited to 3 is as wide as "000" plus the line edit's
                // chrome.
                width = metrics.horizontalAdvance(widest) + LineEditChrome();
            } else if (spec.style & kNumber) {
                // A number edit with neither limit nor name still gets room for five digits.
                width = metrics.horizontalAdvance(QString(5, QChar('0'))) + LineEditChrome();
            }
            return Size{width, lineHeight};
        }
        case ControlKind::Combo: {
            // With no items and nothing to make room for, the combo keeps its designed width at
            // the standard combo height.
            if (spec.items.empty() && spec.roomFor.empty()) return Size{designed.width, comboHeight};
            QStringList items;
            for (const auto* list : {&spec.items, &spec.roomFor})
                for (const auto& item : *list) items << ToQt(item);
            // Plain and editable combos add different chrome, so both are measured once and picked
            // by kEditable.
            static const int chrome[2] = {ComboChrome(false), ComboChrome(true)};
            const int width = WidestText(metrics, items) + chrome[(spec.style & kEditable) ? 1 : 0];
            return Size{width, comboHeight};
        }
        case ControlKind::CheckBox: {
            // The throwaway check box's size hint includes its indicator and spacing. Its height
            // is at least the font's, so a small indicator never makes the row shorter than the
            // text.
            QCheckBox box(text);
            return Size{box.sizeHint().width(), std::max(box.sizeHint().height(), metrics.height())};
        }
        case ControlKind::Radio: {
            QRadioButton radio(text);
            return Size{radio.sizeHint().width(), std::max(radio.sizeHint().height(), metrics.height())};
        }
        case ControlKind::Button: {
            QPushButton button(text);
            return Size{button.sizeHint().width(), button.sizeHint().height()};
        }
        case ControlKind::BitmapButton:
            // The picture found by the caption plus "U" gives the button its size; without one,
            // the caption plus 12 pixels at edit height.
            if (auto image = LoadButtonImage(spec.caption + "U"); image && image->width > 0)
                return Size{image->width, image->height};
            return Size{advance + 12, lineHeight};
        case ControlKind::Spin:
            // A spin control is always the template's fixed spin width, one edit line high.
            return Size{DialogTemplate::kSpinWidth, lineHeight};
        case ControlKind::ListBox:
            // A few lines show; the rows it spans need not grow for it.
            return Size{designed.width, 3 * metrics.lineSpacing() + 8};
        // These kinds have no content-based rule and fall through to the designed size.
        case ControlKind::ListView:
        case ControlKind::Slider:
        case ControlKind::Custom:
            break;
    }
    return designed;
}

// Lists problems with how a built panel fits its controls, one message at most per control. It
// reports a widget outside the panel or window first, then text wider than its room, then a widget
// lower than its font. An empty result means the panel fits.
std::vector<std::string> LayoutFaults(const DialogPanel& panel, const QWidget& window) {
    std::vector<std::string> faults;
    const QRect inside(QPoint(0, 0), panel.size());
    for (const auto& [control, widget] : panel.Widgets()) {
        const QString text = ToQt(control->GetWindowText());
        // The message names the control by id, kind name and window text, so a test failure shows
        // which control it is.
        const std::string name = "control " + std::to_string(control->Id()) + " (" +
                                 ControlKindName(control->Kind()) + " \"" + control->GetWindowText() + "\")";
        // The widget's rectangle in window coordinates catches a control that fits its panel while
        // the panel itself overhangs the window.
        const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        // A control outside is reported once, and its text is not measured.
        if (!inside.contains(widget->geometry()) || !window.rect().contains(inWindow)) {
            faults.push_back(name + " lies outside the window");
            continue;
        }
        const QFontMetrics metrics = widget->fontMetrics();
        // Width is the room unless a case narrows it; kinds without a case keep need at 0, so they
        // pass the width test and only the height test applies.
        int need = 0, room = widget->width();
        switch (control->Kind()) {
            case ControlKind::Static:
                need = metrics.horizontalAdvance(text);
                // A label's room is its contents rectangle, which leaves out its frame and
                // margins.
                room = static_cast<QLabel*>(widget)->contentsRect().width();
                break;
            case ControlKind::GroupBox:
                // An empty title needs nothing; otherwise 16 pixels are allowed for the title
                // inset.
                need = text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 16;
                break;
            case ControlKind::CheckBox:
            case ControlKind::Radio:
                // The size hint of a check box or radio includes its indicator, so it is compared
                // with the widget's width whole.
                need = widget->sizeHint().width();
                break;
            case ControlKind::Button:
                need = metrics.horizontalAdvance(text) + 8;
                break;
            case ControlKind::BitmapButton: {
                // A button its dialog has not given pictures yet is checked with the picture it will get.
                std::optional<ButtonImage> image = control->Images()[0];
                if (!image->bitmap) image = LoadButtonImage(control->Spec().caption + "U");
                if (image && image->width > 0) {
                    need = image->width;
                    // A picture taller than the widget is turned into a width fault: need is set
                    // one past the room, so it is reported with the width message.
                    if (image->height > widget->height()) need = room + 1;
                } else {
                    // Without a picture, the caption is drawn as text and needs its width plus 4.
                    need = metrics.horizontalAdvance(text) + 4;
                }
                break;
            }
            case ControlKind::Edit:
                if (qobject_cast<QLineEdit*>(widget)) {
                    const QString widest = WidestEntry(metrics, control, control->Spec());
                    need = std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(widest));
                    // Only single-line edits are checked. The room is the width less the edit's
                    // chrome plus 2; multi-line edits keep need at 0.
                    room = widget->width() - LineEditChrome() + 2;
                }
                break;
            case ControlKind::Combo: {
                auto* combo = static_cast<QComboBox*>(widget);
                // The current text is added so that an editable combo's typed entry must fit as
                // well as every item.
                QStringList texts = ItemTexts(*control);
                texts << combo->currentText();
                need = WidestText(metrics, texts);
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.editable = combo->isEditable();
                // The room is the style's edit-field rectangle, which leaves out the arrow button
                // and the frame.
                room = combo->style()
                           ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                           .width();
                break;
            }
            default:
                break;
        }
        // A width fault is reported instead of a height fault. Custom areas and bitmap buttons are
        // never height-checked, since they draw their own contents.
        if (need > room)
            faults.push_back(name + " needs " + std::to_string(need) + " px for its text, has " +
                             std::to_string(room));
        else if (control->Kind() != ControlKind::Custom && control->Kind() != ControlKind::BitmapButton &&
                 widget->height() < metrics.height())
            faults.push_back(name + " is lower than its text");
    }
    return faults;
}

// Each byte becomes one Latin-1 character, so any byte string turns into Qt text without loss.
QString ToQt(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The reverse of ToQt; characters outside Latin-1 do not come back as they were.
std::string FromQt(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// QImage's pointer constructor wraps the bitmap's pixels without copying, so the image is good
// only while the bitmap lives unchanged. Each row is Width times 4 bytes of RGB32; a null bitmap
// gives a null image.
QImage ImageOf(const gfx::Bitmap& bitmap) {
    if (bitmap.IsNull()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(bitmap.Data()), bitmap.Width(), bitmap.Height(),
                  static_cast<qsizetype>(bitmap.Width()) * 4, QImage::Format_RGB32);
}

// ----- ImageButton

void ImageButton::Show(const Control& control) {
    // Copies the control's pictures, pushed state and caption, then asks for a repaint, since
    // paintEvent reads only these members.
    images_ = control.Images();
    pushed_ = control.GetState();
    setText(ToQt(control.GetWindowText()));
    update();
}

// Picks the picture in this order: pressed (index 1), disabled (3), focused (2), else the normal
// one (0). Each is taken only when it has a bitmap; with no usable bitmap, a plain box with the
// caption is drawn.
void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ButtonImage* image = &images_[0];
    if ((isDown() || pushed_) && images_[1].bitmap) {
        image = &images_[1];
    } else if (!isEnabled() && images_[3].bitmap) {
        image = &images_[3];
    } else if (hasFocus() && images_[2].bitmap) {
        image = &images_[2];
    }
    if (image->bitmap && !image->bitmap->IsNull()) {
        painter.drawImage(0, 0, ImageOf(*image->bitmap));
        return;
    }
    // The fallback box is darker and its text shifts by one pixel while down, so a press can be
    // seen without pictures.
    const bool down = isDown() || pushed_;
    painter.fillRect(rect(), down ? QColor(40, 40, 40) : QColor(70, 70, 70));
    painter.setPen(down ? QColor(20, 20, 20) : QColor(150, 150, 150));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(isEnabled() ? QColor(10, 230, 240) : QColor(120, 120, 120));
    painter.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, text());
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is reported as a double click only where the dialog takes
    // one, as owner-drawn buttons do; elsewhere it is a press like the first.
    if (event->button() == Qt::LeftButton && onDoubleClick && onDoubleClick()) {
        event->accept();
        return;
    }
    // Without a handler that takes it, the base class handles the second click as another press.
    QAbstractButton::mouseDoubleClickEvent(event);
}

// ----- DialogPanel

DialogPanel::DialogPanel(Dialog& dialog, QWidget* parent) : QWidget(parent), dialog_(&dialog) {
    // Registers this panel as the dialog's view, so the model can report control, focus, page and
    // window changes here.
    dialog.AttachView(this);
    setMouseTracking(false);
}

DialogPanel::~DialogPanel() {
    // Children die after this body; their focus changes must not reach a half-destroyed panel.
    QObject::disconnect(focusConnection_);
    // Detaches only when the dialog still points at this panel; another view may have attached
    // since.
    if (dialog_ && dialog_->View() == this) dialog_->AttachView(nullptr);
    dialog_ = nullptr;
}

// An explicit template size wins. Otherwise the furthest control edges plus kMargin, at least 120
// by 60. For example, controls reaching x 199 and y 89 give 208 by 98.
QSize DialogPanel::TemplateSize(const DialogTemplate& tmpl) {
    if (tmpl.size.width > 0 && tmpl.size.height > 0) return QSize(tmpl.size.width, tmpl.size.height);
    int right = 0, bottom = 0;
    for (const auto& spec : tmpl.controls) {
        const QRect r = PlaceOf(tmpl, spec, spec.rect);
        right = std::max(right, r.right() + 1);
        bottom = std::max(bottom, r.bottom() + 1);
    }
    return QSize(std::max(right + kMargin, 120), std::max(bottom + kMargin, 60));
}

// Grows the template size to cover wherever the widgets now are, so a control the dialog moved
// further out still fits. Without a dialog, the current size is kept.
QSize DialogPanel::ContentSize() const {
    if (!dialog_) return size();
    QSize size = TemplateSize(dialog_->Template());
    for (const auto& [control, widget] : all_) {
        const QRect r = widget->geometry();
        size = size.expandedTo(QSize(r.right() + 1 + kMargin, r.bottom() + 1 + kMargin));
    }
    return size;
}

// An empty current rectangle means the control was never placed, so the template's placement is
// used.
QRect DialogPanel::PlaceOf(const DialogTemplate& tmpl, const ControlSpec& spec, Rect current) {
    const Rect r = current.IsEmpty() ? tmpl.PlaceOf(spec) : current;
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Runs once after construction. It colours the page, then makes, places, colours and registers
// each control's widget, fills it from the model, and only then wires its signals. Fixed controls
// (id -1) get no colours of their own and are not entered in byId_, but are in idOf_.
void DialogPanel::Build() {
    if (!dialog_) return;
    ApplyColours(this, dialog_->OnCtlColor(0));
    for (Control* control : dialog_->Controls()) {
        QWidget* widget = Make(*control);
        widget->setGeometry(PlaceOf(dialog_->Template(), control->Spec(), control->GetWindowRect()));
        if (control->Id() != -1) ApplyColours(widget, dialog_->OnCtlColor(control->Id()));
        all_.emplace_back(control, widget);
        idOf_[widget] = control->Id();
        widget->setProperty("controlId", control->Id());
        widget->installEventFilter(this);
        // byId_ holds only real ids: every fixed control shares -1, so they cannot be told apart
        // by id.
        if (control->Id() != -1) byId_[control->Id()] = {control, widget};
        Sync(*control, widget);
        Connect(*control, widget);
        // Group boxes go to the back, so the controls drawn inside their frame are not covered.
        if (control->Kind() == ControlKind::GroupBox) widget->lower();
    }
    // Sizes the panel after every widget is placed, so ContentSize sees the final geometry.
    resize(ContentSize());
    // The model follows the keyboard focus: Enter goes to a focused button, and focus notifications.
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!dialog_) return;
        for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
            if (auto it = idOf_.find(w); it != idOf_.end()) {
                if (it->second != -1 && it->second != dialog_->GetFocusId()) dialog_->InputFocus(it->second);
                return;
            }
        }
    });
}

// Makes the widget for one control kind, parented to the panel; Custom, and any kind not handled,
// falls through to CustomArea.
QWidget* DialogPanel::Make(Control& control) {
    const unsigned style = control.Style();
    switch (control.Kind()) {
        case ControlKind::Static: {
            auto* label = new QLabel(this);
            // kRightAlign gives right-aligned text; otherwise left-aligned. Both are centred
            // vertically.
            label->setAlignment((style & kRightAlign) ? Qt::AlignRight | Qt::AlignVCenter
                                                      : Qt::AlignLeft | Qt::AlignVCenter);
            return label;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(this);
        case ControlKind::Edit:
            if (style & kMultiLine) return new QPlainTextEdit(this);
            return new QLineEdit(this);
        case ControlKind::Spin: {
            // Two stacked arrow buttons with no margins, named "up" and "down" so that Connect can
            // tell them apart. Auto-repeat makes a held button click again and again.
            auto* box = new QWidget(this);
            auto* layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            for (auto arrow : {Qt::UpArrow, Qt::DownArrow}) {
                auto* button = new QToolButton(box);
                button->setArrowType(arrow);
                button->setAutoRepeat(true);
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                button->setObjectName(arrow == Qt::UpArrow ? "up" : "down");
                layout->addWidget(button);
            }
            return box;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(this);
            return box;
        }
        case ControlKind::Radio: {
            auto* radio = new QRadioButton(this);
            radio->setAutoExclusive(false);  // the model decides which buttons are checked
            return radio;
        }
        case ControlKind::Combo: {
            auto* combo = new QComboBox(this);
            combo->setEditable((style & kEditable) != 0);
            // NoInsert keeps typed text from being added as a new item on Enter, so the list holds
            // only the model's items.
            combo->setInsertPolicy(QComboBox::NoInsert);
            return combo;
        }
        case ControlKind::ListBox:
            return new QListWidget(this);
        case ControlKind::ListView: {
            auto* tree = new QTreeWidget(this);
            // A flat list of selectable whole rows, with no tree branch indent.
            tree->setRootIsDecorated(false);
            tree->setSelectionBehavior(QAbstractItemView::SelectRows);
            tree->setUniformRowHeights(true);
            return tree;
        }
        case ControlKind::Slider:
            return new QSlider((style & kVertical) ? Qt::Vertical : Qt::Horizontal, this);
        case ControlKind::Button: {
            auto* button = new QPushButton(this);
            button->setAutoDefault(false);  // Enter goes to the dialog, which knows its default button
            return button;
        }
        case ControlKind::BitmapButton:
            return new ImageButton(this);
        case ControlKind::Custom:
            break;
    }
    // A custom-painted area: the dialog hands a picture.
    class CustomArea : public QWidget {
      public:
        // Holds the address of the panel's dialog pointer rather than the dialog itself, so it
        // sees nullptr once Destroyed clears it and paints only black.
        CustomArea(QWidget* parent, Dialog** dialog, int id) : QWidget(parent), dialog_(dialog), id_(id) {}
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::black);
            if (*dialog_)
                if (const gfx::Bitmap* picture = (*dialog_)->OnPaintControl(id_))
                    painter.drawImage(0, 0, ImageOf(*picture));
        }

      private:
        Dialog** dialog_;
        int id_;
    };
    return new CustomArea(this, &dialog_, control.Id());
}

// Copies the model's state into the widget with signals blocked, so these programmatic changes
// never come back as user input. Geometry, enabled state and visibility are applied last, for
// every kind.
void DialogPanel::Sync(Control& control, QWidget* widget) {
    const QSignalBlocker block(widget);
    const QString text = ToQt(control.GetWindowText());
    switch (control.Kind()) {
        case ControlKind::Static:
            static_cast<QLabel*>(widget)->setText(text);
            break;
        case ControlKind::GroupBox:
            static_cast<QGroupBox*>(widget)->setTitle(text);
            break;
        case ControlKind::Edit:
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                // The text is set only when it differs, since setText moves the cursor to the end
                // and would disturb typing that the model echoes back.
                if (line->text() != text) line->setText(text);
                line->setReadOnly((control.Style() & kReadOnly) != 0);
            } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
                if (edit->toPlainText() != text) {
                    // A replaced multi-line text is scrolled to its end, so the last line shows.
                    edit->setPlainText(text);
                    edit->moveCursor(QTextCursor::End);
                }
                edit->setReadOnly((control.Style() & kReadOnly) != 0);
            }
            break;
        case ControlKind::CheckBox:
        case ControlKind::Radio: {
            auto* button = static_cast<QAbstractButton*>(widget);
            button->setText(text);
            // Only BST_CHECKED shows as checked; any other value shows unchecked.
            button->setChecked(control.GetCheck() == BST_CHECKED);
            break;
        }
        case ControlKind::Combo: {
            auto* combo = static_cast<QComboBox*>(widget);
            const QStringList items = ItemTexts(control);
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
            // Items are rebuilt only on change. A rebuild clears the selection, which is why the
            // index is set after it.
            if (shown != items) {
                combo->clear();
                combo->addItems(items);
            }
            // A selection of -1 clears the combo's current item. In an editable combo, the model's
            // text is put back after the index, which would otherwise replace it.
            combo->setCurrentIndex(control.GetCurSel());
            if (combo->isEditable() && combo->currentText() != text) combo->setEditText(text);
            break;
        }
        case ControlKind::ListBox: {
            auto* list = static_cast<QListWidget*>(widget);
            const QStringList items = ItemTexts(control);
            QStringList shown;
            for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
            if (shown != items) {
                list->clear();
                list->addItems(items);
            }
            // As for combos, -1 leaves no current row.
            list->setCurrentRow(control.GetCurSel());
            break;
        }
        case ControlKind::ListView: {
            auto* tree = static_cast<QTreeWidget*>(widget);
            QStringList headings;
            for (int c = 0; c < control.GetColumnCount(); ++c) headings << ToQt(control.GetColumnHeading(c));
            std::vector<QStringList> rows;
            for (int r = 0; r < control.GetItemCount(); ++r) {
                QStringList cells;
                for (const auto& cell : control.Row(r)) cells << ToQt(cell);
                rows.push_back(std::move(cells));
            }
            // Rows are rebuilt only when they changed: a rebuild between the two presses of a double
            // click (the first one selects) would make the second land on a row the view no longer has.
            if (ShownHeadings(*tree) != headings || ShownRows(*tree) != rows) {
                // At least one column is kept even when the model has none.
                tree->setColumnCount(std::max(1, control.GetColumnCount()));
                tree->setHeaderLabels(headings);
                for (int c = 0; c < control.GetColumnCount(); ++c)
                    tree->setColumnWidth(c, control.GetColumnWidth(c));
                tree->clear();
                for (const QStringList& cells : rows) tree->addTopLevelItem(new QTreeWidgetItem(cells));
            }
            // A mark of -1, or one past the last row, gives no current item; it is set only when
            // it differs, so an unchanged selection is not disturbed.
            const int mark = control.GetSelectionMark();
            QTreeWidgetItem* current = mark >= 0 ? tree->topLevelItem(mark) : nullptr;
            if (tree->currentItem() != current) tree->setCurrentItem(current);
            break;
        }
        case ControlKind::Slider: {
            auto* slider = static_cast<QSlider*>(widget);
            // The range is set before the value, so a new value outside the old range is not
            // clamped.
            slider->setRange(control.GetRangeLow(), control.GetRangeHigh());
            slider->setValue(control.GetPos());
            break;
        }
        case ControlKind::Button:
            static_cast<QPushButton*>(widget)->setText(text);
            // The model's pushed state shows as a held-down button.
            static_cast<QPushButton*>(widget)->setDown(control.GetState());
            break;
        case ControlKind::BitmapButton:
            static_cast<ImageButton*>(widget)->Show(control);
            break;
        case ControlKind::Spin:
        case ControlKind::Custom:
            widget->update();
            break;
    }
    const Rect r = control.GetWindowRect();
    // An empty model rectangle keeps the widget where Build put it.
    if (!r.IsEmpty()) widget->setGeometry(r.left, r.top, r.Width(), r.Height());
    widget->setEnabled(control.IsWindowEnabled());
    widget->setVisible(control.IsWindowVisible());
}

// Wires each widget's user signals to the dialog's Input calls by id. Fixed controls get none, and
// each handler looks the dialog up again at the time of the event.
void DialogPanel::Connect(Control& control, QWidget* widget) {
    const int id = control.Id();
    if (id == -1) return;
    // Every handler first checks the dialog is still there: a modeless dialog may be gone.
    auto resync = [this, id] {
        // Re-reads the model into the widget to undo a change the model refused.
        if (!dialog_) return;
        if (auto it = byId_.find(id); it != byId_.end()) Sync(*it->second.first, it->second.second);
    };
    switch (control.Kind()) {
        case ControlKind::Edit:
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                // textEdited fires only for typing, not for Sync's setText. A change is refused
                // when it would lengthen a text past the limit, or put anything but digits in a
                // number edit.
                connect(line, &QLineEdit::textEdited, this, [this, id, line, resync](const QString& text) {
                    if (!dialog_) return;
                    const Control& c = dialog_->GetDlgItem(id);
                    const std::string typed = FromQt(text);
                    // A text can shrink past the limit but never grow there. With limit 4 and
                    // model "1234", a fifth digit gives 5 > 4 and 5 > 4, so it is refused.
                    const bool tooLong = c.GetLimitText() > 0 &&
                                         static_cast<int>(typed.size()) > c.GetLimitText() &&
                                         typed.size() > c.GetWindowText().size();
                    const bool notDigits =
                        (c.Style() & kNumber) && typed.find_first_not_of("0123456789") != std::string::npos;
                    if (tooLong || notDigits) {
                        QApplication::beep();
                        // After the refused character is removed by resyncing, the cursor goes
                        // back one place, to where it stood before the keystroke.
                        const int cursor = std::max(0, line->cursorPosition() - 1);
                        resync();
                        line->setCursorPosition(cursor);
                        return;
                    }
                    dialog_->InputText(id, typed);
                });
            } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
                // Sync's setPlainText is blocked, so only the user's edits reach the model, with
                // the whole text each time.
                connect(edit, &QPlainTextEdit::textChanged, this, [this, id, edit] {
                    if (dialog_) dialog_->InputText(id, FromQt(edit->toPlainText()));
                });
            }
            break;
        case ControlKind::Spin:
            for (auto* button : widget->findChildren<QToolButton*>()) {
                // The up button steps by +1 and the down button by -1; a held button repeats the
                // step.
                const int step = button->objectName() == "up" ? 1 : -1;
                connect(button, &QToolButton::clicked, this, [this, id, step] {
                    if (dialog_) dialog_->InputSpin(id, step);
                });
            }
            break;
        case ControlKind::CheckBox:
        case ControlKind::Radio:
        case ControlKind::Button:
            connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
                    [this, id, resync] {
                        if (!dialog_) return;
                        dialog_->InputClick(id);
                        resync();  // undoes the toolkit's own toggle where the model did not toggle
                    });
            break;
        case ControlKind::BitmapButton: {
            auto* button = static_cast<ImageButton*>(widget);
            // The hook tells ImageButton whether the dialog takes double clicks for this id; when
            // it does, the click becomes a DoubleClicked notification instead of a second press.
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                if (dialog_) dialog_->InputClick(id);
            });
            button->onDoubleClick = [this, id] {
                if (!dialog_ || !dialog_->Handles(id, Notify::DoubleClicked)) return false;
                dialog_->InputNotify(id, Notify::DoubleClicked);
                return true;
            };
            break;
        }
        case ControlKind::Combo: {
            auto* combo = static_cast<QComboBox*>(widget);
            // activated fires only on the user's choice, not on Sync's setCurrentIndex.
            connect(combo, &QComboBox::activated, this, [this, id](int index) {
                if (dialog_) dialog_->InputSelect(id, index);
            });
            if (combo->isEditable())
                connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
                    if (dialog_) dialog_->InputText(id, FromQt(text));
                });
            break;
        }
        case ControlKind::ListBox: {
            auto* list = static_cast<QListWidget*>(widget);
            // A cleared list (row -1) is not reported.
            connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
                if (dialog_ && row >= 0) dialog_->InputSelect(id, row);
            });
            connect(list, &QListWidget::itemDoubleClicked, this, [this, id, list](QListWidgetItem* item) {
                if (dialog_) dialog_->InputDoubleClickRow(id, list->row(item));
            });
            break;
        }
        case ControlKind::ListView: {
            auto* tree = static_cast<QTreeWidget*>(widget);
            // A null item, as when the tree is cleared, is not reported; rows go to the model by
            // their top-level index.
            connect(tree, &QTreeWidget::currentItemChanged, this, [this, id, tree](QTreeWidgetItem* item) {
                if (dialog_ && item) dialog_->InputSelect(id, tree->indexOfTopLevelItem(item));
            });
            connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, id, tree](QTreeWidgetItem* item) {
                if (dialog_ && item) dialog_->InputDoubleClickRow(id, tree->indexOfTopLevelItem(item));
            });
            break;
        }
        case ControlKind::Slider:
            // valueChanged fires for every step of a drag and each key step; Sync's setValue is
            // blocked.
            connect(static_cast<QSlider*>(widget), &QSlider::valueChanged, this, [this, id](int value) {
                if (dialog_) dialog_->InputSlide(id, value);
            });
            break;
        default:
            break;
    }
}

// Called by the model when a control changed. Most kinds resync at once; lists are marked dirty
// and resynced together on the next pass of the event loop.
void DialogPanel::ControlChanged(int id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    const ControlKind kind = it->second.first->Kind();
    if (kind != ControlKind::Combo && kind != ControlKind::ListBox && kind != ControlKind::ListView) {
        Sync(*it->second.first, it->second.second);
        return;
    }
    // Lists are filled an item (or a cell) at a time: rebuild the widget once, when the filling is done.
    dirty_.insert(id);
    // Only the first mark since the last flush queues the timer. Filling 50 rows one at a time
    // gives 50 calls but one timer and one Sync.
    if (dirty_.size() == 1) QTimer::singleShot(0, this, [this] { SyncDirty(); });
}

// Swapping first lets marks made during these syncs start a new batch. When the dialog is gone,
// the batch is dropped.
void DialogPanel::SyncDirty() {
    std::set<int> ids;
    ids.swap(dirty_);
    if (!dialog_) return;
    for (int id : ids)
        if (auto it = byId_.find(id); it != byId_.end()) Sync(*it->second.first, it->second.second);
}

void DialogPanel::WindowChanged() {
    if (onWindowChanged) onWindowChanged();
}

// An id of 0 repaints the whole panel; an unknown id does nothing.
void DialogPanel::Invalidate(int controlId) {
    if (controlId == 0) {
        update();
    } else if (auto it = byId_.find(controlId); it != byId_.end()) {
        it->second.second->update();
    }
}

void DialogPanel::InvalidateRect(const Rect& r) {
    // An empty rectangle asks for no repaint.
    if (r.IsEmpty()) return;
    update(QRect(r.left, r.top, r.Width(), r.Height()));
}

// The model moves the focus here. A line edit also selects its text, so typing replaces it.
void DialogPanel::FocusChanged(int id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    QWidget* widget = it->second.second;
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
}

void DialogPanel::PageChanged() {
    if (onPageChanged) onPageChanged();
}

void DialogPanel::Ended() {
    if (onEnded) onEnded();
}

// Called as the dialog goes away. Clearing the pointer and byId_ makes every later signal, timer
// and resync do nothing before the window is told.
void DialogPanel::Destroyed() {
    dialog_ = nullptr;
    byId_.clear();
    if (onDestroyed) onDestroyed();
}

// The panel's top-left in screen coordinates, which the dialog needs to turn its client points
// into screen points.
Point DialogPanel::ClientOrigin() const {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return Point{origin.x(), origin.y()};
}

// Paints the dialog's own surface, if it gives one. Only the exposed region is drawn: parts inside
// the image are copied from it, and parts beyond it get the background brush.
void DialogPanel::paintEvent(QPaintEvent* event) {
    if (!dialog_) return;
    const gfx::Bitmap* surface = dialog_->OnPaint();
    if (!surface) return;
    // A dialog that paints its surface paints every pixel of what is repainted, so Qt need not fill
    // the background underneath first; what the surface does not reach gets the window colour here.
    if (!testAttribute(Qt::WA_OpaquePaintEvent)) setAttribute(Qt::WA_OpaquePaintEvent);
    QPainter painter(this);
    const QImage image = ImageOf(*surface);
    const QRegion outside = event->region().subtracted(QRegion(image.rect()));
    for (const QRect& r : outside) painter.fillRect(r, palette().brush(backgroundRole()));
    for (const QRect& r : event->region().intersected(image.rect())) painter.drawImage(r.topLeft(), image, r);
}

// Only clicks on the panel's own area reach here; child widgets take their own. The position is in
// panel coordinates.
void DialogPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (!dialog_) return;
    const Point at{event->position().toPoint().x(), event->position().toPoint().y()};
    if (event->button() == Qt::LeftButton) {
        dialog_->InputLButtonUp(MouseFlags(event), at);
    } else if (event->button() == Qt::RightButton) {
        dialog_->InputRButtonUp(MouseFlags(event), at);  // raises the context menu too
    }
}

void DialogPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only left double clicks are passed on.
    if (!dialog_ || event->button() != Qt::LeftButton) return;
    const Point at{event->position().toPoint().x(), event->position().toPoint().y()};
    dialog_->InputLButtonDblClk(MouseFlags(event), at);
}

// Tool tip requests on any registered control with a real id ask the dialog for the text. An empty
// text hides any shown tip, and the event is consumed either way, so the widget's own tip never
// shows.
bool DialogPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && dialog_) {
        auto it = idOf_.find(watched);
        if (it != idOf_.end() && it->second != -1) {
            const std::string tip = dialog_->OnToolTipText(it->second);
            auto* help = static_cast<QHelpEvent*>(event);
            if (tip.empty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(help->globalPos(), ToQt(tip), static_cast<QWidget*>(watched));
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ----- DialogWindow

DialogWindow::DialogWindow(Dialog& dialog, QWidget* parent, bool selfOwned)
    : QDialog(parent), dialog_(&dialog), selfOwned_(selfOwned) {
    // Drops the title bar's help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    panel_ = new DialogPanel(dialog, this);
    panel_->onWindowChanged = [this] { ApplyWindowState(); };
    panel_->onPageChanged = [this] { ShowActivePage(); };
    panel_->onEnded = [this] {
        // Only modal dialogs are ended here: the running modal loop is quit and the window hidden.
        // A modeless window stays until the dialog is destroyed.
        if (!dialog_ || dialog_->IsModeless()) return;
        if (loop_) loop_->quit();
        hide();
    };
    panel_->onDestroyed = [this] {
        dialog_ = nullptr;
        // Clears each page panel's onDestroyed callback.
        for (auto& [index, page] : pages_) page->onDestroyed = nullptr;
        hide();
        // deleteLater rather than delete, since this may run inside one of the window's own
        // handlers.
        if (selfOwned_) deleteLater();
    };
}

DialogWindow::~DialogWindow() = default;

// Shows the window application-modal and runs a loop until onEnded quits it. A dialog already
// ended by the time it shows skips the loop and is hidden at once.
void DialogWindow::RunModalLoop() {
    // A loop of our own rather than the toolkit's exec: hiding a running dialog must not end it.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    loop_ = &loop;
    if (dialog_ && !dialog_->IsEnded()) loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    hide();
}

std::vector<DialogPanel*> DialogWindow::PagePanels() const {
    std::vector<DialogPanel*> panels;
    for (const auto& [index, page] : pages_) panels.push_back(page);
    return panels;
}

// Runs once. A sheet gets a tab bar over a scroll area holding the page stack, sized to the
// largest page; a plain dialog builds its panel and fits the window to it. The model's window
// state is applied last.
void DialogWindow::Build() {
    if (!dialog_ || built_) return;
    built_ = true;
    if (PropertySheet* sheet = dialog_->AsSheet()) {
        panel_->hide();
        tabs_ = new QTabBar(this);
        stack_ = new QStackedWidget(this);
        QSize pageSize(0, 0);
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            tabs_->addTab(ToQt(sheet->GetPage(i).TabCaption()));
            // The stack is as large as the largest page in each direction: pages of 300 by 200 and
            // 250 by 260 give 300 by 260.
            pageSize = pageSize.expandedTo(DialogPanel::TemplateSize(sheet->GetPage(i).Template()));
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(tabs_);
        // A sheet whose window with its frame would not fit the screen scrolls its pages instead.
        auto* scroll = new QScrollArea(this);
        // widgetResizable lets the stack grow with the window. Its minimum size makes a smaller
        // window scroll rather than squeeze the pages.
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(stack_);
        stack_->setMinimumSize(pageSize);
        pagesScroll_ = scroll;
        pagesSize_ = pageSize;
        // Asks the host for the screen at the window's position. With no screen known, the scroll
        // area shows the pages whole.
        scroll->setMinimumSize(PagesRoom(pageSize, dialog_->GetHost().Screen(Point{x(), y()})));
        layout->addWidget(scroll, 1);
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
            if (!dialog_) return;
            PropertySheet* s = dialog_->AsSheet();
            // A tab the sheet refuses is put back on the active page with signals blocked, so the
            // reset does not run this handler again.
            if (s->GetActiveIndex() != index && !s->SetActivePage(index)) {
                const QSignalBlocker block(tabs_);
                tabs_->setCurrentIndex(s->GetActiveIndex());  // the page kept the focus
            }
        });
        ShowActivePage();
    } else {
        panel_->Build();
        const QSize content = panel_->ContentSize();
        panel_->setMinimumSize(content);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel_);
        resize(content);
    }
    ApplyWindowState();
}

// Shows as much of the pages as the screen's client room allows, less the tab bar. Pages of 600 by
// 500 in a room of 800 by 400, with a 16-pixel bar, give 616 by 400: the height is cut, so a
// vertical bar needs width.
QSize DialogWindow::PagesRoom(QSize pages, const std::optional<ScreenArea>& screen) const {
    if (!screen) return pages;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize room = ClientRoom(*screen) - QSize(0, tabs_->sizeHint().height());
    QSize shown = pages.boundedTo(room);
    // A scroll bar for one direction takes room from the other.
    if (shown.height() < pages.height()) shown.setWidth(std::min(pages.width() + bar, room.width()));
    if (shown.width() < pages.width()) shown.setHeight(std::min(pages.height() + bar, room.height()));
    return shown;
}

// Shows the sheet's active page, making its panel on first use. A panel whose page dialog was
// destroyed is replaced, and the tab is set with signals blocked.
void DialogWindow::ShowActivePage() {
    if (!dialog_ || !stack_) return;
    PropertySheet* sheet = dialog_->AsSheet();
    const int index = sheet->GetActiveIndex();
    if (index < 0) return;
    PropertyPage& page = sheet->GetPage(index);
    DialogPanel*& panel = pages_[index];
    if (!panel || !panel->GetDialog()) {
        if (panel) {
            stack_->removeWidget(panel);
            // deleteLater, since the old panel may still be handling an event.
            panel->deleteLater();
        }
        panel = new DialogPanel(page, stack_);
        panel->Build();
        stack_->addWidget(panel);
    }
    stack_->setCurrentWidget(panel);
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(index);
}

// Copies the model's title, rectangle and show state to the window. applying_ is set for the
// duration, so the resize and move events caused here are not reported back to the model as the
// user's.
void DialogWindow::ApplyWindowState() {
    if (!dialog_) return;
    const QString title = ToQt(dialog_->GetWindowText());
    if (windowTitle() != title) setWindowTitle(title);  // readers retitle several times a second
    const Rect r = dialog_->GetWindowRect();
    applying_ = true;
    // The window rectangle's top-left is the frame's (title bar included), as a window position is
    // everywhere else; its size is the client area's.
    if (!r.IsEmpty() && (pos() != QPoint(r.left, r.top) || size() != QSize(r.Width(), r.Height()))) {
        // Clearing the panel's minimum lets the model make the window smaller than the panel's
        // content.
        panel_->setMinimumSize(0, 0);
        // A window the program sizes itself (the main window for its layout) keeps that size: its
        // picture is drawn for it, and a larger window would show an area nothing paints.
        if (!stack_)
            setFixedSize(r.Width(), r.Height());
        else
            resize(r.Width(), r.Height());
        move(r.left, r.top);
    }
    // The show state is applied when the dialog changes it, so a title change never undoes what the
    // user did to the window.
    const int command = dialog_->GetShowCommand();
    if (built_ && command != shownCommand_) {
        shownCommand_ = command;
        switch (command) {
            case SW_HIDE:
                hide();
                break;
            case SW_MAXIMIZE:
                showMaximized();
                break;
            case SW_MINIMIZE:
                showMinimized();
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                showNormal();
                break;
            default:
                if (!isVisible() && !dialog_->IsEnded()) show();
                break;
        }
    }
    applying_ = false;
}

// Reports only after Build, and not while ApplyWindowState is changing the window.
void DialogWindow::ReportGeometry() {
    if (!dialog_ || !built_ || applying_) return;
    dialog_->InputMoved(Rect::FromSize(x(), y(), width(), height()));  // frame position, client size
}

// The frame margins come from the native window, which exists only once it is shown.
void DialogWindow::NoteFrame() {
    if (!dialog_ || !isVisible() || !windowHandle()) return;
    TakeFrame(windowHandle()->frameMargins());
}

void DialogWindow::TakeFrame(QMargins frame) {
    if (frame == frame_) return;
    frame_ = frame;
    // Keeps the widest margin seen on each side, so ClientRoom never plans with a frame smaller
    // than one the window system has reported.
    widestFrame_ = QMargins(
        std::max(frame.left(), widestFrame_.left()), std::max(frame.top(), widestFrame_.top()),
        std::max(frame.right(), widestFrame_.right()), std::max(frame.bottom(), widestFrame_.bottom()));
    // Told once the event that brought it is done: the dialog may resize the window in answer.
    QTimer::singleShot(0, this, [this] {
        // The dialog may have ended by the time the timer fires.
        if (!dialog_ || dialog_->IsEnded()) return;
        FitSheetToItsFrame();
        dialog_->InputDisplayChange();
    });
}

// The screen's available size less the frame on each side, taking the larger of the screen's frame
// and the widest seen. For example, 1920 by 1040 with frames of 1, 30, 1, 1 gives 1918 by 1009.
QSize DialogWindow::ClientRoom(const ScreenArea& screen) const {
    const int left = std::max(screen.frame.left, widestFrame_.left());
    const int top = std::max(screen.frame.top, widestFrame_.top());
    const int right = std::max(screen.frame.right, widestFrame_.right());
    const int bottom = std::max(screen.frame.bottom, widestFrame_.bottom());
    return QSize(screen.available.Width() - left - right, screen.available.Height() - top - bottom);
}

void DialogWindow::FitSheetToItsFrame() {
    // Only sheets scroll their pages; maximized and full-screen windows are left alone.
    if (!pagesScroll_ || isMaximized() || isFullScreen()) return;
    const std::optional<ScreenArea> screen = dialog_->GetHost().Screen(Point{x(), y()});
    if (!screen) return;
    pagesScroll_->setMinimumSize(PagesRoom(pagesSize_, screen));
    layout()->activate();  // the window's own least size follows now, not at the next event
    // Only a window that with its frame is larger than the screen is made smaller.
    const QSize fits = ClientRoom(*screen);
    if (width() > fits.width() || height() > fits.height())
        resize(size().boundedTo(fits).expandedTo(minimumSizeHint()));
}

// A move both tells the model the new position and checks whether the frame changed.
void DialogWindow::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    ReportGeometry();
    NoteFrame();
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ReportGeometry();
    NoteFrame();
}

// Enter goes to the dialog unless a multi-line edit has focus, where it breaks the line. Escape
// goes to the dialog, and F1 to F12 become virtual keys counted from VK_F1, so F5 is VK_F1 plus 4.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!dialog_) return QDialog::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) break;
            event->accept();
            dialog_->InputEnter();
            return;
        case Qt::Key_Escape:
            event->accept();
            dialog_->InputEscape();
            return;
        default:
            if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12) {
                event->accept();
                dialog_->InputKey(VK_F1 + static_cast<unsigned>(event->key() - Qt::Key_F1));
                return;
            }
            break;
    }
    QDialog::keyPressEvent(event);
}

// The toolkit's reject would hide the window itself; here the model is asked to close instead.
void DialogWindow::reject() {
    if (dialog_) dialog_->InputClose();
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The model decides: its cancel ends the dialog, which hides or deletes this window.
    event->ignore();
    // The close is always refused here; whether the window goes is left to the dialog's own
    // handling of the close.
    if (dialog_) dialog_->InputClose();
}

}  // namespace ui::qt
