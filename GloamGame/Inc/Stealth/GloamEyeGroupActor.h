// A level actor of the eye mode: it watches smart objects' "mAffectTheEye" value and hides its
// actors once none of them affects the eye.
#pragma once

#include "UnActor.h"
#include "UnScript.h"

class AGloamSmartObject;
class UGSOPropertyListener;

class AGloamEyeGroupActor : public AActor {
  DECLARE_CLASS(AGloamEyeGroupActor, AActor, 0, GloamGame)

public:
  // Hidden when no member affects the eye.
  TArray<AActor*> mHiddenActors;
  TArray<AGloamSmartObject*> mMembers;
  // One per member: the last value of its "mAffectTheEye".
  TArray<INT> mMemberValues;
  UGSOPropertyListener* mListener = nullptr;

  void PostBeginPlay() override;
  SCRIPT_NATIVE(void, OnPropertyChanged, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))
  // Hides the actors unless some member's value is 1.
  void UpdateGroup();
};
