#include "GloamSmartObjectActionSupport.h"

#include "GSOBreakable.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnActor.h"

void StartPlayerLookAt(AGloamPawn_Hero* /*_Player*/, IGloamSmartObjectInterface* /*_SmartObject*/, FName /*_Group*/, FName /*_EntryName*/,
                       BYTE /*_Mode*/, FLOAT /*_BlendTime*/, UBOOL /*_bFlag*/) {}

void StopPlayerLookAt(AGloamPawn_Hero* /*_Player*/, FLOAT /*_BlendOut*/, FLOAT /*_ExtraTime*/, UBOOL /*_bFlag*/) {}

void ApplyPlayerFOV(AGloamPawn_Hero* /*_Player*/, IGloamSmartObjectInterface* /*_SmartObject*/, FName /*_Group*/, FName /*_EntryName*/,
                    FLOAT /*_BlendTime*/) {}

void RestorePlayerFOV(AGloamPawn_Hero* /*_Player*/, IGloamSmartObjectInterface* /*_SmartObject*/, FName /*_Group*/, FName /*_EntryName*/,
                      FLOAT /*_BlendOutTime*/) {}

FLOAT GetHeightDifference(FLOAT _Offset, const FVector& _A, const FVector& _B) { return _A.Z - _B.Z + _Offset; }

void StartThrow(AActor* /*_Actor*/, const FVector& /*_Start*/, const FVector& /*_Velocity*/, FLOAT /*_Value*/, INT /*_Count*/,
                AActor* /*_Instigator*/) {}

FName GetSmartObjectParameterName(FName _Key, FName /*_Qualifier*/, UPrimitiveComponent* /*_Mesh*/) { return _Key; }

UBOOL IsInDistanceClass(INT _Class, FLOAT _Distance) {
  static constexpr FLOAT Bands[][2] = {{30.f, 100.f}, {100.f, 350.f}, {350.f, 650.f}, {650.f, 1100.f}, {1100.f, 1400.f}, {1400.f, 1700.f}};
  if (_Class < 0 || _Class >= static_cast<INT>(sizeof(Bands) / sizeof(Bands[0]))) return FALSE;
  return _Distance >= Bands[_Class][0] && _Distance <= Bands[_Class][1];
}

UBOOL HitTypesIntersect(const FGloamSmartObjectHitEvent& _HitEvent, DWORD _Mask) {
  return (_HitEvent.mHitDescription.GetHitTypes() & _Mask) != 0;
}

UBOOL HasHitType(const FGloamSmartObjectHitEvent& _HitEvent, INT _Bit) {
  return _Bit >= 0 && _Bit < 32 && (_HitEvent.mHitDescription.GetHitTypes() & (1u << _Bit)) != 0;
}

UGSOConfigSubDataAction* FindConfigDataEntry(IGloamSmartObjectInterface* /*_SmartObject*/, UClass* /*_Class*/, FName /*_Name*/) {
  return nullptr;
}

UBOOL FindTreeInstanceOf(IGloamSmartObjectInterface* /*_SmartObject*/, const UObject* /*_Item*/, UGSOBehaviorTreeInstance*& _OutInstance,
                         INT& _OutEntry) {
  _OutInstance = nullptr;
  _OutEntry = -1;
  return FALSE;
}

UBOOL IsInLootListOfInteractingObject(APawn* /*_Pawn*/, const UGloamItemSettings* /*_Item*/) { return FALSE; }
