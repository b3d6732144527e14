#include "GloamHUD.h"

#include "GloamUIText.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamDebugDrawComponent) {
  PROPERTY_INT(mDebugDrawFlags);
  PROPERTY(mDrawCount, CPF_Transient);
}

namespace {
// The HUD of every local player of the component's world.
template <class F> void ForEachLocalHUD(UWorld* _World, F&& _Do) {
  if (!_World) return;
  for (AController* Controller : AController::GetControllerList(_World)) {
    APlayerController* Player = Cast<APlayerController>(Controller);
    if (!Player || !Player->IsLocalPlayerController()) continue;
    if (AGloamHUD* HUD = Cast<AGloamHUD>(Player->myHUD)) _Do(HUD);
  }
}
}  // namespace

void UGloamDebugDrawComponent::Attach() {
  Super::Attach();
  ForEachLocalHUD(GetWorld(), [this](AGloamHUD* _HUD) {
    if (!_HUD->DebugDrawComponents.ContainsItem(this)) _HUD->DebugDrawComponents.AddItem(this);
  });
  mDebugDrawFlags |= DEBUGDRAW_Registered;
}

void UGloamDebugDrawComponent::Detach() {
  ForEachLocalHUD(GetWorld(), [this](AGloamHUD* _HUD) { _HUD->DebugDrawComponents.RemoveItem(this); });
  mDebugDrawFlags &= ~DEBUGDRAW_Registered;
  Super::Detach();
}

void UGloamDebugDrawComponent::BeginDestroy() {
  if (mDebugDrawFlags & DEBUGDRAW_Registered) {
    ForEachLocalHUD(GWorld, [this](AGloamHUD* _HUD) { _HUD->DebugDrawComponents.RemoveItem(this); });
  }
  Super::BeginDestroy();
}

IMPLEMENT_CLASS(AGloamHUD) {
  PROPERTY(mOpenMenus);
  PROPERTY(mNotificationFlushes);
  PROPERTY(DebugDrawComponents, CPF_Transient);
  PROPERTY(mScriptDebugObjects, CPF_Transient);
}

void AGloamHUD::EnterMenu(INT _Layer) {
  if (_Layer >= 0 && _Layer < (INT)ARRAY_COUNT(mOpenMenus)) ++mOpenMenus[_Layer];
}

void AGloamHUD::ExitMenu(INT _Layer) {
  if (_Layer >= 0 && _Layer < (INT)ARRAY_COUNT(mOpenMenus) && mOpenMenus[_Layer] > 0) --mOpenMenus[_Layer];
}

void AGloamHUD::FlushNotificationQueue() { ++mNotificationFlushes; }

FString AGloamHUD::Translate(const FString& _Key) const { return GloamUIText(*_Key); }

void AGloamHUD::DrawDebugComponents() {
  for (INT Index = 0; Index < DebugDrawComponents.Num();) {
    UGloamDebugDrawComponent* Component = DebugDrawComponents(Index);
    if (!Component) {
      DebugDrawComponents.Remove(Index);
      continue;
    }
    if (Component->mDebugDrawFlags & UGloamDebugDrawComponent::DEBUGDRAW_Draw) Component->DrawOnCanvas(Canvas);
    ++Index;
  }
}

void AGloamHUD::DrawHUD() {
  Super::DrawHUD();
  DrawDebugComponents();
}

void AGloamHUD::BeginDestroy() {
  DebugDrawComponents.Empty();
  mScriptDebugObjects.Empty();
  Super::BeginDestroy();
}
