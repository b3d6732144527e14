// The process entry: the program's arguments become the process's command line and WinMain runs
// the game. WinMain never returns; the guarded main ends the process.
#include "LaunchMain.h"
#include "UnCommandLine.h"
#include "UnString.h"
#include "WinSystem.h"

int main(int argc, char** argv) {
  // In the engine's own quoting (KEY="a b"), which its switch parsers read back whole; the
  // system's own answer quotes for Windows' argument parser instead.
  const FString CmdLine = appBuildCmdLine(argc, argv);
  SetCommandLineOverride(*CmdLine);
  return WinMain(GetModuleHandle(nullptr), nullptr, appStripExecutableName(*CmdLine), SW_SHOWNORMAL);
}
