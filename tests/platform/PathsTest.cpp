/*
 * Checks the io path helpers against real temporary folders. It covers joining and splitting with
 * either slash kind and telling Windows-style paths from others. It also covers finding a file by
 * exact name before a case-insensitive match, and mapping a stored path to a file for reading or
 * writing. Stored Windows-style paths are expected to come down to their last name inside the
 * project folder, while Linux paths keep their folders. The last test changes the process's
 * working directory and sets it back before it ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"
#include "support/TempDir.h"

namespace {

// Names directly inside dir, sorted by bytes so the comparison does not depend on the directory's
// iteration order; uppercase sorts first, so "Trip.csv" comes before "out.txt".
std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Separators at the join, of either kind and any number, collapse to one '/': "/p\\" plus
// "\\a.txt" gives "/p/a.txt". An empty dir adds none, and a separator inside name ("sub/a.txt") is
// kept.
TEST(Paths, JoinAddsExactlyOneSeparator) {
    struct Case {
        const char *dir, *name, *joined;
    };
    for (const Case& c : std::vector<Case>{{"/p", "a.txt", "/p/a.txt"},
                                           {"/p/", "a.txt", "/p/a.txt"},
                                           {"/p//", "/a.txt", "/p/a.txt"},
                                           {"/p\\", "\\a.txt", "/p/a.txt"},
                                           {"/", "a.txt", "/a.txt"},
                                           {"", "a.txt", "a.txt"},
                                           {"rel", "sub/a.txt", "rel/sub/a.txt"}}) {
        EXPECT_EQ(io::JoinPath(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
    }
}

// The separator stays at the end of dir, so dir + name gives back the path. "/p/" yields an empty
// name and "a.txt" an empty dir, and a mixed path splits at whichever separator comes last.
TEST(Paths, SplitAtLastSeparatorOfEitherKind) {
    struct Case {
        const char *path, *dir, *name;
    };
    for (const Case& c : std::vector<Case>{{"/p/q/a.txt", "/p/q/", "a.txt"},
                                           {"C:\\Tavix\\labels.txt", "C:\\Tavix\\", "labels.txt"},
                                           {"C:\\Tavix/x\\y.txt", "C:\\Tavix/x\\", "y.txt"},
                                           {"a.txt", "", "a.txt"},
                                           {"/p/", "/p/", ""}}) {
        const auto parts = io::SplitPath(c.path);
        EXPECT_EQ(parts.dir, c.dir) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
}

// Drive-relative "c:labels.txt", UNC and backslash-relative forms all count. "1:x" does not,
// because a digit stands before the colon, and neither does an empty string.
TEST(Paths, WindowsPathsAreRecognised) {
    for (const char* p : {"C:\\Tavix\\labels.txt", "c:labels.txt", "\\\\server\\share\\x.txt", "sub\\x.txt"})
        EXPECT_TRUE(io::IsWindowsPath(p)) << p;
    for (const char* p : {"/home/u/x.txt", "labels.txt", "sub/x.txt", "", "1:x"})
        EXPECT_FALSE(io::IsWindowsPath(p)) << p;
}

// Both "Labels.TXT" and "labels.txt" exist. An exact name wins, and otherwise the smallest of
// several case-insensitive matches by byte order is chosen. The non-ASCII byte is the same in both
// names, so only ASCII letters differ in case.
TEST(Paths, FindInFolderExactThenCaseInsensitive) {
    TempDir dir;
    dir.Write("Labels.TXT", "a");
    dir.Write("labels.txt", "b");
    dir.Write("Theme.txt", "c");
    dir.Write("caf\xE9.txt", "d");
    EXPECT_EQ(io::FindInFolder(dir.Path(), "labels.txt"), dir.File("labels.txt"));
    EXPECT_EQ(io::FindInFolder(dir.Path(), "LABELS.TXT"), dir.File("Labels.TXT"));  // smallest match
    EXPECT_EQ(io::FindInFolder(dir.Path(), "theme.TXT"), dir.File("Theme.txt"));
    // A trailing slash on the folder finds the same file.
    EXPECT_EQ(io::FindInFolder(dir.Path() + "/", "THEME.txt"), dir.File("Theme.txt"));
    EXPECT_EQ(io::FindInFolder(dir.Path(), "CAF\xE9.TXT"), dir.File("caf\xE9.txt"));
    EXPECT_EQ(io::FindInFolder(dir.Path(), "missing.txt"), std::nullopt);
    // An empty name and a folder that does not exist give nullopt rather than an error.
    EXPECT_EQ(io::FindInFolder(dir.Path(), ""), std::nullopt);
    EXPECT_EQ(io::FindInFolder(dir.File("nofolder"), "a.txt"), std::nullopt);
}

// Only the stored path's last name is used, looked up case-insensitively in the project folder, so
// "night.txt" finds "Night.TXT".
TEST(Paths, StoredWindowsPathIsFoundInProjectFolder) {
    TempDir dir;
    const std::string project = dir.Path() + "/";
    dir.Write("labels.txt", "a");
    dir.Write("Night.TXT", "b");
    EXPECT_EQ(io::ResolveForReading(project, "C:\\Tavix\\labels.txt"), dir.File("labels.txt"));
    EXPECT_EQ(io::ResolveForReading(project, "\\\\server\\share\\night.txt"), dir.File("Night.TXT"));
    EXPECT_EQ(io::ResolveForReading(project, "C:labels.txt"), dir.File("labels.txt"));
    EXPECT_EQ(io::ResolveForReading(project, "LABELS.txt"), dir.File("labels.txt"));
    // An existing Linux path is taken as it is; a missing one falls back to its name in the project.
    EXPECT_EQ(io::ResolveForReading(project, dir.File("Night.TXT")), dir.File("Night.TXT"));
    EXPECT_EQ(io::ResolveForReading(project, "/no/such/folder/labels.txt"), dir.File("labels.txt"));
    // With nothing matching, the result is still that name in the project folder, a path to a file
    // that does not exist.
    EXPECT_EQ(io::ResolveForReading(project, "C:\\Tavix\\none.txt"), dir.File("none.txt"));
}

// Each Windows-style form, including relative "Logs\\out4.txt", must resolve straight into the
// project folder, so no file is created with backslashes in its name and no Logs folder appears.
TEST(Paths, NoFileIsCreatedUnderAWindowsName) {
    TempDir dir;
    const std::string project = dir.Path() + "/";
    dir.Write("Trip.csv", "old");
    for (const char* stored :
         {"C:\\Logs\\out.txt", "C:out2.txt", "\\\\server\\share\\out3.txt", "Logs\\out4.txt"}) {
        const std::string path = io::ResolveForWriting(project, stored);
        EXPECT_EQ(io::SplitPath(path).dir, project) << stored;
        EXPECT_TRUE(io::WriteFileAtomic(path, "x")) << stored;
    }
    // A file already there under another case is replaced, not doubled.
    EXPECT_EQ(io::ResolveForWriting(project, "C:\\Logs\\TRIP.CSV"), dir.File("Trip.csv"));
    // Exactly five entries: the four writes landed as plain names, and "TRIP.CSV" only resolved to
    // the existing file.
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"Trip.csv", "out.txt", "out2.txt", "out3.txt", "out4.txt"}));
    // Linux paths keep their folders.
    EXPECT_EQ(io::ResolveForWriting(project, dir.File("a.txt")), dir.File("a.txt"));
    // A relative forward-slash path is joined to the project folder with its subfolder kept.
    EXPECT_EQ(io::ResolveForWriting(project, "sub/a.txt"), dir.File("sub/a.txt"));
}

// The working directory belongs to the whole process, so the test restores the one it started
// with.
TEST(Paths, CurrentDirectoryRoundTrip) {
    TempDir dir;
    const std::string before = io::CurrentDirectory();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), '/');
    ASSERT_TRUE(io::ChangeDirectory(dir.Path()));
    // The expected value is the canonical form of the temporary folder with a trailing '/',
    // matching what CurrentDirectory returned before the change.
    EXPECT_EQ(io::CurrentDirectory(), std::filesystem::canonical(dir.Path()).string() + "/");
    // A missing folder or an empty path returns false.
    EXPECT_FALSE(io::ChangeDirectory(dir.File("missing")));
    EXPECT_FALSE(io::ChangeDirectory(""));
    ASSERT_TRUE(io::ChangeDirectory(before));
}

}  // namespace
