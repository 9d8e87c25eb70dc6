#pragma once
// Text needs a running QGuiApplication (fonts are found through it). EnsureGuiApp() makes one when
// the program has none yet, for tests and command-line tools; the dashboard itself creates its
// QApplication in main() first, so this then does nothing. Call it from the main thread. With
// QT_QPA_PLATFORM=offscreen (the test scripts set it) no display is needed; with neither that nor a
// display, it chooses offscreen itself.
// Returns false when a plain QCoreApplication is already running (no fonts are available then).
namespace gfx {

bool EnsureGuiApp();

}  // namespace gfx
