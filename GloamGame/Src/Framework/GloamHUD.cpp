#include "GloamHUD.h"

#include "GloamUIText.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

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

namespace {
FLOAT WorldTime() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}
}  // namespace

void UGloamDebugDrawComponent::AddDebugString(SQWORD _Key, const FString& _Text, const FColor& _Color,
                                              const FVector2D& _ScreenOffset, FLOAT _Duration, const FVector& _Location) {
  FGloamDebugString* Entry = _Key != -1 ? const_cast<FGloamDebugString*>(FindDebugString(_Key)) : nullptr;
  if (!Entry) {
    Entry = &mDebugStrings(mDebugStrings.Add());
    Entry->mKey = _Key;
  }
  Entry->mText = _Text;
  Entry->mColor = _Color;
  Entry->mScreenOffset = _ScreenOffset;
  Entry->mLocation = _Location;
  Entry->mExpiryTime = WorldTime() + _Duration;
}

const FGloamDebugString* UGloamDebugDrawComponent::FindDebugString(SQWORD _Key) const {
  for (const FGloamDebugString& Entry : mDebugStrings) {
    if (Entry.mKey == _Key) return &Entry;
  }
  return nullptr;
}

void UGloamDebugDrawComponent::DrawOnCanvas(UCanvas* /*_Canvas*/) {
  ++mDrawCount;
  const FLOAT Now = WorldTime();
  for (INT Index = mDebugStrings.Num() - 1; Index >= 0; --Index) {
    if (mDebugStrings(Index).mExpiryTime <= Now) mDebugStrings.Remove(Index);
  }
}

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
  PROPERTY(mLoadedWidgets, CPF_Transient);
  PROPERTY(mKeptTextures, CPF_Transient);
}

UBOOL AGloamHUD::LoadWidget(FName _WidgetName) {
  if (_WidgetName == NAME_None) return FALSE;
  mLoadedWidgets.AddUniqueItem(_WidgetName);
  return TRUE;
}

UBOOL AGloamHUD::UnloadWidget(FName _WidgetName) { return mLoadedWidgets.RemoveItem(_WidgetName) > 0; }

void AGloamHUD::KeepTexture(UObject* _Texture, const FString& /*_PathName*/) {
  if (_Texture) mKeptTextures.AddItem(_Texture);
}

void AGloamHUD::ReleaseTexture(UObject* _Texture) {
  // One reference goes per release.
  const INT Index = mKeptTextures.FindItemIndex(_Texture);
  if (Index != INDEX_NONE) mKeptTextures.Remove(Index);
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
