/*
 * Switches a staged view of the game on or off around the local player: a prefab, a post-process
 * effect, camera behaviours, a sound state and the hero's visibility. The base start spawns or
 * removes prefab and effect, asks GetAnchorTransform where the prefab belongs, and completes the
 * action; the two derived starts call it first and then adjust hero and camera. What was created
 * is remembered in the smart object's setup data, not in the node, so a later node with mEnable
 * off can find and undo it. The last node instead pushes or removes a named effect whose handle
 * lives in an integer property.
 */
#include "BehaviorTree/Actions/GSOBActionAlternateGameplayNodes.h"

#include "Camera/GloamCamera.h"
#include "Camera/GloamCameraFirstPerson.h"
#include "Camera/GloamCameraThirdPerson.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOPrefabActor.h"
#include "GloamAudioDevice.h"
#include "GloamCloakComponent.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "3C/GloamCameraAimComponent.h"
#include "UnAkAudioDevice.h"
#include "UnClassBuilder.h"
#include "UnLightComponent.h"
#include "UnPrefab.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

// GetDescription passes this enum's name as text to look up the value names, so a rename has to be
// made there too.
IMPLEMENT_ENUM(SOPostProcessSetupType, GloamGame, "SOPostProcessSetupType_Push|Push", "SOPostProcessSetupType_Remove|Remove")

IMPLEMENT_CLASS(UGSOPostProcessPreset) {
  PROPERTY(mHoldTime, CPF_Edit);
  // Used when a disable run removes the effect. The record made at the push has a blend-out of 0,
  // so an effect that ends by its hold time does not use this value.
  PROPERTY(mBlendOutTime, CPF_Edit);
  PROPERTY(mEffectSettings, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSetupAlternateGameplay) {
  CONFIG(Engine);
  // On builds the set-up, off takes it down. The two runs are usually different nodes, so neither
  // may rely on state kept in the node itself.
  PROPERTY_BOOL(mEnable, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSetupLockpickGameplay) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGSOBActionSetupVoyeurismGameplay) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGSOBActionSetupPostProcessNode) {
  CONFIG(Engine);
  PROPERTY(mSetupType, CPF_Edit);
  PROPERTY(mPostProcessName, CPF_Edit);
}

void RegisterSmartObjectAlternateGameplayNatives(FNativePackageContents& P) {
  P.Enum<SOPostProcessSetupType>();
  P.Class<UGSOPostProcessPreset>();
  P.Class<UGSOBActionSetupAlternateGameplay>();
  P.Class<UGSOBActionSetupLockpickGameplay>();
  P.Class<UGSOBActionSetupVoyeurismGameplay>();
  P.Class<UGSOBActionSetupPostProcessNode>();
}

namespace {

UGloamSmartObjectSystemComponent* SetupComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  // Null when there is no instance or when its owner is some other kind of component; callers test
  // for that instead of checking the owner themselves.
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// The smart-object actor; null once it is gone.
AActor* SetupObjectOf(const UGSOBehaviorTreeInstance* _Instance) {
  const UGloamSmartObjectSystemComponent* Component = SetupComponentOf(_Instance);
  AActor* Owner = Component ? Component->GetOwnerActor() : nullptr;
  return Owner && !Owner->IsPendingKill() ? Owner : nullptr;
}

// The player camera's behaviour of the class, wherever its slot; null without one.
template <class T> T* FindSetupCameraBehavior(const AGloamPlayerController* _Player) {
  const AGloamCamera* Camera = GetGloamCamera(_Player);
  if (!Camera) return nullptr;
  for (INT Slot = 0; Slot < GLOAMCAMERA_NumSlots; ++Slot) {
    // The first match in slot order wins, and an empty or differently typed slot is passed over by
    // the cast.
    if (T* Behavior = Cast<T>(Camera->Behaviors[Slot])) return Behavior;
  }
  return nullptr;
}

// The camera selector reads the smart-object view from its slot; the peek set-up writes that one.
UGloamCameraSmartObjectDriven* FindPeekCamera(const AGloamPlayerController* _Player) {
  const AGloamCamera* Camera = GetGloamCamera(_Player);
  // Only this one slot is looked at. A behaviour of the same class in another slot would not be
  // the one the selector reads, so the general search above does not fit here.
  return Camera ? Cast<UGloamCameraSmartObjectDriven>(Camera->Behaviors[GLOAMCAMERA_SmartObjectDrivenSlot]) : nullptr;
}

AGSOPrefabActor* LivePrefabActor(AGSOPrefabActor* _Actor) { return _Actor && !_Actor->IsPendingKill() ? _Actor : nullptr; }

void SetSetupSoundState(DWORD _Group, DWORD _State) {
  if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice()) Device->SetState(_Group, _State);
}

void SetSetupRotationMode(AGloamPawn_Hero* _Hero, BYTE _Mode) {
  if (_Hero->mCameraAimComponent) _Hero->mCameraAimComponent->SetRotationMode(_Mode, 0.f);
}

// The blend record of the alternate gameplays' effects: no blends, held for the hold time (0 or
// less: until removed), ordered above the game's effects by the priority.
FGloamPostProcessBlendParams SetupEffectParams(FLOAT _HoldTime, BYTE _Priority) {
  FGloamPostProcessBlendParams Params;
  Params.Duration = _HoldTime;
  Params.BlendInTime = 0.f;
  Params.BlendOutTime = 0.f;
  Params.Priority = GSOALTGAMEPLAY_EffectPriorityBase + _Priority;
  return Params;
}

}  // namespace

// ----------------------------------------------------------------------------------------------

UGSOConfigDataSetupAlternateGameplayInstance* UGSOBActionSetupAlternateGameplay::FindSetupData(UGSOBehaviorTreeInstance* _Instance,
                                                                                               UGSOBehaviorExecutionStack* _Stack,
                                                                                               UClass* _Class) const {
  const UGloamSmartObjectSystemComponent* Component = SetupComponentOf(_Instance);
  if (!Component) return nullptr;
  // Found by class and by the group this node acts on. An enable and a disable node must therefore
  // resolve to the same group to share one record.
  return Cast<UGSOConfigDataSetupAlternateGameplayInstance>(Component->FindConfigData(_Class, GetActionGroup(_Instance, _Stack, nullptr), TRUE));
}

void UGSOBActionSetupAlternateGameplay::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Runs before the completion, so the prefab pointer and the effect handle are already stored
  // when the flow moves on.
  SetupPrefabAndEffect(_Instance, _Stack);
  CompleteAction(_Instance, _Stack, TRUE);
}

FMatrix UGSOBActionSetupAlternateGameplay::GetAnchorTransform(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) {
  // With the identity as anchor the prefab appears at the location and rotation stored in its own
  // archetypes. Derived nodes override this to place it relative to the camera or to the object.
  return FMatrix::Identity;
}

// Brings the prefab and effect in line with mEnable. The setup record carries both across runs:
// the actor pointer and the effect handle are written by the enable run and read by the disable
// run.
void UGSOBActionSetupAlternateGameplay::SetupPrefabAndEffect(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  UGSOConfigDataSetupAlternateGameplayInstance* Setup = FindSetupData(_Instance, _Stack, UGSOConfigDataSetupAlternateGameplay::StaticClass());
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Setup || !Manager) return;
  // Null when no preset is set or it has another class. An enable run then spawns the prefab
  // without an effect, and a disable run removes any effect without a blend.
  const UGSOPostProcessPreset* Preset = Cast<UGSOPostProcessPreset>(Setup->mPostProcess);
  // An actor destroyed by someone else counts as gone.
  Setup->mSpawnedPrefabActor = LivePrefabActor(Setup->mSpawnedPrefabActor);
  const UBOOL bEffectActive = !Manager->IsEffectInactive(Setup->mPostProcessHandle);

  if (mEnable) {
    // A second enable run while the first one's prefab or effect is there does nothing.
    if (Setup->mSpawnedPrefabActor || bEffectActive) return;
    // Reached only with both gone. If the effect ran out by its hold time but the prefab still
    // stands, or the other way round, a disable run is needed before this can build again.
    SpawnPrefab(_Instance, _Stack, Setup);
    AGloamPawn_Hero* Hero = GetHeroPawn();
    if (Preset && Hero) {
      // AddEffect comes first because the settings are then attached to the effect by its handle.
      // That handle also stays in the setup record for the later removal.
      Manager->AddEffect(Setup->mPostProcessHandle, Hero, SetupEffectParams(Preset->mHoldTime, Setup->mPostProcessPriority));
      BuildCameraEffectStack(*Manager, Setup->mPostProcessHandle, Preset->mEffectSettings, TRUE);
    }
    return;
  }

  if (Setup->mSpawnedPrefabActor) {
    Setup->mSpawnedPrefabActor->Destroy();
    // Cleared at once, so that the next enable run does not take the destroyed actor for a
    // standing prefab.
    Setup->mSpawnedPrefabActor = nullptr;
  }
  // Uses the state read at the top, so an effect that has already ended is not removed a second
  // time.
  if (bEffectActive) Manager->RemoveEffect(Setup->mPostProcessHandle, Preset ? Preset->mBlendOutTime : 0.f);
}

void UGSOBActionSetupAlternateGameplay::SpawnPrefab(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                    UGSOConfigDataSetupAlternateGameplayInstance* _Setup) {
  const UPrefab* Prefab = Cast<UPrefab>(_Setup->mPrefab);
  // The prefab is meant for the local player's view; without a local controller nothing is
  // spawned, even if the prefab is valid.
  if (!Prefab || !GetLocalGloamPlayerController()) return;
  AGSOPrefabActor* RootArchetype = nullptr;
  for (UObject* Archetype : Prefab->PrefabArchetypes) {
    // The first archetype of the prefab actor class becomes the root. The assignment inside the
    // test leaves the pointer null when the list holds none, which ends the spawn below.
    if ((RootArchetype = Cast<AGSOPrefabActor>(Archetype)) != nullptr) break;
  }
  AActor* Object = SetupObjectOf(_Instance);
  UWorld* World = Object ? Object->GetWorld() : GWorld;
  if (!RootArchetype || !World) return;

  const FMatrix Anchor = GetAnchorTransform(_Instance, _Stack);
  // The archetype's own placement is applied first and the anchor second. With no rotations, an
  // archetype at (10, 0, 0) and an anchor at (100, 0, 0) put the root at (110, 0, 0).
  const FMatrix Root = FRotationTranslationMatrix(RootArchetype->Rotation, RootArchetype->Location) * Anchor;
  // The archetype is handed over as the template, so the new actor starts with its settings, and
  // the smart object becomes its owner.
  AGSOPrefabActor* Spawned = Cast<AGSOPrefabActor>(
      World->SpawnActor(RootArchetype->GetClass(), NAME_None, Root.GetOrigin(), Root.Rotator(), RootArchetype, FALSE, FALSE, Object, nullptr));
  // Stored even when null, so the record matches what is really there.
  _Setup->mSpawnedPrefabActor = Spawned;
  if (!Spawned) return;

  // The other actors of the prefab come along as components of the root, placed relative to it as
  // they stood relative to the root archetype.
  const FMatrix ToRoot = Anchor * Root.Inverse();
  for (UObject* Archetype : Prefab->PrefabArchetypes) {
    const AActor* Actor = Cast<AActor>(Archetype);
    // The root's own components already came with the template; copying them here would double
    // them.
    if (!Actor || Actor == RootArchetype) continue;
    // The anchor cancels out, leaving the actor's placement as seen from the root archetype. With
    // no rotations, a root archetype at (10, 0, 0) and this actor at (15, 0, 0) give (5, 0, 0),
    // wherever the anchor is.
    const FMatrix Relative = FRotationTranslationMatrix(Actor->Rotation, Actor->Location) * ToRoot;
    for (UActorComponent* Component : Actor->Components) {
      if (!Component) continue;
      // The copy gets the spawned actor as its outer. The archetype's component stays untouched,
      // which matters because the prefab asset can be spawned again.
      auto* Copy = Cast<UActorComponent>(UObject::StaticDuplicateObject(Component, Spawned));
      if (!Copy) continue;
      // Primitives and spot lights take the relative placement; components of other kinds are
      // added as they were copied.
      if (auto* Primitive = Cast<UPrimitiveComponent>(Copy)) {
        Primitive->Translation = Relative.GetOrigin();
        Primitive->Rotation = Relative.Rotator();
      } else if (auto* Spot = Cast<USpotLightComponent>(Copy)) {
        Spot->Translation = Relative.GetOrigin();
        Spot->Rotation = Relative.Rotator();
      }
      Spawned->Components.AddItem(Copy);
    }
  }
  // Follows the loop so that all added copies and their new placements are taken up together.
  Spawned->UpdateComponents();
  Spawned->ForceUpdateComponents(FALSE);
}

// ----------------------------------------------------------------------------------------------

FMatrix UGSOBActionSetupLockpickGameplay::GetAnchorTransform(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // Without a camera the prefab falls back to the placement stored in its archetypes.
  if (!Player || !Player->PlayerCamera) return FMatrix::Identity;
  FVector Location;
  FRotator Rotation;
  Player->PlayerCamera->GetCameraViewPoint(Location, Rotation);
  // The prefab is laid out in camera space: an archetype 50 units along X ends up 50 units in
  // front of the view. The view is sampled once, at the spawn, and not followed afterwards.
  return FRotationTranslationMatrix(Rotation, Location);
}

void UGSOBActionSetupLockpickGameplay::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Has to come first: the camera below takes the actor that this call spawns. It also completes
  // the action, so this function must not complete it again.
  Super::OnActionStart(_Instance, _Stack);
  const UGSOConfigDataSetupAlternateGameplayInstance* Setup =
      FindSetupData(_Instance, _Stack, UGSOConfigDataSetupAlternateGameplay::StaticClass());
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Setup || !Player || !Hero) return;

  // The cloak's hide request follows the hero's mode bit: a repeated enable run adds no second
  // request, and a disable run without an enable takes back none held by others.
  const UBOOL bWasOn = Hero->IsInAlternateGameplay();
  // Set after the old value was read. For the runs enable, enable, disable the cloak is called on
  // the first and the third, since on the second the old and new modes are equal.
  Hero->SetAlternateGameplay(mEnable);
  if (Hero->Mesh) Hero->Mesh->SetHiddenGame(mEnable);
  // Unlike the cloak count, the mesh and held items are plain on/off states, so repeating them on
  // every run does no harm to a count.
  for (const BYTE Slot : GSOLockpickHiddenAttachments) Hero->SetHeldItemVisible(Slot, !mEnable);
  if (Hero->mCloakComponent && bWasOn != (UBOOL)mEnable) Hero->mCloakComponent->UpdateHideCloakEffectCount(!mEnable);

  UGloamCameraLockpick* Lockpick = FindSetupCameraBehavior<UGloamCameraLockpick>(Player);
  if (!Lockpick) return;
  if (!mEnable) {
    // The base start has just destroyed the prefab actor, so the camera must not keep pointing at
    // it.
    Lockpick->mLockpickObject = nullptr;
  } else if (auto* Visual = Cast<AGSOPickLockGameplayActor>(LivePrefabActor(Setup->mSpawnedPrefabActor))) {
    // Only a live actor of the lockpick class is handed over; with any other root the camera keeps
    // the object it had.
    Lockpick->mLockpickObject = Visual;
  }
}

// ----------------------------------------------------------------------------------------------

FMatrix UGSOBActionSetupVoyeurismGameplay::GetAnchorTransform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const auto* Setup = Cast<UGSOConfigDataSetupVoyeurismInstance>(FindSetupData(_Instance, _Stack, UGSOConfigDataSetupVoyeurism::StaticClass()));
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const AActor* Object = SetupObjectOf(_Instance);
  if (!Setup || !Hero || !Object) return FMatrix::Identity;
  // The offset is given in the hero mesh's frame and is turned into world directions here, as a
  // direction and so without the mesh's position. Without a mesh it is taken as a world offset.
  const FVector Offset = Hero->Mesh ? Hero->Mesh->LocalToWorld.TransformNormal(Setup->mCameraOffset) : Setup->mCameraOffset;
  // Placed at the object plus the offset but turned like the hero, so the prefab faces the way the
  // hero does and not the way the object does.
  return FRotationTranslationMatrix(Hero->Rotation, Object->Location + Offset);
}

void UGSOBActionSetupVoyeurismGameplay::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Spawns or removes the prefab and completes the action, so none of the exits below calls
  // CompleteAction.
  Super::OnActionStart(_Instance, _Stack);
  const auto* Setup = Cast<UGSOConfigDataSetupVoyeurismInstance>(FindSetupData(_Instance, _Stack, UGSOConfigDataSetupVoyeurism::StaticClass()));
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Setup || !Player || !Hero) return;

  UGloamCameraSmartObjectDriven* View = FindPeekCamera(Player);
  // A missing view does not stop the run: the sound state and the rotation mode still change, and
  // only the offset is left out.
  if (View) View->mbActive = mEnable;
  // The disable branch needs neither the object nor the view, so it still restores sound and
  // rotation once the object is gone.
  if (!mEnable) {
    SetSetupRotationMode(Hero, 1);
    SetSetupSoundState(GSOVoyeurismStateGroup, GSOVoyeurismStateOff);
    return;
  }
  SetSetupSoundState(GSOVoyeurismStateGroup, GSOVoyeurismStateOn);
  SetSetupRotationMode(Hero, 2);
  const AActor* Object = SetupObjectOf(_Instance);
  if (!View || !Object) return;
  // The view looks from the object plus the offset, both in the hero mesh's frame.
  const FVector ToObject = Object->Location - Hero->Location;
  const FVector Local = Hero->Mesh ? Hero->Mesh->LocalToWorld.InverseTransformNormal(ToObject) : ToObject;
  // The forward distance is added on X only. With an unrotated mesh, the object 100 ahead of the
  // hero, a camera offset of (0, 0, 50) and a forward distance of 20, the result is (120, 0, 50).
  View->mTargetOffset = FVector(Local.X + Setup->mCameraOffset.X + View->GetForwardDistance(), Local.Y + Setup->mCameraOffset.Y,
                                Local.Z + Setup->mCameraOffset.Z);
}

// ----------------------------------------------------------------------------------------------

void UGSOBActionSetupPostProcessNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const UGloamSmartObjectSystemComponent* Component = SetupComponentOf(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const auto* Data =
      Component ? Cast<UGSOConfigDataPostProcess>(Component->FindConfigData(UGSOConfigDataPostProcess::StaticClass(), Group, TRUE)) : nullptr;
  const FGSOPostProcessEntry* Entry = nullptr;
  for (INT Index = 0; Data && Index < Data->mPostProcessList.Num() && !Entry; ++Index) {
    // The first entry with the name wins; the loop stops there, so later duplicates are not
    // reached.
    if (Data->mPostProcessList(Index).mIdentifier == mPostProcessName) Entry = &Data->mPostProcessList(Index);
  }
  FGSOPropertyHandle Handle;
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  // An entry can only come from data found through the component, so Component is non-null here
  // without a test of its own.
  if (Entry && Manager && Component->FindProperty(Handle, FName(NAME_mPostProcessHandle), Group) && Handle.IsValid() &&
      Handle.Value->GetType() == GSOPROP_Int) {
    const INT Current = static_cast<const FGSOPropertyInt*>(Handle.Value)->Value;
    // A handle of 0 means no effect is held. The property is not keyed by effect name, so while
    // one effect is held a push of another does nothing.
    if (mSetupType == SOPOSTPROCESS_Push && Current == 0) {
      INT NewHandle = 0;
      Manager->AddEffect(NewHandle, nullptr, SetupEffectParams(Entry->mEffectHoldTime, Entry->mEffectPriority));
      BuildCameraEffectStack(*Manager, NewHandle, Entry->mEffectSettings, TRUE);
      // Written back so that a later remove node, which shares nothing else with this one, can
      // find the effect.
      Handle.SetIntValue(NewHandle, TRUE);
    } else if (mSetupType == SOPOSTPROCESS_Remove && Current != 0) {
      // Takes down whichever effect the property holds, with the blend-out time of the entry named
      // in this node.
      Manager->RemoveEffect(Current, Entry->mEffectBlendOutTime);
      Handle.SetIntValue(0, TRUE);
    }
  }
  // Reached on every path, so a missing entry, manager or property skips the effect but does not
  // hold up the tree.
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetupPostProcessNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  // The new text is fully built before it is assigned, so _OutText can serve as an argument to its
  // own replacement.
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, *SOEventEnumValueName(TEXT("SOPostProcessSetupType"), mSetupType));
}
