#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "logging/Playback.h"
#include "platform/gfx/Bmp.h"
#include "platform/io/TextFile.h"
#include "support/ByteSource.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> ReadAll(io::TextReader reader, std::size_t limit,
                                 io::TextReader::Overflow overflow = io::TextReader::Overflow::Split) {
    std::vector<std::string> lines;
    std::string line;
    for (int guard = 0; guard < 10000 && reader.ReadLine(line, limit, overflow); ++guard)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TextFile, CrLfAndLfReadAlike) {
    const std::string line78(78, 'x');
    auto crlf = io::TextReader::FromBytes("a\r\n" + line78 + "\r\nlast");
    auto lf = io::TextReader::FromBytes("a\n" + line78 + "\nlast");
    std::string a, b;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(crlf.ReadLine(a, 79));
        ASSERT_TRUE(lf.ReadLine(b, 79));
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(a, "last");
    EXPECT_FALSE(crlf.ReadLine(a, 79));
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes("a\r\n" + line78 + "\r\n"), 79),
              (std::vector<std::string>{"a", line78}));
}

TEST(TextFile, TextModeDecoding) {
    // 0x1A ends the file; a CR not followed by LF stays; CR CR LF keeps the first CR.
    EXPECT_EQ(io::TextModeDecode("ab\r\ncd\x1A"
                                 "ef\r\n"),
              "ab\ncd");
    EXPECT_EQ(io::TextModeDecode("a\rb\r\r\nc\r"), "a\rb\r\nc\r");
    EXPECT_EQ(io::TextModeDecode(std::string("\xE9\x00\x80\r\n", 5)), std::string("\xE9\x00\x80\n", 4));
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes("one\r\ntwo\x1A\r\nthree\r\n"), 79),
              (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(io::TextModeEncode("a\nb\n"), "a\r\nb\r\n");
}

// ReadLine with a limit is fgets into a buffer one larger, line end removed, for every limit the files
// use, and the CR of CR LF never counts against the limit.
TEST(TextFile, ReadLineSplitsLikeFgets) {
    for (std::size_t limit : {79u, 200u, 255u, 600u}) {
        for (std::size_t length : {limit - 2, limit - 1, limit, limit + 1, 2 * limit + 5}) {
            const std::string body(length, 'd');
            for (const char* eol : {"\r\n", "\n"}) {
                const std::string file = "h\r\n" + body + eol + "t" + eol;
                auto viaLine = io::TextReader::FromBytes(file);
                auto viaFgets = io::TextReader::FromBytes(file);
                std::string line, piece;
                int pieces = 0;
                while (viaFgets.Fgets(piece, static_cast<int>(limit + 1)) && pieces < 100) {
                    ASSERT_TRUE(viaLine.ReadLine(line, limit)) << limit << " " << length;
                    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
                    EXPECT_EQ(line, piece) << limit << " " << length;
                    ++pieces;
                }
                EXPECT_FALSE(viaLine.ReadLine(line, limit));
                // A line shorter than the limit is one read; a longer one comes in pieces, the last of
                // them possibly the line end alone.
                const int expected = 1 + static_cast<int>(length / limit + 1) + 1;
                EXPECT_EQ(pieces, expected) << limit << " " << length;
            }
        }
    }
}

TEST(TextFile, LongLineEdgesAndDiscard) {
    using O = io::TextReader::Overflow;
    const std::string l79(79, 'a');
    // A line as long as the limit fills the buffer, so its line end alone comes as the next (empty) line...
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes(l79 + "\r\nx"), 79),
              (std::vector<std::string>{l79, "", "x"}));
    // ...unless the file ends there.
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes(l79), 79), (std::vector<std::string>{l79}));
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes(l79 + "bc\r\nx"), 79),
              (std::vector<std::string>{l79, "bc", "x"}));
    // Discard keeps lines of up to the limit whole and cuts longer ones.
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes(l79 + "\r\nx"), 79, O::Discard),
              (std::vector<std::string>{l79, "x"}));
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes(l79 + "bc\r\nx\r\n"), 79, O::Discard),
              (std::vector<std::string>{l79, "x"}));
    // Empty lines are lines; a last line end adds none; a limit of 0 reads nothing.
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes("\r\n\r\nz\r\n"), 79),
              (std::vector<std::string>{"", "", "z"}));
    std::string line;
    EXPECT_FALSE(io::TextReader::FromBytes("abc").ReadLine(line, 0));
    auto reader = io::TextReader::FromBytes("abc\r\n");
    EXPECT_FALSE(reader.Fgets(line, 1));
    ASSERT_TRUE(reader.Fgets(line, 3));
    EXPECT_EQ(line, "ab");
    ASSERT_TRUE(reader.Fgets(line, 3));
    EXPECT_EQ(line, "c\n");
    EXPECT_FALSE(reader.Fgets(line, 3));
}

std::vector<std::string> FgetsAll(io::TextReader reader, int bufferSize) {
    std::vector<std::string> pieces;
    std::string piece;
    for (int guard = 0; guard < 10000 && reader.Fgets(piece, bufferSize); ++guard) pieces.push_back(piece);
    return pieces;
}

// A file read a chunk at a time gives the lines it gives when read whole, wherever the chunks end:
// inside a line, between the CR and LF of a line end, before a 0x1A, inside a line longer than the limit.
TEST(TextFile, StreamedReadsEqualWholeReads) {
    using O = io::TextReader::Overflow;
    const std::string l79(79, 'a');
    // Lines of any length come whole.
    constexpr std::size_t kNoLimit = SIZE_MAX;
    EXPECT_EQ(ReadAll(io::TextReader::FromBytes("a\r\n" + l79 + "\r\n"), kNoLimit),
              (std::vector<std::string>{"a", l79}));
    const std::string files[] = {
        "a\r\n" + std::string(78, 'x') + "\r\nlast",
        "one\r\ntwo\x1A\r\nthree\r\n",
        "a\rb\r\r\nc\r",
        "x\r\x1A",
        l79 + "\r\nx",
        l79,
        l79 + "bc\r\nx\r\n",
        "\r\n\r\nz\r\n",
        "h\r\n" + std::string(500, 'd') + "\r\nt\r\n",
        "",
    };
    for (const std::string& file : files) {
        for (std::size_t chunk : {1u, 2u, 3u, 7u, 79u, 80u, 81u, 4096u}) {
            SCOPED_TRACE(testing::Message() << chunk << " " << testing::PrintToString(file));
            for (O overflow : {O::Split, O::Discard})
                EXPECT_EQ(ReadAll(io::TextReader::FromSource(SourceOf(file), chunk), 79, overflow),
                          ReadAll(io::TextReader::FromBytes(file), 79, overflow));
            EXPECT_EQ(FgetsAll(io::TextReader::FromSource(SourceOf(file), chunk), 80),
                      FgetsAll(io::TextReader::FromBytes(file), 80));
            EXPECT_EQ(ReadAll(io::TextReader::FromSource(SourceOf(file), chunk), kNoLimit),
                      ReadAll(io::TextReader::FromBytes(file), kNoLimit));
        }
    }
    TempDir dir;
    dir.Write("t.txt", files[8]);
    auto reader = io::TextReader::Stream(dir.File("t.txt"), 16);
    ASSERT_TRUE(reader);
    EXPECT_EQ(ReadAll(std::move(*reader), 79), ReadAll(io::TextReader::FromBytes(files[8]), 79));
}

// A streamed reader reads only as far as the lines asked for: whatever the file's length, it holds a
// chunk and a line.
TEST(TextFile, StreamedReaderReadsAsLinesAreAsked) {
    const std::string line = std::string(98, 'r') + "\r\n";
    std::string file;
    for (int k = 0; k < 10000; ++k) file += line;
    std::size_t given = 0;
    auto reader = io::TextReader::FromSource(SourceOf(file, &given), 256);
    std::string text;
    for (std::size_t k = 1; k <= 10000; ++k) {
        ASSERT_TRUE(reader.ReadLine(text, 599));
        ASSERT_EQ(text, line.substr(0, 98));
        ASSERT_LE(given, k * line.size() + 256) << k;
        ASSERT_LE(reader.Held(), line.size() + 256) << k;  // what was read before is let go
    }
    EXPECT_FALSE(reader.ReadLine(text, 599));
    EXPECT_EQ(reader.ReadError(), 0);
    // A line far past the limit, cut or skipped, is never held whole.
    using O = io::TextReader::Overflow;
    const std::string longLine = std::string(100000, 'w') + "\r\nend\r\n";
    for (O overflow : {O::Split, O::Discard}) {
        auto cut = io::TextReader::FromSource(SourceOf(longLine), 256);
        std::size_t most = 0;
        std::string last;
        while (cut.ReadLine(text, 599, overflow)) {
            most = std::max(most, cut.Held());
            last = text;
        }
        EXPECT_EQ(last, "end");
        EXPECT_LE(most, 599 + 1 + 256 + 1);
    }
}

// A read that fails ends the lines there, a line it cuts included (an interrupted read is only tried
// again), and says why.
TEST(TextFile, StreamedReadStopsAtAReadError) {
    const std::string bytes = "one\r\ntwo\r\nthree\r\n";
    int calls = 0;
    std::size_t at = 0;
    auto reader = io::TextReader::FromSource(
        [&](char* buffer, std::size_t size) -> long {
            if (++calls == 2 || at >= 12) {
                errno = calls == 2 ? EINTR : EIO;
                return -1;
            }
            const std::size_t n = std::min(size, 12 - at);
            bytes.copy(buffer, n, at);
            at += n;
            return static_cast<long>(n);
        },
        4);
    std::string line;
    for (const char* expected : {"one", "two"}) {
        ASSERT_TRUE(reader.ReadLine(line, 79));
        EXPECT_EQ(line, expected);
    }
    EXPECT_EQ(reader.ReadError(), 0);
    EXPECT_FALSE(reader.ReadLine(line, 79)) << "a line cut by the failure: " << line;
    EXPECT_EQ(reader.ReadError(), EIO);
    EXPECT_FALSE(reader.ReadLine(line, 79));
}

TEST(TextFile, OpenReadsFileBytes) {
    TempDir dir;
    dir.Write("t.txt", "x\r\ny\x1Az");
    auto reader = io::TextReader::Open(dir.File("t.txt"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Text(), "x\ny");
    EXPECT_FALSE(io::TextReader::Open(dir.File("none.txt")));
    EXPECT_FALSE(io::TextReader::Open(dir.Path()));
}

// What a name may point at besides a file: an endless device behind a link, a FIFO (opening one to
// read waits for a writer), a folder. Every reader refuses each at once with its usual answer, so
// start-up neither hangs nor fills memory.
TEST(TextFile, ReadersRefuseWhatIsNotARegularFile) {
    TempDir dir;
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    for (const auto& [name, expectedErrno] :
         {std::pair{"zero", EINVAL}, {"fifo", EINVAL}, {"folder", EISDIR}}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        errno = 0;
        EXPECT_FALSE(io::ReadFileBytes(path, io::kLogFileLimit));
        EXPECT_EQ(errno, expectedErrno);
        EXPECT_FALSE(io::TextReader::Open(path));
        EXPECT_FALSE(io::TextReader::Stream(path));
        std::string error;
        EXPECT_FALSE(gfx::LoadBmpFile(path, &error));
        EXPECT_EQ(error, "cannot read " + path);
        logging::PlaybackFile capture;
        EXPECT_FALSE(capture.Open(path));
    }
}

// Opening a serial device raises its modem lines, and a FIFO or a device may act on being opened:
// readers look first and never open what is not a regular file (the kernel reports every open).
TEST(TextFile, ReadersLookBeforeOpening) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("fifo", dir.File("link").c_str()), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.File("fifo").c_str(), IN_OPEN), 0);
    for (const char* name : {"fifo", "link"}) {
        errno = 0;
        EXPECT_LT(io::OpenRegularFile(dir.File(name)), 0);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_FALSE(io::ReadFileBytes(dir.File("link")));
    EXPECT_FALSE(io::TextReader::Stream(dir.File("link")));
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "a FIFO was opened";
    ::close(watch);
}

// Files read whole are held to their kind's bound, so a runaway file is refused instead of read.
TEST(TextFile, WholeFileReadsKeepTheirBound) {
    TempDir dir;
    const auto sparse = [&dir](const std::string& name, std::size_t size) {
        dir.Write(name, "");
        EXPECT_EQ(::truncate(dir.File(name).c_str(), static_cast<off_t>(size)), 0);
        return dir.File(name);
    };
    const std::string table = sparse("table", io::kTableFileLimit);
    EXPECT_EQ(io::ReadFileBytes(table).value_or("").size(), io::kTableFileLimit);
    sparse("table", io::kTableFileLimit + 1);
    errno = 0;
    EXPECT_FALSE(io::ReadFileBytes(table));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(io::TextReader::Open(table));
    EXPECT_TRUE(io::TextReader::Open(table, io::kLogFileLimit));  // a log may be longer

    const std::string bitmap = sparse("bitmap", gfx::kMaxBmpFileBytes + 1);
    std::string error;
    EXPECT_FALSE(gfx::LoadBmpFile(bitmap, &error));
    EXPECT_EQ(error, "cannot read " + bitmap);
}

TEST(TextFile, WriterEmitsCrLfAndKeepsBytes) {
    TempDir dir;
    io::TextWriter writer;
    writer.Line("db '\xE9t\xE9    '");
    writer.Write("a\nb");
    ASSERT_TRUE(writer.Commit(dir.File("out.txt")));
    EXPECT_EQ(dir.Read("out.txt"), "db '\xE9t\xE9    '\r\na\r\nb");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"out.txt"});
}

TEST(TextFile, AtomicWriteKeepsMode) {
    TempDir dir;
    dir.Write("t.txt", "old");
    ASSERT_EQ(::chmod(dir.File("t.txt").c_str(), 0640), 0);
    EXPECT_TRUE(io::WriteFileAtomic(dir.File("t.txt"), "new"));
    EXPECT_EQ(dir.Read("t.txt"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("t.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A name in a shared folder may be a link to a file of the user's elsewhere (or beside it): a write
// never goes through it. The link and its target stay as they were, and no temporary file is left.
TEST(TextFile, AtomicWriteRefusesLinks) {
    TempDir dir, elsewhere;
    elsewhere.Write("profile", "user's own");
    dir.Write("t.txt", "beside");
    ASSERT_EQ(::symlink(elsewhere.File("profile").c_str(), dir.File("out.txt").c_str()), 0);
    ASSERT_EQ(::symlink("t.txt", dir.File("near.txt").c_str()), 0);
    ASSERT_EQ(::symlink("missing.txt", dir.File("dangling.txt").c_str()), 0);
    for (const char* name : {"out.txt", "near.txt", "dangling.txt"}) {
        errno = 0;
        EXPECT_FALSE(io::WriteFileAtomic(dir.File(name), "new")) << name;
        EXPECT_EQ(errno, ELOOP) << name;
        struct stat st {};
        ASSERT_EQ(::lstat(dir.File(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_EQ(elsewhere.Read("profile"), "user's own");
    EXPECT_EQ(dir.Read("t.txt"), "beside");
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"dangling.txt", "near.txt", "out.txt", "t.txt"}));
}

// Any name a folder can hold can be written, however long: the temporary name stays within the
// 255-byte limit of a folder entry.
TEST(TextFile, AtomicWriteTakesTheLongestNames) {
    TempDir dir;
    for (std::size_t length : {200u, 241u, 250u, 255u}) {
        const std::string name(length - 4, 'n');
        EXPECT_TRUE(io::WriteFileAtomic(dir.File(name + ".txt"), "x")) << length;
        EXPECT_EQ(dir.Read(name + ".txt"), "x") << length;
    }
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 4u);
}

// Only our own temporary files of programs that have ended are removed; a user's files, however alike,
// and a running program's temporary files stay.
TEST(TextFile, LeftoverTemporariesAreRemoved) {
    TempDir dir;
    // A process number that has ended: a child that exited and was reaped.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended), alive = std::to_string(::getpid());
    // Built with append: GCC 12 takes the literal-plus-string form for an overlapping copy in Release.
    const std::string longName =
        std::string(".").append(200, 'p').append(".tavix-").append(gone).append("-0.tmp");
    const std::vector<std::string> leftovers = {longName, ".pages.txt.tavix-" + gone + "-17.tmp"};
    const std::vector<std::string> kept = {
        "pages.txt",
        ".pages.txt.tavix-" + alive + "-3.tmp",  // a running program's
        ".pages.txt." + gone + ".0.tmp",         // not our pattern
        "pages.txt.tavix-" + gone + "-0.tmp",    // no leading dot
        ".pages.txt.tavix-" + gone + "-0.tmp~",
        ".pages.txt.tavix-" + gone + "-x.tmp",
        ".tavix-" + gone + "-0.tmp",  // no name before the mark
    };
    for (const auto& name : leftovers) dir.Write(name, "half");
    for (const auto& name : kept) dir.Write(name, "user");
    // A link or a folder of that name is none of ours (ours are never links) and stays, as does what the
    // link points at.
    TempDir elsewhere;
    elsewhere.Write("target", "keep");
    const std::string link = ".x.tavix-" + gone + "-1.tmp";
    ASSERT_EQ(::symlink(elsewhere.File("target").c_str(), dir.File(link).c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File(".d.tavix-" + gone + "-1.tmp").c_str(), 0700), 0);

    EXPECT_EQ(io::RemoveLeftoverTemporaries(dir.Path()), 2);
    std::vector<std::string> expected = kept;
    expected.push_back(".d.tavix-" + gone + "-1.tmp");
    expected.push_back(link);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Path()), expected);
    EXPECT_EQ(elsewhere.Read("target"), "keep");
}

// Every way a write can fail leaves the old file byte for byte and no temporary file behind. These
// cases fail for root as well.
TEST(TextFile, FailedWriteKeepsOldFile) {
    TempDir dir;
    const std::string old = "old line\r\n\xE9\r\n";
    dir.Write("t.txt", old);
    const std::string big(64 * 1024, 'n');

    // The disk refuses the bytes: whole, or piece by piece past the limit.
    EXPECT_EQ(RunWithFileSizeLimit(
                  1024, [&] { return io::WriteFileAtomic(dir.File("t.txt"), big) ? "written" : ""; }),
              "")
        << "a write beyond the size limit was reported as success";
    EXPECT_EQ(dir.Read("t.txt"), old);
    const std::string tooLarge = RunWithFileSizeLimit(1024, [&] {
        io::WriteFailure failure;
        const auto pieces = [](const io::ByteSink& put) {
            for (int k = 0; k < 100; ++k)
                if (!put(std::string(1000, 'p'))) return false;
            return true;
        };
        if (io::WriteFileAtomic(dir.File("t.txt"), pieces, io::Durability::Synced, &failure))
            return std::string();
        return io::Describe(failure);
    });
    EXPECT_EQ(tooLarge, "cannot write the temporary file: File too large");
    EXPECT_EQ(dir.Read("t.txt"), old);

    // Bytes made in pieces whose maker fails after the first: none of them is seen.
    io::WriteFailure failure;
    EXPECT_FALSE(io::WriteFileAtomic(
        dir.File("t.txt"), [](const io::ByteSink& put) { return put("new") && false; },
        io::Durability::Synced, &failure));
    EXPECT_EQ(io::Describe(failure), "stopped before all of it was made");
    EXPECT_EQ(dir.Read("t.txt"), old);

    // A folder that does not exist, a folder at the target's place.
    EXPECT_FALSE(io::WriteFileAtomic(
        dir.File("missing/t.txt"), [](const io::ByteSink& put) { return put("x"); }, io::Durability::Synced,
        &failure));
    EXPECT_EQ(io::Describe(failure),
              "cannot create a temporary file in its folder: No such file or directory");
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    EXPECT_FALSE(io::WriteFileAtomic(
        dir.File("sub"), [](const io::ByteSink& put) { return put("x"); }, io::Durability::Synced, &failure));
    EXPECT_EQ(io::Describe(failure), "it is not a regular file");
    EXPECT_FALSE(io::WriteFileAtomic("", "x"));
    // Something put at the target's place while the file was written.
    const auto folderMeanwhile = [&dir](const io::ByteSink& put) {
        dir.Write("t.txt.new", "");
        return ::mkdir(dir.File("late").c_str(), 0755) == 0 &&
               ::rename(dir.File("t.txt.new").c_str(), dir.File("late/f").c_str()) == 0 && put("x");
    };
    EXPECT_FALSE(io::WriteFileAtomic(dir.File("late"), folderMeanwhile, io::Durability::Synced, &failure));
    EXPECT_EQ(io::Describe(failure), "cannot put the temporary file in its place: Is a directory");

    EXPECT_EQ(dir.Read("t.txt"), old);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"late", "sub", "t.txt"}));
}

// Small pieces are gathered into larger writes (a row of a long file is not a system call of its
// own); a piece as large as a batch goes out at once, and the file holds every piece in order.
TEST(TextFile, AtomicWriteGathersSmallPieces) {
    TempDir dir;
    const auto written = [&dir] {
        off_t bytes = 0;
        for (const std::string& name : FolderEntries(dir.Path())) {
            struct stat st {};
            if (name != "t.txt" && ::stat(dir.File(name).c_str(), &st) == 0) bytes += st.st_size;
        }
        return bytes;
    };
    std::vector<off_t> seen;
    const std::string large(64 * 1024, 'L');
    ASSERT_TRUE(io::WriteFileAtomic(dir.File("t.txt"), [&](const io::ByteSink& put) {
        const bool ok = put("row 1\r\n") && put("row 2\r\n");
        seen.push_back(written());
        const bool more = put(large);
        seen.push_back(written());
        return ok && more && put("end");
    }));
    EXPECT_EQ(seen, (std::vector<off_t>{0, static_cast<off_t>(14 + large.size())}));
    EXPECT_EQ(dir.Read("t.txt"), "row 1\r\nrow 2\r\n" + large + "end");
}

TEST(TextFile, ReplaceLinesKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string before;
        std::size_t first, count;
        std::vector<std::string> lines;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"middle, CR LF", "h\r\nA \xE9\r\nB\r\nC\r\n", 1, 2, {"x", "y"}, "h\r\nx\r\ny\r\nC\r\n"},
        {"middle, LF kept", "h\nA\nB\nC\n", 1, 1, {"x"}, "h\nx\nB\nC\n"},
        {"grow", "h\r\nA\r\nC\r\n", 1, 1, {"x", "y", "z"}, "h\r\nx\r\ny\r\nz\r\nC\r\n"},
        {"last line without end", "h\r\nA", 1, 1, {"x"}, "h\r\nx"},
        {"insert at end", "h\r\n", 1, 0, {"x"}, "h\r\nx\r\n"},
        {"first line", "h\r\nA\r\n", 0, 1, {"x"}, "x\r\nA\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("f.txt", c.before);
        EXPECT_TRUE(io::ReplaceLines(dir.File("f.txt"), c.first, c.count, c.lines)) << c.name;
        EXPECT_EQ(dir.Read("f.txt"), c.after) << c.name;
    }
}

TEST(TextFile, ReplaceLinesInShortFileChangesNothing) {
    TempDir dir;
    const std::string before = "h\r\nA\r\nB\r\n";
    dir.Write("f.txt", before);
    EXPECT_FALSE(io::ReplaceLines(dir.File("f.txt"), 2, 2, {"x", "y"}));
    EXPECT_FALSE(io::ReplaceLines(dir.File("f.txt"), 5, 0, {"x"}));
    EXPECT_FALSE(io::ReplaceLines(dir.File("none.txt"), 0, 0, {"x"}));
    EXPECT_EQ(dir.Read("f.txt"), before);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"f.txt"});
}

}  // namespace
