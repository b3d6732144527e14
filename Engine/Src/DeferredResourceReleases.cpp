/*
 * Holds a thread-safe multicast hook and broadcasts it on each rotation request.
 */
#include "DeferredResourceReleases.h"

TThreadSafeMulticastHook<void()> GDeferredResourceReleaseRotation;

void RotateDeferredResourceReleases() { GDeferredResourceReleaseRotation.Broadcast(); }
