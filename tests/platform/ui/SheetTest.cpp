// Property sheet semantics: lazy pages, the exchange when leaving a page, Enter, Escape, and the pages'
// destruction before DoModal returns.
#include <gtest/gtest.h>

#include "platform/ui/DataExchange.h"
#include "platform/ui/PropertySheet.h"
#include "support/TestHost.h"

namespace {

// Every page built from PageTemplate shares these three control ids, so the driver's Type(kLevel)
// and Click(kPrefOk) act on whichever page is active.
enum : int { kLevel = 1133, kPrefOk = 1679, kPrefClose = 1677 };

ui::DialogTemplate PageTemplate(int id, const std::string& caption) {
    ui::DialogTemplate t(id, caption);
    t.Add(ui::ControlKind::Edit, kLevel).At(0, 0);
    t.Add(ui::ControlKind::BitmapButton, kPrefOk, "PREFOK").At(1, 0);
    t.Add(ui::ControlKind::BitmapButton, kPrefClose, "PREFCLOSE").At(1, 1);
    return t;
}

// A log shared by all pages and the sheet across the whole file; the fixture clears it in SetUp,
// and the tests compare both its entries and their order.
std::vector<std::string> events;

class Page : public ui::PropertyPage {
  public:
    // The click handlers call GetSheet(), so a page must be added to a sheet before either button
    // is clicked.
    Page(ui::Host& host, int id, const std::string& caption)
        : ui::PropertyPage(host, PageTemplate(id, caption)) {
        // The pages' own OK and close buttons end the sheet without an exchange.
        On(kPrefOk, ui::Notify::Clicked, [this] { GetSheet()->EndDialog(1); });
        On(kPrefClose, ui::Notify::Clicked, [this] { GetSheet()->EndDialog(0); });
    }
    // The entry is logged before the base runs, once per window built; the tests count these
    // entries to show that a page is built only when first shown, and only once.
    bool OnInitDialog() override {
        events.push_back("init " + TabCaption());
        return ui::PropertyPage::OnInitDialog();
    }
    // Text then MinMax: "300" passes Text but fails the 0..255 check, and "x" fails Text itself;
    // either failure refuses the tab change or Enter.
    void DoDataExchange(ui::DataExchange& dx) override {
        dx.Text(kLevel, level);
        dx.MinMax(kLevel, level, 0, 255);
    }
    // A page that was never shown logs nothing here, which is why LABELS is absent from the first
    // test's expected log.
    void OnDestroy() override { events.push_back("destroy " + TabCaption()); }
    // Stays 10 until an exchange succeeds; the EnterAndEscape cases expect 10 whenever no
    // successful exchange reached FILES.
    int level = 10;
};

// A page whose Enter does nothing.
class QuietPage : public Page {
  public:
    using Page::Page;
    // The base OnOK is not called, so Enter on this page only logs and leaves the sheet open.
    void OnOK() override { events.push_back("quiet ok"); }
};

class Sheet : public ui::PropertySheet {
  public:
    // The third argument selects the start page by index: the first test finds index 1 (FILES)
    // active and the only page built.
    explicit Sheet(ui::Host& host)
        : ui::PropertySheet(host, "Tavix Preferences", 1),
          labels(host, 203, "LABELS"),
          files(host, 200, "FILES"),
          alarms(host, 208, "ALARMS"),
          tags(host, 209, "NMEA TAGS") {
        // Adding the pages in this order gives LABELS 0, FILES 1, ALARMS 2 and NMEA TAGS 3.
        AddPage(labels);
        AddPage(files);
        AddPage(alarms);
        AddPage(tags);
    }
    // The tests expect "destroy sheet" before any page's destroy entry.
    void OnDestroy() override { events.push_back("destroy sheet"); }
    Page labels, files, alarms;
    QuietPage tags;
};

struct SheetTest : ::testing::Test {
    void SetUp() override { events.clear(); }
    TestHost host;
};

// Returning to index 1 builds nothing new because FILES already exists, so the log keeps two
// entries; kPrefClose ends the sheet with 0.
TEST_F(SheetTest, PagesAreBuiltOnFirstShowAndDestroyedBeforeDoModalReturns) {
    Sheet sheet(host);
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        EXPECT_EQ(events, (std::vector<std::string>{"init FILES"}));  // the start page only
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(d.SelectTab("ALARMS"));
        EXPECT_TRUE(d.SelectTab(1));
        EXPECT_EQ(events.size(), 2u);  // no page is built twice
        EXPECT_TRUE(d.Click(kPrefClose));
    });
    EXPECT_EQ(sheet.DoModal(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"init FILES", "init ALARMS", "destroy sheet", "destroy FILES",
                                                "destroy ALARMS"}));
    EXPECT_FALSE(sheet.labels.IsWindow());
}

// SetActivePage before the run only records the index: ALARMS has no window until DoModal shows
// it.
TEST_F(SheetTest, ActivatingBeforeTheRunChoosesTheStartPage) {
    Sheet sheet(host);
    EXPECT_TRUE(sheet.SetActivePage(2));
    EXPECT_FALSE(sheet.alarms.IsWindow());
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_EQ(events, (std::vector<std::string>{"init ALARMS"}));
        d.Escape();
    });
    EXPECT_EQ(sheet.DoModal(), 2);
}

// "300" fails the MinMax check, so the tab change is refused and focus returns to the edit. Once
// "40" passes, the exchange stores 40 in files.level. kPrefOk then ends the sheet without
// exchanging ALARMS, so its level stays 10.
TEST_F(SheetTest, LeavingAPageRunsItsExchangeAndAFailureKeepsIt) {
    Sheet sheet(host);
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Type(kLevel, "300"));
        EXPECT_FALSE(d.SelectTab("ALARMS"));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(d.Target().GetFocusId(), kLevel);
        EXPECT_TRUE(d.Type(kLevel, "40"));
        EXPECT_TRUE(d.SelectTab("ALARMS"));
        EXPECT_EQ(sheet.files.level, 40);
        EXPECT_TRUE(d.Type(kLevel, "41"));  // typed on ALARMS, then OK without an exchange
        EXPECT_TRUE(d.Click(kPrefOk));
    });
    EXPECT_EQ(sheet.DoModal(), 1);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Please enter an integer between 0 and 255.");
    EXPECT_EQ(sheet.alarms.level, 10);  // the members hold what the last exchange put there
}

TEST_F(SheetTest, EnterAndEscape) {
    struct Case {
        const char* name;
        std::function<void(ui::DialogDriver&)> script;
        int result;
        int filesLevel;
    };
    const Case cases[] = {
        {"Enter runs the page's exchange and ends with 1",
         [](ui::DialogDriver& d) {
             d.Type(kLevel, "77");
             d.Enter();
         },
         1, 77},
        {"Enter with a bad value keeps the sheet open",
         [](ui::DialogDriver& d) {
             d.Type(kLevel, "x");
             d.Enter();
             EXPECT_FALSE(d.GetDialog().IsEnded());
             d.Escape();
         },
         2, 10},
        {"Escape ends with 2 and runs no exchange",
         [](ui::DialogDriver& d) {
             d.Type(kLevel, "77");
             d.Escape();
         },
         2, 10},
        {"the close button is Escape", [](ui::DialogDriver& d) { d.Close(); }, 2, 10},
        {"a page overriding OnOK keeps Enter",
         [](ui::DialogDriver& d) {
             d.SelectTab("NMEA TAGS");
             d.Enter();
             EXPECT_FALSE(d.GetDialog().IsEnded());
             d.Click(kPrefOk);
         },
         1, 10},
    };
    // DoModal destroys the pages, so each case builds a fresh sheet; filesLevel shows whether an
    // exchange reached FILES.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet(host);
        host.ScriptNextDialog(c.script);
        EXPECT_EQ(sheet.DoModal(), c.result);
        EXPECT_EQ(sheet.files.level, c.filesLevel);
    }
}

}  // namespace
