// Check results and their lists, and the channel responses.
#include "UnCollision.h"

#include "FMemStack.h"

UBOOL FCollisionChannelResponse::SetResponse(INT Channel, ECollisionResponse Response) {
  if (Channel < 0 || Channel >= COLLISIONCHANNEL_Num) return FALSE;
  Responses[Channel] = Response;
  return TRUE;
}

// A channel out of range reads as COLLISIONRESPONSE_Default, which Lookup reports as no answer.
ECollisionResponse FCollisionChannelResponse::GetResponse(INT Channel) const {
  if (Channel < 0 || Channel >= COLLISIONCHANNEL_Num) return COLLISIONRESPONSE_Default;
  return (ECollisionResponse)Responses[Channel];
}

// On FALSE both outputs keep the values they came in with, so a caller that reads them anyway must
// set them first.
UBOOL FCollisionChannelResponse::Lookup(INT Channel, UBOOL& bUseSimple, UBOOL& bIgnore) const {
  switch (GetResponse(Channel)) {
    case COLLISIONRESPONSE_Ignore:
      bIgnore = TRUE;
      bUseSimple = FALSE;
      return TRUE;
    case COLLISIONRESPONSE_Simple:
      bIgnore = FALSE;
      bUseSimple = TRUE;
      return TRUE;
    case COLLISIONRESPONSE_Complex:
      bIgnore = FALSE;
      bUseSimple = FALSE;
      return TRUE;
    default:
      return FALSE;
  }
}

FCheckResult* NewCheckResult(FMemStack& Mem) { return new (Mem) FCheckResult(); }

// The copy constructor brings the source's link along; clearing Next keeps the copy from dragging
// in the rest of the source's list.
FCheckResult* CopyCheckResult(FMemStack& Mem, const FCheckResult& Source) {
  FCheckResult* Copy = new (Mem) FCheckResult(Source);
  Copy->Next = nullptr;
  return Copy;
}

FCheckResult* SortCheckResultsByTime(FCheckResult* List) {
  // Bottom-up merge sort on the links: stable, no allocation, n log n.
  if (!List || !List->Next) return List;
  // Width is the length of the runs already sorted. Five results take passes of width 1, 2 and 4
  // with 3, 2 and 1 merges, and the pass with one merge ends the sort.
  INT Width = 1;
  for (;;) {
    FCheckResult* Head = nullptr;
    FCheckResult** Tail = &Head;
    FCheckResult* Rest = List;
    INT Merges = 0;
    while (Rest) {
      ++Merges;
      FCheckResult* Left = Rest;
      INT LeftCount = 0;
      while (Rest && LeftCount < Width) {
        Rest = Rest->Next;
        ++LeftCount;
      }
      FCheckResult* Right = Rest;
      INT RightCount = 0;
      while (Rest && RightCount < Width) {
        Rest = Rest->Next;
        ++RightCount;
      }
      // The counts mark where each run ends, not null links: the last node of Left still points on
      // into Right.
      while (LeftCount > 0 || RightCount > 0) {
        FCheckResult* Take;
        // Ties take from the left, which came first.
        if (RightCount == 0 || (LeftCount > 0 && !(Right->Time < Left->Time))) {
          Take = Left;
          // Left must step on before the next store through Tail overwrites this node's Next.
          Left = Left->Next;
          --LeftCount;
        } else {
          Take = Right;
          Right = Right->Next;
          --RightCount;
        }
        *Tail = Take;
        Tail = &Take->Next;
      }
    }
    *Tail = nullptr;
    List = Head;
    if (Merges <= 1) return List;
    Width *= 2;
  }
}

INT CountCheckResults(const FCheckResult* List) {
  INT Count = 0;
  for (; List; List = List->Next) ++Count;
  return Count;
}

// Stores a copy, so Hit can be reused at once; the list is valid only as long as Mem's
// allocations.
FCheckResult* FCheckResultList::Add(FMemStack& Mem, const FCheckResult& Hit) {
  FCheckResult* Copy = CopyCheckResult(Mem, Hit);
  if (Tail) Tail->Next = Copy;
  else Head = Copy;
  Tail = Copy;
  ++Count;
  return Copy;
}

// Sorting relinks the nodes, so Tail has to be found again; with the old one, Add could cut off
// whatever followed it. Count stays right because no node is added or dropped.
void FCheckResultList::SortByTime() {
  Head = SortCheckResultsByTime(Head);
  Tail = Head;
  while (Tail && Tail->Next) Tail = Tail->Next;
}
