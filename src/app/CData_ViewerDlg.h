#pragma once
// The main window object: it holds every setting, table image, buffer, graphics object and link
// handle of the running program. Its methods are defined in the folder of their subsystem
// (app/, decode/, links/, display/, logging/, unit/, prefs/); the work inside them goes to small pure units
// that the tests call directly.
//
// The members come first, grouped by the threads that use them and the lock that guards them (each
// group says which); the methods follow, grouped by the room that defines them.
// Threads: m_mxData guards the receive buffer, every decoder output, the status texts, the draw list
// and slot texts, switch states, capture state and file, and the configuration the decoders read.
// m_mxLink makes each exchange on the open link atomic. Neither is held while a dialog shows, while
// joining or sleeping, or while taking the other.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/DefaultCellPositions.h"
#include "app/GaugeMenus.h"
#include "app/GaugeStyle.h"
#include "app/Settings.h"
#include "app/UnsavedChanges.h"
#include "display/GaugeMenu.h"
#include "display/GfxPaintTarget.h"
#include "display/LayoutGeometry.h"
#include "display/Painter.h"
#include "links/NetworkReceive.h"
#include "links/ReaderCycle.h"
#include "links/ReceiveBuffer.h"
#include "logging/CaptureStream.h"
#include "logging/Playback.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/MemDC.h"
#include "platform/gfx/Rgn.h"
#include "platform/io/Clock.h"
#include "platform/io/Ftd2xx.h"
#include "platform/io/SerialPort.h"
#include "platform/io/SettingsStore.h"
#include "platform/io/SharedLibrary.h"
#include "platform/io/Socket.h"
#include "platform/io/TextFile.h"
#include "platform/io/Worker.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Host.h"
#include "platform/ui/Menu.h"

namespace decode {
struct N2kMessage;
}  // namespace decode
namespace display {
class MainWindowView;
}
class CFlashFileList;

class CData_ViewerDlg {
  public:
    explicit CData_ViewerDlg(ui::Host& host, io::Clock& clock = io::SystemClock::Instance());
    ~CData_ViewerDlg();
    CData_ViewerDlg(const CData_ViewerDlg&) = delete;
    CData_ViewerDlg& operator=(const CData_ViewerDlg&) = delete;

    // ======== Set at construction; used by every thread.
    ui::Host& m_host;
    io::Clock& m_clock;
    std::mutex m_mxData;
    std::mutex m_mxLink;

    // ======== Live state: the readers and playback write it, everyone reads it, all under m_mxData.
    // The window title is always m_strStatus followed by m_strStatus2.
    std::string m_strStatus = "::";
    std::string m_strStatus2 = "disconnected";
    std::string m_strStatusTail;             // the D and H texts the last cycle appended to m_strStatus
    std::string m_strRxText;                 // the receive buffer
    links::RxMarks m_rxMarks;                // where each decoder goes on in m_strRxText
    std::string m_strUnitD;                  // first 32 characters of the last "$PZRQS,D," sentence
    std::string m_strUnitS;                  // first 32 characters of the last "$PZRQS,S," sentence
    std::uint32_t m_nN2kLinkTime = 0;        // milliseconds, from the last binary frame
    int m_nN2kPacketCount = 0;               // frames of listed PGNs in the last binary block
    std::string m_strSystemTime;             // "  System Time ..." from the bus's time messages
    std::vector<std::uint8_t> m_abN2kCarry;  // an unfinished binary frame, completed by the next block
    // A silent link's "no data" as it stands in m_strStatus2, and the text it stands in for, which the
    // link's next values give back (both empty while the link brings values).
    std::string m_strNoDataTitle;
    std::string m_strStatus2BeforeNoData;
    // Draw list of the current page and the slot texts (written by the decoders, read by the painter).
    std::array<int, 16> m_anDrawKind{};
    std::array<int, 16> m_anDrawLevel{};
    std::array<int, 16> m_anDrawX{};
    std::array<int, 16> m_anDrawY{};
    std::array<std::array<char, 9>, 16> m_aszSlotValueText{};  // 8 characters and a length byte
    std::array<std::uint8_t, 16> m_abBlink{};
    // The channel update's working values (decode/ChannelUpdate.cpp).
    std::string m_strChanValue;                        // the value text handed to UpdateChannelValue
    std::string m_strChanName;                         // the name that came with it (kept, not shown)
    std::array<char, 8> m_achDisplayBuf{};             // the channel's display characters in one update
    std::array<std::string, 16> m_astrXdrPlaceholder;  // each channel's latest "$IIXDR" line
    std::array<std::array<int, 8>, 16> m_aanValueGlyph{};
    std::array<std::array<int, 8>, 16> m_aanSegGlyph{};
    // Switch states; they change only through ApplySwitchStatus.
    std::array<std::uint8_t, 16> m_abSwitchState{};  // 1 on, 0 off
    // Capture files (logging/Capture.cpp). The writers and the capture tick run on the reader thread;
    // RECORD and StopLogging run on the user-interface thread and take the lock themselves. RECORD keeps
    // the template, kind and file it started with, so a template changed meanwhile never mixes kinds in
    // one file.
    logging::CaptureStream m_fpCapture;  // closed for web logs: each record replaces the whole page
    int m_nCaptureCount = 0;
    std::int64_t m_tLastCapture = 0;
    std::time_t m_tmNow = 0;
    std::time_t m_tmCaptureFile = 0;             // when the file records go to was named
    std::string m_strCaptureTemplate;            // m_strLogFile as RECORD found it
    std::string m_strCaptureExt;                 // its last three characters
    std::string m_strCapturePath;                // the file records go to (tokens expanded)
    std::vector<std::uint8_t> m_abCaptureCarry;  // a received frame cut by a block's end (text logs)
    int m_nCaptureSession = 0;                   // counts recordings started, for posted stops

    // ======== Configuration: the decoders read it and the user-interface thread writes it, under m_mxData.
    // (The preferences load into a scratch copy, then swap.) Table images, as the unit holds them:
    struct PageImage {
        std::uint8_t kind[16][16];  // low nibble: the gauge kind of slot s on page p
        std::uint8_t cell[16][16];  // layout cell of slot s on page p
        std::uint8_t nmea[16];      // NMEA 0183 output block
        std::uint8_t demo[1088];    // demo data passed to the unit
        std::uint8_t spare[16];
    };
    static_assert(sizeof(PageImage) == 1632);
    std::array<std::array<std::uint8_t, 2048>, 12> m_tblCal{};  // 256 records of 8 characters each
    std::array<std::uint8_t, 740> m_tblDisplayLabels{};         // 8-byte label records
    PageImage m_tblPages{};
    std::uint8_t (&m_abPageKind)[16][16] = m_tblPages.kind;
    std::uint8_t (&m_abPageCell)[16][16] = m_tblPages.cell;
    std::array<std::uint8_t, 1536> m_tblOptions{};
    std::array<std::uint8_t, 32> m_abChannelCfg{};  // working copy of options bytes 32..63
    std::array<std::uint8_t, 128> m_abAlarmCfg{};   // working copy of options bytes 64..191
    // Labels and slots.
    std::array<std::string, 88> m_astrLabel;     // display labels; 0..15 are the channel labels
    std::array<std::string, 16> m_astrSlotName;  // the label drawn with each slot
    std::array<std::string, 12> m_astrSwitchName;
    // Layout and cells of the current page.
    int m_nPageCount = 16;
    int m_nDisplayType = 0;
    int m_nDisplayScale = 100;
    std::array<int, 48> m_anCellX{};
    std::array<int, 48> m_anCellY{};
    // Gauge styles (they start with the built-in defaults; the theme replaces them).
    std::array<GaugeStyle, kGaugeStyleCount> m_aGaugeStyle = DefaultGaugeStyles();
    // Working fields unpacked from the options table at start-up.
    int m_nSwitchMode = 0;
    int m_nSwitchCount = 0;
    int m_nSwitchBank = 0;
    int m_bDisplaySync = 0;  // displays on both ports show the same eight pages
    // Settings the decoders and the capture tick read (kept in the settings store).
    int m_nShowComStatus = 0;
    int m_nTimeSource = 0;
    int m_nCaptureIndex = 1;
    int m_nCaptureSeconds = 1;
    // Project folder (ends with '/'): the capture tick resolves the names of the files it opens in it.
    std::string m_strProjectDir;

    // ======== Flags shared between threads: atomics, no lock.
    std::atomic<int> m_bFullRedraw{0};
    std::atomic<int> m_nCurPage{0};
    std::atomic<int> m_bConnected{0};
    std::atomic<int> m_bPurgeRequest{0};  // the reader takes it with exchange
    std::atomic<int> m_bFlashing{0};      // 1 for a whole flash operation: the readers keep off the link
    std::atomic<int> m_bCapturing{0};
    std::atomic<int> m_bPlaying{0};
    std::atomic<int> m_nLogFormat{1};
    std::atomic<int> g_bUsbReaderRun{0};
    std::atomic<int> m_nOpenLinkType{-1};  // the ConnectionType the open link was opened as; -1: none
    std::atomic<int> m_nLinkSession{0};    // counts the links opened; a posted link loss names its link
    std::atomic<int> m_nPlaybackPos{0};    // the position playback last read, 0..1000
    std::atomic<int> m_socket{io::kInvalidSocket};

    // ======== The open link: each exchange on it under m_mxLink.
    // The user-interface thread opens and closes the handles while no reader runs (a reader that would not
    // end closes its own, see m_aReaderEnd).
    io::SerialPort m_hComm;
    io::CommTimeouts m_ctoSerial{100, 40, 10, 10, 1000};
    sockaddr_in m_addrUnit{};            // the destination of every send and the source of the last datagram
    links::AheadOfReply m_aheadOfReply;  // the network stream a command took out before its reply
    ftd2xx::FT_HANDLE m_hFtdi = nullptr;
    io::SharedLibrary m_libFtdi;
    std::array<void*, ftd2xx::kEntryPointCount> m_pfnFT{};
    std::array<char, 17> m_szUnitReply{};  // the 16-byte reply to the last command and a NUL
    // Every flash exchange uses one buffer: the answer (echo first) overwrites the command.
    std::array<std::uint8_t, 300> m_abFlashBuf{};

    // ======== Link settings: the user-interface thread writes them, the preferences under m_mxData while a
    // reader may run. A reader reads only its read size (m_nTcpBufferSize, m_nSerialBufferSize,
    // m_nUsbBufferSize), under m_mxData; the rest are read on the user-interface thread, which opens the
    // links. The settings store keeps most of them; the time limits are set before a link opens (tests
    // shorten them) and read without a lock.
    int m_nConnectionType = 0;
    int m_nBaudIndex = 4;
    int m_nBaudRate = 38400;
    int m_nComPort = 1;
    int m_nTcpPort = 10001;
    int m_nAutoConnect = 0;  // 0x80: connect during start-up
    int m_nTcpBufferSize = 500;
    int m_nSerialBufferSize = 700;
    int m_nUsbDevice = 0;
    int m_nUsbBufferSize = 600;
    int m_nUsbBaudIndex = 5;
    int m_nUsbBaudRate = 57600;
    std::string m_strIPAddress = app::kFactoryIpAddress;
    // Our own D2XX library, tried after the configured one and the chip maker's; empty: beside the program.
    std::string m_strOwnFtdiLibrary;
    // Time limits.
    int m_nNetworkWaitMs = 3000;                      // ReceiveWithTimeout's wait for data
    int m_nConnectTimeoutMs = io::kConnectTimeoutMs;  // a TCP connect gives up after this
    int m_nUsbReplyWaitMs = 2000;      // a reply wait gives up after the device's read time-out
    int m_nReaderSleepMs = 0;          // tests: the sleep between cycles instead of the reader's own (0: own)
    int m_nReaderJoinBoundMs = 10000;  // how long a stop waits for a reader to end
    int m_nFlashPollLimitMs = 10000;   // an erase-status poll gives up after this
    unsigned m_nFlashReadEnd = 0x10000;  // a read-out reads each bank up to here (tests read less)
    // When the last reader started, by m_clock: its link's silence counts from then.
    std::uint64_t m_nReaderStartMs = 0;

    // ======== User-interface thread only.
    // Settings.
    int m_bTouchMode = 0;
    int m_bPassthrough = 0;
    int m_nSerialCommandMode2 = 0;
    int m_nAdapterInitByte = 0;
    int m_bProgramAdapter = 0;  // 0xFF: offer to store the programmed list in the adapter
    int m_bUpdateEeprom = 0;    // the OPTIONS page's "Update EEPROM": the next options save marks it
    // Where the settings live: m_strSettingsPath when set (tests, the demo), else the per-user store of
    // the program name.
    std::string m_strProgramName = "tavix";
    std::string m_strSettingsPath;
    // The project: file names as the project file names them (bare table names, or stored paths for the
    // log template, theme and web snapshot).
    std::string m_strProjectFile;
    std::string m_strLabelsFile;
    std::string m_strPageDescFile;
    std::string m_strTableFile5;  // the CHANNELS page's table file
    std::string m_strTableFile6;  // the ALARMS page's table file
    std::string m_strOptionsFile;
    // The capture file template. No reader uses it: RECORD gives the capture tick its own copy
    // (m_strCaptureTemplate, under m_mxData), so it needs no lock.
    std::string m_strLogFile;
    std::array<std::string, 12> m_astrCalFile;
    std::string m_strThemeFile;
    std::string m_strWebBitmapPath;
    int m_bWebSnapshot = 0;
    // The table names the project file keeps: a failed load empties the working name, but the project
    // goes on naming the last configured or successfully loaded file.
    struct ProjectTableNames {
        std::string labels, pages, options;
        std::array<std::string, 12> cal;
    };
    ProjectTableNames m_projectTableNames;
    // Label settings decoded from and encoded into the display label table.
    std::array<std::uint8_t, 30> m_abLabelSettings{};
    std::array<std::uint8_t, 13> m_abLabelFlag{};
    std::array<int, 16> m_anSwitchIcon{};  // type x 64 + icon
    // The page placements and labels as last loaded or written; the Save* calls write and remember.
    // None until start-up has loaded that table: what it holds before is nobody's change.
    std::optional<app::PagesState> m_savedPages;
    std::optional<app::LabelsState> m_savedLabels;
    // The theme: gauge type names, bitmap names, grid colour and cell sections start with the defaults.
    std::array<std::string, kGaugeStyleCount> m_astrGaugeTypeName = DefaultGaugeTypeNames();
    std::array<std::string, kThemeBitmapCount> m_astrThemeBitmap{};
    COLORREF m_clrGrid = 0;
    CellSections m_anThemeCellX = DefaultCellPositions().x;
    CellSections m_anThemeCellY = DefaultCellPositions().y;
    // Graphics: fonts, bitmaps and memory contexts, the canvas and what the window shows.
    std::array<gfx::Font, kFontCount> m_aFont;
    std::array<gfx::Bitmap, kBitmapSlotCount> m_aBitmap;
    // Bitmaps are decoded when first used (a layout's background, the strips of the kinds a page
    // draws); a slot counts as loaded once its source was tried, whatever came of it.
    std::array<bool, kBitmapSlotCount> m_abBitmapLoaded{};
    std::array<gfx::MemDC, kMemDCCount> m_aMemDC;
    gfx::Bitmap m_bmpBackBuffer;       // the canvas (selected into m_aMemDC[kBackBufferDC])
    gfx::Bitmap m_bmpBackgroundLayer;  // the layout's background as the canvas uses it
    gfx::Bitmap m_bmpWindow;           // what the window shows
    display::PaintCache m_paintCache;  // scaled frames and the window copy's state between paints
    display::LayoutGeometry m_layout;  // the layout last applied
    // Regions: 0..41 the cells, 42..45 the touch regions (next page, switch panel, home page, menu).
    std::array<gfx::Rgn, 52> m_aRgn;
    static constexpr int kTouchRgnFirst = 42;
    int m_nClickedCell = 0;
    // Where the snapshot last went and when the picture was last looked at, so the file is written at
    // most once a second and only when it changed (its picture is kept in m_paintCache).
    // A paint within the second asks for a look when the second is over, so the last change of the
    // screen reaches the file even when nothing paints after it.
    struct WebSnapshotState {
        std::string path;
        std::optional<std::uint64_t> lookedAtMs;
        unsigned lookAsked = 0;  // the ask a look is on its way for (0: none); asks counts them
        unsigned asks = 0;
        int width = 0, height = 0;  // the canvas of the paint that asked
    };
    WebSnapshotState m_webSnapshot;
    std::shared_ptr<int> m_snapshotPosts = std::make_shared<int>(0);  // a posted look checks it lives
    // The gauge-kind menus: m_menuGauge holds one popup per slot, titled by the slot's label.
    app::GaugeMenus m_gaugeMenus;
    ui::Menu m_menuGauge;
    // The main window on the screen (none in tests that run without one): its title, controls and the
    // front-panel bitmap buttons, attached in this order by start-up.
    ui::Dialog* m_pMainDialog = nullptr;
    display::MainWindowView* m_pMainView = nullptr;
    enum FrontPanelButton {
        kBtnFlash,
        kBtnRecord,
        kBtnSave,
        kBtnStop,
        kBtnClear,
        kBtnConnect,
        kBtnPage,
        kBtnDisplay,
        kBtnOk,
        kBtnSwitch0,
        kFrontPanelButtons = kBtnSwitch0 + 12
    };
    std::array<ui::BitmapButton, kFrontPanelButtons> m_abtn;
    int m_nConnectBitmap = 170;  // CONNECT images: normal and selected resource
    int m_nConnectBitmapSel = 171;
    static constexpr unsigned kIdmAboutBox = 16;  // "&About Tavix..." (F1 opens it)
    int m_bFullScreen = 0;
    int m_bClearMode = 0;
    int m_bShowGrid = 0;
    bool m_bEndRequested = false;  // start-up ended the program
    // Start-up got past finding the project: until then the settings name the one of the last session,
    // and an end from outside (nobody answering where the project is) must not overwrite that name.
    bool m_bProjectLocated = false;
    int m_bStopActive = 0;  // 1 while the unit holds its display
    // The rows of the FLASH chooser already flashed.
    std::array<std::uint8_t, 17> m_abFlashSent{};
    // The pauses between adapter commands; tests record them instead (empty: sleep).
    std::function<void(int ms)> m_fnAdapterPause;
    // The playback window.
    CFilePLayback* m_pPlaybackWnd = nullptr;

    // ======== The reader and playback threads: the user-interface thread starts and stops them.
    // Each field's comment says who else uses it.
    // The window sets m_readerSink when it shows; until then the readers' titles and repaints go nowhere.
    // It has its own lock; a reader holds what ReaderSink returns for a whole cycle.
    links::SinkSlot m_readerSink;
    // Whether each link's reader (links::kReaderSerial, kReaderNetwork, kReaderUsb) still runs, and
    // whether a stop that gave up waiting left it the link's handle to close when it ends (its own mutex).
    struct ReaderEnd {
        std::mutex mx;
        bool running = false;
        bool closeOnEnd = false;
    };
    std::array<ReaderEnd, 3> m_aReaderEnd;
    std::shared_ptr<int> m_linkPosts = std::make_shared<int>(0);  // posted link-loss work checks it lives
    // Playback: the thread decodes each chunk under m_mxData; it never touches the window, whose
    // position, title, repaint and boxes it posts.
    logging::PlaybackControls m_playbackControls;  // the window's buttons and slider as the thread reads them
    logging::PlaybackFile m_playbackFile;          // the file played; only the running thread reads it
    float m_fPlaybackScale = 0;                    // 1000 / the file's size
    std::int64_t m_nPlaybackFileSize = 0;          // bytes, taken when playback starts
    std::time_t m_tLastPlaybackStep = 0;           // one step per capture interval (the thread's)
    int m_nPlaybackIdleMs = 50;      // the thread's wait when a pass read nothing or was not due yet
    int m_nPlaybackStepPauseMs = 5;  // its pause after a step with a capture interval of 0
    std::shared_ptr<logging::PlaybackPosts> m_playbackPosts = std::make_shared<logging::PlaybackPosts>();
    // The workers, declared last: the destructor ends them before any member goes.
    io::Worker m_hSerialThread;
    io::Worker m_hTcpThread;
    io::Worker m_hUsbThread;
    io::Worker m_hPlaybackThread;

    // ======== Methods, by the room that defines them.

    // The window title is always m_strStatus followed by m_strStatus2 (m_mxData).
    std::string WindowTitle() const { return m_strStatus + m_strStatus2; }

    // ---------------------------------------------------------------- app/
    // (application core, settings, project and table files, themes)

    // Gauge type names, style records, empty theme bitmaps, grid colour and cell sections to defaults.
    void SetDefaultGaugeStyles();
    // Reads the theme named by the project over the defaults; true when every part was read.
    bool ReadThemeDefinitionFile(const std::string& path);
    // Fonts and the memory contexts; the bitmaps (theme files first, built-in art otherwise) are left
    // to be decoded when used.
    void CreateGaugeGraphics();
    // A bitmap slot's picture from its source (theme file or built-in art), decoded now: the part of it
    // asked for (the whole picture by default).
    gfx::Bitmap DecodeBitmapSlot(int slot, gfx::BmpPart part = {}) const;
    // Fills a bitmap slot from its source unless that was done already.
    void LoadBitmapSlot(int slot);
    // Empties a bitmap slot; it is decoded again when next used.
    void ReleaseBitmapSlot(int slot);
    // The sprite strips of the gauge kinds given, for a paint that draws them.
    void LoadStripsOfKinds(const std::array<int, 16>& kinds);

    // The settings store: m_strSettingsPath when set, else the per-user store of the program name.
    std::unique_ptr<io::SettingsStore> OpenSettingsStore() const;
    std::string SettingsPath() const;

    // Settings as a first run gets them.
    void SetDefaultSettings();
    // Reads the fifteen values over the working fields; the stored project path goes to
    // *projectFilePath. False when the store holds no project path.
    bool ReadRegistrySettings(const io::SettingsStore& store, std::string* projectFilePath = nullptr);
    // False when the store could not be written.
    bool WriteRegistrySettings(io::SettingsStore& store) const;
    // Capture interval, serial and USB rates from their stored indexes.
    void ApplySettingIndexes();

    // Table files (app/TableFileReader.cpp). Loads the named file of the project folder into destination,
    // never past its size; ask = 1 lets the user pick the file first. Returns the name used, or "" when
    // nothing or only part was loaded (the message is shown here; the caller shows its own as well).
    // Call it without m_mxData held: the image is replaced under that lock once the file is read.
    std::string ReadTableFile(std::string name, std::span<std::uint8_t> destination, std::uint8_t ask);
    std::string ReadTableFile(std::string name, PageImage& destination, std::uint8_t ask);

    // The project file. Reads folder + name (folder ends with '/'); returns the project file name to keep
    // (empty when there is no project).
    std::string ReadProjectFile(const std::string& folder, const std::string& name);
    bool SaveProjectFile();
    void ClearProjectMembers();
    // enterFolder: folder becomes the project folder once the file is accepted as a project.
    std::string ReadProjectLines(io::TextReader& file, const std::string& folder, const std::string& name,
                                 bool enterFolder);
    void KeepProjectTableNames();

    // SAVE: the label and page tables.
    void OnBnClickedSave();
    bool WriteDisplayLabelTable();
    bool WritePageDefinitionTable();
    // The page placements and labels now, and as last loaded or written; the Save* calls write and remember.
    app::PagesState PagesStateNow() const;
    app::LabelsState LabelsStateNow() const;
    void MarkPagesSaved();
    void MarkLabelsSaved();
    bool SaveLabelTable();
    bool SavePageTable();
    // Ending the program: with page or label changes not yet saved, asks whether to save them. False
    // when the program keeps running (Cancel, or a save that failed). Asked to end from outside, it
    // saves the changed ones without asking.
    bool ConfirmEnd();

    // Start-up loading: the 12 calibration tables, labels, page definitions, the log file question and
    // the options, each unpacked into its working fields.
    void LoadStartupTables();
    void UnpackLabels();
    void UnpackOptions();
    // The gauge-kind menus: one popup per slot, titled by the slot's label.
    void BuildGaugeMenus();

    // Start-up and shut-down of the main window.
    // False when start-up ends the program (no project folder, or no project and the user declines).
    bool OnInitDialog();
    bool LocateProject(bool havePath, const std::string& storedPath);
    void OnOK();
    void OnDestroy();
    // True when the command was the About box's.
    bool OnSysCommand(unsigned id);
    // Steps other rooms fill (app/StartupHooks.cpp): until then they do nothing.
    void InitGaugeTypeNames();
    void StartupGraphics();
    void StartupLayout();
    void StartupAutoConnect();
    void StopLinksAndCloseHandles();
    void ReleaseGraphics();
    void ShowAboutBox();

    // Small commands of the main window (app/SmallCommands.cpp), on the user-interface thread.
    // CLEAR: the first press empties the current page, the second reloads the saved page table.
    void OnBnClickedClear();
    // A double click on the window turns the grid overlay on or off.
    void OnLButtonDblClk();
    // A double click on RECORD: the name of the next capture file.
    void OnBnDoubleclickedRecord();
    // The tool tip of control `id`. Only requests naming a control are answered (true, with text ""
    // for a control without one); others get false.
    bool OnToolTipNotify(int id, bool namesControl, std::string& text) const;
    ui::Dialog::CtlColours OnCtlColor(int id) const;

    // Touch operation (app/TouchMenuActions.cpp). A released left button at a client point: in touch
    // mode the first touch region holding it runs its action.
    void OnLButtonUp(int x, int y);
    void RunTouchRegion(int region);  // a display::TouchRegion
    void OpenTouchMenu();
    // The main window at its full-screen place for the layout, or back at its normal one.
    void ApplyFullScreenPlacement();
    // Runs a front-panel button's command as its click does; false when the window has none for it.
    bool RunFrontPanelCommand(int id);

    // ---------------------------------------------------------------- decode/
    // Channel update (decode/ChannelUpdate.cpp).
    // asShown: the value text holds the display characters as they were shown (a capture row's channel
    // line), so a calibrated channel does not look it up in its table a second time.
    void UpdateChannelValue(int channel, int width, bool asShown = false);
    // patchLine false: only the slot shows the text (an alarm's blink), the channel line keeps its value.
    void SetSlotDisplayText(int channel, int length, bool patchLine = true);

    // Decoders (decode/XdrSentences.cpp, decode/N2kHexSentences.cpp, decode/BinaryN2kFrames.cpp) and the
    // PGN formatters (decode/N2kFormatters.cpp). Each formatter returns 0.
    int ParseXdrSentences(const std::string& text);
    int ParsePzrqnSentences(const std::string& text);
    int ParseColorDisplayRecords(const std::string& text);  // returns the records taken
    int ParseBinaryN2kFrames(const std::uint8_t* bytes, int count);
    void FormatN2kMessage(const decode::N2kMessage& msg);  // dispatch by PGN
    // The hex-sentence builders, named by the PGN they store: each reads the sentence at `start` (time
    // stamp and its PGN's payload pairs), hands the message to the formatter and returns the time stamp.
    // The last two only read the time stamp.
    std::int32_t DecodeN2kFrame126992(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127245(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127250(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127251(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127257(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127488(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127489(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127493(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127501(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127505(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame127508(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame129026(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame130306(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame130311(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame130312(const std::string& text, std::size_t start);
    std::int32_t DecodeN2kFrame130323(const std::string& text, std::size_t start);
    std::int32_t ReadN2kTimestamp127497(const std::string& text, std::size_t start);
    std::int32_t ReadN2kTimestampProprietary(const std::string& text, std::size_t start);  // 65280..65282
    int FormatByTable(const decode::N2kMessage& msg, std::uint32_t pgn);
    int FormatEngineRapid(const decode::N2kMessage& msg);
    int FormatEngineDynamic(const decode::N2kMessage& msg);
    int FormatBatteryStatus(const decode::N2kMessage& msg);
    int FormatFluidLevel(const decode::N2kMessage& msg);
    int FormatTransmission(const decode::N2kMessage& msg);
    int FormatEnvironmentalParameters(const decode::N2kMessage& msg);
    int FormatMeteorologicalStation(const decode::N2kMessage& msg);
    int FormatWindData(const decode::N2kMessage& msg);
    int FormatTemperature(const decode::N2kMessage& msg);
    int FormatVesselHeading(const decode::N2kMessage& msg);
    int FormatAttitude(const decode::N2kMessage& msg);
    int FormatRateOfTurn(const decode::N2kMessage& msg);
    int FormatRudder(const decode::N2kMessage& msg);
    int FormatCogSog(const decode::N2kMessage& msg);
    // The own switch bank goes to ApplySwitchStatus; other banks feed switch indicator slots.
    int FormatSwitchBankStatus(const decode::N2kMessage& msg);
    int FormatSystemTime(const decode::N2kMessage& msg);      // keeps m_strSystemTime
    int FormatSensorUnitData(const decode::N2kMessage& msg);  // writes draw-list entry 0 directly

    // ---------------------------------------------------------------- links/
    // Reader cycle (links/ReaderCycle.cpp): where the readers' titles and repaints go. Callers hold what
    // ReaderSink returns while they use it.
    std::shared_ptr<links::CycleSink> ReaderSink() { return m_readerSink.Get(); }
    // Called by the reader cycle; the capture hooks are in logging/Capture.cpp and run only while
    // m_bCapturing is 1, under m_mxData. ApplySwitchStatus (unit/SwitchControl.cpp, under m_mxData):
    // character k "0"/"1" for switch k, from a "$PZRQS,S," sentence or PGN 127501 of the own bank.
    void ApplySwitchStatus(const std::string& states);
    // The switch states as before any status came (m_mxData held); the buttons show unknown again.
    void ForgetSwitchStates();
    // The timed capture record (interval, file rotation, record) after a cycle's decoding.
    // rotate false: the network reader's colour-display record, written without file rotation.
    void CaptureTimedRecord(int readerKind, const std::uint8_t* bytes, int count, bool rotate);
    void WriteTextLogLine(const std::string& chunk);
    // The colour display records of one scan as one line of a text capture (the title stays).
    void LogColourRecords(const std::string& line);
    void LogN2kBinaryBlock(const std::uint8_t* bytes, int count);

    // [ComPorts] and FtdiLibrary are read from the settings store when a link opens.
    // Serial link (links/SerialLink.cpp).
    bool OpenSerialPort(const std::string& path, int type);
    int SerialSend(const void* buffer, int length, int waitReply);

    // Network link (links/NetworkLink.cpp).
    int OpenNetworkConnection();
    int CreateSocket(const std::string& host, int port, int socketType, sockaddr_in& address);
    int ReceiveWithTimeout(int socket, char* buffer, int size, int unused, sockaddr_in* from);
    int NetworkSend(const void* buffer, int length, int waitReply);

    // USB link (links/UsbLink.cpp).
    void LoadFtdiLibrary();
    // Where the D2XX library is looked for, in order: the settings' FtdiLibrary, the maker's, our own.
    std::vector<std::string> FtdiLibraryCandidates(const io::SettingsStore* store) const;
    int OpenUsbDevice();
    int UsbSend(const void* buffer, int length, int waitReply);

    // Connect, disconnect and commands (links/Connect.cpp).
    void OnBnClickedConnect();
    int SendToUnit(const void* buffer, int length, int waitReply);
    void Disconnect();
    // Called by connect: a capture started on connecting (logging/), and the connect button's images.
    void StartCaptureOnConnect();
    void SetConnectBitmaps(int normal, int selected);

    // Reader threads (links/ReaderThreads.cpp): one runs while a link is open.
    int SerialReadThread(io::Worker& worker);
    int SerialBinaryReadThread(io::Worker& worker);
    int NetworkReadThread(io::Worker& worker);
    int UsbReadThread(io::Worker& worker);
    // Starts a reader on worker; idle: at the lowest priority. Returns the failure message, or "".
    std::string StartReader(int reader, int (CData_ViewerDlg::*thread)(io::Worker&), bool idle);
    // The worker of a reader (links::kReaderSerial, kReaderNetwork, kReaderUsb).
    io::Worker& ReaderWorker(int reader);
    // Stops every reader (stop, wake, join), then closes the port, socket and USB device. A reader that
    // does not end within the bound is reported (report) and closes its handle itself when it ends.
    // False when a reader is still running.
    bool ShutDownLinks(bool report = true);
    // Stops one reader and waits for it within the bound; false (after the message, when report) while
    // it still runs. A reader left running earlier is not waited for again.
    bool StopReader(int reader, bool report);
    void CloseLinkHandle(int reader);  // m_mxLink held
    // A reader found its link gone: the title says so at once, and the user-interface thread then ends
    // the link as CONNECT does (OnLinkLost), so that CONNECT connects again.
    void ReportLinkLost(int session);
    void OnLinkLost(int session);

    // ---------------------------------------------------------------- display/
    // (layouts, painter, gauge placement, web snapshot)
    int ApplyDisplayType(int layout);
    // The zoom a layout is put in force at: the zoom asked for (m_nDisplayScale), or, when the window with
    // its frame would not fit the host's screen at it, the largest that fits; note says so (empty when
    // the asked zoom is used and fits).
    struct ZoomInForce {
        int zoom;
        std::string note;
    };
    ZoomInForce LayoutZoom(int layout) const;
    // The window's frame became known (once the window shows) or changed: the layout is put in force again
    // when the zoom that fits is no longer the one in force.
    void OnDisplayChange();
    void RefreshPageDisplay();
    void OnContextMenu(int screenX, int screenY);
    // The 188 gauge-kind menu commands; false for an id that is not one.
    bool OnGaugeKindCommand(int commandId);
    // Their handlers by name: OnLabel0Data() .. OnLabel15HugeText(), OnLabel0None() ...
    // (slots 12 to 15 have no Indicator item, so no handler for it).
    // clang-format off
#define TAVIX_GAUGE_HANDLER(slot, Kind) \
    void OnLabel##slot##Kind() { OnGaugeKindCommand(display::GaugeCommandId(slot, GaugeKind::Kind)); }
#define TAVIX_GAUGE_SLOT(slot) \
    TAVIX_GAUGE_HANDLER(slot, Data) TAVIX_GAUGE_HANDLER(slot, Histogram) TAVIX_GAUGE_HANDLER(slot, Bargraph) \
    TAVIX_GAUGE_HANDLER(slot, Dial) TAVIX_GAUGE_HANDLER(slot, LargeDial) TAVIX_GAUGE_HANDLER(slot, LargeText) \
    TAVIX_GAUGE_HANDLER(slot, LargeRamp) TAVIX_GAUGE_HANDLER(slot, SmallText) TAVIX_GAUGE_HANDLER(slot, BarText) \
    TAVIX_GAUGE_HANDLER(slot, HugeText) TAVIX_GAUGE_HANDLER(slot, None)
#define TAVIX_GAUGE_SLOT_WITH_INDICATOR(slot) TAVIX_GAUGE_SLOT(slot) TAVIX_GAUGE_HANDLER(slot, Indicator)
    TAVIX_GAUGE_SLOT_WITH_INDICATOR(0) TAVIX_GAUGE_SLOT_WITH_INDICATOR(1) TAVIX_GAUGE_SLOT_WITH_INDICATOR(2)
    TAVIX_GAUGE_SLOT_WITH_INDICATOR(3) TAVIX_GAUGE_SLOT_WITH_INDICATOR(4) TAVIX_GAUGE_SLOT_WITH_INDICATOR(5)
    TAVIX_GAUGE_SLOT_WITH_INDICATOR(6) TAVIX_GAUGE_SLOT_WITH_INDICATOR(7) TAVIX_GAUGE_SLOT_WITH_INDICATOR(8)
    TAVIX_GAUGE_SLOT_WITH_INDICATOR(9) TAVIX_GAUGE_SLOT_WITH_INDICATOR(10) TAVIX_GAUGE_SLOT_WITH_INDICATOR(11)
    TAVIX_GAUGE_SLOT(12) TAVIX_GAUGE_SLOT(13) TAVIX_GAUGE_SLOT(14) TAVIX_GAUGE_SLOT(15)
    static_assert(display::kGaugeMenuCommandCount == 12 * 12 + 4 * 11);
#undef TAVIX_GAUGE_SLOT_WITH_INDICATOR
#undef TAVIX_GAUGE_SLOT
#undef TAVIX_GAUGE_HANDLER
    // clang-format on
    void OnPaint();
    void DrawLayoutGrid(int right, int bottom);
    // The first 4 characters of a slot's value text as the painter shows them.
    std::string RescaleSlotNumber(int slot, int multiplier, int divisor);
    // asked: the look a paint within the second asked for, made when the second is over.
    void WebSnapshotBitmap(int width, int height, bool asked = false);

    // ---------------------------------------------------------------- logging/
    // Capture files (logging/Capture.cpp). Errors met on a reader are posted as boxes.
    void OnBnClickedRecord();
    bool WriteLogRow(int kind);
    bool WriteLogRowNoCode(int kind);
    bool CloseCaptureFile();  // m_mxData held
    void StopLogging();
    bool WriteCaptureRow(int kind, bool withCode);
    bool WriteCaptureBytes(std::string_view text, bool textMode);
    bool WriteWebLog(const std::string& body);
    bool LogBinaryBlock(const std::uint8_t* bytes, int count, std::vector<std::uint8_t>* carry);
    bool RotateCaptureFile(std::time_t now);
    void EndCaptureOnError(const std::string& message);
    void PostCaptureError(const std::string& message);
    void ShowRecordButtonPressed(bool pressed);

    // Playback of a read-only capture file (logging/PlaybackThread.cpp, logging/PlaybackWindow.cpp).
    // RECORD on a read-only capture file: stops playback when it runs, else opens the file and starts it.
    // OnBnClickedRecord calls it when nothing runs; StopLogging calls StopPlayback first.
    void StartOrStopPlayback();
    // Starts the window and the thread over the opened m_playbackFile; false (with its message) when not.
    bool StartLogPlayback();
    int ReadLogFileThread(io::Worker& worker);
    // One pass of the thread from position p (moved on when a step was taken).
    logging::PlaybackPass ReadLogFileStep(int& p);
    // Destroys the window, stops and joins the thread, closes the file, playing off; quietly (no title).
    // Safe to call at any time.
    void StopPlayback();
    // The main window's request to remove the playback window (WM_USER+5); returns 0.
    int OnDestroyPlaybackWindow();
    // The window calls it as it goes: when it is still the playback window, logging stops.
    void OnPlaybackWindowGone(CFilePLayback* window);

    // ---------------------------------------------------------------- unit/
    // Front-panel commands (unit/FrontPanel.cpp); all run on the user-interface thread.
    void OnBnClickedStop();
    void OnBnClickedPage();
    // The tachometer adjustments, each with the counter's new value; sent only while connected.
    void SendTach0ScaleUp(int value);
    void SendTach0ScaleDown(int value);
    void SendTach1ScaleUp(int value);
    void SendTach1ScaleDown(int value);
    void SendTach0PreScaleUp(int value);
    void SendTach0PreScaleDown(int value);
    void SendTach1PreScaleUp(int value);
    void SendTach1PreScaleDown(int value);
    void SendTach0DialScaleUp(int value);
    void SendTach0DialScaleDown(int value);
    void SendTach1DialScaleUp(int value);
    void SendTach1DialScaleDown(int value);
    void SendTach0N2kScaleUp(int value);
    void SendTach0N2kScaleDown(int value);
    void SendTach1N2kScaleUp(int value);
    void SendTach1N2kScaleDown(int value);
    void SendTachAdjust(char sign, int tach, int parameter, int value);
    // SendToUnit and, for a non-zero result, "Unable to write to serial port: code =%d". Returns it.
    int SendUnitCommand(const void* buffer, int length);
    // The tachometer adjustment window (modeless; it deletes itself when closed).
    void OpenTachAdjust();

    // Switch module (unit/SwitchControl.cpp).
    void OnBnClickedDrelkin0();
    void OnBnClickedDrelkin1();
    void OnBnClickedDrelkin2();
    void OnBnClickedDrelkin3();
    void OnBnClickedDrelkin4();
    void OnBnClickedDrelkin5();
    void OnBnClickedDrelkin6();
    void OnBnClickedDrelkin7();
    void OnBnClickedDrelkin8();
    void OnBnClickedDrelkin9();
    void OnBnClickedDrelkin10();
    void OnBnClickedDrelkin11();
    void SendSwitchCommand(int k);
    // The framed 0x94 switch message for `word`; returns its length in bytes.
    int BuildSwitchControlFrame(std::array<std::uint8_t, 38>& buffer, std::uint32_t word);
    // Switch button k of the main window shows these pictures (user-interface thread).
    void SetSwitchButtonImages(int k, int normal, int pressed);
    // The switch panel (modeless): the switch names and states as they are now.
    void OpenSwitchPanel();

    // NMEA 2000 adapter programming after connect (unit/AdapterProgramming.cpp).
    // True when connected, whether or not anything was programmed.
    bool ProgramAdapterPgnList();
    // Writes the bytes on the open link itself, without SendToUnit's purge or reply.
    void WriteToLinkDirect(const std::string& bytes);

    // Flash link and on-chip debugger (unit/FlashLink.cpp, unit/FlashOcd.cpp), through m_abFlashBuf.
    int FlashLinkTransfer(std::uint8_t* buffer, int writeCount, int readCount);
    int SerialWriteRead(std::uint8_t* buffer, int writeCount, int readCount);
    int UsbWriteRead(std::uint8_t* buffer, int writeCount, int readCount);
    // 57600 baud, the operation's time-outs, BREAK around the question; false on No or failure.
    bool PrepareFlashPort(const std::string& question, const io::CommTimeouts& timeouts);
    void RestoreFlashPort();  // the configured baud rate and the link's own time-outs
    bool OcdEraseAndUnlockFlash();
    bool Z16OcdEraseAndUnlockFlash();
    bool SaveFlashToFile(io::TextWriter& file);
    bool ReadZ16FlashBankToHex(io::TextWriter& file, int bank);
    bool ReadFlashToHex(io::TextWriter& file);
    void SaveFlashData(const std::string& path);
    // Title "status" and, with dashboard, slot 0 showing "FLASH" and the four address digits.
    void ShowFlashProgress(const std::string& status, const std::string& digits, bool dashboard);

    // Flash loader (unit/FlashLoader.cpp).
    void LoadFlashFile(const std::string& path, const std::string& addressText);
    // Both flash directions need a connected unit and a path; false after saying which is missing.
    bool FlashLinkAndPathReady(const std::string& path);

    // The FLASH button and its chooser (unit/FlashFileList.cpp).
    void OnBnClickedFlash();
    // The flash file chooser with the project's files and names, as FLASH opens it.
    void PrepareFlashChooser(CFlashFileList& chooser);

    // ---------------------------------------------------------------- prefs/
    // The preferences sheet (prefs/PreferencesSheet.cpp): DISPLAY and the touch menu's SETUP.
    void OnBnClickedDisplay();
};
