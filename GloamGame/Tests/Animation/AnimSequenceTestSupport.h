// A set whose one track is the root's, with a "Walk" sequence: five keys over a second, the root
// walking 25 forward a key and never turning.
#pragma once

#include "UnAnimSequence.h"

inline UAnimSequence* MakeRootWalk(UAnimSet* _Set) {
  _Set->TrackBoneNames = {FName(TEXT("Root"))};
  UAnimSequence* Walk = _Set->AddSequence(FName(TEXT("Walk")));
  FQuat Turns[5];
  FVector Steps[5];
  for (INT Key = 0; Key < 5; ++Key) {
    Turns[Key] = FQuat(0.f, 0.f, 0.f, 1.f);
    Steps[Key] = FVector(25.f * (FLOAT)Key, 0.f, 0.f);
  }
  const FAnimTrackKeys Track = {Turns, Steps, 5, 5};
  return Walk->SetKeys(&Track, 1, 5, 1.f, 5, ACS_Decoded) ? Walk : nullptr;
}
