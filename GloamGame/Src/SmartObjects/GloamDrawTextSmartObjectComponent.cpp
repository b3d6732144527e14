#include "GloamDrawTextSmartObjectComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnHUDCanvas.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamDrawTextSmartObjectComponent) { PROPERTY(mLineHeight); }

void UGloamDrawTextSmartObjectComponent::DrawDebug(UCanvas* _Canvas) {
  AActor* Actor = GetOwner();
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  FVector2D Screen;
  if (_Canvas && Actor && Now - Actor->LastRenderTime <= 0.1f && ProjectToScreen(Actor->Location, _Canvas, Screen)) {
    const INT Count = mDebugStrings.Num();
    for (INT i = 0; i < Count; ++i) {
      const FGloamDebugString& Line = mDebugStrings(i);
      _Canvas->SetPos(_Canvas->ClipX * 0.5f + Line.mScreenOffset.X, Screen.Y - Count * mLineHeight / 2.f + i * mLineHeight);
      _Canvas->DrawColor = Line.mColor;
      _Canvas->DrawText(Line.mText, FALSE);
    }
  }
  // The lines are drawn here, centred; the base only counts the frame and lets the ones whose
  // time is up go.
  ++mDrawCount;
  ExpireDebugEntries();
}
