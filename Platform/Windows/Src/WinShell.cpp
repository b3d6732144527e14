#include "WinShell.h"

#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

std::mutex GShellMutex;
std::vector<FShellRequest> GRequests;
bool GHandOff = false;

bool StartsWith(const std::string& Text, const char* Prefix) { return Text.rfind(Prefix, 0) == 0; }

// What the opener may be given: a web address, or an absolute path that exists.
bool MayHandOff(const std::string& File) {
  if (StartsWith(File, "http://") || StartsWith(File, "https://")) return true;
  struct stat Info;
  return StartsWith(File, "/") && stat(File.c_str(), &Info) == 0;
}

// Starts the opener without waiting for it; its end is collected on a thread of its own.
bool HandOff(const std::string& File) {
  std::string Program = "xdg-open";
  char* Argv[] = {Program.data(), const_cast<char*>(File.c_str()), nullptr};
  pid_t Child = 0;
  if (posix_spawnp(&Child, "xdg-open", nullptr, nullptr, Argv, environ) != 0) return false;
  std::thread([Child] {
    int Status = 0;
    waitpid(Child, &Status, 0);
  }).detach();
  return true;
}

}  // namespace

intptr_t ShellExecute(HWND /*Owner*/, const char* Verb, const char* File, const char* Parameters,
                      const char* Directory, int32_t ShowCommand) {
  FShellRequest Request;
  Request.Verb = Verb ? Verb : "open";
  Request.File = File ? File : "";
  Request.Parameters = Parameters ? Parameters : "";
  Request.Directory = Directory ? Directory : "";
  Request.ShowCommand = ShowCommand;
  bool bHandOff = false;
  {
    std::lock_guard<std::mutex> Lock(GShellMutex);
    GRequests.push_back(Request);
    bHandOff = GHandOff;
  }
  if (Request.File.empty()) return SE_ERR_FNF;
  if (!bHandOff) return SE_ERR_SUCCESS_MIN;
  if (Request.Verb != "open" || !MayHandOff(Request.File)) return SE_ERR_NOASSOC;
  return HandOff(Request.File) ? SE_ERR_SUCCESS_MIN : SE_ERR_NOASSOC;
}

void SetShellHandOff(bool bHandOff) {
  std::lock_guard<std::mutex> Lock(GShellMutex);
  GHandOff = bHandOff;
}

bool IsShellHandOff() {
  std::lock_guard<std::mutex> Lock(GShellMutex);
  return GHandOff;
}

std::vector<FShellRequest> GetShellRequests() {
  std::lock_guard<std::mutex> Lock(GShellMutex);
  return GRequests;
}

void ResetShell() {
  std::lock_guard<std::mutex> Lock(GShellMutex);
  GRequests.clear();
  GHandOff = false;
}
