// Where the game's console commands write their reports: the first local player's console, which
// also logs every line; the log alone when there is no player.
#pragma once

#include "UnOutputDevice.h"

class UConsole;

class FGloamConsoleReport : public FOutputDevice {
public:
  FGloamConsoleReport();
  void Serialize(const TCHAR* _Text, EName _Event) override;

private:
  UConsole* mConsole = nullptr;
};
