// The painter on a page of 16 gauges: one reset paint and one values-only paint per layout and zoom.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/CData_ViewerDlg.h"
#include "display/DemoPage.h"
#include "platform/gfx/GuiApp.h"
#include "platform/ui/headless/ScriptedHost.h"
#include "resources/BuiltinArt.h"

namespace {

struct Dashboard {
    ui::ScriptedHost host;
    CData_ViewerDlg dlg{host};
    Dashboard(int layout, int zoom) {
        static const bool ready = [] {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            gfx::EnsureGuiApp();
            resources::InstallBuiltinImages();
            return true;
        }();
        (void)ready;
        dlg.m_nDisplayType = layout;
        dlg.m_nDisplayScale = zoom;
        dlg.SetDefaultGaugeStyles();
        display::FillEmptySectionsWithGrids(dlg.m_anThemeCellX, dlg.m_anThemeCellY);
        dlg.CreateGaugeGraphics();
        dlg.ApplyDisplayType(layout);
    }
};

// What each measured paint follows: readings only, readings for one gauge (as paced paints mostly see
// them), or an unmeasured values-only paint (as a page change or an uncovered window follows the
// readings: the window copy then has to be redone whole).
enum class Before { Readings, OneGauge, ValuesPaint };

void Paint(benchmark::State& state, bool full, Before before = Before::Readings) {
    const int layout = static_cast<int>(state.range(0)), zoom = static_cast<int>(state.range(1));
    Dashboard d(layout, zoom);
    // The page's gauge pictures are decoded by its first paint: that is start-up's cost, not a paint's.
    display::FillDemoPage(d.dlg, layout, 0);
    d.dlg.m_bFullRedraw = 1;
    d.dlg.OnPaint();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto level = d.dlg.m_anDrawLevel;
        const auto text = d.dlg.m_aszSlotValueText;
        display::FillDemoPage(d.dlg, layout, ++step);
        if (before == Before::OneGauge)
            for (int s = 0; s < 16; ++s)
                if (s != step % 16) {
                    d.dlg.m_anDrawLevel[s] = level[s];
                    d.dlg.m_aszSlotValueText[s] = text[s];
                }
        if (before == Before::ValuesPaint) {
            d.dlg.m_bFullRedraw = 0;
            d.dlg.OnPaint();
        }
        d.dlg.m_bFullRedraw = full ? 1 : 0;
        state.ResumeTiming();
        d.dlg.OnPaint();
    }
}

// Readings arriving: values-only paints one after the other.
void BM_ValuesOnly(benchmark::State& state) {
    Paint(state, false);
}
// Readings arriving a few at a time, as paced paints see them: one gauge's value changes per paint.
void BM_ValuesOneGauge(benchmark::State& state) {
    Paint(state, false, Before::OneGauge);
}
// Resets one after the other (the canvas is the same each time).
void BM_FullRedraw(benchmark::State& state) {
    Paint(state, true);
}
// A reset right after a reading's paint.
void BM_FullAfterValues(benchmark::State& state) {
    Paint(state, true, Before::ValuesPaint);
}

void Layouts(benchmark::internal::Benchmark* b) {
    for (int layout = 0; layout <= 14; ++layout)
        for (int zoom : {100, 150}) b->Args({layout, zoom});
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_FullRedraw)->Apply(Layouts);
BENCHMARK(BM_ValuesOnly)->Apply(Layouts);
BENCHMARK(BM_ValuesOneGauge)->Apply(Layouts);
BENCHMARK(BM_FullAfterValues)->Apply(Layouts);
