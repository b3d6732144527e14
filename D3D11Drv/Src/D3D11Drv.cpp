#include "D3D11Drv.h"

#include "RHI.h"

FDynamicRHI* CreateD3D11RenderBackEnd() {
  if (!GDynamicRHI) RHIInit(TRUE);
  return GDynamicRHI;
}
