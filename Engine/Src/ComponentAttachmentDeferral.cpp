/*
 * Hands every caller the same deferral object, built on first use.
 */
#include "ComponentAttachmentDeferral.h"

FComponentAttachmentDeferral& GetComponentAttachmentDeferral() {
  static FComponentAttachmentDeferral Deferral;
  return Deferral;
}
