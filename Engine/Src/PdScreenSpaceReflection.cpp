/*
 * Screen space reflection counts as on unless a reader handles the query and clears the flag.
 */
#include "PdScreenSpaceReflection.h"

TThreadSafeMulticastHook<bool(UBOOL& _bOutOn)> gScreenSpaceReflectionSettingReader;

UBOOL PdIsScreenSpaceReflectionEnabled() {
  UBOOL bOn = TRUE;
  return !gScreenSpaceReflectionSettingReader.BroadcastUntilHandled(bOn) || bOn ? TRUE : FALSE;
}
