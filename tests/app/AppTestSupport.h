#pragma once
// Helpers shared by the app tests: a window object on the scripted host in a project folder, and a
// plain loader of table files (columns 4..11 of word lines, the hex pair of byte lines).
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "platform/io/SettingsStore.h"
#include "platform/io/TextFile.h"
#include "support/DemoProject.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

// Keeps the current directory of the test process and restores it afterwards.
struct KeepCurrentDirectory {
    KeepCurrentDirectory() {
        char buf[PATH_MAX];
        if (::getcwd(buf, sizeof buf)) dir = buf;
    }
    ~KeepCurrentDirectory() {
        if (!dir.empty() && ::chdir(dir.c_str()) != 0) ADD_FAILURE() << "cannot return to " << dir;
    }
    std::string dir;
};

// A copy of the demo project and a settings file that opens it.
struct DemoSettings {
    KeepCurrentDirectory keep;
    TempDir config, project;
    std::string settingsPath = config.File("tavix.ini");
    bool ready = [this] {
        if (!CopyDemoProject(project.Path())) return false;
        io::SettingsStore::OpenFile(settingsPath)->WriteString("ProjectFilePath", project.File("demo.zrp"));
        return true;
    }();
};

struct ProjectFixture {
    KeepCurrentDirectory keep;
    TempDir dir;
    TestHost host;
    CData_ViewerDlg dlg{host};
    ProjectFixture() { dlg.m_strProjectDir = dir.Path() + "/"; }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes()) texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
};

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(TAVIX_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The data lines of a table file, in order (line ends dropped).
inline std::vector<std::string> DataLines(const std::string& bytes) {
    auto reader = io::TextReader::FromBytes(bytes);
    std::vector<std::string> lines;
    std::string line;
    bool header = true;
    while (reader.ReadLine(line, 1000)) {
        if (!header) lines.push_back(line);
        header = false;
    }
    return lines;
}

template <std::size_t N>
void LoadWords(const std::string& bytes, std::array<std::uint8_t, N>& image) {
    const auto lines = DataLines(bytes);
    for (std::size_t n = 0; n < lines.size() && 8 * n + 8 <= N; ++n) {
        for (std::size_t i = 0; i < 8; ++i) image[8 * n + i] = static_cast<std::uint8_t>(lines[n][4 + i]);
    }
}

// A table file of byte lines holding bytes.
inline std::string ByteTable(const std::vector<std::uint8_t>& bytes,
                             const char* header = "[TABLE][7800][1][512]") {
    std::string text = std::string(header) + "\r\n";
    for (std::uint8_t b : bytes) {
        char line[16];
        std::snprintf(line, sizeof line, "db %%%02X;\r\n", b);
        text += line;
    }
    return text;
}

// A table file of word lines holding the given 8-character words.
inline std::string WordTable(const std::vector<std::string>& words,
                             const char* header = "[TABLE][6800][8][128]") {
    std::string text = std::string(header) + "\r\n";
    for (const auto& w : words) {
        std::string word = w;
        word.resize(8, ' ');
        text += "db '" + word + "' ; x\r\n";
    }
    return text;
}
