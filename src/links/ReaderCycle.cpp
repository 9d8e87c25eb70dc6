#include "links/ReaderCycle.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "app/CData_ViewerDlg.h"
#include "decode/ColourDisplayRecords.h"
#include "decode/N2kHexSentences.h"
#include "decode/N2kSwitchBankAndTime.h"
#include "decode/StatusSentences.h"
#include "decode/XdrSentences.h"
#include "links/ReceiveBuffer.h"

namespace links {
namespace {

constexpr std::size_t npos = std::string::npos;

// Per-kind differences of the text path.
struct TextRules {
    std::size_t bufferLimit;  // a buffer and read past this keep only the unfinished sentence
    bool checkedStatus;       // "$PZRQS" V, D and H must pass their checksums
    const char* colourStatus;
};

constexpr TextRules kSerialText{4000, false, "connected to color display port  "};
constexpr TextRules kNetworkText{3999, true, "connected to color display port "};
constexpr TextRules kUsbText{4000, false, "connected to color display port "};

// Every byte below 0x20 other than CR, and every byte from 0x80 up, arrives as "*".
std::string SerialTextOf(const std::uint8_t* bytes, int count) {
    std::string text(static_cast<std::size_t>(count), '*');
    for (int k = 0; k < count; ++k) {
        const std::uint8_t b = bytes[k];
        if ((b >= 0x20 && b < 0x80) || b == '\r') text[k] = static_cast<char>(b);
    }
    return text;
}

// Network and USB text ends at its first NUL.
std::string ChunkOf(const std::uint8_t* bytes, int count) {
    const auto* end = std::find(bytes, bytes + count, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(end - bytes));
}

void ResetPage(CData_ViewerDlg& dlg) {
    dlg.m_anDrawKind.fill(0);
    dlg.m_anDrawLevel.fill(0);
    dlg.m_anDrawX.fill(0);
    dlg.m_anDrawY.fill(0);
    dlg.m_bFullRedraw = 1;
}

void ApplyStatus(CData_ViewerDlg& dlg, const decode::StatusFinds& finds, ReaderKind kind) {
    // The D and H texts are added to the left title each cycle; the ones added by the last cycle go
    // first, so the title does not grow while the same sentences stay in the buffer.
    std::string& status = dlg.m_strStatus;
    const std::string& tail = dlg.m_strStatusTail;
    if (!tail.empty() && status.size() >= tail.size() && status.ends_with(tail))
        status.erase(status.size() - tail.size());
    if (finds.hasVersion)
        status = finds.version;
    else if (finds.versionAbsent && kind != ReaderKind::Network)
        status = "recieving..";
    if (finds.hasUnitD) dlg.m_strUnitD = finds.unitD;
    status += finds.appended;
    dlg.m_strStatusTail = finds.appended;
    if (finds.hasSwitches) {
        dlg.m_strUnitS = finds.unitS;
        dlg.ApplySwitchStatus(finds.switches);
    }
}

// Step 5 of a text cycle: append the chunk and run the searches in their fixed order. echo, when
// given, gets the whole buffer as it stands before the decoders consume from it.
void ProcessText(CData_ViewerDlg& dlg, ReaderKind kind, const TextRules& rules, const std::string& chunk,
                 const std::uint8_t* bytes, int count, std::string* echo) {
    std::string& rx = dlg.m_strRxText;
    RxMarks& marks = dlg.m_rxMarks;
    AppendReceived(rx, marks, chunk, rules.bufferLimit);
    if (echo != nullptr) *echo = rx;
    const bool network = kind == ReaderKind::Network;
    const bool capturing = dlg.m_bCapturing.load() == 1;

    ApplyStatus(
        dlg, rules.checkedStatus ? decode::FindStatusSentencesChecked(rx) : decode::FindStatusSentences(rx),
        kind);

    // Every decoder reads the same text from its own mark; the text is cut once, after all of them.
    RxKeeps keeps;
    bool logText = false;
    if (const std::size_t p = rx.find("$IIXDR", marks.xdr); p != npos) {
        keeps.found = true;
        keeps.xdr = p;
        if (!network || p + 34 < rx.size())
            keeps.xdr = decode::DecodeXdrSentencesFrom(dlg, rx, marks.xdr).keep;
        if (network && capturing) dlg.CaptureTimedRecord(static_cast<int>(kind), bytes, count, true);
    } else {
        keeps.xdr = decode::TrailingPrefixStart(rx, marks.xdr, "$IIXDR,");
    }
    if (const std::size_t p = rx.find("$PZRQN,", marks.hex); p != npos) {
        keeps.found = true;
        keeps.hex = !network || p + 48 < rx.size() ? decode::DecodeHexSentences(dlg, rx, marks.hex) : p;
        logText = network && capturing;
    } else {
        keeps.hex = decode::TrailingPrefixStart(rx, marks.hex, "$PZRQN,");
    }

    // Colour display records start "m0" or "m1".
    std::string colourLine;
    if (std::min(rx.find("m0", marks.colour), rx.find("m1", marks.colour)) != npos) {
        keeps.found = true;
        dlg.m_strStatus2 = decode::SystemTimeText(dlg.m_clock.Now());
        dlg.m_strStatus = rules.colourStatus;
        dlg.m_strStatusTail.clear();
        const decode::ColourScan scan = decode::ApplyColourRecords(dlg, rx, marks.colour);
        keeps.colour = scan.needed;
        // A text capture gets the records of each scan as one line: rows hold channel lines only, and
        // the slot a record takes depends on the scan it came in.
        if (capturing) colourLine = decode::ColourRecordsLine(rx, scan);
        if (network && capturing) dlg.CaptureTimedRecord(static_cast<int>(kind), bytes, count, false);
    } else {
        keeps.colour = decode::TrailingPrefixStart(rx, marks.colour, "m0");  // a record key cut by the read
    }
    // A network text capture gets the received text as the decoders finish with it: whole sentences,
    // so that a sentence cut by a read is not cut in the file and plays back as it was shown. Colour
    // records go on lines of their own, one per scan.
    std::string finished;
    SettleReceived(rx, marks, keeps, logText ? &finished : nullptr);
    if (logText) dlg.WriteTextLogLine(decode::WithoutColourRecords(finished));
    dlg.LogColourRecords(colourLine);
    if (!network && capturing) dlg.CaptureTimedRecord(static_cast<int>(kind), bytes, count, true);
}

// Binary links: frames go to the frame parser; the title shows the link time and packet count.
void ProcessBinary(CData_ViewerDlg& dlg, ReaderKind kind, const std::uint8_t* bytes, int count) {
    const bool capturing = dlg.m_bCapturing.load() == 1;
    if (dlg.ParseBinaryN2kFrames(bytes, count) != 0) {
        const std::uint32_t t = dlg.m_nN2kLinkTime;
        const unsigned hours = t / 3600000, minutes = t % 3600000 / 60000;
        const unsigned seconds = (t - minutes * 60000 - hours * 3600000) / 1000;
        char title[128];
        std::snprintf(title, sizeof title, "NMEA 2000: Link Time %02u:%02u:%02u; N2K Packets %d  ", hours,
                      minutes, seconds, dlg.m_nN2kPacketCount);
        dlg.m_strStatus2 = title;
        dlg.m_strStatus2 += dlg.m_strSystemTime;
        dlg.m_strStatus = kind == ReaderKind::SerialBinary ? "" : "recieving.. ";
        dlg.m_strStatusTail.clear();
    }
    if (!capturing) return;
    // Every block goes to the capture, also one that only starts a frame or holds no frame the
    // dashboard shows: a raw log with holes, or a text log missing the frames that spanned two reads,
    // is not the traffic that was received.
    if (kind == ReaderKind::SerialBinary)
        dlg.CaptureTimedRecord(static_cast<int>(kind), bytes, count, true);
    else
        dlg.LogN2kBinaryBlock(bytes, count);
}

// Step 3: the purge request set by PAGE.
void TakePurgeRequest(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, ReaderKind kind) {
    if (dlg.m_bPurgeRequest.exchange(0) != 1) return;
    if (kind != ReaderKind::Network) link.Purge();
    {
        std::lock_guard lock(dlg.m_mxData);
        ResetPage(dlg);
    }
    sink.RequestRepaint(true);
}

// Step 8: the title and a values-only repaint, posted after the data lock is released.
void FinishCycle(CData_ViewerDlg& dlg, CycleSink& sink, const std::string& title, const std::string* echo) {
    if (echo != nullptr) sink.ShowComStatus(*echo);
    sink.SetTitle(title);
    dlg.m_bFullRedraw = 0;
    sink.RequestRepaint(false);
}

// A link's first bytes after "no data" give the title back the text that stood there, unless
// something else (PAGE, a colour display) has put its own meanwhile; the gauges come back with the
// values those bytes carry. m_mxData held.
void EndNoData(CData_ViewerDlg& dlg) {
    if (dlg.m_strNoDataTitle.empty()) return;
    if (dlg.m_strStatus2 == dlg.m_strNoDataTitle) dlg.m_strStatus2 = dlg.m_strStatus2BeforeNoData;
    dlg.m_strNoDataTitle.clear();
    dlg.m_strStatus2BeforeNoData.clear();
}

CycleOutcome RunCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, ReaderKind kind, int readSize,
                      bool binary) {
    CycleOutcome outcome;
    if (kind != ReaderKind::SerialBinary) TakePurgeRequest(dlg, link, sink, kind);

    std::array<std::uint8_t, kMaxReadSize + 1> buffer{};
    int size = readSize;
    if (kind == ReaderKind::Usb && size >= 800) size = kMaxUsbReadSize;
    size = std::clamp(size, 1, kind == ReaderKind::Usb ? kMaxUsbReadSize : kMaxReadSize);
    const int count = link.Read(buffer.data(), size);
    if (count < 0) {
        outcome.stopReader = true;
        outcome.linkLost = true;
        ShowNoValues(dlg, sink, binary, NoValuesCause::LinkLost);
        return outcome;
    }
    outcome.heard = count > 0 || link.QueueGrew();
    outcome.bytesRead = std::min(count, size);
    outcome.full = outcome.bytesRead >= size || (count > 0 && link.ReadAgainAtOnce());
    const bool serial = kind == ReaderKind::SerialText || kind == ReaderKind::SerialBinary;
    if (outcome.bytesRead <= (serial ? 5 : 0)) return outcome;
    outcome.processed = true;

    std::string title;
    std::string echo;
    bool echoOn = false;
    {
        std::lock_guard lock(dlg.m_mxData);
        EndNoData(dlg);
        if (binary) {
            ProcessBinary(dlg, kind, buffer.data(), outcome.bytesRead);
        } else {
            const std::string chunk = kind == ReaderKind::SerialText
                                          ? SerialTextOf(buffer.data(), outcome.bytesRead)
                                          : ChunkOf(buffer.data(), outcome.bytesRead);
            const TextRules& rules = kind == ReaderKind::SerialText ? kSerialText
                                     : kind == ReaderKind::Network  ? kNetworkText
                                                                    : kUsbText;
            echoOn = dlg.m_nShowComStatus == 1;
            ProcessText(dlg, kind, rules, chunk, buffer.data(), outcome.bytesRead, echoOn ? &echo : nullptr);
        }
        title = dlg.WindowTitle();
    }
    FinishCycle(dlg, sink, title, echoOn ? &echo : nullptr);
    return outcome;
}

}  // namespace

void ShowNoValues(CData_ViewerDlg& dlg, CycleSink& sink, bool binary, NoValuesCause cause) {
    const char* why = cause == NoValuesCause::LinkLost ? "link lost" : "no data";
    std::string title;
    {
        std::lock_guard lock(dlg.m_mxData);
        std::string& right = dlg.m_strStatus2;
        const std::string before = right;
        if (const std::size_t time = right.find("Link Time"); time != npos) {
            right = right.substr(0, time) + why;
        } else {
            const std::string& status = dlg.m_strStatus;
            const bool blank = status.empty() || status.back() == ' ';
            right = std::string(blank ? "" : " ") + (binary ? "NMEA 2000: " : "") + why;
        }
        if (cause == NoValuesCause::NoData) {
            // A link heard again without values and silent once more still stands for the first text.
            if (dlg.m_strNoDataTitle.empty()) dlg.m_strStatus2BeforeNoData = before;
            dlg.m_strNoDataTitle = right;
        }
        ResetPage(dlg);
        dlg.m_abBlink.fill(0);
        dlg.ForgetSwitchStates();
        title = dlg.WindowTitle();
    }
    sink.SetTitle(title);
    sink.RequestRepaint(true);
}

CycleOutcome SerialTextCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize) {
    return RunCycle(dlg, link, sink, ReaderKind::SerialText, readSize, false);
}
CycleOutcome SerialBinaryCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize) {
    return RunCycle(dlg, link, sink, ReaderKind::SerialBinary, readSize, true);
}
CycleOutcome NetworkCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize, bool binary) {
    return RunCycle(dlg, link, sink, ReaderKind::Network, readSize, binary);
}
CycleOutcome UsbCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize, bool binary) {
    return RunCycle(dlg, link, sink, ReaderKind::Usb, readSize, binary);
}

}  // namespace links
