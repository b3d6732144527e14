// The hero on the message bus: gameplay messages become XP rewards ("Core_XP" in the inventory, the
// reward key shown with it), HUD gauge refreshes, health and focus refills, and the loot the hero
// takes.
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOConfigDataToggleSwitch.h"
#include "GSOPickUpObject.h"
#include "GloamEquipment.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSettings.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamCritterBase.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamNames.h"
#include "GloamHUDMapDataComponent.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSurfaceTypes.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"

namespace {

// The channels the hero listens on.
constexpr INT HeroMessageChannels[] = {
    BROADCAST_HitResult,     BROADCAST_SearchCompleted,         BROADCAST_LootTaken,
    BROADCAST_LockPicked,    BROADCAST_SwitchToggled,           BROADCAST_CustomHardestSwitchChanged,
    BROADCAST_FocusRefill,   BROADCAST_HUDRefresh,              BROADCAST_ItemCountChanged,
};

// A missing slot reads as 0, which callers cannot tell from a 0 that was sent.
INT IntValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetInteger() : 0;
}

// A flag slot: senders put integers or booleans there.
INT FlagValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value && (Value->GetBoolean() || Value->GetInteger() != 0) ? 1 : 0;
}

// A missing slot reads as 0; a hit message without the earlier health therefore never counts as a
// kill.
FLOAT FloatValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetFloat() : 0.f;
}

UObject* ObjectValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetObject() : nullptr;
}

// The pointer carries no type. The receiver casts it by channel, so a sender must put exactly the
// structure that OnMessage expects in that slot.
void* PointerValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetPointer() : nullptr;
}

FName NameValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetName() : FName();
}

// Messages come from other actors and level scripts: one that carries another kind of object
// than its channel promises is dropped with a note, not taken as fatal.
AGloamSmartObject* SmartObjectOf(UObject* _Object, INT _Channel) {
  // Null comes back without a note, so a caller that accepts messages without an object must
  // compare the input with the result, as the loot handler does.
  if (!_Object) return nullptr;
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(_Object);
  if (!SmartObject) {
    debugf(NAME_Warning, TEXT("Message 0x%08X: %s is no smart object; the message is ignored"), (DWORD)_Channel,
           *_Object->GetName());
  }
  return SmartObject;
}

// Without a material or its property the result is 0; _bHasProperty tells this from a kind that
// was read as 0.
BYTE BodyPartOf(const FGloamHitDescription& _Hit, UBOOL& _bHasProperty) {
  const UGloamPhysicalMaterialProperty* Property =
      _Hit.PhysMaterial
          ? Cast<UGloamPhysicalMaterialProperty>(
                _Hit.PhysMaterial->GetPhysicalMaterialProperty(UGloamPhysicalMaterialProperty::StaticClass()))
          : nullptr;
  _bHasProperty = Property != nullptr;
  return Property ? Property->mImpactKind : 0;
}

}  // namespace

// Each object is created only if it is still missing, so a repeated call makes no second one.
void AGloamPawn_Hero::InitHeroMessagesAndHits() {
  if (!mBroadcastSubscriber) {
    // The subscriber hands what it hears to its outer, the hero.
    mBroadcastSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    // Inside the creation branch, so each channel is subscribed once for this subscriber. A new
    // channel needs an entry in the list as well as a case in OnMessage.
    for (INT Channel : HeroMessageChannels) mBroadcastSubscriber->Subscribe(Channel);
  }
  if (!mNotifierQueuer) {
    mNotifierQueuer = ConstructObject<UGloamNotifierQueuerComponent>(this);
    mNotifierQueuer->Initialize();
  }
  if (!HUDMapDataComponent) {
    HUDMapDataComponent = ConstructObject<UHUDMapDataComponent>(this);
    HUDMapDataComponent->Initialize();
  }
  if (!mBroadcastPublisher) {
    // The hero's own messages (its health, its death) go out once someone listens to them.
    mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(this);
    mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
  }
  if (!mBarkVoice) mBarkVoice = ConstructObject<UGloamBarkVoice>(this);
  GetHitReactionSettings();
  GetHitReactionComponent();
}

// Gate for the whole message handler: while this is false, messages of all channels are dropped,
// refills and loot included.
UBOOL AGloamPawn_Hero::IsLiveForMessages() const { return !IsPendingKillActor() && IsAliveAndWell(); }

// Single way to an XP reward: the amount goes in as a count of the Core_XP item, with the key
// beside it. An amount of zero or less in the settings turns that reward off, notice included.
void AGloamPawn_Hero::GrantXP(INT _Amount, const TCHAR* _Key) {
  if (_Amount <= 0 || !mInventory) return;
  mInventory->AddRewardItem(FName(NAME_Core_XP), _Amount, FName(_Key));
}

// Unpacks the slots by channel and hands plain values to the handlers. The XP settings may be
// null, so each case or handler that rewards tests them, while the other channels work without
// them.
void AGloamPawn_Hero::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsLiveForMessages()) return;
  const UGloamXPSettings* XP = mXPSettings;
  switch (_Message.Channel) {
    case BROADCAST_HitResult:
      // Slot 0 points to the hit, slots 1 and 2 hold the victim's health before and after. The
      // handler reads the hit during the call and keeps no pointer to it.
      OnHitResultMessage(static_cast<const FGloamHitDescription*>(PointerValue(_Message, 0)), FloatValue(_Message, 1),
                         FloatValue(_Message, 2));
      break;
    case BROADCAST_SearchCompleted: {
      const INT Kind = IntValue(_Message, 1);
      // Kind 0 is a frame and kind 1 a book; other kinds earn nothing.
      if (XP && Kind == 0) GrantXP(XP->FrameSearchSuccess, TEXT("HUD_XP_FrameSearchSuccess"));
      if (XP && Kind == 1) GrantXP(XP->BookSearchSuccess, TEXT("HUD_XP_BookSearchSuccess"));
      break;
    }
    case BROADCAST_LootTaken: {
      const TArray<FGloamSOItemHandle>* Handles = static_cast<const TArray<FGloamSOItemHandle>*>(PointerValue(_Message, 1));
      // A missing array becomes a count of 0: nothing is added, yet the handler still checks for
      // the pickpocket reward.
      OnLootTakenMessage(ObjectValue(_Message, 0), Handles ? Handles->GetData() : nullptr, Handles ? Handles->Num() : 0);
      break;
    }
    case BROADCAST_LockPicked:
      if (XP) GrantXP(XP->PickLockCompleted, TEXT("HUD_XP_PickLockCompleted"));
      break;
    case BROADCAST_SwitchToggled:
      OnSwitchToggledMessage(ObjectValue(_Message, 0), NameValue(_Message, 1), IntValue(_Message, 2));
      break;
    case BROADCAST_CustomHardestSwitchChanged:
      if (IntValue(_Message, 0) == CHM_Sludge && m3CComponentManager &&
          m3CComponentManager->Controller && mHeroSettings) {
        // The controller holds its own copy of the speed, so it must be written again when this
        // switch changes the scaled value. Other switches do not touch it.
        m3CComponentManager->Controller->MaxSpeed = mHeroSettings->GetScaledMoveSpeed();
      }
      break;
    case BROADCAST_FocusRefill:
      if (mFocusComponent) mFocusComponent->OnRefillFocusResource();
      break;
    case BROADCAST_HUDRefresh:
      OnHUDRefreshMessage(FlagValue(_Message, 0), FlagValue(_Message, 1), FlagValue(_Message, 2));
      break;
    case BROADCAST_ItemCountChanged:
      OnItemCountChangedMessage(NameValue(_Message, 0), IntValue(_Message, 1), IntValue(_Message, 2));
      break;
    default:
      break;
  }
}

// Rewards depend on the victim, the owner of the component hit. A living NPC may earn kill or head
// hit rewards; a critter earns one only for a kill.
void AGloamPawn_Hero::OnHitResultMessage(const FGloamHitDescription* _Hit, FLOAT _HealthBefore, FLOAT _HealthAfter) {
  AActor* Victim = _Hit && _Hit->HitComponent ? _Hit->HitComponent->GetOwner() : nullptr;
  if (!Victim || !mXPSettings) return;
  // Only the hit that takes health from above zero to zero or below is a kill: 30 to 0 counts, a
  // further hit from 0 to 0 does not.
  const UBOOL bKilled = _HealthBefore > 0.f && _HealthAfter <= 0.f;
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Victim)) {
    if (!NPC->IsLiveNPC() || (NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_NoReward)) return;
    UBOOL bHasProperty = FALSE;
    const BYTE BodyPart = BodyPartOf(*_Hit, bHasProperty);
    const UBOOL bHeadFlag = (_Hit->mHitFlags & HITFLAG_HeadHit) != 0;
    const UBOOL bNonLethal = (_Hit->mHitFlags & HITFLAG_NonLethal) != 0;
    if (bKilled) {
      if (NPC->mNPCKind == AGloamPawn_NPC::NPCKIND_BarricadeShield) {
        // This does not exclude the head shot reward below; one hit can grant both.
        GrantXP(mXPSettings->BarricadeShieldKilled, TEXT("HUD_XP_BarricadeShieldKilled"));
      }
      const AGloamProjectile* Projectile = Cast<AGloamProjectile>(_Hit->Source);
      // A head shot kill needs all of these together: a material property, a projectile as source
      // that accepts the body part, the head flag, and no non-lethal flag. A head kill from
      // another kind of source earns nothing here.
      if (bHasProperty && Projectile && Projectile->IsSpecialSurfaceKind(BodyPart) && bHeadFlag && !bNonLethal) {
        GrantXP(mXPSettings->HeadShotKill, TEXT("HUD_XP_HeadShotKill"));
      }
    } else if (bHasProperty && (BodyPart == AGloamProjectile::BODYPART_Head || BodyPart == AGloamProjectile::BODYPART_HeadAlt) &&
               bHeadFlag && bNonLethal) {
      // Reached only if the hit did not kill. The source is not tested here, unlike for the head
      // shot kill.
      GrantXP(mXPSettings->HeadShotStun, TEXT("HUD_XP_HeadShotStun"));
    }
    // An NPC never goes on to the critter test, whether or not it earned a reward.
    return;
  }
  if (!Victim->IsA(AGloamCritterBase::StaticClass())) return;
  if (bKilled) GrantXP(mXPSettings->CritterKilled, TEXT("HUD_XP_CritterKilled"));
}

// Adds the items first, then looks at whom they came from. A null object is accepted and its loot
// still added, only without a pickpocket reward.
void AGloamPawn_Hero::OnLootTakenMessage(UObject* _SmartObject, const void* _Handles, INT _HandleCount) {
  AGloamSmartObject* SmartObject = SmartObjectOf(_SmartObject, BROADCAST_LootTaken);
  // An object of the wrong kind drops the whole message before any item is added.
  if (_SmartObject && !SmartObject) return;
  const FGloamSOItemHandle* Handles = static_cast<const FGloamSOItemHandle*>(_Handles);
  if (mInventory) {
    for (INT Index = 0; Index < _HandleCount; ++Index) {
      const FGloamSOItemHandle& Handle = Handles[Index];
      const FName ItemName = Handle.mItem ? Handle.mItem->GetFName() : FName();
      // Must be read before AddItem: the notice shows the difference in count, not the amount
      // offered. If 5 are offered and the count goes from 8 to 10, it says 2.
      const INT Before = mInventory->GetItemCount(ItemName);
      const INT After = mInventory->AddItem(Handle.mItem, Handle.mCount, FALSE);
      const UBOOL bValid = Handle.mItem && Handle.mCount >= 0;
      // XP gets no pickup notice, nor does an item whose count did not rise.
      if (bValid && ItemName != FName(NAME_Core_XP) && After > Before && mNotifierQueuer) {
        // The controller keeps no interaction point yet: the notice stands where the hero does.
        mNotifierQueuer->NotifyPickup(Handle.mItem, Location, After - Before);
      }
    }
  }
  AGloamPawn_NPC* Owner = SmartObject ? Cast<AGloamPawn_NPC>(SmartObject->Owner) : nullptr;
  // Granted once for each message, however many items it holds, and only if the owner of the smart
  // object is an NPC still alive.
  if (Owner && Owner->IsLiveNPC() && !Owner->IsDead() && mXPSettings) {
    GrantXP(mXPSettings->LootPickPocketed, TEXT("HUD_XP_LootPickPocketed"));
  }
}

// Rewards only state 0, and only if the configuration found under the switch's name is a trap
// switch. A missing object, component or configuration ends it quietly.
void AGloamPawn_Hero::OnSwitchToggledMessage(UObject* _Object, FName _Switch, INT _State) {
  AGloamSmartObject* SmartObject = SmartObjectOf(_Object, BROADCAST_SwitchToggled);
  if (!SmartObject || _State != 0 || !SmartObject->mSystemComponent || !mXPSettings) return;
  const UGSOConfigDataToggleSwitch* Switch = Cast<UGSOConfigDataToggleSwitch>(
      SmartObject->mSystemComponent->FindConfigData(UGSOConfigDataToggleSwitch::StaticClass(), _Switch, FALSE));
  if (Switch && Switch->IsTrapSwitch()) GrantXP(mXPSettings->TrapDeactivated, TEXT("HUD_XP_TrapDeactivated"));
}

// The three flags are independent, and a gauge whose component is missing is skipped.
void AGloamPawn_Hero::OnHUDRefreshMessage(INT _HealthFlag, INT _FocusFlag, INT _EquipmentFlag) {
  if (_HealthFlag && mHealthComponent) mHealthComponent->UpdateHealthGem();
  if (_FocusFlag && mFocusComponent) mFocusComponent->UpdateFocusGauge(0);
  if (_EquipmentFlag && mEquipment) {
    // The equipment display also needs the health and focus states; a missing component is passed
    // as 0.
    mEquipment->RefreshHUD(mInventory, mHealthComponent ? (INT)mHealthComponent->GetState() : 0,
                           mFocusComponent ? mFocusComponent->GetHUDState() : 0);
  }
}

// The two counts are compared only as none or some, so their order does not matter: 0 and 1 pass,
// 1 and 3 do not. An item that passes and is listed as an upgrade triggers a refill.
void AGloamPawn_Hero::OnItemCountChangedMessage(FName _Item, INT _CountA, INT _CountB) {
  // Only a change between none and some.
  if ((_CountA >= 1) == (_CountB >= 1)) return;
  const UGloamInventoryItemDatabase* Database = GCurrentGameInfo ? GCurrentGameInfo->ItemDatabase : nullptr;
  UGloamInventoryItemSettings* Item = Database ? Database->FindItem(_Item) : nullptr;
  if (!Item || !mHeroSettings) return;
  // A dead hero is not healed.
  if (mHeroSettings->mHealthUpgradeItems.ContainsItem(Item) && mHealthComponent && mHealthComponent->GetState() != HS_Dead) {
    // Adding the whole maximum is enough to fill health from any level.
    mHealthComponent->AddHealth(mHealthComponent->GetMaxHealth());
  }
  // Tested apart from health, so an item in both lists refills both.
  if (mHeroSettings->mFocusUpgradeItems.ContainsItem(Item) && mFocusComponent) mFocusComponent->OnRefillFocusResource();
}
