// The user at the terminal: a headless user (WinWindow.h) who sees the active window as text and
// types what they do, one command a line.
//
// Before each command the console shows the active window: its title, then for a window with
// controls (a dialog) each visible control with its id, caption and state, and for any other window
// the texts it shows with their place and colour. Commands:
//   up, down, left, right, enter, escape, space, tab   a key
//   click <x> <y> / move <x> <y>                       the mouse, at a point of the window
//   click <id>                                         a control of the window
//   pick <id> <n>                                      entry n of a list, or tab n
//   show, help                                         the window again, the commands
//   close (or the end of the input)                    Alt+F4
#pragma once

#include <cstdio>
#include <string>

#include "WinWindow.h"

class FConsoleUser : public FHeadlessUser {
public:
  FConsoleUser(FILE* In, FILE* Out) : Input(In), Output(Out) {}
  bool Act() override;

  // The active window as the console shows it.
  static std::string DescribeActiveWindow();

private:
  // Carries out one command line; false for a line that is no command.
  bool Command(const std::string& Line);

  FILE* Input;
  FILE* Output;
  int Closes = 0;  // Alt+F4 sent since the input ended
};
