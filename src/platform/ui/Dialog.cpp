/*
 * Runs a dialog built from a DialogTemplate. Create makes one Control per template entry, places
 * it from its own rect or its grid cell, indexes it by id and calls OnInitDialog, which loads the
 * members through UpdateData. User input enters through the Input* methods, which update control
 * state and dispatch to handlers registered with On or OnRange, falling back to OnOK and OnCancel
 * for IDOK and IDCANCEL. Every input and handler call runs under a Guard, so a DestroyWindow asked
 * for during it waits until the outermost one returns. An attached DialogView, when present, is
 * told of focus, window and control changes.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PropertySheet.h"

namespace ui {

// Counts nested input on a dialog. A close asked for inside a handler happens when the outermost
// input returns, so a modeless dialog never deletes itself under a running handler.
struct Dialog::Guard {
    explicit Guard(Dialog& d) : dialog(d) { ++dialog.inputDepth_; }
    // Only the outermost Guard to end runs a pending destroy. Nothing may use the dialog after
    // that point, since FinishDestroy can delete it.
    ~Guard() {
        if (--dialog.inputDepth_ == 0 && dialog.destroyPending_) dialog.FinishDestroy();  // may delete it
    }
    Dialog& dialog;
};

// A linear search that returns the first spec with this id, or nullptr.
const ControlSpec* DialogTemplate::Find(int controlId) const {
    for (const auto& spec : controls)
        if (spec.id == controlId) return &spec;
    return nullptr;
}

namespace {

// Where a grid line lies: the fitted pitches before it, or even cells where none are fitted.
int GridOffset(const std::vector<int>& pitches, int even, int index) {
    // For example, pitches {40, 60}, even 30 and index 3 give 40 + 60 + 30 = 130; index 0 gives 0.
    int offset = 0;
    for (int i = 0; i < index; ++i)
        offset += static_cast<std::size_t>(i) < pitches.size() ? pitches[static_cast<std::size_t>(i)] : even;
    return offset;
}

}  // namespace

bool DialogTemplate::IsAttachedSpin(const ControlSpec& spec) const {
    // A spin counts as attached only if it has no rect of its own and its buddy is an edit that is
    // also placed by the grid. A spin or edit with an explicit rect keeps its own place.
    if (spec.kind != ControlKind::Spin || spec.buddy == 0 || !spec.rect.IsEmpty()) return false;
    const ControlSpec* edit = Find(spec.buddy);
    return edit && edit->kind == ControlKind::Edit && edit->rect.IsEmpty();
}

const ControlSpec* DialogTemplate::SpinOf(int editId) const {
    // -1 is the id of unnamed controls, so no spin is looked up for them.
    if (editId == -1) return nullptr;
    for (const auto& spec : controls)
        if (spec.buddy == editId && IsAttachedSpin(spec)) return &spec;
    return nullptr;
}

Rect DialogTemplate::PlaceOf(const ControlSpec& spec) const {
    if (!spec.rect.IsEmpty()) return spec.rect;
    if (IsAttachedSpin(spec)) {
        // Find cannot return null here, because IsAttachedSpin has already found the buddy edit.
        const Rect e = PlaceOf(*Find(spec.buddy));
        // Uses the edit's final, possibly narrowed rect, so the spin sits flush against the edit's
        // right end at the same height.
        return Rect{e.right, e.top, e.right + kSpinWidth, e.bottom};
    }
    const GridPos& g = spec.grid;
    const int left = GridOffset(columnWidths, cellWidth, g.col);
    const int top = GridOffset(rowHeights, cellHeight, g.row);
    // The width covers colSpan columns minus one gap. For example, col 1, colSpan 2 and pitches
    // {40, 60, 50} give left 40, end 150 and width 110 - kGapX.
    const int width = GridOffset(columnWidths, cellWidth, g.col + g.colSpan) - left - kGapX;
    // Fitted rows use their own vertical gap, kFittedGapY, instead of kGapY.
    const int gapY = rowHeights.empty() ? kGapY : kFittedGapY;
    const int height = GridOffset(rowHeights, cellHeight, g.row + g.rowSpan) - top - gapY;
    Rect r = Rect::FromSize(kGridMargin + left, kGridMargin + top, std::max(1, width), std::max(1, height));
    // A control lower than its row sits in the row's middle; an edit sized to its text keeps its value
    // beside its spin.
    if (spec.fitted.height > 0 && spec.fitted.height < r.Height()) {
        // For example, a 24-high cell and a fitted height of 14 move top down by 5 and set bottom
        // to top + 14.
        r.top += (r.Height() - spec.fitted.height) / 2;
        r.bottom = r.top + spec.fitted.height;
    }
    if (spec.kind != ControlKind::Edit) return r;
    // An edit sized to its text is no wider than that fit and stays at the left of its cell.
    if (spec.fitted.width > 0 && spec.fitted.width < r.Width()) r.right = r.left + spec.fitted.width;
    // The spin takes the edit's right end.
    if (SpinOf(spec.id) && r.Width() > 2 * kSpinWidth) r.right -= kSpinWidth;
    return r;
}

// Each repeated id appears once. For example, ids {5,3,5,5} sort to {3,5,5,5} and give {5}. Id -1
// is left out because many controls may share it.
std::vector<int> DialogTemplate::DuplicateIds() const {
    std::vector<int> ids, duplicates;
    for (const auto& spec : controls)
        if (spec.id != -1) ids.push_back(spec.id);
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (ids[i] == ids[i - 1] && (duplicates.empty() || duplicates.back() != ids[i]))
            duplicates.push_back(ids[i]);
    return duplicates;
}

Dialog::Dialog(Host& host, DialogTemplate tmpl)
    : host_(host), template_(std::move(tmpl)), title_(template_.caption) {
    // Fitting runs before the window size is read, so windowRect_ reflects any change FitTemplate
    // makes to the template.
    host_.FitTemplate(template_);
    windowRect_ = Rect::FromSize(0, 0, template_.size.width, template_.size.height);
}

Dialog::~Dialog() {
    // view_ is cleared before Destroyed runs, so a call back into the dialog finds no view.
    if (view_) {
        DialogView* view = view_;
        view_ = nullptr;
        view->Destroyed();
    }
}

int Dialog::DoModal() {
    return host_.RunModal(*this);
}

bool Dialog::CreateModeless() {
    // Marks the dialog modeless, so EndDialog destroys it and PostNcDestroy deletes it.
    modeless_ = true;
    host_.ShowModeless(*this);
    return true;
}

bool Dialog::Create() {
    // A second Create on a live window leaves its controls and state as they are.
    if (IsWindow()) return true;
    controls_.clear();
    byId_.clear();
    for (const auto& spec : template_.controls) {
        // Controls are kept in template order, which radio groups, InputClick and OnEnterKey rely
        // on.
        controls_.push_back(std::make_unique<Control>(*this, spec));
        controls_.back()->rect_ = template_.PlaceOf(spec);
        // Controls with id -1 get no index entry, so GetDlgItem cannot reach them.
        if (spec.id == -1) continue;
        // A repeated id throws logic_error, naming both the dialog and the id.
        if (!byId_.emplace(spec.id, controls_.back().get()).second)
            throw std::logic_error("dialog " + std::to_string(template_.id) + " uses control id " +
                                   std::to_string(spec.id) + " twice");
    }
    // The state is reset so that a destroyed dialog can be created again from scratch.
    created_ = true;
    destroyed_ = false;
    destroying_ = false;
    ended_ = false;
    result_ = 0;
    focusId_ = 0;
    shown_ = false;
    showCommand_ = SW_SHOW;
    title_ = template_.caption;
    // OnInitDialog runs under a Guard, so a DestroyWindow it calls waits until it returns.
    Guard guard(*this);
    OnInitDialog();
    return true;
}

void Dialog::DestroyWindow() {
    if (!IsWindow() || destroying_) return;
    // Inside input or a handler the destroy is only marked, and the outermost Guard later runs
    // FinishDestroy.
    if (inputDepth_ > 0) {
        destroyPending_ = true;
        return;
    }
    FinishDestroy();
}

void Dialog::FinishDestroy() {
    destroyPending_ = false;
    if (!IsWindow() || destroying_) return;
    // destroying_ stops re-entry from OnDestroy or from page teardown, until destroyed_ is set.
    destroying_ = true;
    ended_ = true;
    OnDestroy();
    if (PropertySheet* sheet = AsSheet()) sheet->DestroyPages();
    destroyed_ = true;
    destroying_ = false;
    if (DialogView* view = view_) {
        view_ = nullptr;
        view->Destroyed();
    }
    // PostNcDestroy comes last because a modeless dialog deletes itself there; nothing touches a
    // member after it.
    PostNcDestroy();  // may delete this
}

void Dialog::PostNcDestroy() {
    // Only dialogs started with CreateModeless are deleted here.
    if (modeless_) delete this;
}

void Dialog::EndDialog(int result) {
    // result_ is stored first, so it is set before a modeless destroy or before the view learns
    // the dialog has ended.
    result_ = result;
    ended_ = true;
    if (modeless_) {
        DestroyWindow();
        return;
    }
    if (view_) view_->Ended();
}

bool Dialog::OnInitDialog() {
    // Loads the members into the controls; any refused values are reported once the load
    // completes.
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // A failed save leaves the dialog open with the focus on the refused control, where
    // DataExchange::Fail put it.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    try {
        // Only DataExchangeFailed is caught here; any other exception from DoDataExchange
        // propagates.
        DoDataExchange(dx);
    } catch (const DataExchangeFailed&) {
        return false;
    }
    // Held values are reported only after a load that ran to the end.
    if (!saveAndValidate) ReportHeldValues();
    return true;
}

std::string Dialog::FieldName(int id) const {
    // The name is the last captioned static before the control in template order, such as a label
    // just above its edit. Without one, the name is "Field " plus the id, such as "Field 1068". An
    // id not in the template takes the template's last captioned static.
    const ControlSpec* label = nullptr;
    for (const ControlSpec& spec : template_.controls) {
        if (spec.id == id) break;
        if (spec.kind == ControlKind::Static && !spec.caption.empty()) label = &spec;
    }
    if (label) return label->caption;
    return "Field " + std::to_string(id);
}

void Dialog::HoldLoadedValue(int id, const std::string& wants) {
    const std::string text = GetDlgItemText(id);
    auto found = held_.find(id);
    // Holding the same text again keeps its reported flag, so a reload does not repeat the
    // warning. New text replaces the entry and will be reported afresh.
    if (found != held_.end() && found->second.text == text) return;  // already told
    held_[id] = HeldValue{text, wants, false};
}

bool Dialog::IsHeldValue(int id) const {
    const auto found = held_.find(id);
    // A hold protects a value only while the control still shows the held text; any edit makes the
    // value subject to the check again.
    return found != held_.end() && found->second.text == GetDlgItemText(id);
}

void Dialog::ReportHeldValues() {
    std::string lines;
    // Collects every hold not yet reported into a single warning and marks each as reported; when
    // all were already reported, nothing is shown.
    for (auto& [id, held] : held_) {
        if (held.reported) continue;
        held.reported = true;
        lines.append("\n").append(FieldName(id)).append(": \"").append(held.text);
        lines.append("\" (").append(held.wants).append(")");
    }
    if (lines.empty()) return;
    host_.MessageBox(
        "These values are outside what the fields take. Each is kept as it is until you change it:" + lines,
        template_.caption, MB_OK | MB_ICONWARNING);
}

std::string Dialog::OnToolTipText(int id) {
    const Control* control = FindItem(id);
    // An unknown id gives an empty tooltip.
    return control ? control->GetToolTip() : std::string();
}

void Dialog::OnEnterKey() {
    // A focused push button takes Enter; else the default button; else IDOK.
    int target = IDOK;
    if (const Control* focused = FindItem(focusId_);
        focused && (focused->Kind() == ControlKind::Button || focused->Kind() == ControlKind::BitmapButton)) {
        target = focused->Id();
    } else {
        for (const auto& control : controls_) {
            // Takes the first control in template order with kDefault style and a real id.
            if ((control->Style() & kDefault) && control->Id() != -1) {
                target = control->Id();
                break;
            }
        }
    }
    // A target button that is disabled or hidden swallows Enter. A target with no control, such as
    // IDOK in a dialog without that button, is still sent as a command.
    if (const Control* button = FindItem(target);
        button && !(button->IsWindowEnabled() && button->IsWindowVisible()))
        return;
    OnCommand(target);
}

void Dialog::OnEscapeKey() {
    OnCommand(IDCANCEL);
}

bool Dialog::OnKeyDown(unsigned virtualKey) {
    // F1 is sent as kAboutCommand; the result is true only if something handled it, and other keys
    // give false.
    return virtualKey == VK_F1 && OnCommand(kAboutCommand);
}

bool Dialog::ClickDefaults(int id) {
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool Dialog::OnCommand(int id) {
    // A registered Clicked handler for IDOK or IDCANCEL takes the place of OnOK or OnCancel, which
    // run only when no handler exists.
    return Dispatch(id, Notify::Clicked) || ClickDefaults(id);
}

void Dialog::On(int id, Notify code, std::function<void()> handler) {
    // Registering again for the same id and code replaces the earlier handler.
    handlers_[{id, code}] = std::move(handler);
}

void Dialog::OnRange(int firstId, int lastId, Notify code, std::function<void(int)> handler) {
    rangeHandlers_.push_back({firstId, lastId, code, std::move(handler)});
}

std::function<void()> Dialog::FindHandler(int id, Notify code) const {
    // An exact handler wins over ranges. Among ranges, the first registered one that covers the id
    // wins, and the returned function passes it that id.
    if (auto it = handlers_.find({id, code}); it != handlers_.end()) return it->second;
    for (const auto& range : rangeHandlers_) {
        if (range.code == code && id >= range.first && id <= range.last)
            return [handler = range.handler, id] { handler(id); };
    }
    return {};
}

bool Dialog::Dispatch(int id, Notify code) {
    const auto handler = FindHandler(id, code);  // a copy: the handler may change the map
    if (!handler) return false;
    // A handler that ends or destroys the dialog only marks it; the destroy runs when the
    // outermost Guard ends.
    Guard guard(*this);
    handler();
    return true;
}

bool Dialog::Handles(int id, Notify code) const {
    return static_cast<bool>(FindHandler(id, code));
}

Control& Dialog::GetDlgItem(int id) {
    return const_cast<Control&>(static_cast<const Dialog*>(this)->GetDlgItem(id));
}

const Control& Dialog::GetDlgItem(int id) const {
    auto it = byId_.find(id);
    if (it == byId_.end())
        throw std::out_of_range("dialog " + std::to_string(template_.id) + " has no control " +
                                std::to_string(id) + (created_ ? "" : " (its window is not created)"));
    return *it->second;
}

Control* Dialog::FindItem(int id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

bool Dialog::HasItem(int id) const {
    return byId_.count(id) != 0;
}

std::vector<Control*> Dialog::Controls() {
    std::vector<Control*> all;
    for (auto& control : controls_) all.push_back(control.get());
    return all;
}

// Parses differently from ParseDialogInteger: only spaces and tabs are skipped, text after the
// digits is ignored ("12abc" gives 12 and sets *translated), and '-' is taken only when isSigned.
// Failure returns 0 with *translated left false.
int Dialog::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
    if (translated) *translated = false;
    const std::string text = GetDlgItem(id).GetWindowText();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-' && isSigned) {
        negative = true;
        ++i;
    } else if (i < text.size() && text[i] == '+') {
        ++i;
    }
    long long value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        // Gives up once the digits pass 0xFFFFFFFF, so value never overflows.
        if (value > 0xFFFFFFFFLL) return 0;
    }
    if (digits == 0) return 0;
    if (negative) value = -value;
    if (isSigned ? (value < INT_MIN || value > INT_MAX) : value > 0xFFFFFFFFLL) return 0;
    if (translated) *translated = true;
    // An unsigned result above INT_MAX comes back as the int with the same 32 bits; for example,
    // "4294967295" gives -1.
    return isSigned ? static_cast<int>(value) : static_cast<int>(static_cast<std::uint32_t>(value));
}

void Dialog::SetDlgItemInt(int id, int value, bool isSigned) {
    // In unsigned mode, -1 is shown as the digits of UINT_MAX.
    SetDlgItemText(id, isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Ids in the range with no control are skipped, and a checkId outside the range unchecks them
    // all.
    for (int id = firstId; id <= lastId; ++id)
        if (Control* control = FindItem(id)) control->SetCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int Dialog::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id) {
        auto it = byId_.find(id);
        // Returns the lowest checked id in the range, or 0 when none is checked.
        if (it != byId_.end() && it->second->GetCheck() == BST_CHECKED) return id;
    }
    return 0;
}

void Dialog::GotoDlgCtrl(int id) {
    // Moves the focus without sending the KillFocus and SetFocus notifications that InputFocus
    // sends.
    focusId_ = id;
    if (view_) view_->FocusChanged(id);
}

void Dialog::SetWindowText(const std::string& title) {
    title_ = title;
    if (view_) view_->WindowChanged();
}

void Dialog::MoveWindow(Rect rect) {
    const bool resized = rect.Width() != windowRect_.Width() || rect.Height() != windowRect_.Height();
    windowRect_ = rect;
    if (view_) view_->WindowChanged();
    // With a live window, OnMove always runs and OnSize runs only when the size changed; the view
    // is updated either way.
    if (IsWindow()) {
        Guard guard(*this);
        OnMove(rect.left, rect.top);
        if (resized) OnSize(rect.Width(), rect.Height());
    }
}

void Dialog::ShowWindow(int command) {
    showCommand_ = command;
    if (view_) view_->WindowChanged();
    // Any command but SW_HIDE counts as showing. OnShowWindow runs only when the visible state
    // flips on a live window, though showCommand_ is kept either way.
    const bool show = command != SW_HIDE;
    if (!IsWindow() || show == shown_) return;
    shown_ = show;
    Guard guard(*this);
    OnShowWindow(show);
}

Point Dialog::ClientToScreen(Point client) const {
    // Without a view, the top-left of windowRect_ serves as the client origin.
    const Point origin = view_ ? view_->ClientOrigin() : Point{windowRect_.left, windowRect_.top};
    return Point{client.x + origin.x, client.y + origin.y};
}

Point Dialog::ScreenToClient(Point screen) const {
    const Point origin = view_ ? view_->ClientOrigin() : Point{windowRect_.left, windowRect_.top};
    return Point{screen.x - origin.x, screen.y - origin.y};
}

void Dialog::Invalidate(int controlId) {
    if (view_) view_->Invalidate(controlId);
}

void Dialog::InvalidateRect(const Rect& r) {
    if (view_) view_->InvalidateRect(r);
}

void Dialog::UpdateWindow() {
    if (view_) view_->PaintNow();
}

int Dialog::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    // An empty caption becomes "Error".
    return host_.MessageBox(text, caption.empty() ? std::string("Error") : caption, type);
}

int Dialog::TrackPopupMenu(const Menu& menu, unsigned flags, Point screen) {
    const int chosen = host_.TrackPopupMenu(menu, screen, *this);
    // 0 means nothing was chosen. Without TPM_RETURNCMD, the chosen command is also run through
    // InputCommand, and the chosen id is returned either way.
    if (chosen != 0 && !(flags & TPM_RETURNCMD)) InputCommand(chosen);
    return chosen;
}

void Dialog::AttachView(DialogView* view) {
    view_ = view;
}

void Dialog::ControlChanged(Control& control) {
    if (view_) view_->ControlChanged(control.Id());
}

void Dialog::Notified(Control& control, Notify code) {
    // Controls with id -1 never reach a handler.
    if (control.Id() == -1) return;
    Dispatch(control.Id(), code);
}

// ----- user input

void Dialog::InputText(int id, const std::string& text) {
    Guard guard(*this);
    Control& control = GetDlgItem(id);
    if (control.Kind() == ControlKind::Combo) {
        // Typed text in a combo clears its selection and raises EditChange; other controls raise
        // Change instead.
        control.text_ = text;
        control.curSel_ = -1;
        control.Changed();
        Dispatch(id, Notify::EditChange);
        return;
    }
    control.text_ = text;
    control.Changed();
    Dispatch(id, Notify::Change);
}

void Dialog::InputClick(int id) {
    Guard guard(*this);
    Control& control = GetDlgItem(id);
    const bool autoCheck = (control.Style() & kAutoCheck) != 0;
    // Only kAutoCheck controls toggle their own state; other controls leave it to their handlers.
    if (control.Kind() == ControlKind::CheckBox && autoCheck) {
        control.SetCheck(control.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (control.Kind() == ControlKind::Radio && autoCheck) {
        // Clear the other radio buttons of the group: from the group's first control to the next group.
        auto self =
            std::find_if(controls_.begin(), controls_.end(), [&](auto& c) { return c.get() == &control; });
        auto first = self;
        while (first != controls_.begin() && !((*first)->Style() & kGroup)) --first;
        for (auto it = first; it != controls_.end(); ++it) {
            if (it != first && ((*it)->Style() & kGroup)) break;
            if ((*it)->Kind() == ControlKind::Radio && it != self) (*it)->SetCheck(BST_UNCHECKED);
        }
        control.SetCheck(BST_CHECKED);
    }
    // Statics and group boxes never take the focus.
    if (control.Kind() != ControlKind::Static && control.Kind() != ControlKind::GroupBox) GotoDlgCtrl(id);
    if (!Dispatch(id, Notify::Clicked)) ClickDefaults(id);
}

void Dialog::InputDoubleClick(int id) {
    Guard guard(*this);
    // The kind is read before the first click, whose handler may change the dialog.
    const ControlKind kind = GetDlgItem(id).Kind();
    InputClick(id);
    // The outer Guard keeps the dialog alive, so these checks can tell whether the first click
    // ended or destroyed it.
    if (!IsWindow() || IsEnded()) return;
    // Radio buttons, and owner-drawn buttons that handle it, report the second click as a double
    // click; others as a click, so that no press of a quick pair is lost.
    const bool takesDouble = kind == ControlKind::Radio ||
                             (kind == ControlKind::BitmapButton && Handles(id, Notify::DoubleClicked));
    if (takesDouble) {
        Dispatch(id, Notify::DoubleClicked);
    } else {
        InputClick(id);
    }
}

void Dialog::InputSelect(int id, int index) {
    Guard guard(*this);
    Control& control = GetDlgItem(id);
    if (control.Kind() == ControlKind::ListView) {
        control.SetSelectionMark(index);
        Dispatch(id, Notify::ItemChanged);
        return;
    }
    control.SetCurSel(index);
    Dispatch(id, Notify::SelChange);
}

void Dialog::InputDoubleClickRow(int id, int row) {
    Guard guard(*this);
    Control& control = GetDlgItem(id);
    const int current =
        control.Kind() == ControlKind::ListView ? control.GetSelectionMark() : control.GetCurSel();
    // The row is selected first, so the DblClk handler sees it selected; no second SelChange is
    // sent when it already is.
    if (current != row) InputSelect(id, row);
    if (!IsWindow() || IsEnded()) return;
    Dispatch(id, Notify::DblClk);
}

void Dialog::InputSpin(int id, int steps) {
    Guard guard(*this);
    Control& spin = GetDlgItem(id);
    const int low = spin.GetRangeLow(), high = spin.GetRangeHigh();
    const int upward = high >= low ? 1 : -1;  // an inverted range counts down on the up arrow
    // For example, with an inverted range of low 10 and high 0, steps 1 from 5 moves to 4.
    const int direction = steps >= 0 ? upward : -upward;
    for (int n = 0; n < std::abs(steps); ++n) {
        // DeltaPos is sent before each step, while the position is still the old one; stepping
        // stops if the handler closes the dialog.
        Dispatch(id, Notify::DeltaPos);
        if (!IsWindow() || IsEnded()) return;
        const int current = spin.GetPos();
        // The sum is taken in long long so that INT_MAX + 1 cannot overflow before the clamp.
        const long long wanted = static_cast<long long>(current) + direction;
        const int next =
            static_cast<int>(std::clamp<long long>(wanted, std::min(low, high), std::max(low, high)));
        if (next != current) spin.SetPos(next);  // at the end of the range nothing changes
    }
}

void Dialog::InputSlide(int id, int pos) {
    Guard guard(*this);
    Control& slider = GetDlgItem(id);
    slider.SetPos(pos);
    Dispatch(id, Notify::Scroll);
}

void Dialog::InputFocus(int id) {
    Guard guard(*this);
    // Setting the focus to the control that already has it sends nothing.
    if (focusId_ == id) return;
    const int previous = focusId_;
    // focusId_ changes before either notification, so both handlers see the new focus. 0 means no
    // control, and ids without a control send nothing.
    focusId_ = id;
    if (previous != 0 && HasItem(previous)) Dispatch(previous, Notify::KillFocus);
    if (id != 0 && HasItem(id)) Dispatch(id, Notify::SetFocus);
}

void Dialog::InputEnter() {
    Guard guard(*this);
    OnEnterKey();
}

void Dialog::InputEscape() {
    Guard guard(*this);
    OnEscapeKey();
}

void Dialog::InputClose() {
    Guard guard(*this);
    OnClose();
}

void Dialog::InputKey(unsigned virtualKey) {
    Guard guard(*this);
    OnKeyDown(virtualKey);
}

void Dialog::InputLButtonUp(unsigned flags, Point client) {
    Guard guard(*this);
    OnLButtonUp(flags, client);
}

void Dialog::InputLButtonDblClk(unsigned flags, Point client) {
    Guard guard(*this);
    OnLButtonDblClk(flags, client);
}

void Dialog::InputRButtonUp(unsigned flags, Point client) {
    Guard guard(*this);
    OnRButtonUp(flags, client);
    if (!IsWindow() || IsEnded()) return;
    // The context menu follows only while the dialog is still open, and only at the screen point
    // of the click.
    OnContextMenu(ClientToScreen(client));
}

void Dialog::InputMoved(Rect windowRect) {
    Guard guard(*this);
    const bool resized =
        windowRect.Width() != windowRect_.Width() || windowRect.Height() != windowRect_.Height();
    // Both tests compare against the previous rect, and each callback runs only when its part
    // changed.
    const bool moved = windowRect.left != windowRect_.left || windowRect.top != windowRect_.top;
    windowRect_ = windowRect;
    if (moved) OnMove(windowRect.left, windowRect.top);
    if (resized) OnSize(windowRect.Width(), windowRect.Height());
}

void Dialog::InputDisplayChange() {
    Guard guard(*this);
    OnDisplayChange();
}

void Dialog::InputNotify(int id, Notify code) {
    Guard guard(*this);
    // Dispatches directly, with no IDOK/IDCANCEL fallback; InputCommand goes through OnCommand and
    // gets one.
    Dispatch(id, code);
}

void Dialog::InputCommand(int id) {
    Guard guard(*this);
    OnCommand(id);
}

}  // namespace ui
