#include "KynapseExecHandler.h"

#include "KynapseEngine.h"

UBOOL KynapseExecHandler::Exec(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  GetKynapseContext();
  // The pathdata debug-draw words.
  return FKynapseManager::Get().KynapseConsoleCommand(_Cmd, _Ar);
}
