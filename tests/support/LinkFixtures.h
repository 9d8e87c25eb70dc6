#pragma once
// Builders of received text for the links tests: each computes its own checksum, so a fixture states
// only what it is about. A few literal golden lines in the tests guard these builders.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "links/ReaderCycle.h"
#include "support/TestHost.h"

namespace fixtures {

// A sink the test owns, handed to the readers without ownership: the test keeps it alive past every
// reader (it outlives the window object, whose end joins them).
inline std::shared_ptr<links::CycleSink> Lent(links::CycleSink& sink) {
    return std::shared_ptr<links::CycleSink>(std::shared_ptr<void>(), &sink);
}

inline std::string Hex2(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// "$" + body + "*" + the XOR of the body in two upper-case hex digits.
inline std::string Nmea(const std::string& body) {
    unsigned x = 0;
    for (char c : body) x ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + Hex2(x);
}

// A transducer sentence in the fixed 33-column form: value 8 characters, name 8, channel 0..15.
inline std::string Xdr(const std::string& value, const std::string& name, int channel) {
    static const char kHex[] = "0123456789ABCDEF";
    return Nmea("IIXDR,G," + value + ",G," + name + kHex[channel & 15]) + "\r";
}

// A hex NMEA 2000 sentence; payload as bytes.
inline std::string Pzrqn(std::uint32_t pgn, std::uint32_t stamp, const std::vector<std::uint8_t>& payload,
                         unsigned source = 0) {
    char head[40];
    std::snprintf(head, sizeof head, "PZRQN,%06X,%08X,%02X,", pgn, stamp, source);
    std::string body = head;
    for (std::uint8_t b : payload) body += Hex2(b);
    return Nmea(body) + "\r\n";
}

// A status sentence "$PZRQS,<letter>,<text>*CS".
inline std::string Pzrqs(char letter, const std::string& text) {
    return Nmea(std::string("PZRQS,") + letter + "," + text) + "\r\n";
}

// A colour display record: code 3 digits, X and Y 3 characters each, the value columns 15..17, the
// slot text (4) and label (8), e.g. m003 "120,045, 47 " "12.5" "OIL TEMP" (37 characters).
inline std::string ColourRecord(const std::string& code, const std::string& x, const std::string& y,
                                const std::string& value, const std::string& text, const std::string& label) {
    return "m" + code + " \"" + x + "," + y + ", " + value + "\" \"" + text + "\" \"" + label + "\"";
}

// A link that hands out scripted reads; Read returns the next chunk (or what a scripted failure says).
struct ScriptedLink : links::LinkPort {
    std::deque<std::string> reads;
    std::deque<int> failures;  // when non-empty, the next Read returns this instead
    std::vector<int> sizesAsked;
    int purges = 0;

    int Read(std::uint8_t* buf, int size) override {
        sizesAsked.push_back(size);
        if (!failures.empty()) {
            const int code = failures.front();
            failures.pop_front();
            return code;
        }
        if (reads.empty()) return 0;
        std::string chunk = reads.front();
        reads.pop_front();
        const int n = static_cast<int>(std::min<std::size_t>(chunk.size(), static_cast<std::size_t>(size)));
        std::copy_n(chunk.begin(), n, buf);
        return n;
    }
    void Purge() override { ++purges; }
};

struct RecordingSink : links::CycleSink {
    std::vector<std::string> titles;
    std::vector<bool> repaints;  // true: full redraw
    std::vector<std::string> echoes;
    void SetTitle(const std::string& title) override { titles.push_back(title); }
    void RequestRepaint(bool full) override { repaints.push_back(full); }
    void ShowComStatus(const std::string& text) override { echoes.push_back(text); }
};

// A main window on the headless host with a fixed clock; page 0 shows every slot as data in cell s.
struct Dashboard {
    TestHost host;
    io::ManualClock clock{1'796'819'696};  // 2026-12-09 12:34:56 UTC
    CData_ViewerDlg dlg{host, clock};
    Dashboard() {
        for (int s = 0; s < 16; ++s) {
            dlg.m_abPageKind[0][s] = 1;
            dlg.m_abPageCell[0][s] = static_cast<std::uint8_t>(s);
            dlg.m_anCellX[s] = 100 + s;
            dlg.m_anCellY[s] = 200 + s;
        }
    }
    // Shows NMEA 2000 value `selector` of PGN index `index` (instance `instance`) in slot `slot`.
    void Source(int slot, int index, int instance, int selector) {
        dlg.m_tblOptions[256 + 2 * slot] = static_cast<std::uint8_t>(index << 4 | (instance & 15));
        dlg.m_tblOptions[257 + 2 * slot] = static_cast<std::uint8_t>(selector);
    }
    std::string SlotText(int slot) const {
        const auto& rec = dlg.m_aszSlotValueText[slot];
        return std::string(rec.data(), static_cast<std::size_t>(rec[8]));
    }
};

}  // namespace fixtures
