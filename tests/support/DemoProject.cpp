/*
 * Locates the demo project and the built tools from build-time directory macros, copies the
 * project into a folder and runs theme-art on its theme file.
 */
#include "support/DemoProject.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string DemoProjectSource() {
    return std::string(TAVIX_SOURCE_DIR) + "/examples/demo";
}

std::string ToolPath(const std::string& name) {
    return std::string(TAVIX_BUILD_DIR) + "/tools/" + name + "/" + name;
}

bool CopyDemoProject(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::copy(DemoProjectSource(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             error);
    if (error) return false;
    // The offscreen platform lets the tool run without a display; its output is dropped and only
    // its exit status counts.
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + ToolPath("theme-art") + "' --tint '" + dir +
                                "/theme.txt' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
