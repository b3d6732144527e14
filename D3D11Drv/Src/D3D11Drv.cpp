#include "D3D11Drv.h"

#include "RHI.h"
#include "WinModules.h"

FDynamicRHI* CreateD3D11RenderBackEnd() {
  if (!GDynamicRHI) RHIInit(TRUE);
  return GDynamicRHI;
}

void RegisterD3D11Runtime() {
  // A second registration is refused and changes nothing.
  RegisterStandInModule("d3d11.dll", nullptr, 0);
}
