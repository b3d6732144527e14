// The navigation module's console handler: the engine's console offers it every command line
// before the engine's own commands (the navigation link of the Exec chain). One per process,
// owned by the kit context and made on the first console command.
#pragma once

#include "UnExec.h"

class KynapseExecHandler : public FExec {
public:
  // TRUE when the command was taken.
  UBOOL Exec(const TCHAR* _Cmd, FOutputDevice& _Ar) override;
};
