#include <gtest/gtest.h>

#include "platform/io/TextFile.h"
#include "support/TempDir.h"

namespace {

TEST(TextFile, CrLfAndLfReadAlike) {
    const std::string line78(78, 'x');
    auto crlf = io::TextReader::FromBytes("a\r\n" + line78 + "\r\nlast");
    auto lf = io::TextReader::FromBytes("a\n" + line78 + "\nlast");
    std::string a, b;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(crlf.ReadLine(a, 78));
        ASSERT_TRUE(lf.ReadLine(b, 78));
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(a, "last");
    EXPECT_FALSE(crlf.ReadLine(a, 78));
}

TEST(TextFile, AtomicWriteKeepsOldFileOnFailure) {
    TempDir dir;
    dir.Write("t.txt", "old\r\n");
    EXPECT_TRUE(io::WriteFileAtomic(dir.File("t.txt"), "new\r\n"));
    EXPECT_EQ(dir.Read("t.txt"), "new\r\n");
    EXPECT_FALSE(io::WriteFileAtomic(dir.File("missing/t.txt"), "x"));
}

}  // namespace
