#pragma once
// The main window object: it holds every setting, table image, buffer, graphics object and link
// handle of the running program. Its methods are defined in the folder of their subsystem
// (app/, links/, display/, logging/, unit/, prefs/); the work inside them goes to small pure units
// that the tests call directly.
//
// Threads: m_mxData guards the receive buffer, every decoder output, the status texts, the draw list
// and slot texts, switch states, capture state and file, and the configuration the decoders read.
// m_mxLink makes each exchange on the open link atomic. Neither is held while a dialog shows, while
// joining or sleeping, or while taking the other.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/io/Clock.h"
#include "platform/ui/Host.h"

class CData_ViewerDlg {
public:
    explicit CData_ViewerDlg(ui::Host& host, io::Clock& clock = io::SystemClock::Instance());
    ~CData_ViewerDlg();
    CData_ViewerDlg(const CData_ViewerDlg&) = delete;
    CData_ViewerDlg& operator=(const CData_ViewerDlg&) = delete;

    ui::Host& m_host;
    io::Clock& m_clock;
    std::mutex m_mxData;
    std::mutex m_mxLink;

    // The window title is always m_strStatus followed by m_strStatus2.
    std::string m_strStatus = "::";
    std::string m_strStatus2 = "disconnected";
    std::string WindowTitle() const { return m_strStatus + m_strStatus2; }

    // ---------------------------------------------------------------- subsystem 1: app/
    // (application core, settings, project and table files, themes)

    // ---------------------------------------------------------------- end of app/

    // ---------------------------------------------------------------- subsystem 2: links/
    // (links, reader cycle, decoders, PGN formatters, channel update)

    // ---------------------------------------------------------------- end of links/

    // ---------------------------------------------------------------- subsystem 3: display/
    // (layouts, painter, gauge placement)

    // ---------------------------------------------------------------- end of display/

    // ---------------------------------------------------------------- subsystem 4: logging/ and unit/
    // (capture, playback, unit commands, switches, adapter, flash)

    // ---------------------------------------------------------------- end of logging/ and unit/

    // ---------------------------------------------------------------- subsystem 5: prefs/
    // (preferences sheet and pages, calibration editor)

    // ---------------------------------------------------------------- end of prefs/
};
