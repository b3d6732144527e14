// The HUD and the canvas it draws on.
#include "UnHUD.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnHUDCanvas.h"
#include "UnWorldInfo.h"

// Drawing happens at a cursor, CurX and CurY, counted from the origin OrgX and OrgY. CurYL keeps
// the height of the last text drawn.
IMPLEMENT_CLASS(UCanvas) {
  PROPERTY(OrgX);
  PROPERTY(OrgY);
  PROPERTY(ClipX);
  PROPERTY(ClipY);
  PROPERTY(CurX);
  PROPERTY(CurY);
  PROPERTY(CurYL);
  PROPERTY(DrawColor);
  PROPERTY(SizeX);
  PROPERTY(SizeY);
}

IMPLEMENT_CLASS(AHUD) {
  CONFIG(Game);
  PROPERTY(PlayerOwner);
  PROPERTY(Canvas);
  PROPERTY_BOOL(bShowHUD, CPF_Config);
  PROPERTY_BOOL(bShowDebugInfo);
  PROPERTY(LastHUDRenderTime);
  PROPERTY(RenderDelta);
  PROPERTY(FramesDrawn);
}

// -- Canvas -------------------------------------------------------------------------------------

void UCanvas::Init(FCanvas* InCanvas, INT InSizeX, INT InSizeY) {
  Canvas = InCanvas;
  // Negative sizes become 0, so the clip size taken from them below is never negative.
  SizeX = Max(0, InSizeX);
  SizeY = Max(0, InSizeY);
  OrgX = OrgY = 0.f;
  ClipX = (FLOAT)SizeX;
  ClipY = (FLOAT)SizeY;
  CurX = CurY = CurYL = 0.f;
  DrawColor = FColor(255, 255, 255, 255);
}

void UCanvas::TextSize(const FString& Text, FLOAT& XL, FLOAT& YL, FLOAT XScale, FLOAT YScale) const {
  INT X = 0, Y = 0;
  StringSize(Font, X, Y, *Text, XScale, YScale);
  XL = (FLOAT)X;
  YL = (FLOAT)Y;
}

// Without a Canvas the text is still measured and the cursor still moves, so layout comes out the
// same with nothing to draw on. When it does draw, the height DrawString returns replaces the
// measured one.
void UCanvas::DrawText(const FString& Text, UBOOL bCR, FLOAT XScale, FLOAT YScale) {
  FLOAT XL = 0.f, YL = 0.f;
  TextSize(Text, XL, YL, XScale, YScale);
  if (Canvas) {
    const INT Drawn =
        DrawString(Canvas, OrgX + CurX, OrgY + CurY, *Text, Font, FLinearColor(DrawColor), XScale, YScale);
    YL = (FLOAT)Drawn;
  }
  CurYL = YL;
  if (bCR) {
    CurX = 0.f;
    CurY += YL;
  } else {
    CurX += XL;
  }
}

// Unlike DrawText, this leaves the cursor where it was.
void UCanvas::DrawRect(FLOAT RectX, FLOAT RectY) {
  if (!Canvas || RectX <= 0.f || RectY <= 0.f) return;
  DrawTile(Canvas, OrgX + CurX, OrgY + CurY, RectX, RectY, 0.f, 0.f, 1.f, 1.f, FLinearColor(DrawColor), nullptr,
           DrawColor.A < 255);
}

void UCanvas::DrawBox(FLOAT Width, FLOAT Height) {
  if (!Canvas) return;
  const FVector2D Start(OrgX + CurX, OrgY + CurY);
  DrawBox2D(Canvas, Start, Start + FVector2D(Width, Height), FLinearColor(DrawColor));
}

// -- HUD ----------------------------------------------------------------------------------------

AHUD::AHUD() {
  bHidden = 1;
  // Drawn after everything moved; the HUD itself does nothing in the tick.
  TickGroup = TG_PostUpdateWork;
}

void AHUD::PostBeginPlay() {
  Super::PostBeginPlay();
  // An owner set earlier is kept. If Owner is not a player controller, PlayerOwner stays null.
  if (!PlayerOwner) PlayerOwner = Cast<APlayerController>(Owner);
}

void AHUD::PostRender() {
  const AWorldInfo* Info = GetWorldInfo();
  const FLOAT Now = Info ? Info->RealTimeSeconds : 0.f;
  // The first frame has no earlier time to compare with: frames at 10.0 and 10.5 seconds give 0,
  // then 0.5.
  RenderDelta = FramesDrawn > 0 ? Now - LastHUDRenderTime : 0.f;
  LastHUDRenderTime = Now;
  ++FramesDrawn;
  // The timing above runs even while the HUD is hidden, so the first frame shown again gets a
  // delta of one frame, not of the whole hidden time.
  if (bShowHUD && Canvas) DrawHUD();
}
