/*
 * Connects level scripts with challenge mode, player statistics, the current mission and the
 * difficulty. The actions reach their managers through the current game info and skip the work
 * when it or the manager is missing. The challenge action stays active from its start until the
 * challenge ends, by its own exit input or by a broadcast message. The others do their work within
 * a single activation.
 */
#include "GloamSeqAct_ChallengeMode.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIEventOverride.h"
#include "GloamChallengeModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamQuestList.h"
#include "GloamSaveSlots.h"
#include "GloamSubscriberManager.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnInterface.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_ChallengeModeManager) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY_BOOL(bChallengeEnded);
}
IMPLEMENT_CLASS(UGloamSeqAct_ChallengeModeTypeOverride) {
  CONFIG(Engine);
  PROPERTY(mOverrideType, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_ChallengeModeTypeSwitch) { CONFIG(Engine); }
IMPLEMENT_STRUCT(FGloamTrickyGloamOverride, GloamGame) {
  PROPERTY(NPCKind, CPF_Edit);
  PROPERTY(OverrideMode, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_TrickyGloam) {
  CONFIG(Engine);
  PROPERTY(mKindOverrides, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_DiscoverSecretArea) {
  CONFIG(Engine);
  PROPERTY(mActivators, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_GetCurrentMission) {
  CONFIG(Engine);
  PROPERTY_INT(mMissionIndex);
}
IMPLEMENT_CLASS(UGloamSeqAct_GetDifficulty) {
  CONFIG(Engine);
  PROPERTY_INT(mDifficulty);
}

namespace {

UGloamChallengeModeManager* GetChallengeManager() {
  return GCurrentGameInfo ? GCurrentGameInfo->ChallengeModeManager : nullptr;
}

}  // namespace

// -- Challenge control ----------------------------------------------------------------------------

UGloamSeqAct_ChallengeModeManager::UGloamSeqAct_ChallengeModeManager() {
  // The code below addresses links by position: input 0 starts, input 1 exits, output 0 reports
  // the start and output 1 the end.
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Exit"));
  OutputLinks(0).LinkDesc = TEXT("Started");
  AddOutputLink(TEXT("Ended"));
  // The outputs are fired by hand, because Started and Ended belong to different moments.
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_ChallengeModeManager::Initialize() {
  Super::Initialize();
  // Registered under the same name that CleanUp uses to remove it; the two must stay matched, or
  // messages would still go to an action that has been cleaned up.
  if (GCurrentGameInfo) AddGameSubscriberReceiver(FName(NAME_GloamSeqAct_ChallengeModeManagerSubscriber), this);
}

void UGloamSeqAct_ChallengeModeManager::CleanUp() {
  if (GCurrentGameInfo) RemoveGameSubscriberReceiver(FName(NAME_GloamSeqAct_ChallengeModeManagerSubscriber), this);
  Super::CleanUp();
}

void UGloamSeqAct_ChallengeModeManager::Activated() {
  Super::Activated();
  // The Exit input is handled in UpdateOp, so only Start acts here. Started fires only if there
  // was a manager to start the challenge.
  if (!InputLinks(0).bHasImpulse) return;
  if (UGloamChallengeModeManager* Manager = GetChallengeManager()) {
    Manager->StartChallenge();
    ActivateOutputLink(0);
  }
}

// Keeps the action active by returning FALSE until the challenge has ended, then fires Ended and
// finishes. The end comes either from the Exit input here or from the flag set in OnMessage.
UBOOL UGloamSeqAct_ChallengeModeManager::UpdateOp(FLOAT /*DeltaTime*/) {
  UGloamChallengeModeManager* Manager = GetChallengeManager();
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse && Manager) {
    // Listeners hear that the exit was reached before EndChallenge runs.
    if (Manager->mPublisher && Manager->mPublisher->IsSubscribed()) Manager->mPublisher->PublishEmpty(BROADCAST_ChallengeExitReached);
    Manager->NotifyExitReached();
    Manager->EndChallenge(CHALLENGEEND_ExitReached, TRUE);
    bChallengeEnded = 1;
  }
  if (!bChallengeEnded) return FALSE;
  ActivateOutputLink(1);
  return TRUE;
}

void UGloamSeqAct_ChallengeModeManager::OnMessage(const FBroadcastMessage& _Message) {
  // Covers a challenge that ends without the Exit input: the next UpdateOp sees the flag and fires
  // Ended.
  if (_Message.Channel == BROADCAST_ChallengeContextDeleted) bChallengeEnded = 1;
}

// -- Type ---------------------------------------------------------------------------------------------

void UGloamSeqAct_ChallengeModeTypeOverride::Activated() {
  Super::Activated();
  UGloamChallengeModeManager* Manager = GetChallengeManager();
  // Without a manager the type is not changed, but the output below still fires, so the script
  // goes on.
  if (Manager && InputLinks(0).bHasImpulse) Manager->mCurrentChallengeType = mOverrideType;
  ActivateOutputLink(0);
}

UGloamSeqAct_ChallengeModeTypeSwitch::UGloamSeqAct_ChallengeModeTypeSwitch() {
  // Removes the default output so that Chain gets index 0. The order must match the challenge type
  // values, because Activated uses the type directly as an output index: 0 Chain, 1 Ghost, 2
  // Timer, 3 None.
  OutputLinks.Empty();
  AddOutputLink(TEXT("Chain"));
  AddOutputLink(TEXT("Ghost"));
  AddOutputLink(TEXT("Timer"));
  AddOutputLink(TEXT("None"));
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_ChallengeModeTypeSwitch::Activated() {
  Super::Activated();
  const UGloamChallengeModeManager* Manager = GetChallengeManager();
  // Without a manager no output fires, not even None.
  if (Manager && InputLinks(0).bHasImpulse) ActivateOutputLink(Manager->mCurrentChallengeType);
}

// -- Statistics ---------------------------------------------------------------------------------------

void UGloamSeqAct_TrickyGloam::Activated() {
  // Sends each targeted NPC an override event if its kind has an entry in mKindOverrides. Targets
  // that are no NPCs, and kinds without a usable entry, are passed over.
  for (UObject* Target : Targets) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Target);
    if (!NPC) continue;
    const BYTE Kind = NPC->GetNPCKind();
    const FGloamTrickyGloamOverride* Found = nullptr;
    for (const FGloamTrickyGloamOverride& Entry : mKindOverrides) {
      // The first usable entry wins. One marked TRICKYGLOAM_NoEntry does not end the search, so a
      // later entry for the same kind can still apply.
      if (Entry.NPCKind == Kind && Entry.OverrideMode != TRICKYGLOAM_NoEntry) {
        Found = &Entry;
        break;
      }
    }
    if (!Found) continue;
    auto* Event = ConstructObject<UGloamAIEventOverride>(NPC);
    // The event takes the NPC's own location and room, so it appears to happen where the NPC
    // stands.
    Event->InitEvent(NPC, AIEVENT_TrickyGloam, NPC->Location, NPC->mRoomLocation, NPC->GetCurrentRoomId());
    Event->mOverrideMode = Found->OverrideMode;
    NPC->SendOverrideEvent(Event);
  }
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AGloamPawn_Hero* Hero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  UBroadcastPublisher* Stats = Hero ? Hero->mBroadcastPublisher : nullptr;
  // Published once for each activation, however many NPCs reacted, and only when the local player
  // controls a hero.
  if (Stats && Stats->IsSubscribed()) Stats->PublishEmpty(BROADCAST_TrickPlayed);
}

void UGloamSeqAct_DiscoverSecretArea::OnReceivedImpulse(USequenceOp* ActivatorOp, INT /*InputIdx*/) {
  // Remembers which operations fired this action, as Activated names them in its statistics. One
  // that fires several times before then is listed once.
  mActivators.AddUniqueItem(ActivatorOp);
}

void UGloamSeqAct_DiscoverSecretArea::Activated() {
  for (UObject* Target : Targets) {
    const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Target);
    if (!Hero) continue;
    for (USequenceObject* Activator : mActivators) {
      UBroadcastPublisher* Stats = Hero->mBroadcastPublisher;
      // One message goes out for each pairing of hero and activator, with the activator's full
      // name identifying the area.
      if (Stats && Stats->IsSubscribed()) Stats->PublishString(BROADCAST_SecretAreaFound, GetFullNameSafe(Activator));
    }
  }
  // Emptied so that the next activation does not report these activators again.
  mActivators.Empty();
}

// -- Mission and difficulty ------------------------------------------------------------------------

INT FindCurrentMissionIndex() {
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  const FCheckpointInfo* Slot = Engine ? Engine->GetSaveSlotInfo(0) : nullptr;
  // An empty or missing save slot counts as mission 0, the same result as when no level matches.
  if (!Slot || Slot->Kind == SaveKind_None) return 0;
  const AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  const UGloamQuestList* Quests = Defaults ? Defaults->mQuestList : nullptr;
  if (!Quests) return 0;
  INT Result = 0;
  // The break leaves only the inner loop, so the walk goes on down to mission 0 and the lowest
  // match wins. If missions 2 and 5 both have a loaded level, Result is first 5 and then 2.
  for (INT Quest = Quests->mMissions.Num() - 1; Quest >= 0; --Quest) {
    for (const FGloamQuestLevelRecord& Level : Quests->mMissions(Quest).mLevels) {
      if (Slot->LoadedLevels.ContainsItem(Level.mLevelName.ToString())) {
        Result = Quest;
        break;
      }
    }
  }
  return Result;
}

UGloamSeqAct_GetCurrentMission::UGloamSeqAct_GetCurrentMission() {
  // The link finds its property by name, so this text must change with mMissionIndex.
  AddVariableLink(TEXT("Mission"), USeqVar_Int::StaticClass(), FName(TEXT("mMissionIndex")), TRUE);
}

void UGloamSeqAct_GetCurrentMission::Activated() {
  Super::Activated();
  mMissionIndex = FindCurrentMissionIndex();
}

UGloamSeqAct_GetDifficulty::UGloamSeqAct_GetDifficulty() {
  AddVariableLink(TEXT("Difficulty"), USeqVar_Int::StaticClass(), FName(TEXT("mDifficulty")), TRUE);
}

void UGloamSeqAct_GetDifficulty::Activated() {
  // Without a difficulty manager mDifficulty keeps its earlier value.
  if (GCurrentGameInfo && GCurrentGameInfo->DifficultyManager) mDifficulty = GCurrentGameInfo->DifficultyManager->GetDifficultyIndex();
}
