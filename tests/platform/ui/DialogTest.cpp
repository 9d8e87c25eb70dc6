// The dialog model driven like a user through the headless host.
#include <gtest/gtest.h>

#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "support/TestHost.h"

namespace {

using ui::ControlKind;

// The ids run without gaps from kName to kNotes, so the dialog's constructor can subscribe every
// control by looping over that range.
enum : int {
    kName = 1000,
    kValue = 1001,
    kValueSpin = 1002,
    kAutoCheck = 1003,
    kManualCheck = 1004,
    kRadioA = 1005,
    kRadioB = 1006,
    kRadioC = 1007,
    kMode = 1008,
    kPort = 1009,
    kList = 1010,
    kRows = 1011,
    kPlain = 1012,
    kPicture = 1013,
    kHiddenButton = 1014,
    kSlider = 1015,
    kNotes = 1016,
};

// Builds template 300 with one control of each kind. At gives the row and column, Buddy ties the
// spin to the value edit, Range bounds the spin and the slider, and MaxChars caps typing in the
// notes edit at 8.
ui::DialogTemplate SampleTemplate() {
    ui::DialogTemplate t(300, "Sample");
    t.Add(ControlKind::Edit, kName).At(0, 0);
    t.Add(ControlKind::Edit, kValue).At(1, 0);
    t.Add(ControlKind::Spin, kValueSpin).At(1, 1).Buddy(kValue).Range(0, 10);
    t.Add(ControlKind::CheckBox, kAutoCheck, "Auto").At(2, 0).Style(ui::kAutoCheck);
    t.Add(ControlKind::CheckBox, kManualCheck, "Manual").At(2, 1);
    // kGroup on A and again on C makes two groups, A with B and C alone. Clicking A or B therefore
    // never clears C.
    t.Add(ControlKind::Radio, kRadioA, "A").At(3, 0).Style(ui::kAutoCheck | ui::kGroup);
    t.Add(ControlKind::Radio, kRadioB, "B").At(3, 1).Style(ui::kAutoCheck);
    t.Add(ControlKind::Radio, kRadioC, "C").At(3, 2).Style(ui::kAutoCheck | ui::kGroup);
    t.Add(ControlKind::Combo, kMode).At(4, 0).Items({"Disable", "Flash", "Beep"});
    // kEditable lets the driver type into the port combo; the mode combo lacks it.
    t.Add(ControlKind::Combo, kPort).At(4, 1).Style(ui::kEditable).Items({"COM1", "COM2"});
    t.Add(ControlKind::ListBox, kList).At(5, 0);
    t.Add(ControlKind::ListView, kRows).At(5, 1).Column("Name", 80).Column("Value", 40);
    t.Add(ControlKind::Button, kPlain, "Plain").At(6, 0);
    t.Add(ControlKind::BitmapButton, kPicture, "PAGE").At(6, 1);
    t.Add(ControlKind::Button, kHiddenButton, "Hidden").At(6, 2).Style(ui::kHidden);
    t.Add(ControlKind::Slider, kSlider).At(7, 0).Range(0, 100);
    t.Add(ControlKind::Edit, kNotes).At(8, 0).MaxChars(8);
    t.Add(ControlKind::Button, ui::IDOK, "OK").At(9, 0).Style(ui::kDefault);
    t.Add(ControlKind::Button, ui::IDCANCEL, "Cancel").At(9, 1);
    return t;
}

// Records every notification as "id:code" so a test can compare the order.
class SampleDialog : public ui::Dialog {
  public:
    // Subscribes eight notification codes for every id so the log shows which ones fired and in
    // what order.
    explicit SampleDialog(ui::Host& host) : ui::Dialog(host, SampleTemplate()) {
        for (int id = kName; id <= kNotes; ++id) {
            for (auto code :
                 {ui::Notify::Clicked, ui::Notify::DoubleClicked, ui::Notify::Change, ui::Notify::SelChange,
                  ui::Notify::EditChange, ui::Notify::DblClk, ui::Notify::ItemChanged, ui::Notify::Scroll}) {
                // The lambda captures id and code by value, because the loop variables move on
                // after the handler is registered.
                On(id, code, [this, id, code] { Record(id, code); });
            }
        }
        // The manual check box sets its own mark, as the page handlers do.
        On(kManualCheck, ui::Notify::Clicked, [this] {
            Record(kManualCheck, ui::Notify::Clicked);
            // A manual check box does not toggle on a click, so this handler flips the mark
            // itself. From unchecked, one click leaves it at 1.
            CheckDlgButton(kManualCheck, !IsDlgButtonChecked(kManualCheck));
        });
        // Stores the mark as the handler sees it, which shows whether the auto box had already
        // toggled when its Clicked handler ran.
        On(kAutoCheck, ui::Notify::Clicked, [this] { checkSeenByHandler = IsDlgButtonChecked(kAutoCheck); });
    }

    bool OnInitDialog() override {
        ui::Dialog::OnInitDialog();
        // Copies the log right after the base class has loaded the members into the controls. This
        // keeps the notifications caused by loading apart from later ones.
        initLog = log;
        return true;
    }
    // The steps run in order, and when saving, the first failing step stops the rest.
    // DataExchangeFailureShowsMessageAndKeepsFocus relies on the slider coming after the value
    // edit.
    void DoDataExchange(ui::DataExchange& dx) override {
        dx.Text(kName, name);
        // When saving, this rejects a name over 4 characters. When loading, it sets the edit's
        // typing limit to 4, which GetLimitText later reports.
        dx.MaxChars(kName, name, 4);
        dx.Text(kValue, value);
        // Runs after Text has parsed the value. An empty or non-numeric text fails in Text first,
        // with the plain integer message.
        dx.MinMax(kValue, value, 0, 10);
        dx.Check(kAutoCheck, autoChecked);
        dx.CBIndex(kMode, mode);
        // Exchanges the index within the group that starts at kRadioA: 0 for A, 1 for B. C is in a
        // group of its own.
        dx.Radio(kRadioA, radio);
        dx.Slider(kSlider, slider);
    }
    void OnDestroy() override { ++destroyed; }

    void Record(int id, ui::Notify code) {
        // The array is indexed by the numeric value of Notify, so it relies on the enumerators
        // being in this order. The last three names are never subscribed by this dialog.
        static const char* const names[] = {"click", "dblclick", "change", "sel",      "edit",     "dblclk",
                                            "item",  "scroll",   "delta",  "setfocus", "killfocus"};
        log.push_back(std::to_string(id) + ":" + names[static_cast<int>(code)]);
    }

    std::vector<std::string> log, initLog;
    // These start values load into the controls at Create: name "abc", value 5, auto box checked,
    // no mode item, radio B, slider at 30.
    std::string name = "abc";
    int value = 5;
    int autoChecked = 1;
    int mode = -1;
    int radio = 1;
    int slider = 30;
    // Stays -1 until the auto check box's Clicked handler runs.
    int checkSeenByHandler = -1;
    int destroyed = 0;
};

TEST(Dialog, NotificationRules) {
    TestHost host;
    SampleDialog dlg(host);
    dlg.Create();
    ui::DialogDriver d(dlg);
    // Loading the members at start-up sets the edits' texts: they notify even though code set them.
    EXPECT_EQ(dlg.initLog, (std::vector<std::string>{"1000:change", "1001:change"}));
    dlg.log.clear();

    // Code that selects, checks or moves a slider does not notify; code that sets an edit does.
    dlg.GetDlgItem(kMode).SetCurSel(1);
    dlg.CheckDlgButton(kAutoCheck, 0);
    dlg.CheckRadioButton(kRadioA, kRadioB, kRadioB);
    dlg.GetDlgItem(kSlider).SetPos(70);
    dlg.GetDlgItem(kValueSpin).SetPos(7);  // writes the buddy: a change of the edit
    EXPECT_EQ(dlg.GetDlgItemText(kValue), "7");
    // Only the spin's write to its buddy edit notified. The combo, check box, radio and slider
    // changes made by code left no entry.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"1001:change"}));
    dlg.log.clear();

    // The user's actions notify.
    EXPECT_TRUE(d.Select(kMode, 2));
    EXPECT_TRUE(d.Type(kName, "xy"));    // one change per character typed
    EXPECT_TRUE(d.Spin(kValueSpin, 5));  // 7 -> 10, then the range end stops it
    EXPECT_TRUE(d.Select(kPort, 1));
    EXPECT_TRUE(d.Type(kPort, "C"));
    EXPECT_TRUE(d.Slide(kSlider, 40));
    // Trace: selecting mode item 2 gives one sel, and typing "xy" gives two changes. The spin goes
    // 7, 8, 9, 10, three changes, and its last two steps do nothing. The port gets a sel and then
    // one edit for the typed "C", and the slide gives one scroll.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"1008:sel", "1000:change", "1000:change", "1001:change",
                                                 "1001:change", "1001:change", "1009:sel", "1009:edit",
                                                 "1015:scroll"}));
    EXPECT_EQ(dlg.GetDlgItemText(kName), "xy");
    EXPECT_EQ(dlg.GetDlgItemText(kValue), "10");
    EXPECT_EQ(dlg.GetDlgItem(kPort).GetCurSel(), -1);  // typing leaves no item selected
    EXPECT_EQ(dlg.GetDlgItemText(kPort), "C");
}

TEST(Dialog, ChecksRadiosAndLists) {
    TestHost host;
    SampleDialog dlg(host);
    dlg.Create();
    ui::DialogDriver d(dlg);

    // An auto check box has changed its mark when the handler runs; a manual one waits for it.
    dlg.CheckDlgButton(kAutoCheck, 0);
    // Clicked from unchecked, the handler read 1, so the auto box toggled before its handler ran.
    EXPECT_TRUE(d.Click(kAutoCheck));
    EXPECT_EQ(dlg.checkSeenByHandler, 1);
    EXPECT_TRUE(d.Click(kManualCheck));
    // The mark comes only from the handler's own CheckDlgButton call.
    EXPECT_EQ(dlg.IsDlgButtonChecked(kManualCheck), 1);

    // Auto radio buttons clear the others of their group only.
    dlg.CheckDlgButton(kRadioC, 1);
    EXPECT_TRUE(d.Click(kRadioA));
    EXPECT_TRUE(d.Click(kRadioB));
    // GetCheckedRadioButton looks only between A and B. C stays checked because it belongs to its
    // own group.
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadioA, kRadioB), kRadioB);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioA), 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioC), 1);

    // Combo: nothing selected is -1; an index past the items leaves none; list data and rows.
    auto& mode = dlg.GetDlgItem(kMode);
    EXPECT_EQ(mode.GetCurSel(), -1);
    EXPECT_EQ(mode.SetCurSel(1), 1);
    // Index 3 is past the three items, so the call gives CB_ERR. The earlier selection of 1 is
    // dropped rather than kept, which leaves the text empty.
    EXPECT_EQ(mode.SetCurSel(3), ui::CB_ERR);
    EXPECT_EQ(mode.GetCurSel(), -1);
    EXPECT_EQ(mode.GetWindowText(), "");
    auto& list = dlg.GetDlgItem(kList);
    // AddString returns the new row's index, and SetItemData takes it: data 3 goes on row 0 and
    // data 7 on row 1.
    list.SetItemData(list.AddString("COM3"), 3);
    list.SetItemData(list.AddString("COM7"), 7);
    // A double click on row 1 also selects it, so its data 7 comes back through GetCurSel, and the
    // list reports DblClk.
    EXPECT_TRUE(d.DoubleClickRow(kList, 1));
    EXPECT_EQ(list.GetItemData(list.GetCurSel()), 7);
    EXPECT_EQ(dlg.log.back(), "1010:dblclk");
    auto& rows = dlg.GetDlgItem(kRows);
    rows.SetItemText(rows.InsertItem(0, "Temp"), 1, "72");
    // "Temp" went in at row 0. Inserting "Fuel" at 0 pushes it to row 1 along with its
    // second-column text "72".
    rows.InsertItem(0, "Fuel");
    EXPECT_EQ(rows.GetItemText(1, 1), "72");
    EXPECT_TRUE(d.Select(kRows, 1));
    EXPECT_EQ(rows.GetSelectionMark(), 1);
    EXPECT_EQ(dlg.log.back(), "1011:item");
    // Only rows 0 and 1 exist, so row 2 is refused.
    EXPECT_FALSE(d.Select(kRows, 2));

    // A wrong kind or a missing id is a fault of the calling code.
    EXPECT_THROW(dlg.GetDlgItem(kName).SetCurSel(0), std::logic_error);
    EXPECT_THROW(dlg.GetDlgItem(4242), std::out_of_range);
}

TEST(Dialog, DriverRefusesWhatAUserCannotDo) {
    TestHost host;
    SampleDialog dlg(host);
    dlg.Create();
    ui::DialogDriver d(dlg);
    dlg.log.clear();
    EXPECT_FALSE(d.Click(kHiddenButton));
    // LastRefusal holds the reason text for the most recent refused action.
    EXPECT_NE(d.LastRefusal().find("hidden"), std::string::npos);
    dlg.GetDlgItem(kPlain).EnableWindow(false);
    EXPECT_FALSE(d.Click(kPlain));
    EXPECT_NE(d.LastRefusal().find("disabled"), std::string::npos);
    // Mode has three items, so index 3 is refused. None of these refused actions sent a
    // notification.
    EXPECT_FALSE(d.Select(kMode, 3));
    EXPECT_TRUE(dlg.log.empty());

    // The length limit applies to typing; code may set a longer text.
    EXPECT_FALSE(d.Type(kNotes, "123456789"));
    // The driver typed up to the limit of 8 characters and then returned false, keeping the first
    // eight.
    EXPECT_EQ(dlg.GetDlgItemText(kNotes), "12345678");
    dlg.SetDlgItemText(kNotes, "123456789");
    EXPECT_EQ(dlg.GetDlgItemText(kNotes), "123456789");
}

TEST(Dialog, DataExchangeFailureShowsMessageAndKeepsFocus) {
    struct Case {
        const char* name;
        const char* value;
        const char* message;
        int focus;
    };
    // Each row breaks one rule: the name is longer than 4, or the value is empty, not a whole
    // integer, or outside 0 to 10. Focus must land on the control whose step failed.
    const Case cases[] = {
        {"abcde", "5", "Please enter no more than 4 characters.", kName},
        {"ab", "", "Please enter an integer.", kValue},
        {"ab", "5x", "Please enter an integer.", kValue},
        {"ab", "11", "Please enter an integer between 0 and 10.", kValue},
        {"ab", "-1", "Please enter an integer between 0 and 10.", kValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TestHost host;
        SampleDialog dlg(host);
        dlg.Create();
        // Text set by code is not held to the typing limit, so the five-character name gets in.
        dlg.SetDlgItemText(kName, c.name);
        dlg.SetDlgItemText(kValue, c.value);
        // Focus starts on OK, so the check below shows that the failure moved it.
        dlg.GotoDlgCtrl(ui::IDOK);
        // The slider control holds 30 from the load. Had the exchange gone on, slider would have
        // read 30 back instead of staying 99.
        dlg.slider = 99;
        EXPECT_FALSE(dlg.UpdateData(true));
        // Exactly one message box, captioned "Error", went through the host.
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].text, c.message);
        EXPECT_EQ(host.Boxes()[0].caption, "Error");
        EXPECT_EQ(dlg.GetFocusId(), c.focus);
        EXPECT_EQ(dlg.slider, 99);  // the exchange stopped at the bad control
    }
}

TEST(Dialog, ExchangeRoundTripAndLimitFromMaxChars) {
    TestHost host;
    SampleDialog dlg(host);
    dlg.radio = 1;
    // Set before Create, so the load checks radio B and selects mode item 2, "Beep".
    dlg.mode = 2;
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItem(kName).GetLimitText(), 4);  // loading sets the typing limit
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioB), 1);
    EXPECT_EQ(dlg.GetDlgItemText(kMode), "Beep");
    ui::DialogDriver d(dlg);
    EXPECT_TRUE(d.Type(kValue, "9"));
    EXPECT_TRUE(d.Click(kRadioA));
    EXPECT_TRUE(d.Select(kMode, 0));
    EXPECT_TRUE(d.Slide(kSlider, 64));
    // Saving reads back each change made through the driver: 9 typed, radio A as index 0, mode
    // item 0, slider 64.
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.value, 9);
    EXPECT_EQ(dlg.radio, 0);
    EXPECT_EQ(dlg.mode, 0);
    EXPECT_EQ(dlg.slider, 64);
}

TEST(Dialog, ModalEndings) {
    TestHost host;
    {
        // A failed check in OnOK keeps the dialog open; fixing the value lets Enter close it.
        SampleDialog dlg(host);
        host.ScriptNextDialog([&](ui::DialogDriver& d) {
            // 12 is outside 0 to 10, so the first Enter's exchange fails, shows a box, keeps the
            // dialog open and moves focus to the value edit.
            EXPECT_TRUE(d.Type(kValue, "12"));
            d.Enter();
            EXPECT_FALSE(dlg.IsEnded());
            EXPECT_EQ(dlg.GetFocusId(), kValue);
            EXPECT_TRUE(d.Type(kValue, "3"));
            d.Enter();
        });
        // DoModal returned after the second Enter. The exchange stored 3, OnDestroy ran once, and
        // the window no longer exists.
        EXPECT_EQ(dlg.DoModal(), ui::IDOK);
        EXPECT_EQ(dlg.value, 3);
        EXPECT_EQ(dlg.destroyed, 1);
        EXPECT_FALSE(dlg.IsWindow());
    }
    {
        SampleDialog dlg(host);
        host.ScriptNextDialog([](ui::DialogDriver& d) {
            EXPECT_TRUE(d.Type(kValue, "7"));
            d.Escape();
        });
        EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
        EXPECT_EQ(dlg.value, 5);  // cancel runs no exchange
    }
    {
        // A mapped IDOK handler replaces OnOK.
        SampleDialog dlg(host);
        // The argument to EndDialog becomes the result of DoModal.
        dlg.On(ui::IDOK, ui::Notify::Clicked, [&] { dlg.EndDialog(42); });
        host.ScriptNextDialog([](ui::DialogDriver& d) { d.Enter(); });
        EXPECT_EQ(dlg.DoModal(), 42);
    }
    // The host records every modal dialog with its template id and result, in the order they ran.
    auto shown = host.Dialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].templateId, 300);
    EXPECT_EQ(shown[1].result, ui::IDCANCEL);
}

TEST(Dialog, NestedModalDialogsTakeTheNextScripts) {
    TestHost host;
    SampleDialog outer(host), inner(host);
    // Clicking Plain runs the inner dialog modally from inside the outer handler and writes its
    // result into the outer value edit.
    outer.On(kPlain, ui::Notify::Clicked, [&] { outer.SetDlgItemInt(kValue, inner.DoModal()); });
    // Scripts are consumed in the order dialogs open. This one goes to the outer dialog, and the
    // next one to the inner dialog opened during this script's click.
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Click(kPlain));
        // Escape in the inner dialog gave IDCANCEL, which appears as "2" in the edit.
        EXPECT_EQ(d.Text(kValue), "2");
        d.Click(ui::IDOK);  // Enter would click the focused button again
    });
    host.ScriptNextDialog([](ui::DialogDriver& d) { d.Escape(); });
    EXPECT_EQ(outer.DoModal(), ui::IDOK);
    // OK on the outer dialog ran the exchange, so value now holds 2.
    EXPECT_EQ(outer.value, 2);
}

TEST(Dialog, UnscriptedOrLeftOpenDialogIsReportedAndCancelled) {
    ui::ScriptedHost host;
    std::vector<std::string> problems;
    // The host passes each problem to this callback, and the test counts them afterwards.
    host.onUnscripted = [&](const std::string& what) { problems.push_back(what); };
    SampleDialog dlg(host);
    // With no script at all, the problem is reported and the dialog is cancelled.
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    // An empty script returns with the dialog still open, which is reported as left open and
    // cancelled.
    host.ScriptNextDialog([](ui::DialogDriver&) {});
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    // The script names dialog 999 but this dialog is 300, so it is reported and cancelled.
    host.ScriptNextDialog([](ui::DialogDriver& d) { d.Enter(); }, 999);
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("unscripted dialog 300"), std::string::npos);
    EXPECT_NE(problems[1].find("left open"), std::string::npos);
    EXPECT_NE(problems[2].find("where dialog 999"), std::string::npos);
}

TEST(Dialog, ModelessDeletesItselfAfterItsHandler) {
    TestHost host;
    // Static so the local struct can use it without a capture; it counts the live Window objects.
    static int alive = 0;
    struct Window : SampleDialog {
        explicit Window(ui::Host& h) : SampleDialog(h) {
            ++alive;
            On(kPlain, ui::Notify::Clicked, [this] {
                EndDialog(0);
                EXPECT_EQ(alive, 1);  // still here while the handler runs
                SetDlgItemText(kName, "still usable");
            });
        }
        ~Window() override { --alive; }
        // Forwards to a function assigned after construction, so the test can record every show
        // and hide.
        void OnShowWindow(bool show) override { onShow(show); }
        std::function<void(bool)> onShow;
    };
    // Allocated with new and not deleted by the test: ending a modeless dialog deletes it once its
    // handler returns.
    auto* window = new Window(host);
    std::vector<bool> shows;
    window->onShow = [&](bool show) { shows.push_back(show); };
    window->CreateModeless();
    window->ShowWindow(ui::SW_SHOW);  // as the opener does: it is shown already
    window->ShowWindow(ui::SW_HIDE);
    window->ShowWindow(ui::SW_SHOW);
    // OnShowWindow ran for each of the three ShowWindow calls, in order.
    EXPECT_EQ(shows, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(host.OpenModeless().size(), 1u);
    ui::DialogDriver d(*window);
    EXPECT_TRUE(d.Click(kPlain));
    // After the handler returned, the window was deleted, so alive fell to 0 and the host no
    // longer lists it.
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(host.OpenModeless().empty());
}

TEST(Dialog, BitmapButtonsLoadByCaptionOrNumberAndDoubleClick) {
    TestHost host;
    std::vector<std::string> asked;
    // The loader is global, so the test sets it back to null at the end. It refuses PAGEF, PAGEX
    // and NOPEU and gives any other name a 32 by 32 image.
    ui::SetButtonImageLoader([&](const std::string& name) -> std::optional<ui::ButtonImage> {
        asked.push_back(name);
        if (name == "PAGEF" || name == "PAGEX" || name == "NOPEU") return std::nullopt;
        return ui::ButtonImage{nullptr, 32, 32, {}};
    });
    SampleDialog dlg(host);
    dlg.Create();
    ui::BitmapButton page;
    // AutoLoad asks for the caption with U, D, F and X appended. Refusing F and X does not fail
    // the load, because U and D succeeded.
    EXPECT_TRUE(page.AutoLoad(kPicture, dlg));
    EXPECT_EQ(asked, (std::vector<std::string>{"PAGEU", "PAGED", "PAGEF", "PAGEX"}));
    EXPECT_EQ(dlg.GetDlgItem(kPicture).Images()[1].name, "PAGED");
    // The button took the 32-pixel width of its image.
    EXPECT_EQ(dlg.GetDlgItem(kPicture).GetWindowRect().Width(), 32);
    EXPECT_TRUE(page.LoadBitmaps(485, 486));
    // Numeric ids are named with a leading "#".
    EXPECT_EQ(dlg.GetDlgItem(kPicture).Images()[0].name, "#485");
    // The loader refuses NOPEU, so the pair fails.
    EXPECT_FALSE(page.LoadBitmaps("NOPEU", "PAGED"));
    EXPECT_EQ(dlg.GetDlgItem(kPicture).Images()[0].name, "#485");  // a failed load keeps the images

    // An owner-drawn button reports a double click as click + double click; a plain one as two clicks.
    ui::DialogDriver d(dlg);
    dlg.log.clear();
    EXPECT_TRUE(d.DoubleClick(kPicture));
    EXPECT_TRUE(d.DoubleClick(kPlain));
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"1013:click", "1013:dblclick", "1012:click", "1012:click"}));
    // Clears the loader, since this lambda captures the local vector asked and must not outlive
    // it.
    ui::SetButtonImageLoader(nullptr);
}

// RECORD takes a double click; PAGE does not. Shared with the Qt view's test of the same rule.
struct QuickPairDialog : ui::Dialog {
    // The ids are 1003 and 1004, which the log strings spell out in numbers.
    enum : int { kRecord = 1004, kPage = 1003 };
    explicit QuickPairDialog(ui::Host& h) : ui::Dialog(h, Template()) {
        // Both buttons log clicks, but only RECORD maps DoubleClicked. That mapping decides how a
        // quick second press is reported.
        for (int id : {int(kRecord), int(kPage)})
            On(id, ui::Notify::Clicked, [this, id] { log.push_back("click " + std::to_string(id)); });
        On(kRecord, ui::Notify::DoubleClicked, [this] { log.push_back("dbl 1004"); });
    }
    static ui::DialogTemplate Template() {
        ui::DialogTemplate t(310, "Pair");
        t.Add(ControlKind::BitmapButton, kPage, "PAGE").At(0, 0);
        t.Add(ControlKind::BitmapButton, kRecord, "RECORD").At(0, 1);
        return t;
    }
    std::vector<std::string> log;
};

TEST(Dialog, AQuickSecondPressIsAClickUnlessTheButtonTakesDoubleClicks) {
    // Five quick pairs on PAGE turn ten pages; RECORD's pair stays click + double click.
    TestHost host;
    QuickPairDialog dlg(host);
    dlg.Create();
    ui::DialogDriver d(dlg);
    // PAGE has no DoubleClicked handler, so each quick pair counts as two clicks: ten in all.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.DoubleClick(QuickPairDialog::kPage));
    EXPECT_TRUE(d.DoubleClick(QuickPairDialog::kRecord));
    std::vector<std::string> expected(10, "click 1003");
    expected.insert(expected.end(), {"click 1004", "dbl 1004"});
    EXPECT_EQ(dlg.log, expected);
    // Handles tells whether a handler is mapped for the given id and code.
    EXPECT_TRUE(dlg.Handles(QuickPairDialog::kRecord, ui::Notify::DoubleClicked));
    EXPECT_FALSE(dlg.Handles(QuickPairDialog::kPage, ui::Notify::DoubleClicked));
}

TEST(Dialog, MouseAndContextMenuOnTheSurface) {
    TestHost host;
    struct Surface : ui::Dialog {
        explicit Surface(ui::Host& h) : ui::Dialog(h, ui::DialogTemplate(102, "main")) {}
        void OnLButtonUp(unsigned, ui::Point p) override { events.push_back("up " + Text(p)); }
        void OnLButtonDblClk(unsigned, ui::Point p) override { events.push_back("dbl " + Text(p)); }
        void OnRButtonUp(unsigned, ui::Point p) override { events.push_back("rup " + Text(p)); }
        void OnContextMenu(ui::Point p) override {
            events.push_back("menu " + Text(p) + " client " + Text(ScreenToClient(p)));
        }
        static std::string Text(ui::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
        std::vector<std::string> events;
    } main(host);
    main.Create();
    // The window's top-left is at 10,10, so a screen point equals the client point plus 10 on each
    // axis.
    main.MoveWindow(ui::Rect::FromSize(10, 10, 800, 600));
    ui::DialogDriver d(main);
    // A double click arrives as up, then double click, then up, all at the same client point.
    d.DoubleClickAt({5, 6});
    d.RightClickAt({100, 50});
    // The right click gives rup at client 100,50 and a context menu at screen 110,60, which
    // ScreenToClient maps back to 100,50.
    EXPECT_EQ(main.events, (std::vector<std::string>{"up 5,6", "dbl 5,6", "up 5,6", "rup 100,50",
                                                     "menu 110,60 client 100,50"}));
}

}  // namespace

namespace {

// The other exchange kinds: what each accepts and the message it gives when it refuses.
TEST(Dialog, ExchangeKindsAndTheirMessages) {
    struct Values {
        unsigned count = 0;
        std::uint8_t level = 0;
        double scale = 0;
        std::string mode;
    };
    // Exchanges an unsigned, a uint8_t, a double and a combo string. Each type has its own parse
    // and its own refusal message.
    struct Form : ui::Dialog {
        explicit Form(ui::Host& h) : ui::Dialog(h, Template()) {}
        static ui::DialogTemplate Template() {
            ui::DialogTemplate t(301, "Form");
            t.Add(ControlKind::Edit, 1).At(0, 0);
            t.Add(ControlKind::Edit, 2).At(1, 0);
            t.Add(ControlKind::Edit, 3).At(2, 0);
            t.Add(ControlKind::Combo, 4).At(3, 0).Items({"fastest", "1 Sec", "10 Sec"});
            return t;
        }
        void DoDataExchange(ui::DataExchange& dx) override {
            dx.Text(1, v.count);
            dx.Text(2, v.level);
            dx.Text(3, v.scale);
            dx.CBString(4, v.mode);
        }
        Values v;
    };
    struct Case {
        const char* count;
        const char* level;
        const char* scale;
        const char* message;  // empty: accepted
    };
    // The first row passes: 7, 255 (the top of uint8_t), and 0.33 with spaces around it. Every
    // other row breaks one field; -1 into unsigned is refused rather than wrapped.
    const Case cases[] = {
        {"7", "255", " 0.33 ", ""},
        {"-1", "1", "1", "Please enter a positive integer."},
        {"1", "256", "1", "Please enter an integer between 0 and 255."},
        {"1", "x", "1", "Please enter an integer."},
        {"1", "1", "1.5e", "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TestHost host;
        Form form(host);
        form.v.mode = "1 S";  // loading a drop list selects the first item starting with the text
        form.Create();
        // "1 S" is a prefix of "1 Sec", so item 1 was selected.
        EXPECT_EQ(form.GetDlgItem(4).GetCurSel(), 1);
        form.SetDlgItemText(1, c.count);
        form.SetDlgItemText(2, c.level);
        form.SetDlgItemText(3, c.scale);
        const bool ok = form.UpdateData(true);
        EXPECT_EQ(ok, *c.message == 0);
        if (ok) {
            EXPECT_EQ(form.v.count, 7u);
            EXPECT_EQ(form.v.level, 255);
            EXPECT_DOUBLE_EQ(form.v.scale, 0.33);
            // Saving reads the selected item's full text, not the prefix that was loaded.
            EXPECT_EQ(form.v.mode, "1 Sec");
        } else {
            ASSERT_EQ(host.Boxes().size(), 1u);
            EXPECT_EQ(host.Boxes()[0].text, c.message);
        }
    }
}

}  // namespace
