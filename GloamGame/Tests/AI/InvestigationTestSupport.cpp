/*
 * Answers a waypoint's questions about its door from two plain numbers that a test sets. A
 * waypoint reaches the door through an object reference made by Tie, and each lookup copies the
 * current number into a stored value and points the caller's handle at it.
 */
#include "InvestigationTestSupport.h"

#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamObjectReference.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "Waypoint.h"

IMPLEMENT_CLASS(AInvestigationTestDoor) {}

UBOOL AInvestigationTestDoor::FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) {
  if (_ListKey != FName(TEXT("AI"))) return FALSE;
  if (!mDataSystem) mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(this);
  auto Bind = [&](INT _State, FGSOPropertyBool& _Value, const TCHAR* _Name) {
    // A negative number means the door lacks the property, so the lookup fails as for an unknown
    // name.
    if (_State < 0 || _PropertyName != FName(_Name)) return FALSE;
    _Value.Value = BYTE(_State);
    _OutHandle.Init(this, mDataSystem, &_Value);
    return TRUE;
  };
  return Bind(mUnlocked, mUnlockedValue, TEXT("mIsUnlocked")) || Bind(mInteractible, mInteractibleValue, TEXT("mIsInteractible"));
}

FInvestigationTestDoor::FInvestigationTestDoor(FTestLevelBuilder& _Level, const FVector& _At) {
  // Several tests build a door in one process, but the package is registered once.
  if (!UObject::IsNativePackageRegistered(TEXT("InvestigationTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("InvestigationTest"),
                                         [](FNativePackageContents& P) { P.Class<AInvestigationTestDoor>(); });
  }
  Door = _Level.Spawn<AInvestigationTestDoor>(_At);
}

void FInvestigationTestDoor::Tie(AWaypointInvestigation* _Waypoint) {
  auto* Link = ConstructObject<UGloamObjectReference>(_Waypoint);
  Link->mObject = Door;
  _Waypoint->mDoorLink = Link;
}

void FInvestigationTestDoor::Lock(AWaypointInvestigation* _Waypoint) {
  Tie(_Waypoint);
  Door->mUnlocked = 0;
}
