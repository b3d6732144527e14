/*
 * Applies a difficulty level chosen by index and watches for events that break its no-casualties
 * rule. The levels come from a list on the class default object; the manager keeps the chosen
 * settings and their index together and announces each applied change through its publisher.
 * Messages heard by the subscriber come back through OnMessage, which may publish that the rule
 * was broken. SetUpMessages must run first for anything to be heard or published. The free
 * functions read the running game's manager and cope with there being none.
 */
#include "GloamDifficultyManager.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamGameInfo.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "SteamApi.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamDifficultyManager) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mDifficultyList, CPF_Edit);
  PROPERTY(mCurrentSettings, CPF_Transient);
  PROPERTY(mCurrentIndex, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(SetDifficultyIndex);
  NATIVE(GetDifficultyIndex);
}

namespace {

const UGloamDifficultySettingsList* LevelList() {
  // The list is read from the class defaults, so the static lookups work without a manager
  // instance.
  const auto* Default = UGloamDifficultyManager::StaticClass()->GetDefaultObject<UGloamDifficultyManager>();
  return Default ? Default->mDifficultyList : nullptr;
}

}  // namespace

UGloamDifficultySettings* UGloamDifficultyManager::GetDifficultyLevelSettings(INT _Index) {
  const UGloamDifficultySettingsList* List = LevelList();
  if (!List || _Index < 0 || _Index >= List->ReferencedObjects.Num()) return nullptr;
  return Cast<UGloamDifficultySettings>(List->ReferencedObjects(_Index));
}

INT UGloamDifficultyManager::GetDifficultyLevelCount() {
  const UGloamDifficultySettingsList* List = LevelList();
  return List ? List->ReferencedObjects.Num() : 0;
}

void UGloamDifficultyManager::Initialize(INT Index) { SetDifficultyIndex(Index); }

void UGloamDifficultyManager::SetDifficultyIndex(INT Index) {
  UGloamDifficultySettings* Settings = GetDifficultyLevelSettings(Index);
  // An index out of range, or an entry of another class, leaves the current level untouched and
  // publishes nothing.
  if (!Settings) return;
  // The old index is saved before it is overwritten, because the message carries both: going from
  // level 1 to level 3 sends 3, then 1.
  const INT Previous = mCurrentIndex;
  mCurrentSettings = Settings;
  mCurrentIndex = Index;
  // The rule goes on the shared level object: it stays for the rest of the program.
  if (Settings->GPSettings && GetPlatformRegion().Equals(TEXT("JP"))) {
    Settings->GPSettings->GPFlags |= UGloamDifficultySettingsGP::GPFLAG_NoCasualties;
  }
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeInteger(Index), FBroadcastValue::MakeInteger(Previous)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_DifficultyApplied;
  Message.ValueCount = 2;
  // The message only points at the local array, which lives until Publish has returned.
  Message.Values = Values;
  mPublisher->Publish(Message);
}

INT UGloamDifficultyManager::GetDifficultyIndex() { return mCurrentIndex; }

void UGloamDifficultyManager::PostLoadCheckpoint() {
  // A checkpoint may restore an index without a settings object; the index then finds the level
  // again.
  if (!mCurrentSettings) Initialize(mCurrentIndex);
}

void UGloamDifficultyManager::SerializeCheckpoint(FArchive& Ar) {
  UObject* Settings = mCurrentSettings;
  // The settings go before the index, for saving and loading alike. Changing this order would
  // break checkpoints already written.
  Ar << Settings;
  if (Ar.IsLoading()) mCurrentSettings = Cast<UGloamDifficultySettings>(Settings);
  Ar << mCurrentIndex;
}

UBOOL UGloamDifficultyManager::IsCasualtyRuleOn() const {
  const UGloamDifficultySettingsGP* GP = GetCurrentGPSettings();
  return GP && (GP->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoCasualties);
}

void UGloamDifficultyManager::PublishRuleBroken() {
  if (mPublisher && mPublisher->IsSubscribed()) mPublisher->PublishEmpty(BROADCAST_DifficultyRuleBroken);
}

void UGloamDifficultyManager::OnMessage(const FBroadcastMessage& _Message) {
  // Until a level has been applied there is no rule to break, so messages are dropped.
  if (!mCurrentSettings) return;
  switch (_Message.Channel) {
    case BROADCAST_NPCOverrideStateChanged: {
      const FBroadcastValue* Subject = _Message.GetValue(0);
      const FBroadcastValue* NewState = _Message.GetValue(1);
      if (!Subject || !NewState || NewState->GetInteger() != NPCOVERRIDE_Dead || !IsCasualtyRuleOn()) return;
      const auto* NPC = Cast<AGloamPawn_NPC>(Subject->GetObject());
      // A death counts only for an NPC that passes the paired-state check and is not marked as
      // NPCFLAG_NotACasualty.
      if (NPC && NPC->CheckPairedStateFlag(TRUE) && !(NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_NotACasualty)) PublishRuleBroken();
      return;
    }
    case AGloamNPCLite::MSG_NPCLiteHit:
    case AGloamNPCLite::MSG_NPCLiteHitAlt:
      if (IsCasualtyRuleOn()) PublishRuleBroken();
      return;
    default: return;
  }
}

void UGloamDifficultyManager::SetUpMessages() {
  // Templates get no publisher or subscriber. On other objects each is made once, so repeated
  // calls do not subscribe twice.
  if (IsTemplate()) return;
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_DifficultyMessages);
  }
  if (!mSubscriber) {
    // The subscriber hands what it hears to its outer, the manager.
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    mSubscriber->Subscribe(BROADCAST_NPCOverrideStateChanged);
    mSubscriber->Subscribe(AGloamNPCLite::MSG_NPCLiteHit);
    mSubscriber->Subscribe(AGloamNPCLite::MSG_NPCLiteHitAlt);
  }
}

INT GetCurrentDifficultyIndex() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  // -1 stands for no running game or no manager, and can't be mistaken for a level index.
  return Game && Game->DifficultyManager ? Game->DifficultyManager->mCurrentIndex : -1;
}

const UGloamDifficultySettingsAI* GetRunningDifficultyAISettings() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->DifficultyManager ? Game->DifficultyManager->GetCurrentAISettings() : nullptr;
}

const UGloamDifficultySettingsGP* GetRunningDifficultyGPSettings() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->DifficultyManager ? Game->DifficultyManager->GetCurrentGPSettings() : nullptr;
}

FString GetPlatformRegion() {
  ISteamUtils* Utils = SteamUtils();
  // Steam reports a two-letter country code. Without Steam the result is an empty string, which
  // matches no region.
  const char* Country = Utils ? Utils->GetIPCountry() : nullptr;
  return FString(Country ? Country : "");
}
