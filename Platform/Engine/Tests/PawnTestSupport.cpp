// The classes the pawn, controller, game, camera, HUD and viewport tests share.
#include "PawnTestSupport.h"

#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(AGameTestHUD) {}

// Leaves three values in PenY: the pen's height after one line, its height after two more, and the
// line height. Clearing first keeps the values to the latest frame.
void AGameTestHUD::DrawHUD() {
  PenY.clear();
  Canvas->SetPos(10.f, 20.f);
  Canvas->DrawText(TEXT("Health 100"));
  PenY.push_back(Canvas->CurY);
  Canvas->DrawText(TEXT("Ammo\nClip"));
  PenY.push_back(Canvas->CurY);
  PenY.push_back(Canvas->CurYL);
}

IMPLEMENT_CLASS(AGameTestGameInfo) {}

AGameTestGameInfo::AGameTestGameInfo() {
  PlayerControllerClass = AGameTestPlayerController::StaticClass();
  HUDType = AGameTestHUD::StaticClass();
}

void AGameTestGameInfo::Init() {
  ++Inits;
  // True only if the world already pointed to this game when Init ran, so it tells a test which of
  // the two came first.
  bWasWorldsGameAtInit = GetWorldInfo() && GetWorldInfo()->Game == this;
}

void AGameTestGameInfo::NotifyLevelChange(UBOOL bAdded, ULevel* Level) {
  WorldNotices.AddItem(FString(bAdded ? TEXT("Added ") : TEXT("Removed ")) + Level->GetOutermost()->GetName());
}

IMPLEMENT_CLASS(AGameTestPlayerController) {
  // FUNC_Exec is the one difference between the two natives, and the counters show which of them a
  // console command reached.
  NATIVE(TestJump, FUNC_Exec);
  NATIVE(TestSecret);
}

void AGameTestPlayerController::TestJump() { ++Jumps; }

void AGameTestPlayerController::TestSecret() { ++Secrets; }

IMPLEMENT_CLASS(AGameTestWaitingController) {}
IMPLEMENT_CLASS(AGameTestGatedActor) {}

IMPLEMENT_CLASS(UGameTestOffsetModifier) {}

UBOOL UGameTestOffsetModifier::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) {
  // The base class runs first and its answer is dropped; bStopChain alone decides whether later
  // modifiers run.
  Super::ModifyCamera(Camera, DeltaTime, OutPOV);
  ++Calls;
  OutPOV.Location += Offset;
  return bStopChain;
}

IMPLEMENT_CLASS(UGameTestInteraction) {}

UBOOL UGameTestInteraction::InputKey(INT /*ControllerId*/, FName Key, EInputEvent Event, FLOAT /*AmountDepressed*/,
                                     UBOOL /*bGamepad*/) {
  // Only presses are noted, but the swallowed key is kept back for every event, its release
  // included.
  if (Event == IE_Pressed) Keys.push_back(*Key.ToString());
  return Key == Swallow;
}
