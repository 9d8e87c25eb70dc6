namespace app {
const char* ProgramVersion() { return "0.1"; }
}  // namespace app
