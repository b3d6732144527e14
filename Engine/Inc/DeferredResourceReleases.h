// References the UI framework dropped while a frame was drawn are kept until the back end's next
// frame start, when the back end rotates them (the UI registers the rotation).
#pragma once

#include "UnHook.h"

// The UI framework's listener: releases what was kept over the last frame and keeps what was
// collected since.
extern TThreadSafeMulticastHook<void()> GDeferredResourceReleaseRotation;
// The back end's frame start calls it.
void RotateDeferredResourceReleases();
