#pragma once
// A dialog as a model: controls addressed by numeric id, a message map from (id, notification) to
// handler, data exchange with range checks, and the life cycle OnInitDialog, OnOK, OnCancel,
// EndDialog, OnDestroy. A view (the Qt widgets, or nothing in tests) shows it and forwards the user's
// actions through the Input* calls; the headless driver calls the same entry points.
//
// Notification rules kept from the desktop platform the dialogs were written for:
// - setting a single-line edit's text from code notifies Change, as typing does;
// - SetCurSel, SetCheck, CheckRadioButton and SetPos on a slider never notify; user actions do;
// - a click on an auto check box toggles it before Clicked arrives; a manual one is left to the handler;
// - Enter clicks the default button, or runs IDOK (its handler, else OnOK); Escape runs IDCANCEL.
// All calls belong to the user-interface thread; other threads use Host::Post.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Host.h"

namespace gfx {
class Bitmap;
}

namespace ui {

class DataExchange;
class Menu;
class PropertySheet;

// Notifications a control sends to its dialog.
enum class Notify {
    Clicked,        // button click; also a menu command (the same message on the desktop platform)
    DoubleClicked,  // double click on a bitmap (owner-drawn) button or a radio button
    Change,         // edit text changed (by the user or by code)
    SelChange,      // combo/list selection changed by the user
    EditChange,     // the user edited the text of an editable combo
    DblClk,         // double click on a list box or list view row
    ItemChanged,    // the user selected another list view row
    Scroll,         // the user moved a slider
    DeltaPos,       // the user pressed a spin arrow
    SetFocus,
    KillFocus,
};
constexpr Notify Command = Notify::Clicked;

// Mouse button flags passed with mouse events.
enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };
// ShowWindow commands for the dialog window.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_MAXIMIZE = 3, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9 };
// Function keys as the dialogs see them (VK_F1 + n - 1 for Fn).
enum : unsigned { VK_F1 = 0x70, VK_F12 = 0x7B };
// The command F1 raises: the About item of the window menu, which the desktop here cannot extend.
constexpr int kAboutCommand = 16;
// TrackPopupMenu flags.
enum : unsigned { TPM_LEFTALIGN = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_RETURNCMD = 0x100 };

// What a dialog tells the window showing it. All calls come on the user-interface thread.
class DialogView {
  public:
    virtual ~DialogView() = default;
    virtual void ControlChanged(int id) = 0;     // any state of the control
    virtual void WindowChanged() = 0;            // title, place, size or show state of the window
    virtual void Invalidate(int controlId) = 0;  // repaint: 0 the window's surface, else a custom control
    // Repaint the part r of the window's surface, which the dialog has already brought up to date.
    virtual void InvalidateRect(const Rect& /*r*/) { Invalidate(0); }
    virtual void FocusChanged(int id) = 0;
    virtual void PaintNow() {}     // paint what is invalid before returning
    virtual void PageChanged() {}  // a property sheet activated another page
    virtual void Ended() = 0;      // EndDialog: a modal loop stops
    virtual void Destroyed() = 0;  // the dialog is gone: drop every reference to it
    // Screen position of the client area's top-left corner.
    virtual Point ClientOrigin() const { return Point{}; }
};

class Dialog {
  public:
    Dialog(Host& host, DialogTemplate tmpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    Host& GetHost() const { return host_; }
    const DialogTemplate& Template() const { return template_; }
    int TemplateId() const { return template_.id; }

    // ----- life cycle
    // Runs the dialog modally through the host; returns what EndDialog was given.
    virtual int DoModal();
    // Shows the dialog without blocking. The object deletes itself when the window is closed, so it
    // must have been made with new.
    bool CreateModeless();
    // Builds the controls from the template and runs OnInitDialog. Hosts and views call it; tests may
    // call it directly to get a live dialog without any host loop.
    bool Create();
    // Closes the window: OnDestroy, then the view lets go; a modeless dialog then deletes itself.
    // Inside a handler of this dialog the close waits until the handler returns.
    void DestroyWindow();
    bool IsWindow() const { return created_ && !destroyed_; }
    bool IsModeless() const { return modeless_; }
    virtual void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    int Result() const { return result_; }

    virtual bool OnInitDialog();  // base: UpdateData(false); returns true
    virtual void DoDataExchange(DataExchange&) {}
    virtual void OnOK();      // base: UpdateData(true), then EndDialog(IDOK)
    virtual void OnCancel();  // base: EndDialog(IDCANCEL)
    virtual void OnDestroy() {}
    // Called last when the window is gone; deletes a modeless dialog.
    virtual void PostNcDestroy();

    // Runs the data exchange: false loads controls from members, true saves and validates. A failed
    // check has shown its message and put the focus in the control; the result is then false.
    // A loaded value that its field's check would refuse came from a file or the wire (a dialog's own
    // values are in range): loading names such fields in one message, and saving keeps each as it is
    // while its text is the one loaded, so the dialog can still be left and nothing is lost.
    bool UpdateData(bool saveAndValidate = true);
    // The name messages give a field: by default the nearest caption of a static text before it in
    // the template (its label on the grid); dialogs whose labels sit elsewhere say better.
    virtual std::string FieldName(int id) const;

    // What the exchange's checks tell the dialog about a loaded value: it is outside what the field
    // takes ("wants" says what it takes), or it is fine. IsHeldValue: the field still shows the held
    // value as it was loaded.
    void HoldLoadedValue(int id, const std::string& wants);
    void ReleaseLoadedValue(int id) { held_.erase(id); }
    bool IsHeldValue(int id) const;

    // ----- painting and mouse (windows with a surface of their own)
    // The picture the window shows at its client area's top-left corner, or nullptr for none.
    virtual const gfx::Bitmap* OnPaint() { return nullptr; }
    // The picture of a custom-painted control (kind Custom), or nullptr.
    virtual const gfx::Bitmap* OnPaintControl(int /*id*/) { return nullptr; }
    virtual void OnLButtonUp(unsigned /*flags*/, Point /*client*/) {}
    virtual void OnLButtonDblClk(unsigned /*flags*/, Point /*client*/) {}
    virtual void OnRButtonUp(unsigned /*flags*/, Point /*client*/) {}
    virtual void OnContextMenu(Point /*screen*/) {}
    virtual void OnSize(int /*width*/, int /*height*/) {}
    // The window is shown (hosts show a dialog once it is built) or hidden.
    virtual void OnShowWindow(bool /*show*/) {}
    virtual void OnMove(int /*x*/, int /*y*/) {}
    // The frame the window manager gives the window became known or changed (the Qt view tells it once the
    // event that brought it is done; Host::Screen gives the frame and the screen as they are now).
    virtual void OnDisplayChange() {}
    // Tool tip text of a control; the base gives the template's or SetToolTip's text.
    virtual std::string OnToolTipText(int id);
    // Keys: Enter and Escape as the dialog treats them.
    virtual void OnEnterKey();
    virtual void OnEscapeKey();
    // The window's close button; by default as Escape.
    virtual void OnClose() { OnEscapeKey(); }
    // A function key no control took. The base turns F1 into kAboutCommand; true when handled.
    virtual bool OnKeyDown(unsigned virtualKey);
    // A command: menu choice or button click without a map entry. Returns true when handled.
    virtual bool OnCommand(int id);
    virtual PropertySheet* AsSheet() { return nullptr; }
    // Colours of a control's text and background (0 = the dialog itself), as 0x00BBGGRR values; none
    // keeps the desktop's colours. Views ask once when they build the control.
    struct CtlColours {
        std::uint32_t text;
        std::uint32_t background;
    };
    virtual std::optional<CtlColours> OnCtlColor(int /*id*/) { return std::nullopt; }

    // ----- message map
    void On(int id, Notify code, std::function<void()> handler);
    void OnRange(int firstId, int lastId, Notify code, std::function<void(int id)> handler);
    // Runs the handler mapped to (id, code); true when there was one.
    bool Dispatch(int id, Notify code);
    // Whether a handler is mapped to (id, code).
    bool Handles(int id, Notify code) const;

    // ----- controls
    Control& GetDlgItem(int id);  // throws std::out_of_range for an id the dialog does not have
    const Control& GetDlgItem(int id) const;
    Control* FindItem(int id);
    bool HasItem(int id) const;
    std::vector<Control*> Controls();
    std::string GetDlgItemText(int id) const { return GetDlgItem(id).GetWindowText(); }
    void SetDlgItemText(int id, const std::string& text) { GetDlgItem(id).SetWindowText(text); }
    // The text as a number (leading blanks and a sign allowed, nothing after); 0 when it is none.
    int GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    void CheckDlgButton(int id, int check) { GetDlgItem(id).SetCheck(check); }
    int IsDlgButtonChecked(int id) const { return GetDlgItem(id).GetCheck(); }
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;  // 0 when none
    void GotoDlgCtrl(int id);
    int GetFocusId() const { return focusId_; }

    // ----- window
    void SetWindowText(const std::string& title);
    const std::string& GetWindowText() const { return title_; }
    void MoveWindow(Rect rect);  // the frame's top-left on the screen and the client area's size
    Rect GetWindowRect() const { return windowRect_; }
    Rect GetClientRect() const { return Rect{0, 0, windowRect_.Width(), windowRect_.Height()}; }
    // SW_HIDE, SW_SHOW, ...; OnShowWindow runs when the window's visibility changes.
    void ShowWindow(int command);
    bool IsWindowVisible() const { return IsWindow() && shown_; }
    int GetShowCommand() const { return showCommand_; }
    Point ClientToScreen(Point client) const;
    Point ScreenToClient(Point screen) const;
    // Repaint the surface (controlId 0) or a custom control. Safe only on the user-interface thread;
    // workers post it.
    void Invalidate(int controlId = 0);
    // Repaint part of the surface (same thread rule).
    void InvalidateRect(const Rect& r);
    // Paints what is invalid now, before returning: work that holds the user-interface thread (flash
    // progress) shows its steps this way.
    void UpdateWindow();
    void EnableToolTips(bool enable = true) { toolTips_ = enable; }
    bool ToolTipsEnabled() const { return toolTips_; }
    // The dialog's own message box (through the host).
    int MessageBox(const std::string& text, const std::string& caption = {}, unsigned type = MB_OK);
    // Shows the menu at a screen point and returns the chosen command, 0 when none. Without
    // TPM_RETURNCMD the command is also dispatched to this dialog.
    int TrackPopupMenu(const Menu& menu, unsigned flags, Point screen);

    // ----- what views and the test driver call for the user's actions
    void AttachView(DialogView* view);
    DialogView* View() const { return view_; }
    void InputText(int id, const std::string& text);  // the text after the user's edit (edit, combo)
    void InputClick(int id);
    void InputDoubleClick(int id);
    void InputSelect(int id, int index);  // combo, list box, list view
    void InputDoubleClickRow(int id, int row);
    void InputSpin(int id, int steps);  // positive: the up arrow
    void InputSlide(int id, int pos);
    void InputFocus(int id);
    void InputEnter();
    void InputEscape();
    void InputClose();  // the window's close button
    void InputKey(unsigned virtualKey);
    void InputLButtonUp(unsigned flags, Point client);
    void InputLButtonDblClk(unsigned flags, Point client);
    void InputRButtonUp(unsigned flags, Point client);  // also raises the context menu
    void InputMoved(Rect windowRect);                   // the user moved or resized the window
    void InputDisplayChange();                          // the window's frame became known or changed
    void InputCommand(int id);                          // a menu command
    void InputNotify(int id, Notify code);              // a notification the view detected itself

    // For controls: state changed / a notification to send.
    void ControlChanged(Control& control);
    void Notified(Control& control, Notify code);

  protected:
    // A dialog that is not built from a template of its own (property sheets).
    void SetTemplate(DialogTemplate tmpl) { template_ = std::move(tmpl); }

  private:
    // The handler a notification of control id goes to (a range handler bound to the id); empty when none.
    std::function<void()> FindHandler(int id, Notify code) const;
    friend class PropertySheet;
    struct Guard;  // counts nested input; a close requested inside runs when the outermost ends
    void FinishDestroy();
    bool ClickDefaults(int id);

    Host& host_;
    DialogTemplate template_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<int, Control*> byId_;
    std::map<std::pair<int, Notify>, std::function<void()>> handlers_;
    struct RangeHandler {
        int first;
        int last;
        Notify code;
        std::function<void(int)> handler;
    };
    std::vector<RangeHandler> rangeHandlers_;
    struct HeldValue {
        std::string text;  // as loaded
        std::string wants;
        bool reported = false;
    };
    std::map<int, HeldValue> held_;
    void ReportHeldValues();
    DialogView* view_ = nullptr;
    std::string title_;
    Rect windowRect_;
    int showCommand_ = SW_SHOW;
    bool shown_ = false;
    int focusId_ = 0;
    bool toolTips_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool destroying_ = false;
    bool modeless_ = false;
    bool ended_ = false;
    int result_ = 0;
    int inputDepth_ = 0;
    bool destroyPending_ = false;
};

}  // namespace ui
