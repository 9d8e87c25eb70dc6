/*
 * Checks SettingsStore, an INI-file store. It covers how ReadDword parses numbers, and that
 * strings and COM-port devices come back byte for byte after Sync and reopening. It also covers
 * when OpenFile fails, where the default file lies under XDG_CONFIG_HOME, and that a file which is
 * a symbolic link is read but never written through.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/io/SettingsStore.h"
#include "support/TempDir.h"

namespace {

// 4294967295 fits in 32 unsigned bits and reads as -1, while 4294967296 and -2147483649 are out of
// range and fail. "0x1F" reads as hex 31 but "010" as decimal 10. Blanks around a number are
// allowed, but trailing text ("12abc") fails.
TEST(SettingsStore, DwordValuesReadAsSigned32Bit) {
    TempDir dir;
    dir.Write("t.ini",
              "[General]\nNeg=-5\nAllOnes=4294967295\nBig=4294967296\nTooLow=-2147483649\nText=abc\n"
              "Hex=0x1F\nLeadingZero=010\nEmpty=\nSpaced= 42 \nHalf=12abc\n");
    auto store = io::SettingsStore::OpenFile(dir.File("t.ini"));
    ASSERT_TRUE(store);
    struct Case {
        const char* name;
        bool found;
        std::int32_t value;
    };
    for (const Case& c : std::vector<Case>{{"Missing", false, 77},
                                           {"Neg", true, -5},
                                           {"AllOnes", true, -1},
                                           {"Big", false, 77},
                                           {"TooLow", false, 77},
                                           {"Text", false, 77},
                                           {"Hex", true, 31},
                                           {"LeadingZero", true, 10},
                                           {"Empty", false, 77},
                                           {"Spaced", true, 42},
                                           {"Half", false, 77}}) {
        std::int32_t value = 77;  // the caller's default survives a failed read
        EXPECT_EQ(store->ReadDword(c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(SettingsStore, WriteThenReadRoundTripKeepsBytes) {
    TempDir dir;
    // A project path with code-page bytes, and characters the INI form must escape.
    const std::string path = "C:\\Proj\xE9ts\\Caf\xE9 ; a=b, \"q\" #x\\";
    const std::string padded = "  two blanks  ";
    {
        auto store = io::SettingsStore::OpenFile(dir.File("cfg/t.ini"));
        ASSERT_TRUE(store);
        store->WriteDword("ConnectionType", -1);
        store->WriteDword("TcpPort", 10110);
        store->WriteString("ProjectDir", path);
        store->WriteString("Padded", padded);
        store->WriteString("Blank", "");
        // The device is kept per port number and read back below through ComPortDevice(5).
        store->SetComPortDevice(5, "/dev/ttyUSB3");
        EXPECT_TRUE(store->Sync());
    }
    auto store = io::SettingsStore::OpenFile(dir.File("cfg/t.ini"));
    ASSERT_TRUE(store);
    std::int32_t n = 0;
    EXPECT_TRUE(store->ReadDword("ConnectionType", n));
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(store->ReadDword("TcpPort", n));
    EXPECT_EQ(n, 10110);
    std::string s;
    EXPECT_TRUE(store->ReadString("ProjectDir", s));
    EXPECT_EQ(s, path);
    EXPECT_TRUE(store->ReadString("Padded", s));
    EXPECT_EQ(s, padded);
    EXPECT_TRUE(store->ReadString("Blank", s));
    EXPECT_EQ(s, "");
    // s holds a value so the check can show that a missing key leaves it untouched.
    s = "kept";
    EXPECT_FALSE(store->ReadString("Missing", s));
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(store->ComPortDevice(5), "/dev/ttyUSB3");
}

// Port 4 with an empty value and port 1 with no entry both give nullopt. COM10 shows a two-digit
// port number, and its value keeps the comma rather than being split there.
TEST(SettingsStore, ComPortsSection) {
    TempDir dir;
    dir.Write("t.ini",
              "[General]\nComPort=3\n[ComPorts]\nCOM3=/dev/ttyUSB7\nCOM4=\nCOM10=/dev/serial/by-id/x,y\n");
    auto store = io::SettingsStore::OpenFile(dir.File("t.ini"));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->ComPortDevice(3), "/dev/ttyUSB7");
    EXPECT_EQ(store->ComPortDevice(4), std::nullopt);
    EXPECT_EQ(store->ComPortDevice(1), std::nullopt);
    EXPECT_EQ(store->ComPortDevice(10), "/dev/serial/by-id/x,y");
}

TEST(SettingsStore, OpenFailsWhenTheFileCannotBeReadOrCreated) {
    TempDir dir;
    // The file's place holds a folder; the folder's place holds a file; the file does not parse.
    ASSERT_EQ(::mkdir(dir.File("folder.ini").c_str(), 0755), 0);
    EXPECT_FALSE(io::SettingsStore::OpenFile(dir.File("folder.ini")));
    dir.Write("plain", "x");
    EXPECT_FALSE(io::SettingsStore::OpenFile(dir.File("plain/t.ini")));
    dir.Write("broken.ini", "[General\nA=1\n");
    EXPECT_FALSE(io::SettingsStore::OpenFile(dir.File("broken.ini")));
    // Root can open a file with mode 0, so the locked case runs only for other users.
    if (::geteuid() != 0) {
        dir.Write("locked.ini", "A=1\n");
        ASSERT_EQ(::chmod(dir.File("locked.ini").c_str(), 0), 0);
        EXPECT_FALSE(io::SettingsStore::OpenFile(dir.File("locked.ini")));
    }
    // A missing file is created.
    EXPECT_TRUE(io::SettingsStore::OpenFile(dir.File("new/sub/t.ini")));
    // OpenFile created the missing parent folders and the file itself.
    EXPECT_EQ(::access(dir.File("new/sub/t.ini").c_str(), F_OK), 0);
}

// The variable is set for this test and then restored, or unset if it was not set before. The
// expected file is XDG_CONFIG_HOME + "/Quenmar/" + the name + ".ini".
TEST(SettingsStore, DefaultPathFollowsXdgConfigHome) {
    TempDir dir;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(io::SettingsStore::DefaultPath("Tavix"), dir.Path() + "/Quenmar/Tavix.ini");
    {
        auto store = io::SettingsStore::Open("Tavix");
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Path(), dir.Path() + "/Quenmar/Tavix.ini");
    }
    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace

// Sync succeeds while nothing has changed. Once values are written, Sync returns false, the link's
// target keeps its exact bytes, and lstat shows t.ini is still a link.
TEST(SettingsStore, AFileThatIsALinkIsReadButNeverWrittenThrough) {
    TempDir dir;
    dir.Write("elsewhere.ini", "[General]\nTCPPort=10001\n");
    ASSERT_EQ(::symlink(dir.File("elsewhere.ini").c_str(), dir.File("t.ini").c_str()), 0);
    {
        auto store = io::SettingsStore::OpenFile(dir.File("t.ini"));
        ASSERT_TRUE(store);
        std::int32_t port = 0;
        EXPECT_TRUE(store->ReadDword("TCPPort", port));
        EXPECT_EQ(port, 10001);
        EXPECT_TRUE(store->Sync());  // nothing to write yet
        store->WriteDword("TCPPort", 2000);
        store->SetComPortDevice(3, "/dev/ttyUSB9");
        EXPECT_FALSE(store->Sync());
    }  // nor when the store goes
    EXPECT_EQ(dir.Read("elsewhere.ini"), "[General]\nTCPPort=10001\n");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.File("t.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}
