// Changes to a physics body that wait for the engine's next physics update: the lists a caller
// hands over for one body, in its order. A body queued again replaces its earlier lists, so the
// queue holds one entry a body; entries are matched by address only, never followed.
#pragma once

#include "UnArray.h"

class URB_BodyInstance;

struct FPendingBodyUpdate {
  URB_BodyInstance* Body = nullptr;
  TArray<BYTE> Lists[3];
};

class FPendingBodyUpdates {
public:
  static void Queue(URB_BodyInstance* _Body, const TArray<BYTE>& _First, const TArray<BYTE>& _Second,
                    const TArray<BYTE>& _Third);
  // The entry of the body; null when none waits.
  static const FPendingBodyUpdate* Find(const URB_BodyInstance* _Body);
  static void Empty();
};
