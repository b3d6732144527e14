// The shell's "open" verb: a page in the default browser, a folder in the file manager.
//
// Every request is kept for tests. Only when the program asks for it (SetShellHandOff) does the
// shell hand what it opens to the desktop's opener, "xdg-open", as a program of its own: web
// addresses (http and https) and local folders and files that exist. Nothing goes through a
// command interpreter, so no text of a request can run as a command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WinWindow.h"

struct FShellRequest {
  std::string Verb;
  std::string File;
  std::string Parameters;
  std::string Directory;
  int32_t ShowCommand = 0;
};

enum : intptr_t {
  SE_ERR_FNF = 2,          // nothing of that name
  SE_ERR_NOASSOC = 31,     // nothing opens it
  SE_ERR_SUCCESS_MIN = 33,  // results above 32 mean success
};

// Opens the file (or address) with the verb; a result above 32 on success. Without the hand-off it
// is only recorded and succeeds.
intptr_t ShellExecute(HWND Owner, const char* Verb, const char* File, const char* Parameters, const char* Directory,
                      int32_t ShowCommand);
// Whether what is opened goes to the desktop's opener; off by default.
void SetShellHandOff(bool bHandOff);
bool IsShellHandOff();
// The requests so far, oldest first; emptied by ResetShell, which also turns the hand-off off.
std::vector<FShellRequest> GetShellRequests();
void ResetShell();
