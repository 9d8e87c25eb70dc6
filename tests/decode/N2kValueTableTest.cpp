// Every NMEA 2000 value a slot can show, checked against texts worked out independently from the field
// definitions (width, signedness, resolution, not-available codes). Each case goes through the hex
// sentence path and the binary frame path, which must agree.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "decode/N2kFrameBuilder.h"
#include "decode/N2kMessage.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::Dashboard;

struct Vector {
    int line = 0;
    std::uint32_t pgn = 0;
    std::string selector;  // a number, "*" (any), "own" (own switch bank) or "time" (title's system time)
    int instance = 0;
    std::vector<std::uint8_t> payload;
    std::string payloadHex, expected, note;
};

std::string Unquote(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

std::vector<Vector> ReadVectors() {
    std::ifstream in(std::string(TAVIX_FIXTURES) + "/decode/n2k_values.tsv");
    std::vector<Vector> vectors;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#' || text.rfind("pgn\t", 0) == 0) continue;
        std::vector<std::string> cols;
        std::stringstream row(text);
        for (std::string col; std::getline(row, col, '\t');) cols.push_back(col);
        if (cols.size() < 9) ADD_FAILURE() << "line " << line << " has " << cols.size() << " columns";
        if (cols.size() < 9) continue;
        Vector v;
        v.line = line;
        v.pgn = static_cast<std::uint32_t>(std::stoul(cols[0]));
        v.selector = cols[1];
        v.instance = std::stoi(cols[2]);
        v.payloadHex = cols[3];
        for (std::size_t i = 0; i + 1 < cols[3].size(); i += 2)
            v.payload.push_back(static_cast<std::uint8_t>(std::stoul(cols[3].substr(i, 2), nullptr, 16)));
        v.expected = Unquote(cols[8]);
        v.note = cols.size() > 11 ? cols[11] : "";
        vectors.push_back(std::move(v));
    }
    return vectors;
}

const std::map<std::uint32_t, int> kSourceIndex = {
    {127488, 1},  {127489, 2},  {127508, 3},  {127505, 4},  {127493, 5},
    {130311, 6},  {130323, 7},  {130306, 8},  {127250, 9},  {127257, 10},
    {127251, 11}, {130312, 12}, {127245, 13}, {127501, 14}, {129026, 15},
};

enum class Path { HexSentence, BinaryFrame };

// What the dashboard shows for the vector after reading it over one path.
std::string Decode(const Vector& v, Path path) {
    constexpr int kSlot = 9;
    Dashboard d;
    d.dlg.m_strChanValue = "(untouched)";
    d.dlg.m_strSystemTime = "(unchanged)";
    if (v.selector == "time") {
        d.dlg.m_nTimeSource = v.instance;
    } else if (v.selector == "own") {
        d.dlg.m_nSwitchBank = v.instance;
    } else {
        d.Source(kSlot, kSourceIndex.at(v.pgn), v.instance, v.selector == "*" ? 0 : std::stoi(v.selector));
    }
    if (path == Path::HexSentence) {
        d.dlg.ParsePzrqnSentences(fixtures::Pzrqn(v.pgn, 1000, v.payload));
    } else {
        const auto frame =
            decode::BuildN2kFrame(decode::kFrameReceived, {2, v.pgn, 0xFF, 0, 1000, v.payload});
        d.dlg.ParseBinaryN2kFrames(frame.data(), static_cast<int>(frame.size()));
    }
    if (v.selector == "time") return d.dlg.m_strSystemTime;
    if (v.selector == "own") {
        std::string states;
        for (int k = 0; k < 12; ++k) states += d.dlg.m_abSwitchState[k] ? '1' : '0';
        return states;
    }
    return d.dlg.m_strChanValue;
}

TEST(N2kValueTable, EveryVectorOnBothPaths) {
    const std::vector<Vector> vectors = ReadVectors();
    ASSERT_GE(vectors.size(), 300u) << "the table of cases was not found or is cut short";
    for (const Vector& v : vectors) {
        for (Path path : {Path::HexSentence, Path::BinaryFrame}) {
            EXPECT_EQ(Decode(v, path), v.expected)
                << (path == Path::HexSentence ? "hex sentence" : "binary frame") << ": PGN " << v.pgn
                << " selector " << v.selector << " instance " << v.instance << " payload " << v.payloadHex
                << " (line " << v.line << ": " << v.note << ")";
        }
    }
}

// A message shorter than its fields: what it did not carry is not available, never a value made of the
// filler (a signed field would read -1), on both paths.
TEST(N2kValueTable, FieldsTheMessageDidNotCarryAreNotAvailable) {
    struct Case {
        std::uint32_t pgn;
        int selector;
        std::vector<std::uint8_t> payload;
        const char* expected;
    };
    const Case cases[] = {
        {127488, 2, {0x00, 0xA0, 0x0F, 0xE8, 0x03}, " NA ##00"},       // trim (s8) missing
        {127488, 0, {0x00, 0xA0, 0x0F, 0xE8, 0x03}, "1000##28"},       // rpm carried
        {127508, 1, {0x00, 0xE2, 0x04, 0xCE}, " NA ##00"},             // current half there
        {127250, 1, {0x00, 0x00, 0x00}, " NA ##00"},                   // deviation (s16) missing
        {127250, 0, {0x00}, "----##00"},                               // u16 angle: as its code shows
        {127489, 8, std::vector<std::uint8_t>(20, 0x00), " NA ##00"},  // status word missing
        {127489, 0, std::vector<std::uint8_t>(20, 0x00), "-459##00"},  // temperature carried (0 K)
    };
    for (const Case& c : cases) {
        Vector v;
        v.pgn = c.pgn;
        v.selector = std::to_string(c.selector);
        v.payload = c.payload;
        for (Path path : {Path::HexSentence, Path::BinaryFrame})
            EXPECT_EQ(Decode(v, path), c.expected)
                << (path == Path::HexSentence ? "hex sentence" : "binary frame") << ": PGN " << c.pgn
                << " selector " << c.selector << " bytes " << c.payload.size();
    }
}

}  // namespace
