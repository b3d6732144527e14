// Descriptor windows: ranges of a command context's descriptor sets that draws fill with their
// resources and samplers. A context keeps its windows per frame slot; the last one is open.
#pragma once

#include <cstdint>

struct MantleCommandContext;

struct MantleDescriptorWindow {
  bool bOpen = true;
};

// Ends the context's open window of the current frame slot (clears what it left unused).
void EndOpenDescriptorWindow(MantleCommandContext& _Context);
// Frees a window that the context no longer keeps.
void DestroyDescriptorWindow(MantleDescriptorWindow* _Window);
