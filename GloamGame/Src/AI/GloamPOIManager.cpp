#include "GloamPOIManager.h"

#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "UnController.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"

IMPLEMENT_CLASS(UGloamPOISettings) {
  CONFIG(Engine);
  PROPERTY(PitchLookDivisor, CPF_Edit);
  PROPERTY(YawLookDivisor, CPF_Edit);
  PROPERTY(YawWindow, CPF_Edit);
  PROPERTY(FocusDelay, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(ReleaseTime, CPF_Edit);
  PROPERTY(DOFMargin, CPF_Edit);
  PROPERTY(DOFMinRadius, CPF_Edit);
  PROPERTY(ZoomCurve, CPF_Edit);
  PROPERTY(ModifierReleaseValue, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPOIDepthOfField) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(NearValue, CPF_Edit);
  PROPERTY(FarValue, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamPointOfInterest) {
  PROPERTY_BOOL(bFocusable, CPF_Edit);
  PROPERTY_BOOL(bTargetable, CPF_Edit);
  PROPERTY(Points, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPOIManager) {
  PROPERTY(CurrentPOI);
  PROPERTY(CandidatePOI);
  PROPERTY(DepthOfField);
  PROPERTY(Settings);
  PROPERTY(POIs);
  PROPERTY(RelatedActors);
}

const UGloamPOISettings* UGloamPOIManager::GetSettings() const {
  return Settings ? Settings : GetDefault<UGloamPOISettings>();
}

UBOOL IsPOIPresent(const AActor* _POI) { return _POI && !_POI->IsPendingKillActor() && !_POI->bHidden; }

UBOOL IsPOIFocusable(AActor* _POI) {
  if (!IsPOIPresent(_POI)) return FALSE;
  AGloamPointOfInterest* Point = Cast<AGloamPointOfInterest>(_POI);
  if (!Point) return TRUE;
  Point->RefreshFocusFlag();
  return Point->IsFocusable();
}

AActor* UGloamPOIManager::FindBestPOI(const AGloamPawn_Hero* _Hero) const {
  if (!_Hero) return nullptr;
  const FRotator View = _Hero->Controller ? _Hero->Controller->Rotation : _Hero->Rotation;
  const FVector Forward = View.Vector();
  const FVector Eye = _Hero->Location + FVector(0.f, 0.f, _Hero->BaseEyeHeight);
  AActor* Best = nullptr;
  FLOAT BestDot = 0.f;
  for (AActor* POI : POIs) {
    if (!IsPOIFocusable(POI)) continue;
    const FLOAT Dot = (POI->Location - Eye).SafeNormal() | Forward;
    if (Dot > BestDot) {
      BestDot = Dot;
      Best = POI;
    }
  }
  return Best;
}

UGloamPOIManager* GetPOIManager() { return GCurrentGameInfo ? GCurrentGameInfo->POIManager : nullptr; }
