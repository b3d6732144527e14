/*
 * Answers a behavior tree's questions about who is using a smart object and what the hero is
 * doing, aiming with or carrying. Two routes lead to the hero: the state and arrow conditions take
 * the event's interactant and fail if it is not the hero, while the inventory conditions call
 * GetHeroPawn and so do not depend on who triggered the event. The GSOBPlayerCheck helpers hold
 * the shared lookups, and a missing link in a lookup ends in FALSE. The conditions store nothing
 * between evaluations.
 */
#include "BehaviorTree/Conditions/GSOBConditionPlayer.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOPickUpObject.h"
#include "GloamFXEvent.h"
#include "GloamFocusModeComponent.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamProjectile.h"
#include "GloamSurfaceTypes.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnPlayerInput.h"

// The four flags choose which sources are consulted for the type, and one matching source is
// enough. With all of them off the condition is always FALSE.
IMPLEMENT_CLASS(UGSOBConditionInteractantType) {
  PROPERTY(mInteractantType, CPF_Edit);
  PROPERTY_BOOL(bCheckInteractant, CPF_Edit);
  PROPERTY_BOOL(bCheckSlaves, CPF_Edit);
  PROPERTY_BOOL(bCheckMasters, CPF_Edit);
  PROPERTY_BOOL(bCheckContainerContent, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionCanPickUpObject) {}
IMPLEMENT_CLASS(UGSOBConditionPlayerIsCornerLocked) {}
IMPLEMENT_CLASS(UGSOBConditionPlayerIsFocusing) {}
IMPLEMENT_CLASS(UGSOBConditionPlayerIsRunning) {}
IMPLEMENT_CLASS(UGSOBConditionPlayerBowMode) {}
IMPLEMENT_CLASS(UGSOBConditionPlayerCurrentArrowType) { PROPERTY(mArrow, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionPlayerArrowTypeSupportedByHitTypes) {
  PROPERTY(mArrow, CPF_Edit);
  PROPERTY_BOOL(bUseArrow, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionPlayerInventoryFull) {}
IMPLEMENT_CLASS(UGSOBConditionInventoryItem) { PROPERTY(mItem, CPF_Edit); }

// Lists the same classes as the IMPLEMENT_CLASS entries above; a condition added there needs its
// line here too.
void RegisterSmartObjectPlayerConditionNatives(FNativePackageContents& P) {
  P.Class<UGSOBConditionInteractantType>();
  P.Class<UGSOBConditionCanPickUpObject>();
  P.Class<UGSOBConditionPlayerIsCornerLocked>();
  P.Class<UGSOBConditionPlayerIsFocusing>();
  P.Class<UGSOBConditionPlayerIsRunning>();
  P.Class<UGSOBConditionPlayerBowMode>();
  P.Class<UGSOBConditionPlayerCurrentArrowType>();
  P.Class<UGSOBConditionPlayerArrowTypeSupportedByHitTypes>();
  P.Class<UGSOBConditionPlayerInventoryFull>();
  P.Class<UGSOBConditionInventoryItem>();
}

namespace GSOBPlayerCheck {

// Group used when reading another object's data, such as an item inside a container. The event's
// group belongs to the object being evaluated and need not exist on its contents.
const TCHAR GDefaultGroup[] = TEXT("Default");

// The event's interactant as the hero; null for another interactant or none.
AGloamPawn_Hero* InteractantHero(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  // The interactant is known only through its interface, so dynamic_cast first crosses over to the
  // UObject side of the same object; the engine's Cast can then check for the hero class.
  return Interactant ? Cast<AGloamPawn_Hero>(dynamic_cast<UObject*>(Interactant)) : nullptr;
}

UGloamSmartObjectSystemComponent* ComponentOf(IGloamSmartObjectInterface* _SmartObject) {
  return _SmartObject ? _SmartObject->GetSmartObjectComponent() : nullptr;
}

// A slave, master or content actor counts only once it has begun play and is in use by an
// interactant of the type.
UBOOL IsUsedByInteractantOfType(AActor* _Actor, BYTE _Type) {
  // Also covers null entries: a list that contains one can't pass the all-used test below.
  if (!_Actor || !_Actor->bHasBegunPlay) return FALSE;
  IGloamSmartObjectInterface* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(_Actor);
  IGloamSmartObjectInteractant* Interactant = SmartObject ? SmartObject->GetCurrentInteractant() : nullptr;
  // The interactant compared is the one currently using that actor, which may be a different one
  // from the event's interactant.
  return Interactant && Interactant->GetInteractantType() == _Type;
}

UBOOL AreAllUsedByInteractantOfType(const TArray<AActor*>& _Actors, BYTE _Type) {
  // An empty list is FALSE, not trivially TRUE. The caller combines its sources with "or", so
  // otherwise a master without slaves or an empty container would satisfy the condition by itself.
  if (_Actors.Num() == 0) return FALSE;
  for (AActor* Actor : _Actors) {
    if (!IsUsedByInteractantOfType(Actor, _Type)) return FALSE;
  }
  return TRUE;
}

FString QuotedObjectName(const UObject* _Object) { return FString::Printf(TEXT("\"%s\""), _Object ? *_Object->GetName() : TEXT("None")); }

// The element an arrow kind's impact carries: that of the element interaction of its default surface
// effect (its first eight elements, as the reactors' test takes them); 0 without one.
BYTE ArrowElementType(const AGloamProjectile* _Arrow) {
  // The result is a set of element bits, and 0 means that the arrow carries none of them.
  if (!_Arrow || !_Arrow->mSurfaceEffects) return 0;
  FSurfaceEventEntry Entry;
  GetSurfaceTypeEntry(nullptr, _Arrow->mSurfaceEffects, Entry);
  const AActor* Effect = Cast<AActor>(Entry.ImpactActorTemplate);
  // Walks the components of the effect's actor template; the first element interaction found
  // decides, and later ones are not merged in.
  if (Effect) for (const UActorComponent* Component : Effect->Components) {
    if (const auto* Element = Cast<UGloamFXElementInteraction>(const_cast<UActorComponent*>(Component))) {
      // Only the low eight bits fit the byte that is returned. A mask of 0x105 becomes 0x05, and
      // 0x100 becomes 0.
      return (BYTE)(Element->mElementMask & 0xFF);
    }
  }
  return 0;
}

void AddArrowChoices(const UProperty* _Property, TArray<FString>& _OutChoices) {
  // The property is recognised by its name as text, so renaming mArrow has to be matched here or
  // the choices disappear without a compile error. Other properties, such as bUseArrow, get no
  // arrow names.
  if (!_Property || _Property->GetFName() != FName(TEXT("mArrow"))) return;
  // Reads the class default object, so the arrow list is available without a running game or a
  // spawned database.
  const auto* Database = UGloamInventoryItemDatabase::StaticClass()->GetDefaultObject<UGloamInventoryItemDatabase>();
  if (!Database) return;
  for (const UGloamInventoryItemSettings* Arrow : Database->mArrows) {
    if (Arrow) _OutChoices.AddItem(Arrow->GetName());
  }
}

// The pick-up data of another smart object's "Default" group, when it is a pick-up instance
// (only an instance holds loot; data of another kind reads as none).
UGSOConfigDataPickUpInstance* DefaultPickUpOf(AActor* _Object) {
  IGloamSmartObjectInterface* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(_Object);
  if (!SmartObject) return nullptr;
  return Cast<UGSOConfigDataPickUpInstance>(SmartObject->FindConfigDataType(UGSOConfigDataPickUp::StaticClass(), FName(GDefaultGroup)));
}

// Whether the hero can take none of the loot: every item is at its cap (no loot: TRUE).
UBOOL IsLootAtCaps(const UGSOConfigDataPickUpInstance* _PickUp) {
  // Uses the hero pawn, whoever triggered the event. With no hero or no inventory the answer is
  // FALSE, so the inventory is not reported as full when it can't be examined.
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamInventorySystem* Inventory = Hero ? Hero->mInventory : nullptr;
  if (!Inventory) return FALSE;
  for (const FGSOLootEntry& Entry : _PickUp->mInventoryItems) {
    // One item with room left is enough to make the pick-up worthwhile. With three items of which
    // two are at their cap, the third returns FALSE. _PickUp is read without a test, so callers
    // check it first.
    if (!Inventory->IsItemAtMaxCount(Entry.mItem)) return FALSE;
  }
  return TRUE;
}

}  // namespace GSOBPlayerCheck

// ----------------------------------------------------------------------------------------------
// The interactant.

UBOOL UGSOBConditionInteractantType::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                              IGloamSmartObjectInterface* _SmartObject) {
  // Collects the answers of the enabled sources. Each block can only turn it on, so the order of
  // the blocks does not affect the result.
  UBOOL bAny = FALSE;
  if (bCheckInteractant) {
    IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
    bAny |= Interactant && Interactant->GetInteractantType() == mInteractantType;
  }
  // Slaves and masters come from the tree instance's own component, while the container check
  // further down uses the _SmartObject argument.
  const UGloamSmartObjectSystemComponent* Links = GetSystemComponent(_Instance);
  IGloamSmartObjectInterface* Owner = Links ? Links->GetOwnerInterface() : nullptr;
  // The list is fetched only if the owner really is a master, so a condition with this flag set
  // can sit on any object and just adds nothing there.
  if (bCheckSlaves && Owner && Owner->IsAMaster()) {
    TArray<AActor*> Slaves;
    Links->GetSlaveList(Slaves);
    // Needs every slave in use by the type: with two slaves and one of them idle this source gives
    // FALSE, although another enabled source may still give TRUE.
    bAny |= GSOBPlayerCheck::AreAllUsedByInteractantOfType(Slaves, mInteractantType);
  }
  if (bCheckMasters && Owner && Owner->IsASlave()) {
    TArray<AActor*> Masters;
    Links->GetMasterList(Masters);
    bAny |= GSOBPlayerCheck::AreAllUsedByInteractantOfType(Masters, mInteractantType);
  }
  if (bCheckContainerContent) {
    const UGloamSmartObjectSystemComponent* Component = GSOBPlayerCheck::ComponentOf(_SmartObject);
    const auto* Container = Component ? Cast<UGSOConfigDataContainerInstance>(Component->FindConfigData(
                                            UGSOConfigDataContainer::StaticClass(), GetEffectiveGroup(_Event), TRUE))
                                      : nullptr;
    if (Container) {
      TArray<AActor*> Content;
      // Null entries are copied as well, so a list of {object in use, null} fails the all-used
      // test instead of being judged by the object alone.
      for (const FGSOContainedObject& Entry : Container->mObjectList) Content.AddItem(Entry.mObject);
      bAny |= GSOBPlayerCheck::AreAllUsedByInteractantOfType(Content, mInteractantType);
    }
  }
  return bAny;
}

FString UGSOBConditionInteractantType::GetParamsString() {
  return FString::Printf(TEXT("\"%s\""), *SOEventEnumValueName(TEXT("InteractantType"), mInteractantType));
}

UBOOL UGSOBConditionCanPickUpObject::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                              IGloamSmartObjectInterface* _SmartObject) {
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  // The interactant decides by its own rules, so this works for any kind of interactant and not
  // just the hero.
  return Interactant && _SmartObject && Interactant->CanPickUpObject(Cast<AActor>(_SmartObject->GetImplementor()));
}

// ----------------------------------------------------------------------------------------------
// The hero's states.

UBOOL UGSOBConditionPlayerIsCornerLocked::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                   IGloamSmartObjectInterface*) {
  const AGloamPawn_Hero* Hero = GSOBPlayerCheck::InteractantHero(_Instance, _Event);
  return Hero && IsHeroInCornerLockState(Hero);
}

UBOOL UGSOBConditionPlayerIsFocusing::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                               IGloamSmartObjectInterface*) {
  const AGloamPawn_Hero* Hero = GSOBPlayerCheck::InteractantHero(_Instance, _Event);
  // An interactant other than the hero, or a hero without a focus component, counts as not
  // focusing.
  return Hero && Hero->mFocusComponent && Hero->mFocusComponent->IsFocusModeActive();
}

UBOOL UGSOBConditionPlayerIsRunning::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                              IGloamSmartObjectInterface*) {
  const AGloamPawn_Hero* Hero = GSOBPlayerCheck::InteractantHero(_Instance, _Event);
  if (!Hero) return FALSE;
  // The movement machine has no running state of its own: the run input is what running is.
  const auto* Player = Cast<APlayerController>(Hero->Controller);
  // Input exists only on a player controller, so a hero that is unpossessed or driven by another
  // kind of controller is never running here.
  return Player && Player->PlayerInput && Player->PlayerInput->bRun != 0;
}

UBOOL UGSOBConditionPlayerBowMode::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                            IGloamSmartObjectInterface*) {
  const AGloamPawn_Hero* Hero = GSOBPlayerCheck::InteractantHero(_Instance, _Event);
  // Either marksman state will do, but the state alone is not enough: the aim value must also be
  // nonzero, which the next line tests.
  if (!Hero || !(IsHeroInMarksmanAimState(Hero) || IsHeroInMarksmanState(Hero))) return FALSE;
  return Hero->mMarksmanComponent && Hero->mMarksmanComponent->IsAimValueNonZero();
}

// ----------------------------------------------------------------------------------------------
// Arrows.

UBOOL UGSOBConditionPlayerCurrentArrowType::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                     IGloamSmartObjectInterface*) {
  if (!mArrow) return FALSE;
  const AGloamPawn_Hero* Hero = GSOBPlayerCheck::InteractantHero(_Instance, _Event);
  // The bow stores its selection as a name, so the match is by the item's object name and not by
  // pointer.
  return Hero && Hero->mMarksmanComponent && Hero->mMarksmanComponent->mSelectedArrow == mArrow->GetFName();
}

FString UGSOBConditionPlayerCurrentArrowType::GetParamsString() { return GSOBPlayerCheck::QuotedObjectName(mArrow); }

void UGSOBConditionPlayerCurrentArrowType::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  GSOBPlayerCheck::AddArrowChoices(Property, OutChoices);
}

// Looks up the arrow's projectile, derives its element bits and asks the smart object whether it
// reacts to them.
UBOOL UGSOBConditionPlayerArrowTypeSupportedByHitTypes::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                                 IGloamSmartObjectInterface* _SmartObject) {
  const AGloamPawn_Hero* Hero = GSOBPlayerCheck::InteractantHero(_Instance, _Event);
  const UGloamMarksmanComponent* Bow = Hero ? Hero->mMarksmanComponent : nullptr;
  // The reaction interface is looked up on the implementing object, because the smart object
  // interface does not offer it directly.
  IGloamHitReactionSystemInterface* Reaction =
      _SmartObject ? InterfaceCast<IGloamHitReactionSystemInterface>(_SmartObject->GetImplementor()) : nullptr;
  // The bow is needed even when a fixed arrow is configured, since the projectile archetype is
  // found through it.
  if (!Bow || !Reaction) return FALSE;
  // The fixed arrow counts only when bUseArrow is on and mArrow is set. With bUseArrow on and
  // mArrow empty, the hero's selected arrow is used.
  const FName ArrowName = bUseArrow && mArrow ? mArrow->GetFName() : Bow->mSelectedArrow;
  const AGloamProjectile* Arrow = ArrowName.IsNone() ? nullptr : Bow->FindProjectileArchetype(ArrowName);
  return Arrow && Reaction->IsReactingToElementType(GSOBPlayerCheck::ArrowElementType(Arrow));
}

FString UGSOBConditionPlayerArrowTypeSupportedByHitTypes::GetParamsString() {
  return FString::Printf(TEXT("\"%s\", %d"), mArrow ? *mArrow->GetName() : TEXT("None"), bUseArrow ? 1 : 0);
}

void UGSOBConditionPlayerArrowTypeSupportedByHitTypes::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  GSOBPlayerCheck::AddArrowChoices(Property, OutChoices);
}

// ----------------------------------------------------------------------------------------------
// The inventory.

UBOOL UGSOBConditionPlayerInventoryFull::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                  IGloamSmartObjectInterface* _SmartObject) {
  const UGloamSmartObjectSystemComponent* Component = GSOBPlayerCheck::ComponentOf(_SmartObject);
  if (!Component) return FALSE;
  const FName Group = GetEffectiveGroup(_Event);
  // Container data takes precedence: once any is found, each path in this block returns, and the
  // object's own pick-up data is not considered.
  if (UGSOConfigData* Found = Component->FindConfigData(UGSOConfigDataContainer::StaticClass(), Group, TRUE)) {
    const auto* Container = Cast<UGSOConfigDataContainerInstance>(Found);
    const auto* Template = Container ? Cast<UGSOConfigDataContainer>(Container->mTemplate) : nullptr;
    // Only stashes are judged by their content; other container types, or data that is not a
    // proper instance, give FALSE.
    if (!Template || Template->mContainerType != SOContainerType_Stash) return FALSE;
    for (const FGSOContainedObject& Entry : Container->mObjectList) {
      if (!Cast<AGSOPickUpObject>(Entry.mObject)) continue;
      const UGSOConfigDataPickUpInstance* PickUp = GSOBPlayerCheck::DefaultPickUpOf(Entry.mObject);
      // The first pick-up object in the list decides, and later ones are not read. In {null, A, B}
      // the null is skipped, and A alone gives the answer.
      return PickUp && GSOBPlayerCheck::IsLootAtCaps(PickUp);
    }
    return FALSE;
  }
  const auto* PickUp = Cast<UGSOConfigDataPickUpInstance>(Component->FindConfigData(UGSOConfigDataPickUp::StaticClass(), Group, TRUE));
  return PickUp && GSOBPlayerCheck::IsLootAtCaps(PickUp);
}

// Checks that the hero carries at least one of an item. The item configured on the condition wins;
// only if it is unset is the smart object's inventory item data used.
UBOOL UGSOBConditionInventoryItem::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                            IGloamSmartObjectInterface* _SmartObject) {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return FALSE;
  const UGloamInventoryItemSettings* Item = mItem;
  if (!Item) {
    const UGloamSmartObjectSystemComponent* Component = GSOBPlayerCheck::ComponentOf(_SmartObject);
    const auto* Data = Component ? Cast<UGSOConfigDataInventoryItemInstance>(Component->FindConfigData(
                                       UGSOConfigDataInventoryItem::StaticClass(), GetEffectiveGroup(_Event), TRUE))
                                 : nullptr;
    Item = Data ? Data->mItem : nullptr;
  }
  // Counts are kept by item name. If neither source supplied an item, the answer is FALSE.
  return Item && Hero->mInventory && Hero->mInventory->GetItemCount(Item->GetFName()) > 0;
}
