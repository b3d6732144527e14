/*
 * Carries out the entries of the cheat menu: each handler looks up the running game object it
 * needs and does nothing if that is not there. Some just store a debug value in a global, while
 * others change the camera, post-process effects, HUD, inventory or level scripting. The field of
 * view and depth of field overrides also add their own sliders to the cheat menu and remove them
 * when switched off. The depth of field sliders write to file-level storage, and a callback copies
 * that into the effect layer.
 */
#include "GloamUICheatMenuCallbacks.h"

#include "Camera/GloamCamera.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamCheatMenuBase.h"
#include "GloamDifficultyManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventorySystem.h"
#include "GloamMassiveIAVManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIHUD.h"
#include "Menus/GloamUIMenu.h"
#include "UnCamera.h"
#include "UnLevel.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// These four have external linkage, so other code can read them through an extern declaration. The
// streaming multiplier below is private to the file and is read through its getter.
INT GCloakLightTestDebug = 0;
INT GChallengeSoundFXEnabled = 0;
INT GChallengeDebugHeroSpotted = 0;
INT GChallengeDebugLootMarkerOffset = 0;

namespace {

INT GSOStreamingAsyncLoadingMultiplier = 1;

const TCHAR* const FOVCategory = TEXT("Marketing.FOV");
const TCHAR* const DOFCategory = TEXT("Marketing.DOF");

// The marketing depth of field: its handle and the five values its sliders move (the layer's own
// record moves as layers come and go, so the sliders hold these and the callback copies them).
INT GMarketingDOFHandle = -1;
// Describes one slider and holds its current value. The cheat menu is given the address of Value,
// so these records need static storage and must not move.
struct FMarketingDOFSlider {
  const TCHAR* Name;
  FLOAT Minimum, Maximum, Step;
  FLOAT Value;
};
// The order matters: ApplyMarketingDOF reads the values by position, 0 to 4. Inserting or
// reordering a row means changing the indices there too.
FMarketingDOFSlider GMarketingDOFSliders[5] = {
    {TEXT("Focus distance"), 0.f, 20000.f, 50.f, 0.f},       {TEXT("Focus radius"), 0.f, 5000.f, 25.f, 200.f},
    {TEXT("Focus falloff"), 0.5f, 10.f, 0.5f, 1.5f},         {TEXT("Blur amount background"), 0.f, 1.f, 0.05f, 0.5f},
    {TEXT("Blur amount foreground"), 0.f, 1.f, 0.05f, 0.6f},
};

AGloamGameInfo* RunningGame() { return AGloamGameInfo::GetCurrent(); }

AGloamCamera* LocalGloamCamera() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? GetGloamCamera(Player) : nullptr;
}

UGloamUIMenuLevelComponent* GameMenuComponent() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIMenuLevelComponent>(GLOAMUI_GameMenu) : nullptr;
}

// -1 keeps the effect's switch as it is.
void ApplyMarketingDOF(FGloamPostProcessEffectManager& _Manager, INT _bEnabled) {
  // Looked up again on every call and never kept, because the record can move. Nothing is applied
  // when the handle has no such layer.
  FGloamPostProcessDOFParams* Params = _Manager.FindLayerParams<FGloamPostProcessDOFParams>(GMarketingDOFHandle);
  if (!Params) return;
  Params->FocusDistance = GMarketingDOFSliders[0].Value;
  Params->BlurStart = GMarketingDOFSliders[1].Value;
  Params->BlurRangeFactor = GMarketingDOFSliders[2].Value;
  Params->BackgroundIntensity = GMarketingDOFSliders[3].Value;
  Params->ForegroundIntensity = GMarketingDOFSliders[4].Value;
  // Slider changes pass -1, so moving a slider while the effect is off does not switch it on.
  if (_bEnabled != -1) Params->Flags = _bEnabled ? 1 : 0;
}

}  // namespace

IMPLEMENT_CLASS(UGloamUICheatMenuCBBase) {}

IMPLEMENT_CLASS(UGloamUICheatMenuCallbacks) {
  // Handlers have to be registered here under their own names, which is also how OverrideDOF
  // refers to OnMarketingDOFChanged.
  NATIVE(Set_GCloakLightTestDebug_Variable);
  NATIVE(DifficultyModeChanged);
  NATIVE(ForceMIAVInstanciation);
  NATIVE(OverrideFOV);
  NATIVE(OverrideDOF);
  NATIVE(ToggleTweakMode);
  NATIVE(HideAllPPE);
  NATIVE(HideDOF);
  NATIVE(HideDOFSimple);
  NATIVE(HideColorCorrection);
  NATIVE(HideMotionBlur);
  NATIVE(HideMotionBlurFake);
  NATIVE(HideBlind);
  NATIVE(HideLens);
  NATIVE(HideRadialBlur);
  NATIVE(HideWind);
  NATIVE(HideFog);
  NATIVE(HidePan);
  NATIVE(HideBloom);
  NATIVE(HideProxyLight);
  NATIVE(InventorySystemAddMoney);
  NATIVE(HUDRenderModeChanged);
  NATIVE(ToggleDemoMode);
  NATIVE(ToggleChallengeSoundFXEnabled);
  NATIVE(ToggleChallengeConditionHeroSpotted);
  NATIVE(ToggleChallengeLootMarkerOffset);
  NATIVE(TogglePlayStyleDebug);
  NATIVE(ActivateLevelChangeRemoteEvent);
  NATIVE(ChangeSOStreamingAsyncLoadingMultiplier);
  NATIVE(OnForceMIAVInstanciationChanged);
  NATIVE(OnMarketingDOFChanged);
}

void UGloamUICheatMenuCallbacks::Set_GCloakLightTestDebug_Variable(INT _Value) { GCloakLightTestDebug = _Value; }

void UGloamUICheatMenuCallbacks::DifficultyModeChanged(BYTE _Index, const FString&, const FString&, const FString&) {
  AGloamGameInfo* Game = RunningGame();
  if (Game && Game->DifficultyManager) Game->DifficultyManager->SetDifficultyIndex(_Index);
}

void UGloamUICheatMenuCallbacks::ForceMIAVInstanciation(INT _bForce) {
  if (UGloamMassiveIAVManager* Manager = GetMassiveIAVManager()) Manager->ForceInstantiation(_bForce != 0);
}

// The menu's form of ForceMIAVInstanciation: entry 0 turns forcing off and any other index turns
// it on. The strings that come with the choice are not used.
void UGloamUICheatMenuCallbacks::OnForceMIAVInstanciationChanged(BYTE _Index, const FString&, const FString&, const FString&) {
  ForceMIAVInstanciation(_Index);
}

// Switching on adds one slider for the marketing free camera and, if there is a local player
// camera, a second one for its override angle. Both write straight into the cameras' fields, so no
// change callback is registered. Without a cheat menu or a free camera neither direction does
// anything.
void UGloamUICheatMenuCallbacks::OverrideFOV(UBOOL _bOn) {
  AGloamGameInfo* Game = RunningGame();
  UGloamCheatMenuBase* Cheats = Game ? Game->CheatMenu : nullptr;
  ACameraActor* FreeCamera = Game ? Game->MarketingFreeCamera : nullptr;
  if (!Cheats || !FreeCamera) return;
  AGloamCamera* Camera = LocalGloamCamera();
  if (_bOn) {
    Cheats->RegisterRangeOption(FOVCategory, TEXT("Angle Free"), 10.f, 170.f, 2.5f, &FreeCamera->FOVAngle, nullptr, NAME_None);
    if (Camera) {
      Camera->SetFOVOverride(TRUE);
      Cheats->RegisterRangeOption(FOVCategory, TEXT("Angle Player"), 10.f, 170.f, 2.5f, &Camera->mOverrideFOV, nullptr, NAME_None);
    }
    return;
  }
  // The sliders go first, since they point into the camera fields that are reset next.
  Cheats->RemoveParameter(FOVCategory, TEXT("Angle Free"));
  Cheats->RemoveParameter(FOVCategory, TEXT("Angle Player"));
  // Returns to the angle of the class defaults, not to the one in use before the override; 90 is
  // the fallback if the defaults object is not a camera actor.
  const ACameraActor* Defaults = Cast<ACameraActor>(FreeCamera->GetClass()->GetDefaultObject());
  FreeCamera->FOVAngle = Defaults ? Defaults->FOVAngle : 90.f;
  if (Camera) Camera->SetFOVOverride(FALSE);
}

// Makes sure the effect exists, adds or removes its sliders, then sets its switch. The slider
// values live outside the effect, so switching off and on again brings back the last settings.
void UGloamUICheatMenuCallbacks::OverrideDOF(UBOOL _bOn) {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager) return;
  // Made once; again only when the manager is a new one (a map change made another game).
  if (GMarketingDOFHandle == -1 || !Manager->HasEffect(GMarketingDOFHandle)) {
    FGloamPostProcessBlendParams Blend;
    Manager->AddEffect(GMarketingDOFHandle, nullptr, Blend);
    FGloamPostProcessDOFParams Record;
    // The layer starts disabled, so creating it does not change the picture by itself.
    Record.Flags = 0;
    CameraEffectStackAddLayer<FGloamPostProcessDOFParams>(*Manager, GMarketingDOFHandle, Record, nullptr, TEXT("DOF"));
    // Replaces the record's default values with those of the sliders, still switched off. The call
    // at the end of the method sets the state that was asked for.
    ApplyMarketingDOF(*Manager, FALSE);
  }
  AGloamGameInfo* Game = RunningGame();
  if (UGloamCheatMenuBase* Cheats = Game ? Game->CheatMenu : nullptr) {
    for (FMarketingDOFSlider& Slider : GMarketingDOFSliders) {
      if (_bOn) {
        // Switching on twice in a row must not register the same slider a second time.
        if (!Cheats->FindParameter(DOFCategory, Slider.Name))
          Cheats->RegisterRangeOption(DOFCategory, Slider.Name, Slider.Minimum, Slider.Maximum, Slider.Step, &Slider.Value, this,
                                      FName(TEXT("OnMarketingDOFChanged")));
      } else {
        Cheats->RemoveParameter(DOFCategory, Slider.Name);
      }
    }
  }
  // Runs even without a cheat menu, so the effect can be switched when there are no sliders to
  // show.
  ApplyMarketingDOF(*Manager, _bOn ? TRUE : FALSE);
}

void UGloamUICheatMenuCallbacks::OnMarketingDOFChanged(FLOAT, const FString&, const FString&) {
  // Copies all five values, whichever slider moved, and leaves the switch alone.
  if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager()) ApplyMarketingDOF(*Manager, -1);
}

void UGloamUICheatMenuCallbacks::ToggleTweakMode() {
  UGloamUIMenuLevelComponent* Component = GameMenuComponent();
  UGFxObject* Root = Component && Component->Menu ? Component->Menu->mRootClip : nullptr;
  if (!Root) return;
  FGFxDisplayInfo Info = Root->GetDisplayInfo();
  // Any scale other than 100 goes back to 100, so 33 becomes 100 and so does 50; only 100 shrinks
  // to 33. The horizontal scale alone decides, and both axes are set.
  if (Info.XScale != 100.f) {
    Info.XScale = Info.YScale = 100.f;
  } else {
    Info.XScale = Info.YScale = 33.f;
  }
  Root->SetDisplayInfo(Info);
}

// Sets the individual switches in the cheat menu and does not touch the effects directly. The
// names are looked up as text, so they have to match the menu's entries in that category exactly.
void UGloamUICheatMenuCallbacks::HideAllPPE(UBOOL _bHide) {
  AGloamGameInfo* Game = RunningGame();
  UGloamCheatMenuBase* Cheats = Game ? Game->CheatMenu : nullptr;
  if (!Cheats) return;
  static const TCHAR* const Names[] = {TEXT("Hide Blind"),      TEXT("Hide ColorCorrection"), TEXT("Hide Cloak"),      TEXT("Hide Eye"),
                                       TEXT("Hide DOF"),        TEXT("Hide DOFSimple"),       TEXT("Hide Lens"),       TEXT("Hide MotionBlur"),
                                       TEXT("Hide MotionBlurFake"), TEXT("Hide RadialBlur"),  TEXT("Hide Wind"),       TEXT("Hide Fog"),
                                       TEXT("Hide ProxyLight"), TEXT("Hide Pan"),             TEXT("Hide Bloom")};
  for (const TCHAR* Name : Names) Cheats->SetBoolValue(TEXT("General.PostProcessEffects"), Name, _bHide);
}

// Shared by the Hide handlers below. It works on the effects that exist at the time of the call,
// so one added later is not affected until the switch is used again. The flag is turned round on
// the way: hiding passes 0 as enabled, showing passes 1.
void UGloamUICheatMenuCallbacks::SetEffectsHidden(const TCHAR* _TypeName, UBOOL _bHide) {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager) return;
  TArray<INT> Handles;
  Manager->FindEffectsByName(_TypeName, Handles);
  for (INT Handle : Handles) Manager->SetEffectEnabled(Handle, _bHide ? 0 : 1);
}

// These handlers differ only in the type name they pass on. An effect type added to the set needs
// its own handler, a NATIVE entry above and a name in HideAllPPE.
void UGloamUICheatMenuCallbacks::HideDOF(UBOOL _bHide) { SetEffectsHidden(TEXT("DOF"), _bHide); }
void UGloamUICheatMenuCallbacks::HideDOFSimple(UBOOL _bHide) { SetEffectsHidden(TEXT("DOFSimple"), _bHide); }
void UGloamUICheatMenuCallbacks::HideColorCorrection(UBOOL _bHide) { SetEffectsHidden(TEXT("ColorCorrection"), _bHide); }
void UGloamUICheatMenuCallbacks::HideMotionBlur(UBOOL _bHide) { SetEffectsHidden(TEXT("MotionBlur"), _bHide); }
void UGloamUICheatMenuCallbacks::HideMotionBlurFake(UBOOL _bHide) { SetEffectsHidden(TEXT("MotionBlurFake"), _bHide); }
void UGloamUICheatMenuCallbacks::HideBlind(UBOOL _bHide) { SetEffectsHidden(TEXT("Blind"), _bHide); }
void UGloamUICheatMenuCallbacks::HideLens(UBOOL _bHide) { SetEffectsHidden(TEXT("Lens"), _bHide); }
void UGloamUICheatMenuCallbacks::HideRadialBlur(UBOOL _bHide) { SetEffectsHidden(TEXT("RadialBlur"), _bHide); }
void UGloamUICheatMenuCallbacks::HideWind(UBOOL _bHide) { SetEffectsHidden(TEXT("Wind"), _bHide); }
void UGloamUICheatMenuCallbacks::HideFog(UBOOL _bHide) { SetEffectsHidden(TEXT("Fog"), _bHide); }
void UGloamUICheatMenuCallbacks::HidePan(UBOOL _bHide) { SetEffectsHidden(TEXT("Pan"), _bHide); }
void UGloamUICheatMenuCallbacks::HideBloom(UBOOL _bHide) { SetEffectsHidden(TEXT("Bloom"), _bHide); }
void UGloamUICheatMenuCallbacks::HideProxyLight(UBOOL _bHide) { SetEffectsHidden(TEXT("ProxyLight"), _bHide); }

// Adds 100 Core_Gold per call, so repeated use adds up. Nothing happens without a hero or while
// the hero has no inventory.
void UGloamUICheatMenuCallbacks::InventorySystemAddMoney() {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (Hero && Hero->mInventory) Hero->mInventory->AddItemByName(FName(TEXT("Core_Gold")), 100, FALSE);
}

void UGloamUICheatMenuCallbacks::HUDRenderModeChanged(INT _Mode) {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr;
  // The HUD takes a BYTE, so only modes from 0 to 255 arrive unchanged.
  if (HUD) HUD->SetHUDMode((BYTE)_Mode);
}

void UGloamUICheatMenuCallbacks::ToggleDemoMode() {}
void UGloamUICheatMenuCallbacks::TogglePlayStyleDebug() {}
// Despite the name, this and the two below store the value they are given and do not flip it, so
// sending the same value twice changes nothing.
void UGloamUICheatMenuCallbacks::ToggleChallengeSoundFXEnabled(INT _Value) { GChallengeSoundFXEnabled = _Value; }
void UGloamUICheatMenuCallbacks::ToggleChallengeConditionHeroSpotted(INT _Value) { GChallengeDebugHeroSpotted = _Value; }
void UGloamUICheatMenuCallbacks::ToggleChallengeLootMarkerOffset(INT _Value) { GChallengeDebugLootMarkerOffset = _Value; }

// Fires the first enabled remote event with the given name in the persistent level's sequences.
// Events in streamed sublevels are not searched. The menu is asked to close first, and that
// happens even if no event matches.
void UGloamUICheatMenuCallbacks::ActivateLevelChangeRemoteEvent(FName _EventName) {
  if (UGloamUIMenuLevelComponent* Component = GameMenuComponent()) Component->RequestCloseMenu();
  ULevel* Level = GWorld ? GWorld->PersistentLevel : nullptr;
  if (!Level || !Cast<UGloamEngine>(GEngine)) return;
  AWorldInfo* WorldInfo = GWorld->GetWorldInfo();
  TArray<USequenceObject*> Events;
  // The last argument makes the search go down into nested sequences, and the results of all
  // top-level sequences collect in one array.
  for (USequence* Sequence : Level->GameSequences)
    if (Sequence) Sequence->FindSeqObjectsByClass(USeqEvent_RemoteEvent::StaticClass(), Events, TRUE);
  for (USequenceObject* Object : Events) {
    // The search asked for this class only, so the cast needs no check.
    auto* Event = static_cast<USeqEvent_RemoteEvent*>(Object);
    if (!Event->bEnabled || Event->EventName != _EventName) continue;
    // Linked variables are filled before the activation, so that the actions it sets off can read
    // them. The world info stands in as both originator and instigator, and the final FALSE makes
    // this a real activation, not a test.
    Event->PopulateLinkedVariableValues();
    Event->CheckActivate(WorldInfo, WorldInfo, FALSE);
    // Stops at the first match: if two enabled events share the name, only one of them fires.
    return;
  }
}

// Returns the value actually stored, so the caller sees the effect of the limits: 0 comes back as
// 1, 20 as 20 and 80 as 50.
INT UGloamUICheatMenuCallbacks::ChangeSOStreamingAsyncLoadingMultiplier(INT _Multiplier) {
  GSOStreamingAsyncLoadingMultiplier = Clamp(_Multiplier, 1, 50);
  return GSOStreamingAsyncLoadingMultiplier;
}

// Gives other code the multiplier as a float. It is 1 until changed and, as the only writer clamps
// it, stays between 1 and 50.
FLOAT GetSOStreamingAsyncLoadingMultiplier() { return (FLOAT)GSOStreamingAsyncLoadingMultiplier; }
