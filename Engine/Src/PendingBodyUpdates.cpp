/*
 * Keeps at most one pending update per body in a list shared by the whole program. Queueing a body
 * again replaces its three byte lists.
 */
#include "PendingBodyUpdates.h"

namespace {

TArray<FPendingBodyUpdate>& Pending() {
  static TArray<FPendingBodyUpdate> Updates;
  return Updates;
}

}  // namespace

void FPendingBodyUpdates::Queue(URB_BodyInstance* _Body, const TArray<BYTE>& _First, const TArray<BYTE>& _Second,
                                const TArray<BYTE>& _Third) {
  if (!_Body) return;
  TArray<FPendingBodyUpdate>& Updates = Pending();
  FPendingBodyUpdate* Entry = nullptr;
  for (FPendingBodyUpdate& Update : Updates) {
    if (Update.Body == _Body) Entry = &Update;
  }
  if (!Entry) {
    Entry = &Updates(Updates.AddZeroed());
    Entry->Body = _Body;
  }
  Entry->Lists[0] = _First;
  Entry->Lists[1] = _Second;
  Entry->Lists[2] = _Third;
}

// The result points into the list, so a later Queue or Empty can invalidate it. Null means nothing
// is queued for the body.
const FPendingBodyUpdate* FPendingBodyUpdates::Find(const URB_BodyInstance* _Body) {
  for (const FPendingBodyUpdate& Update : Pending()) {
    if (Update.Body == _Body) return &Update;
  }
  return nullptr;
}

void FPendingBodyUpdates::Empty() { Pending().Empty(); }
