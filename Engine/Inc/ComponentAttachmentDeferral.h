// The engine integration's attachment deferral: while it is active, game code that hangs
// components on meshes queues its requests and performs them once it ends (an attachment made
// in the middle of the engine's component pass would be lost or half-made).
#pragma once

#include "CoreTypes.h"

struct FComponentAttachmentDeferral {
  // Not 0 while deferring; nested deferrals count up.
  INT Active = 0;
};

// The one deferral of the process.
FComponentAttachmentDeferral& GetComponentAttachmentDeferral();
inline UBOOL IsComponentAttachmentDeferred() { return GetComponentAttachmentDeferral().Active != 0; }

// Defers attachments for its lifetime.
class FScopedComponentAttachmentDeferral {
public:
  FScopedComponentAttachmentDeferral() { ++GetComponentAttachmentDeferral().Active; }
  ~FScopedComponentAttachmentDeferral() { --GetComponentAttachmentDeferral().Active; }
  FScopedComponentAttachmentDeferral(const FScopedComponentAttachmentDeferral&) = delete;
  FScopedComponentAttachmentDeferral& operator=(const FScopedComponentAttachmentDeferral&) = delete;
};
