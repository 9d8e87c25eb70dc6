// The reader cycle driven with a scripted link and a recording sink: no thread, no sleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "decode/ColourDisplayRecords.h"
#include "links/ReaderCycle.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::Dashboard;
using fixtures::RecordingSink;
using fixtures::ScriptedLink;
using links::ReaderKind;

links::CycleOutcome RunOne(Dashboard& d, ReaderKind kind, ScriptedLink& link, RecordingSink& sink,
                           int readSize = 3999) {
    switch (kind) {
        case ReaderKind::SerialText:
            return links::SerialTextCycle(d.dlg, link, sink, readSize);
        case ReaderKind::SerialBinary:
            return links::SerialBinaryCycle(d.dlg, link, sink, readSize);
        case ReaderKind::Network:
            return links::NetworkCycle(d.dlg, link, sink, readSize, false);
        case ReaderKind::Usb:
            return links::UsbCycle(d.dlg, link, sink, readSize, false);
    }
    return {};
}

// Runs one cycle of `kind` that reads `chunk`.
links::CycleOutcome Feed(Dashboard& d, ReaderKind kind, const std::string& chunk, RecordingSink& sink) {
    ScriptedLink link;
    link.reads.push_back(chunk);
    return RunOne(d, kind, link, sink, kind == ReaderKind::Usb ? 790 : 3999);
}

const std::string kEngine1000 = fixtures::Pzrqn(127488, 120000, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0});

// Engine instance `instance` at `rpm`.
std::string Engine(int instance, int rpm, std::uint32_t stamp = 120000) {
    const unsigned raw = static_cast<unsigned>(rpm) * 4;
    return fixtures::Pzrqn(127488, stamp,
                           {static_cast<std::uint8_t>(instance), static_cast<std::uint8_t>(raw & 0xFF),
                            static_cast<std::uint8_t>(raw >> 8), 0, 0, 0, 0, 0});
}

// Every value shown in `slot` is outside its alarm window and beeps, so beeps count the updates.
void BeepOnEveryUpdate(Dashboard& d, int slot) {
    d.dlg.m_tblOptions[24] = 0x80;
    d.dlg.m_tblOptions[64 + 2 * slot] = 0;
    d.dlg.m_tblOptions[65 + 2 * slot] = 0;
    d.dlg.m_tblOptions[160 + slot] = 2;
}

TEST(ReaderCycle, SerialTextTurnsControlAndHighBytesIntoStars) {
    Dashboard d;
    RecordingSink sink;
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    Feed(d, ReaderKind::SerialText, all, sink);
    ASSERT_EQ(d.dlg.m_strRxText.size(), 255u);
    for (int b = 1; b < 256; ++b) {
        const char expected = (b >= 0x20 && b < 0x80) || b == '\r' ? static_cast<char>(b) : '*';
        EXPECT_EQ(d.dlg.m_strRxText[b - 1], expected) << "byte " << b;
    }
}

TEST(ReaderCycle, NetworkAndUsbTextEndsAtTheFirstNul) {
    for (ReaderKind kind : {ReaderKind::Network, ReaderKind::Usb}) {
        Dashboard d;
        RecordingSink sink;
        Feed(d, kind, std::string("ab\xB0\r\n", 5) + std::string(1, '\0') + "cd", sink);
        EXPECT_EQ(d.dlg.m_strRxText, "ab\xB0\r\n");
    }
}

TEST(ReaderCycle, SerialReadsOfFiveBytesOrFewerAreNotProcessed) {
    Dashboard d;
    RecordingSink sink;
    auto outcome = Feed(d, ReaderKind::SerialText, "$PZRQ", sink);
    EXPECT_FALSE(outcome.processed);
    EXPECT_EQ(d.dlg.m_strRxText, "");
    EXPECT_TRUE(sink.titles.empty());
    outcome = Feed(d, ReaderKind::SerialText, "$PZRQS", sink);
    EXPECT_TRUE(outcome.processed);
    EXPECT_EQ(sink.titles, std::vector<std::string>{"recieving..disconnected"});
    EXPECT_EQ(sink.repaints, std::vector<bool>{false});
    EXPECT_EQ(d.dlg.m_bFullRedraw.load(), 0);
}

TEST(ReaderCycle, BufferPastItsLimitKeepsTheReadAndTheUnfinishedSentence) {
    // Left over from earlier reads: noise, or noise and the start of a sentence. Noise stays while no
    // decoder finds anything, up to the limit; past it the old text goes up to its last sentence start.
    // The read itself always stays.
    const std::string start = kEngine1000.substr(0, 30);
    struct Case {
        ReaderKind kind;
        std::size_t limit;
    };
    for (const Case& c :
         {Case{ReaderKind::SerialText, 4000}, Case{ReaderKind::Usb, 4000}, Case{ReaderKind::Network, 3999}}) {
        for (const std::string& unfinished : {std::string(), start}) {
            for (std::size_t total : {c.limit, c.limit + 1}) {
                Dashboard d;
                RecordingSink sink;
                d.dlg.m_strRxText.assign(total - 20 - unfinished.size(), 'x');
                d.dlg.m_strRxText += unfinished;
                const std::string kept =
                    unfinished.empty() && total <= c.limit ? d.dlg.m_strRxText : std::string();
                Feed(d, c.kind, std::string(20, 'y'), sink);
                EXPECT_EQ(d.dlg.m_strRxText, (kept.empty() ? unfinished : kept) + std::string(20, 'y'))
                    << "kind " << static_cast<int>(c.kind) << " total " << total;
            }
        }
    }
}

TEST(ReaderCycle, ReadSizesAreBounded) {
    struct Case {
        ReaderKind kind;
        int setting, asked;
    };
    for (const Case& c : {Case{ReaderKind::SerialText, 700, 700}, Case{ReaderKind::SerialText, 4000, 3999},
                          Case{ReaderKind::SerialText, 0, 1}, Case{ReaderKind::Network, 500, 500},
                          Case{ReaderKind::Network, 100000, 3999}, Case{ReaderKind::Network, -3, 1},
                          Case{ReaderKind::Usb, 600, 600}, Case{ReaderKind::Usb, 799, 790},
                          Case{ReaderKind::Usb, 800, 790}, Case{ReaderKind::SerialBinary, 9000, 3999}}) {
        Dashboard d;
        RecordingSink sink;
        ScriptedLink link;
        RunOne(d, c.kind, link, sink, c.setting);
        EXPECT_EQ(link.sizesAsked, std::vector<int>{c.asked}) << "setting " << c.setting;
    }
}

TEST(ReaderCycle, AFailedReadIsALostLinkOnEveryReader) {
    // The peer closed, the device went away: the reader ends and the title says so after its status.
    // A link time's label stays; otherwise a binary link names itself.
    const std::string binaryTime = "NMEA 2000: Link Time 00:00:07; N2K Packets 3  ";
    const std::string hexTime = "N2K: Link Time 08:15:07  ";
    struct Case {
        ReaderKind kind;
        bool binary;
        std::string status, right, title;
    };
    for (const Case& c :
         {Case{ReaderKind::SerialText, false, "recieving..", "connected", "recieving.. link lost"},
          Case{ReaderKind::SerialBinary, true, "", binaryTime, "NMEA 2000: link lost"},
          Case{ReaderKind::SerialBinary, true, "", "connected", "NMEA 2000: link lost"},
          Case{ReaderKind::Network, false, "", "connected", "link lost"},
          Case{ReaderKind::Network, false, "connected to Pelvorin.Net ", hexTime,
               "connected to Pelvorin.Net N2K: link lost"},
          Case{ReaderKind::Network, true, "recieving.. ", binaryTime, "recieving.. NMEA 2000: link lost"},
          Case{ReaderKind::Usb, false, "1.04", "connected", "1.04 link lost"},
          Case{ReaderKind::Usb, true, "recieving.. ", binaryTime, "recieving.. NMEA 2000: link lost"}}) {
        Dashboard d;
        RecordingSink sink;
        ScriptedLink link;
        link.failures.push_back(-1);
        d.dlg.m_strStatus = c.status;
        d.dlg.m_strStatus2 = c.right;
        // What the link fed: a gauge, switch 4 on, channel 6 blinking.
        d.dlg.m_anDrawKind[6] = 8;
        d.dlg.m_anDrawLevel[6] = 3;
        d.dlg.m_anDrawX[6] = 140;
        d.dlg.m_anDrawY[6] = 70;
        d.dlg.m_abSwitchState[4] = 1;
        d.dlg.m_abBlink[6] = 1;
        links::CycleOutcome outcome;
        switch (c.kind) {
            case ReaderKind::SerialText:
                outcome = links::SerialTextCycle(d.dlg, link, sink, 700);
                break;
            case ReaderKind::SerialBinary:
                outcome = links::SerialBinaryCycle(d.dlg, link, sink, 700);
                break;
            case ReaderKind::Network:
                outcome = links::NetworkCycle(d.dlg, link, sink, 500, c.binary);
                break;
            case ReaderKind::Usb:
                outcome = links::UsbCycle(d.dlg, link, sink, 600, c.binary);
                break;
        }
        EXPECT_TRUE(outcome.stopReader) << c.title;
        EXPECT_TRUE(outcome.linkLost) << c.title;
        EXPECT_FALSE(outcome.processed) << c.title;
        EXPECT_EQ(sink.titles, std::vector<std::string>{c.title});
        // None of its values stays: the page as before the first value, redrawn whole.
        for (const auto* list :
             {&d.dlg.m_anDrawKind, &d.dlg.m_anDrawLevel, &d.dlg.m_anDrawX, &d.dlg.m_anDrawY})
            EXPECT_EQ(*list, (std::array<int, 16>{})) << c.title;
        EXPECT_EQ(d.dlg.m_abSwitchState, (std::array<std::uint8_t, 16>{})) << c.title;
        EXPECT_EQ(d.dlg.m_abBlink, (std::array<std::uint8_t, 16>{})) << c.title;
        EXPECT_EQ(sink.repaints, std::vector<bool>{true}) << c.title;
        EXPECT_EQ(d.dlg.m_bFullRedraw, 1) << c.title;
    }
}

TEST(ReaderCycle, SilenceIsToldOnceWhenItReachesTheWatchdogAndAgainOnlyAfterTheLinkWasHeard) {
    constexpr std::uint64_t limit = links::kNoDataWatchdogMs;
    static_assert(limit == 30000);
    links::SilenceWatch watch(1000);
    struct Step {
        std::uint64_t atMs;
        bool heard;  // the link brought bytes at this time; otherwise the watch is asked
        bool told;
    };
    const Step steps[] = {
        {1000 + limit - 1, false, false},
        {1000 + limit, false, true},
        {1000 + limit + 5000, false, false},
        {40000, true, false},
        {40000 + limit - 1, false, false},
        {40000 + limit, false, true},
        {90000, true, false},
        {80000, false, false},  // a clock that went back is no silence
    };
    for (const Step& s : steps) {
        if (s.heard)
            watch.Heard(s.atMs);
        else
            EXPECT_EQ(watch.SilenceReached(s.atMs), s.told) << s.atMs;
    }
}

TEST(ReaderCycle, NoDataStandsWhereTheLinkStateStoodUntilTheNextValuesGiveItBack) {
    const std::string binaryTime = "NMEA 2000: Link Time 00:00:07; N2K Packets 3  ";
    const std::string hexTime = "N2K: Link Time 08:15:07  ";
    struct Case {
        ReaderKind kind;
        bool binary;
        std::string status, right, noData;
        std::string putMeanwhile;  // a right title something else put before the values came
        std::string after;         // the title once the next values came (empty: not fed)
    };
    const std::string values = fixtures::Xdr("123.4#80", "OIL TEMP", 5) + "$PZRQS,V,1.04,X*63\r";
    for (const Case& c : {
             Case{ReaderKind::Network, false, "1.04,X*6 ", "connected", "1.04,X*6 no data", "",
                  "1.04,X*6 connected"},
             Case{ReaderKind::Network, false, "connected to Pelvorin.Net ", hexTime,
                  "connected to Pelvorin.Net N2K: no data", "", "connected to Pelvorin.Net " + hexTime},
             Case{ReaderKind::SerialText, false, "recieving..", "connected", "recieving.. no data", " Page 2",
                  "1.04 Page 2"},
             Case{ReaderKind::Usb, true, "recieving.. ", binaryTime, "recieving.. NMEA 2000: no data", "",
                  ""},
             Case{ReaderKind::SerialBinary, true, "", "connected", "NMEA 2000: no data", "", ""},
         }) {
        SCOPED_TRACE(c.noData);
        Dashboard d;
        RecordingSink sink;
        d.dlg.m_abPageKind[0][5] = 8;
        d.dlg.m_strStatus = c.status;
        d.dlg.m_strStatus2 = c.right;
        d.dlg.m_anDrawKind[5] = 8;
        links::ShowNoValues(d.dlg, sink, c.binary, links::NoValuesCause::NoData);
        EXPECT_EQ(sink.titles, std::vector<std::string>{c.noData});
        EXPECT_EQ(sink.repaints, std::vector<bool>{true});
        EXPECT_EQ(d.dlg.m_anDrawKind[5], 0);
        // Silent again before any value came: the text it stands for is still the first one.
        links::ShowNoValues(d.dlg, sink, c.binary, links::NoValuesCause::NoData);
        if (c.after.empty()) continue;
        if (!c.putMeanwhile.empty()) d.dlg.m_strStatus2 = c.putMeanwhile;
        Feed(d, c.kind, values, sink);
        EXPECT_EQ(sink.titles.back(), c.after);
        EXPECT_EQ(d.dlg.m_anDrawKind[5], 8);
    }
}

TEST(ReaderCycle, AFullReadRunsTheNextCycleAtOnceWithinABoundedBurst) {
    // A read that got all it asked for says more is waiting; a short one waits for the reader's sleep.
    Dashboard d;
    RecordingSink sink;
    ScriptedLink link;
    link.reads = {std::string(500, 'x'), std::string(20, 'y')};
    EXPECT_TRUE(RunOne(d, ReaderKind::Network, link, sink, 500).full);
    EXPECT_FALSE(RunOne(d, ReaderKind::Network, link, sink, 500).full);

    links::CyclePacer pacer(500);
    links::CycleOutcome full;
    full.full = true;
    std::vector<int> pauses;
    for (int i = 0; i < 2 * links::CyclePacer::kMaxBurst; ++i) pauses.push_back(pacer.PauseMsAfter(full));
    pauses.push_back(pacer.PauseMsAfter(links::CycleOutcome{}));
    std::vector<int> expected(2 * links::CyclePacer::kMaxBurst, 0);
    expected[links::CyclePacer::kMaxBurst - 1] = links::CyclePacer::kBurstPauseMs;
    expected[2 * links::CyclePacer::kMaxBurst - 1] = links::CyclePacer::kBurstPauseMs;
    expected.push_back(500);
    EXPECT_EQ(pauses, expected);
}

TEST(ReaderCycle, VersionTextNeedsSeventeenCharactersAfterItsStart) {
    // "$PZRQS,V,1.04,X*63": the version is cut before the first comma of the 10 characters.
    const std::string version = "$PZRQS,V,1.04,X*63";
    EXPECT_EQ(version, fixtures::Pzrqs('V', "1.04,X").substr(0, 18));
    Dashboard d;
    RecordingSink sink;
    d.dlg.m_strStatus = "before";
    Feed(d, ReaderKind::SerialText, version.substr(0, 17), sink);  // p + 17 == L
    EXPECT_EQ(d.dlg.m_strStatus, "before");
    d.dlg.m_strRxText.clear();
    Feed(d, ReaderKind::SerialText, version.substr(0, 18), sink);  // p + 17 < L
    EXPECT_EQ(d.dlg.m_strStatus, "1.04");
    EXPECT_EQ(sink.titles.back(), "1.04disconnected");
}

TEST(ReaderCycle, StatusTextsAtTheirThresholds) {
    // D needs p + 37 < L, H p + 48 < L, S p + 48 < L; each text is cut before its "*".
    const std::string d = "$PZRQS,D,ENGINE ROOM 1*00" + std::string(13, '-');  // 38 characters
    const std::string h = "$PZRQS,H,HELM*00" + std::string(33, '-');           // 49 characters
    // The network reader: V needs p + 34 < L and its first 34 characters checked, D p + 37 < L and
    // H p + 48 < L with good checksums; without a version sentence the left text stays ("::").
    const std::string netV = fixtures::Pzrqs('V', "1.04.xyz,ABCDEFGHIJKLM");  // "*" at 31, 36 characters
    const std::string netD = fixtures::Pzrqs('D', "ENGINE ROOM 1") + std::string(11, '-');  // 38
    const std::string netH = fixtures::Pzrqs('H', "HELM") + std::string(31, '-');           // 49
    struct Case {
        ReaderKind kind;
        std::string text;
        std::string status;
    };
    for (const Case& c :
         {Case{ReaderKind::SerialText, d.substr(0, 37), "recieving.."},
          Case{ReaderKind::SerialText, d, "recieving.. ENGINE ROOM 1 "},
          Case{ReaderKind::SerialText, h.substr(0, 48), "recieving.."},
          Case{ReaderKind::SerialText, h, "recieving.. HELM "},
          // A head and letter without the comma after them is no sentence of that letter.
          Case{ReaderKind::SerialText, "$PZRQS,HELM " + h, "recieving.. HELM "},
          Case{ReaderKind::Network, netV.substr(0, 34), "::"},
          Case{ReaderKind::Network, netV.substr(0, 35), "1.04.xyz "},
          Case{ReaderKind::Network, netD.substr(0, 37), "::"},
          Case{ReaderKind::Network, netD, ":: ENGINE ROOM 1 "},
          Case{ReaderKind::Network, netH.substr(0, 48), "::"}, Case{ReaderKind::Network, netH, ":: HELM "}}) {
        Dashboard dash;
        RecordingSink sink;
        Feed(dash, c.kind, c.text, sink);
        EXPECT_EQ(dash.dlg.m_strStatus, c.status) << c.text;
    }
    Dashboard dash;
    RecordingSink sink;
    Feed(dash, ReaderKind::SerialText, d, sink);
    EXPECT_EQ(dash.dlg.m_strUnitD, d.substr(0, 32));
}

TEST(ReaderCycle, SwitchStatusNeedsFortyEightCharactersAfterItsStart) {
    const std::string s = fixtures::Nmea("PZRQS,S,1101000000000000,X") + std::string(30, '-');
    EXPECT_EQ(s.substr(0, 30), "$PZRQS,S,1101000000000000,X*7C");
    Dashboard d;
    RecordingSink sink;
    Feed(d, ReaderKind::SerialText, s.substr(0, 48), sink);
    EXPECT_EQ(d.dlg.m_strUnitS, "");
    Feed(d, ReaderKind::SerialText, s.substr(48, 1), sink);
    EXPECT_EQ(d.dlg.m_strUnitS, "");  // a single byte is not processed
    d.dlg.m_strRxText.clear();
    Feed(d, ReaderKind::SerialText, s.substr(0, 49), sink);
    EXPECT_EQ(d.dlg.m_strUnitS, s.substr(0, 32));
}

TEST(ReaderCycle, NetworkStatusNeedsGoodChecksumsAndDoesNotGrow) {
    Dashboard d;
    RecordingSink sink;
    d.dlg.m_strStatus = "kept ";
    const std::string dText = fixtures::Pzrqs('D', "ENGINE ROOM 1") + std::string(10, '-');
    const std::string badH = "$PZRQS,H,HELM*00" + std::string(40, '-');
    // No version sentence: the network reader keeps the left text, and adds the D text once however
    // often the sentence is found again.
    for (int cycle = 0; cycle < 3; ++cycle)
        Feed(d, ReaderKind::Network, cycle == 0 ? dText + badH : "------", sink);
    EXPECT_EQ(d.dlg.m_strStatus, "kept  ENGINE ROOM 1 ");
    // A version with a good checksum replaces the left text: characters 9..16 and a blank.
    d.dlg.m_strRxText.clear();
    Feed(d, ReaderKind::Network, fixtures::Pzrqs('V', "1.04.xyz,ABCDEFGHIJKLM") + "--", sink);
    EXPECT_EQ(d.dlg.m_strStatus, "1.04.xyz ");
    d.dlg.m_strRxText.clear();
    Feed(d, ReaderKind::Network, "$PZRQS,V,1.05.xyz,ABCDEFGHIJKLM*00\r\n--", sink);
    EXPECT_EQ(d.dlg.m_strStatus, "1.04.xyz ");
}

TEST(ReaderCycle, SentenceSplitAcrossTwoReadsIsDecodedOnce) {
    for (ReaderKind kind : {ReaderKind::SerialText, ReaderKind::Network, ReaderKind::Usb}) {
        Dashboard d;
        RecordingSink sink;
        d.Source(0, 1, 0, 0);
        // Network: the hex decoder runs only with 48 characters after "$PZRQN,".
        Feed(d, kind, "noise " + kEngine1000.substr(0, 30), sink);
        EXPECT_EQ(d.SlotText(0), "") << static_cast<int>(kind);
        Feed(d, kind, kEngine1000.substr(30) + "tail..", sink);
        EXPECT_EQ(d.SlotText(0), "1000");
        EXPECT_EQ(d.dlg.m_strStatus2, "N2K: Link Time 00:02:00  ");
        EXPECT_EQ(sink.titles.back(), "connected to Pelvorin.Net N2K: Link Time 00:02:00  ");
    }
}

TEST(ReaderCycle, BadChecksumDoesNotHoldBackTheSentencesAfterIt) {
    Dashboard d;
    RecordingSink sink;
    d.Source(0, 1, 0, 0);
    std::string bad = kEngine1000;
    bad[bad.find('*') + 2] ^= 1;
    Feed(d, ReaderKind::SerialText, bad + fixtures::Pzrqn(127488, 60000, {0x00, 0x40, 0x1F, 0, 0, 0, 0, 0}),
         sink);
    EXPECT_EQ(d.SlotText(0), "2000");
    EXPECT_EQ(d.dlg.m_strStatus2, "N2K: Link Time 00:01:00  ");
}

TEST(ReaderCycle, ABrokenTransducerSentenceDoesNotTakeTheNextOneWithIt) {
    // A sentence cut short, and a read that ends 33 characters after its "$": the good sentence that
    // starts inside those characters is kept, finished by the next read and applied once.
    for (ReaderKind kind : {ReaderKind::SerialText, ReaderKind::Usb}) {
        Dashboard d;
        RecordingSink sink;
        BeepOnEveryUpdate(d, 5);
        const std::string good = fixtures::Xdr("  12#080", "DEPTH   ", 5);
        const std::string broken = good.substr(0, 11);
        const std::size_t head = 33 - broken.size();
        Feed(d, kind, "\n" + broken + good.substr(0, head), sink);
        EXPECT_TRUE(d.host.Beeps().empty());
        Feed(d, kind, good.substr(head) + "\n", sink);
        EXPECT_EQ(d.host.Beeps().size(), 1u) << "kind " << static_cast<int>(kind);
    }
}

TEST(ReaderCycle, AStatusSentenceCutByTheReadIsFinishedByTheNext) {
    // The read ends inside a version sentence, after a hex sentence that lets the buffer be cut: the
    // start of the version stays for the next read.
    const std::string version = fixtures::Pzrqs('V', "1.04,X");
    for (ReaderKind kind : {ReaderKind::SerialText, ReaderKind::Network, ReaderKind::Usb}) {
        Dashboard d;
        RecordingSink sink;
        Feed(d, kind, kEngine1000 + version.substr(0, 12), sink);
        EXPECT_EQ(d.dlg.m_strStatus.find("1.04"), std::string::npos);
        Feed(d, kind, version.substr(12) + std::string(20, '-'), sink);
        EXPECT_NE(d.dlg.m_strStatus.find("1.04"), std::string::npos) << "kind " << static_cast<int>(kind);
    }
}

TEST(ReaderCycle, AHexSentenceLeftInTheBufferIsNotDecodedAgain) {
    // A short status sentence just before a short hex sentence stays in the buffer (the status search may
    // still take text after it), and the hex sentence stays with it. The next read brings a hex sentence
    // of a PGN not shown (it sets no link time): the one decoded before must not be decoded again.
    const std::string text = fixtures::Pzrqs('D', "A") + fixtures::Pzrqn(127488, 1000, {});
    const std::string unshown = fixtures::Pzrqn(59904, 2000, {});
    for (ReaderKind kind : {ReaderKind::SerialText, ReaderKind::Usb}) {
        Dashboard d;
        RecordingSink sink;
        Feed(d, kind, text, sink);
        ASSERT_NE(d.dlg.m_strStatus2.find("Link Time"), std::string::npos);
        ASSERT_NE(d.dlg.m_strRxText.find("$PZRQN"), std::string::npos);
        d.dlg.m_strStatus2.clear();
        Feed(d, kind, unshown, sink);
        EXPECT_EQ(d.dlg.m_strStatus2, "") << "kind " << static_cast<int>(kind);
    }
}

TEST(ReaderCycle, PurgeRequestPerReaderKind) {
    struct Case {
        ReaderKind kind;
        int purges;
        bool pageReset;
    };
    for (const Case& c : {Case{ReaderKind::SerialText, 1, true}, Case{ReaderKind::Network, 0, true},
                          Case{ReaderKind::Usb, 1, true}, Case{ReaderKind::SerialBinary, 0, false}}) {
        Dashboard d;
        RecordingSink sink;
        ScriptedLink link;
        d.dlg.m_anDrawKind[3] = 6;
        d.dlg.m_anDrawX[3] = 40;
        d.dlg.m_bPurgeRequest = 1;
        RunOne(d, c.kind, link, sink);
        EXPECT_EQ(link.purges, c.purges);
        EXPECT_EQ(d.dlg.m_anDrawKind[3], c.pageReset ? 0 : 6);
        EXPECT_EQ(d.dlg.m_anDrawX[3], c.pageReset ? 0 : 40);
        EXPECT_EQ(d.dlg.m_bPurgeRequest.load(), c.pageReset ? 0 : 1);
        EXPECT_EQ(sink.repaints, c.pageReset ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST(ReaderCycle, ColourDisplayKeyIsMZeroOrMOne) {
    // A lower-case "m" in a label is no colour record.
    Dashboard d;
    RecordingSink sink;
    Feed(d, ReaderKind::SerialText, fixtures::Xdr("123.4#80", "Oil Temp", 5) + "more text", sink);
    EXPECT_EQ(d.dlg.m_strStatus, "recieving..");
    EXPECT_EQ(d.SlotText(5), "123.");

    struct Case {
        ReaderKind kind;
        const char* status;
    };
    for (const Case& c : {Case{ReaderKind::SerialText, "connected to color display port  "},
                          Case{ReaderKind::Network, "connected to color display port "},
                          Case{ReaderKind::Usb, "connected to color display port "}}) {
        Dashboard dash;
        RecordingSink s;
        Feed(dash, c.kind, "m103 \"120,045", s);
        EXPECT_EQ(dash.dlg.m_strStatus, c.status);
        EXPECT_EQ(s.titles.back(), std::string(c.status) + "  System Time 12/09/26  12:34:56");
    }
}

TEST(ReaderCycle, HexSentencesBeforeTheLastTransducerSentenceAreDecodedOnce) {
    Dashboard d;
    RecordingSink sink;
    d.Source(1, 1, 0, 0);
    // Every update of slot 1 is outside its alarm window and beeps, so beeps count the updates.
    d.dlg.m_tblOptions[24] = 0x80;
    d.dlg.m_tblOptions[64 + 2] = 0;
    d.dlg.m_tblOptions[65 + 2] = 0;
    d.dlg.m_tblOptions[160 + 1] = 2;
    const std::string xdr = fixtures::Xdr("  12#000", "DEPTH   ", 2);
    Feed(d, ReaderKind::SerialText, xdr + kEngine1000 + xdr, sink);
    EXPECT_EQ(d.SlotText(1), "1000");
    EXPECT_EQ(d.host.Beeps().size(), 1u);
    // The last transducer sentence stays for the next cycle, the hex sentence before it is not
    // decoded again.
    Feed(d, ReaderKind::SerialText, xdr, sink);
    EXPECT_EQ(d.host.Beeps().size(), 1u);
    Feed(d, ReaderKind::SerialText, kEngine1000, sink);
    EXPECT_EQ(d.host.Beeps().size(), 2u);
}

TEST(ReaderCycle, TransducerSentenceDoesNotHoldDecodedTextNorRepeat) {
    // One transducer sentence, then reads of hex sentences only: each read is decoded, the buffer
    // keeps nothing of what was decoded, and the transducer value is applied once.
    for (ReaderKind kind : {ReaderKind::SerialText, ReaderKind::Network, ReaderKind::Usb}) {
        Dashboard d;
        RecordingSink sink;
        d.Source(1, 1, 0, 0);
        BeepOnEveryUpdate(d, 2);
        Feed(d, kind, fixtures::Xdr("  12#080", "DEPTH   ", 2), sink);
        for (int read = 0; read < 12; ++read) {
            std::string chunk;
            for (int k = 0; k < (kind == ReaderKind::Usb ? 16 : 14); ++k)
                chunk += Engine(0, 1000 + read * 20 + k);
            Feed(d, kind, chunk, sink);
            EXPECT_EQ(d.SlotText(1), std::to_string(1000 + read * 20 + (kind == ReaderKind::Usb ? 15 : 13)))
                << "kind " << static_cast<int>(kind) << " read " << read;
            EXPECT_EQ(d.dlg.m_strRxText, "") << "read " << read;
            EXPECT_EQ(d.host.Beeps().size(), 1u) << "read " << read;
        }
    }
}

// A long stream of transducer, hex and colour-display text with a value of its own in every sentence,
// and colour records broken off before their sixth quote, which must not hold the text after them.
struct MixedStream {
    enum class Kind { Xdr, Hex, Colour, Broken };
    struct Item {
        Kind kind;
        std::size_t end;   // just past the character that completes it
        int x = 0, y = 0;  // colour records: the position, unique per record
    };
    std::string text;
    std::vector<Item> items;
    std::size_t longest = 0;

    // Sentences until `total` is nearly reached, then blanks to exactly `total`.
    MixedStream(std::size_t total, std::mt19937& random) {
        constexpr std::size_t kRoom = 64;
        int serial = 0;
        while (text.size() + kRoom < total) {
            std::string sentence;
            Item item{static_cast<Kind>(random() % 4), 0};
            ++serial;
            switch (item.kind) {
                case Kind::Xdr: {
                    char value[16];
                    std::snprintf(value, sizeof value, "%06d80", serial % 1000000);
                    sentence = fixtures::Xdr(value, "SENSOR  ", static_cast<int>(random() % 8));
                    break;
                }
                case Kind::Hex:
                    sentence = Engine(static_cast<int>(random() % 8), 1000 + serial % 5000);
                    break;
                case Kind::Colour: {
                    item.x = serial % 1000;
                    item.y = serial / 1000 % 1000;
                    char xy[2][4];
                    std::snprintf(xy[0], sizeof xy[0], "%03d", item.x);
                    std::snprintf(xy[1], sizeof xy[1], "%03d", item.y);
                    sentence =
                        fixtures::ColourRecord("170", xy[0], xy[1], "47 ", "12.5", "RECORD  ") + "\r\n";
                    break;
                }
                case Kind::Broken: {  // five quotes; never the last item, so something always follows
                    const std::string whole =
                        fixtures::ColourRecord("170", "120", "045", "47 ", "12.5", "RECORD  ");
                    sentence = whole.substr(0, whole.size() - 6) + "\r\n";
                    if (text.size() + sentence.size() + kRoom >= total) sentence = "\r\n";
                    break;
                }
            }
            text += sentence;
            // A hex sentence is whole with its checksum, a colour record with its last quote.
            item.end = text.size() - (item.kind == Kind::Xdr ? 0 : 2);
            items.push_back(item);
            longest = std::max(longest, sentence.size());
        }
        text.append(total - text.size(), ' ');
    }
};

TEST(ReaderCycle, LongMixedStreamIsDecodedOnceWhateverTheReadSizes) {
    struct Case {
        ReaderKind kind;
        int smallest, largest;
    };
    for (const Case& c : {Case{ReaderKind::SerialText, 6, 3999}, Case{ReaderKind::Network, 1, 3999},
                          Case{ReaderKind::Usb, 1, 790}}) {
        // Every read size once, in an order of their own, so reads end at all sorts of places.
        std::mt19937 random(20261212);
        std::vector<std::size_t> sizes(static_cast<std::size_t>(c.largest - c.smallest + 1));
        std::iota(sizes.begin(), sizes.end(), static_cast<std::size_t>(c.smallest));
        std::shuffle(sizes.begin(), sizes.end(), random);
        const MixedStream stream(std::accumulate(sizes.begin(), sizes.end(), std::size_t{0}), random);

        Dashboard d;
        RecordingSink sink;
        for (int s = 0; s < 16; ++s) {
            d.dlg.m_abPageKind[0][s] = 0;  // channel values leave the draw list to the colour records
            BeepOnEveryUpdate(d, s);
        }
        for (int s = 8; s < 16; ++s) d.Source(s, 1, s - 8, 0);
        d.dlg.m_nDisplayType = 3;
        d.dlg.m_nShowComStatus = 1;

        const std::string what = "kind " + std::to_string(static_cast<int>(c.kind));
        std::size_t fed = 0;
        std::size_t item = 0;  // the first item not yet complete
        std::size_t sent = 0;  // hex and transducer sentences complete so far
        for (std::size_t size : sizes) {
            const auto drawBefore = std::make_pair(d.dlg.m_anDrawX, d.dlg.m_anDrawY);
            ScriptedLink link;
            link.reads.push_back(stream.text.substr(fed, size));
            sink.echoes.clear();
            RunOne(d, c.kind, link, sink, c.largest);
            fed += size;
            // The buffer holds at most one read and one unfinished sentence, and keeps only that.
            ASSERT_EQ(sink.echoes.size(), 1u);
            ASSERT_LE(sink.echoes[0].size(), size + stream.longest) << what << " at " << fed;
            ASSERT_LE(d.dlg.m_strRxText.size(), stream.longest) << what << " at " << fed;
            // Items completed by this read: colour records land in slots 1, 2, .. in that order (the
            // 17th in slot 1 again); hex and transducer sentences give at most one update each.
            std::vector<const MixedStream::Item*> records;
            for (; item < stream.items.size() && stream.items[item].end <= fed; ++item) {
                if (stream.items[item].kind == MixedStream::Kind::Colour)
                    records.push_back(&stream.items[item]);
                else if (stream.items[item].kind != MixedStream::Kind::Broken)
                    ++sent;
            }
            ASSERT_LE(d.host.Beeps().size(), sent) << what << " at " << fed;
            if (records.empty()) {
                ASSERT_EQ(std::make_pair(d.dlg.m_anDrawX, d.dlg.m_anDrawY), drawBefore)
                    << what << " at " << fed;
            }
            for (std::size_t k = records.size() > 16 ? records.size() - 16 : 0; k < records.size(); ++k) {
                const auto at =
                    decode::ScalePosition(decode::kColourRecordScales, 3, records[k]->x, records[k]->y);
                ASSERT_TRUE(at.has_value());
                const std::size_t slot = (k + 1) % 16;
                ASSERT_EQ(d.dlg.m_anDrawX[slot], at->x) << what << " at " << fed;
                ASSERT_EQ(d.dlg.m_anDrawY[slot], at->y) << what << " at " << fed;
            }
        }
        EXPECT_EQ(fed, stream.text.size());
        EXPECT_EQ(item, stream.items.size());
        EXPECT_EQ(d.host.Beeps().size(), sent) << what;
    }
}

TEST(ReaderCycle, ComStatusEchoShowsTheWholeBuffer) {
    Dashboard d;
    RecordingSink sink;
    Feed(d, ReaderKind::SerialText, "first ", sink);
    EXPECT_TRUE(sink.echoes.empty());
    d.dlg.m_nShowComStatus = 1;
    Feed(d, ReaderKind::SerialText, "second", sink);
    // The echo shows what arrived, also the sentences the decoders then take out of the buffer.
    Feed(d, ReaderKind::SerialText, kEngine1000, sink);
    EXPECT_EQ(d.dlg.m_strRxText, "");
    std::string arrived = kEngine1000;
    arrived.back() = '*';  // LF arrives as "*" on the serial link
    EXPECT_EQ(sink.echoes, (std::vector<std::string>{"first second", "first second" + arrived}));
}

}  // namespace

TEST(ReaderCycle, AWindowClearingTheSinkSlotTakesOnlyItsOwnSink) {
    // An older window that closes after a newer one has set its sink leaves the newer one to the readers.
    links::SinkSlot slot;
    const auto older = std::make_shared<RecordingSink>();
    const auto newer = std::make_shared<RecordingSink>();
    slot.Set(older);
    slot.Set(newer);
    slot.Clear(older.get());
    EXPECT_EQ(slot.Get(), newer);
    slot.Clear(newer.get());
    EXPECT_TRUE(slot.Empty());
    EXPECT_NE(slot.Get(), nullptr);  // a sink that does nothing
}
