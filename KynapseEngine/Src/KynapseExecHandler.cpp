#include "KynapseExecHandler.h"

#include "KynapseDebugDraw.h"
#include "KynapseEngine.h"

UBOOL KynapseExecHandler::Exec(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  GetKynapseContext();
  // The pathdata debug-draw words and the obstacle dump.
  return KynapseDebugExec(_Cmd, _Ar);
}
