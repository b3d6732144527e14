#include "MantleDescriptorWindows.h"

#include "GpuMemory.h"
#include "MantleCommands.h"

void EndOpenDescriptorWindow(MantleCommandContext& _Context) {
  auto& Windows = _Context.Windows[GetGpuMemoryManager().GetFrameSlot()];
  if (!Windows.empty()) Windows.back()->bOpen = false;
}

void DestroyDescriptorWindow(MantleDescriptorWindow* _Window) { delete _Window; }
