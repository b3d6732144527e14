#include "GloamDrawTextSmartObjectComponent.h"

#include "GloamCamera.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnHUDCanvas.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamDrawTextSmartObjectComponent) { PROPERTY(mLineHeight); }

namespace {

// Where the point lands on a canvas of that size; FALSE behind the camera or without one.
UBOOL ProjectDrawTextOwner(const FVector& _Point, FLOAT _SizeX, FLOAT _SizeY, FVector2D& _OutScreen) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  if (!Camera) return FALSE;
  const FVector4 Clip = Camera->GetViewProjectionMatrix().TransformFVector4(FVector4(_Point, 1.f));
  if (Clip.W <= 0.f) return FALSE;
  _OutScreen.X = (Clip.X / Clip.W * 0.5f + 0.5f) * _SizeX;
  _OutScreen.Y = (0.5f - Clip.Y / Clip.W * 0.5f) * _SizeY;
  return TRUE;
}

}  // namespace

void UGloamDrawTextSmartObjectComponent::DrawOnCanvas(UCanvas* _Canvas) {
  AActor* Actor = GetOwner();
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  FVector2D Screen;
  if (_Canvas && Actor && Now - Actor->LastRenderTime <= 0.1f && ProjectDrawTextOwner(Actor->Location, _Canvas->ClipX, _Canvas->ClipY, Screen)) {
    const INT Count = mDebugStrings.Num();
    for (INT i = 0; i < Count; ++i) {
      const FGloamDebugString& Line = mDebugStrings(i);
      _Canvas->SetPos(_Canvas->ClipX * 0.5f + Line.mScreenOffset.X, Screen.Y - Count * mLineHeight / 2.f + i * mLineHeight);
      _Canvas->DrawColor = Line.mColor;
      _Canvas->DrawText(Line.mText, FALSE);
    }
  }
  // The base counts the frame and lets the lines whose time is up go, in order.
  Super::DrawOnCanvas(_Canvas);
}
