// Binary NMEA 2000 frames: the frame builder, the DLE walk across blocks, and the binary title.
#include <gtest/gtest.h>

#include "decode/BinaryN2kFrames.h"
#include "decode/N2kFrameBuilder.h"
#include "support/LinkFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::Dashboard;

Bytes Frame(std::uint32_t pgn, std::uint32_t timestamp, const Bytes& data, std::uint8_t source = 0x01) {
    return decode::BuildN2kFrame(decode::kFrameReceived, {2, pgn, 0xFF, source, timestamp, data});
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

int Parse(Dashboard& d, const Bytes& block) {
    return d.dlg.ParseBinaryN2kFrames(block.data(), static_cast<int>(block.size()));
}

const Bytes kEngine1000 = {0x00, 0xA0, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00};

// A block read on a new dashboard whose slot 0 shows engine 0's speed: what the parse returns (the
// frames of listed PGNs, also the packet count), the link time and slot 0's text.
struct BlockCase {
    const char* what;
    Bytes block;
    int result;
    std::uint32_t linkTime;
    std::string slot;
};

void ExpectBlocks(std::initializer_list<BlockCase> cases) {
    for (const BlockCase& c : cases) {
        Dashboard d;
        d.Source(0, 1, 0, 0);
        EXPECT_EQ(Parse(d, c.block), c.result) << c.what;
        EXPECT_EQ(d.dlg.m_nN2kPacketCount, c.result) << c.what;
        EXPECT_EQ(d.dlg.m_nN2kLinkTime, c.linkTime) << c.what;
        EXPECT_EQ(d.SlotText(0), c.slot) << c.what;
    }
}

TEST(N2kFrameBuilder, GoldenFrames) {
    // PGN 127488 from source 0x10: the source byte is doubled.
    EXPECT_EQ(Frame(127488, 120000, {0x00, 0x32, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00}, 0x10),
              (Bytes{0x10, 0x02, 0x93, 0x13, 0x02, 0x00, 0xF2, 0x01, 0xFF, 0x10, 0x10, 0xC0, 0xD4, 0x01,
                     0x00, 0x08, 0x00, 0x32, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0x08, 0x10, 0x03}));
    // The switch command for bank 0, switch 0 on (PGN 127502, priority 7).
    const Bytes word = {0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(decode::BuildN2kFrame(decode::kFrameToSend, {7, 127502, 0xFF, 0, 0, word}),
              (Bytes{0x10, 0x02, 0x94, 0x0E, 0x07, 0x0E, 0xF2, 0x01, 0xFF, 0x08, 0x00,
                     0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x52, 0x10, 0x03}));
    // Bank 0x10: 22 bytes, the bank doubled.
    const Bytes bank16 = {0x10, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(decode::BuildN2kFrame(decode::kFrameToSend, {7, 127502, 0xFF, 0, 0, bank16}).size(), 22u);
}

TEST(N2kFrameBuilder, ChecksumMakesTheSumZeroAndEveryDleIsDoubled) {
    // A length byte of 0x10 (5 data bytes in a 0x93 frame) and a checksum of 0x10 are doubled too.
    for (std::uint8_t fill = 0; fill < 255; fill += 17) {
        const Bytes body = decode::N2kFrameBody(decode::kFrameReceived,
                                                {6, 0x1F010, 0x10, 0x10, 0x10101010, Bytes(5, fill)});
        std::uint8_t sum = 0;
        for (std::uint8_t b : body) sum = static_cast<std::uint8_t>(sum + b);
        EXPECT_EQ(sum, 0);
        EXPECT_EQ(body[1], 0x10);
        const Bytes frame = decode::StuffN2kFrame(body);
        EXPECT_EQ(frame.size(), 4 + body.size() + std::count(body.begin(), body.end(), 0x10));
    }
}

TEST(BinaryN2kFrames, TwoFramesInOneBlock) {
    Dashboard d;
    d.Source(0, 1, 0, 0);
    d.Source(1, 8, 0, 0);
    // The first time stamp 0x1000 holds a 0x10 byte, sent doubled.
    const Bytes block = Join({{0x55, 0x10},
                              Frame(127488, 0x1000, kEngine1000),
                              Frame(130306, 0x2000, {0, 0xE8, 0x03, 0xB8, 0x7A, 0x02, 0xFF, 0xFF}),
                              {0x10}});
    EXPECT_EQ(Parse(d, block), 2);
    EXPECT_EQ(d.dlg.m_nN2kPacketCount, 2);
    EXPECT_EQ(d.dlg.m_nN2kLinkTime, 0x2000u);
    EXPECT_EQ(d.SlotText(0), "1000");
    EXPECT_EQ(d.SlotText(1), "19.4");
}

TEST(BinaryN2kFrames, FrameCutAtEveryBoundaryIsDecodedOnceWhole) {
    const Bytes frame = Frame(127488, 0x10101010, {0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x02, 0x10}, 0x10);
    for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
        Dashboard d;
        d.Source(0, 1, 0, 0);
        const Bytes first(frame.begin(), frame.begin() + static_cast<long>(cut));
        const Bytes second(frame.begin() + static_cast<long>(cut), frame.end());
        // Link time and count describe the block the frame was completed in.
        int decoded = Parse(d, first);
        std::uint32_t linkTime = d.dlg.m_nN2kLinkTime;
        if (const int more = Parse(d, second); more != 0) {
            decoded += more;
            linkTime = d.dlg.m_nN2kLinkTime;
        }
        EXPECT_EQ(decoded, 1) << "cut at " << cut;
        EXPECT_EQ(linkTime, 0x10101010u) << "cut at " << cut;
        EXPECT_EQ(d.SlotText(0), "1028") << "cut at " << cut;  // 0x1010 x 0.25
        EXPECT_TRUE(d.dlg.m_abN2kCarry.empty());
    }
}

TEST(BinaryN2kFramesTable, MalformedAndUnusualBlocks) {
    const Bytes good = Frame(127488, 0x3000, kEngine1000);
    Bytes unknownCommand = Frame(127488, 0x4000, kEngine1000);
    unknownCommand[2] = 0x95;
    Bytes longerThanSent =
        decode::N2kFrameBody(decode::kFrameReceived, {2, 127488, 0xFF, 1, 0x5000, kEngine1000});
    longerThanSent[12] = 10;  // declares 10 data bytes, 8 follow
    Bytes shorterThanSent =
        decode::N2kFrameBody(decode::kFrameReceived, {2, 127488, 0xFF, 1, 0x6000, kEngine1000});
    shorterThanSent[12] = 1;  // declares 1 data byte: the speed bytes 1..2 are not among them
    shorterThanSent[14] = static_cast<std::uint8_t>(-decode::N2kByteSum({shorterThanSent.data(), 14}));
    const Bytes dataEnding1002 = Frame(59904, 0x7000, {0x00, 0x10, 0x02});
    const Bytes echo = decode::BuildN2kFrame(
        decode::kFrameToSend, {7, 127502, 0xFF, 0, 0, Bytes{0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}});
    ExpectBlocks({
        {"block starting mid-frame", Join({Bytes(good.begin() + 9, good.end()), good}), 1, 0x3000, "1000"},
        {"unknown command, then a frame", Join({unknownCommand, good}), 1, 0x3000, "1000"},
        {"declared length past the frame", Join({decode::StuffN2kFrame(longerThanSent)}), 0, 0, ""},
        {"declared length short of the frame", decode::StuffN2kFrame(shorterThanSent), 1, 0x6000, " NA "},
        {"data ending in 10 02, then a frame", Join({dataEnding1002, good}), 1, 0x3000, "1000"},
        {"unlisted PGN", dataEnding1002, 0, 0x7000, ""},
        {"own switch command echoed", echo, 0, 0, ""},
        {"frame cut by a new DLE STX", Join({Bytes(good.begin(), good.begin() + 12), good}), 1, 0x3000,
         "1000"},
        {"no frame at all", Bytes(40, 0x10), 0, 0, ""},
    });
}

// A frame whose bytes from the command through the checksum do not sum to 0 is dropped: no slot, link
// time or packet count changes, and the frames around it are read.
TEST(BinaryN2kFramesTable, AFrameFailingItsChecksumIsDropped) {
    // The unstuffed body with one bit flipped at `at` (from the end when negative), stuffed for the wire.
    auto flipped = [](std::uint8_t command, std::uint32_t timestamp, const Bytes& data, int at, int bit) {
        Bytes body = decode::N2kFrameBody(command, {2, 127488, 0xFF, 1, timestamp, data});
        body[at < 0 ? body.size() - static_cast<std::size_t>(-at) : static_cast<std::size_t>(at)] ^=
            static_cast<std::uint8_t>(1 << bit);
        return decode::StuffN2kFrame(body);
    };
    constexpr auto k93 = decode::kFrameReceived;
    constexpr auto k94 = decode::kFrameToSend;
    const Bytes withDle = {0x00, 0x10, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00};  // 1028 rpm after the flip
    const Bytes good = Frame(127488, 0x3000, kEngine1000);
    const Bytes good2 = Frame(127488, 0x4000, {0x00, 0x40, 0x1F, 0, 0, 0, 0, 0});  // 2000 rpm
    const Bytes dataBit = flipped(k93, 0x9000, kEngine1000, 14, 0);
    ExpectBlocks({
        {"0x93 whole", good, 1, 0x3000, "1000"},
        {"0x93, a data bit flipped", dataBit, 0, 0, ""},
        {"0x93, the top data bit flipped", flipped(k93, 0x9000, kEngine1000, 13, 7), 0, 0, ""},
        {"0x93, a checksum bit flipped", flipped(k93, 0x9000, kEngine1000, -1, 3), 0, 0, ""},
        {"0x93, a time stamp bit flipped", flipped(k93, 0x9000, kEngine1000, 8, 1), 0, 0, ""},
        {"0x93, a data byte flipped to a stuffed DLE", flipped(k93, 0x9000, withDle, 15, 0), 0, 0, ""},
        {"0x93 with a stuffed DLE, a checksum bit flipped", flipped(k93, 0x9000, withDle, -1, 0), 0, 0, ""},
        {"0x94 whole", decode::BuildN2kFrame(k94, {2, 127488, 0xFF, 0, 0, kEngine1000}), 1, 0, "1000"},
        {"0x94, a data bit flipped", flipped(k94, 0, kEngine1000, 9, 5), 0, 0, ""},
        {"0x94, a checksum bit flipped", flipped(k94, 0, kEngine1000, -1, 7), 0, 0, ""},
        {"a bad frame between two good ones", Join({good, dataBit, good2}), 2, 0x4000, "2000"},
        {"a bad frame after a good one", Join({good, dataBit}), 1, 0x3000, "1000"},
        {"a bad frame before a good one", Join({dataBit, good}), 1, 0x3000, "1000"},
    });
}

TEST(BinaryN2kFrames, UnusedPayloadBytesAreNotAvailable) {
    // A short engine frame after a long one: the fields it did not carry read as "not available".
    Dashboard d;
    d.Source(0, 1, 0, 0);
    Parse(d, Join({Frame(127489, 1, Bytes(26, 0x00)), Frame(127488, 2, {0x00})}));
    EXPECT_EQ(d.dlg.m_strChanValue, " NA ##00");
}

TEST(BinaryN2kFrames, UnfinishedFrameCarryIsBounded) {
    Dashboard d;
    Bytes block = {0x10, 0x02, 0x93};
    block.resize(700, 0x20);
    Parse(d, block);
    EXPECT_LE(d.dlg.m_abN2kCarry.size(), decode::N2kFrameReader::kMaxCarry);
    Parse(d, Frame(127488, 5, kEngine1000));
    EXPECT_EQ(d.dlg.m_nN2kLinkTime, 5u);
}

TEST(BinaryN2kFrames, ReaderTitleShowsLinkTimeAndPacketCount) {
    const Bytes block = Join({Frame(127488, 3723000, kEngine1000), Frame(127488, 3723000, kEngine1000)});
    struct Case {
        links::ReaderKind kind;
        const char* status;
    };
    for (const Case& c :
         {Case{links::ReaderKind::SerialBinary, ""}, Case{links::ReaderKind::Network, "recieving.. "},
          Case{links::ReaderKind::Usb, "recieving.. "}}) {
        Dashboard d;
        d.dlg.m_strSystemTime = "  System Time 12/09/26  12:34:56";
        fixtures::RecordingSink sink;
        fixtures::ScriptedLink link;
        link.reads.emplace_back(block.begin(), block.end());
        if (c.kind == links::ReaderKind::SerialBinary)
            links::SerialBinaryCycle(d.dlg, link, sink, 700);
        else if (c.kind == links::ReaderKind::Network)
            links::NetworkCycle(d.dlg, link, sink, 500, true);
        else
            links::UsbCycle(d.dlg, link, sink, 600, true);
        ASSERT_EQ(sink.titles.size(), 1u);
        EXPECT_EQ(sink.titles[0],
                  std::string(c.status) +
                      "NMEA 2000: Link Time 01:02:03; N2K Packets 2    System Time 12/09/26  12:34:56");
        EXPECT_TRUE(d.dlg.m_strRxText.empty());
    }
    // A block without listed frames, or whose listed frame fails its checksum, leaves the title texts.
    Bytes failing = Frame(127488, 3723000, kEngine1000);
    failing[failing.size() - 3] ^= 0x01;  // the checksum
    for (const Bytes& unread : {Frame(59904, 9000, {1, 2, 3}), failing}) {
        Dashboard d;
        fixtures::RecordingSink sink;
        fixtures::ScriptedLink link;
        link.reads.emplace_back(unread.begin(), unread.end());
        links::NetworkCycle(d.dlg, link, sink, 500, true);
        EXPECT_EQ(sink.titles, std::vector<std::string>{"::disconnected"});
    }
}

}  // namespace
