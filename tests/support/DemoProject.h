#pragma once
// The demo project of examples/demo as a test project: copied into a scratch folder, with the bitmaps
// its theme names made there by tools/theme-art (they are never committed), as scripts/run-demo does.
#include <string>

// Copies the demo project into dir and writes its theme bitmaps; false when either step fails.
bool CopyDemoProject(const std::string& dir);

// Where the committed demo project and the tools that make it are.
std::string DemoProjectSource();
std::string ToolPath(const std::string& name);
