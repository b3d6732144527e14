/*
 * Ties an NPC's controller to the stage held by the running AI manager, and spreads alerts when an
 * NPC enters a room. Build registers the pawn with that stage and Reset withdraws it; the stage is
 * looked up afresh each time, so both cope with there being none. Room entry may first alert the
 * room's group, then sends one shared stimulus from an alerted NPC to the calm ones. Stimuli are
 * classified by the first database that knows their kind.
 */
#include "GloamAIControllerSTAGEActor.h"

#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAIStimulusDb.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAIControllerSTAGEActor) {
  CONFIG(AI);
  PROPERTY_INT(mStageFlags);
}

namespace {

UGloamAISTAGE* CurrentStage() {
  UGloamAIManager* Manager = GetRunningAIManager();
  return Manager ? Manager->Stage : nullptr;
}

UBOOL IsAlertedContainer(BYTE _ContainerID) { return _ContainerID == 4 || _ContainerID == 5; }

// The kind of the stimulus that spreads an alert through a room.
constexpr BYTE GRoomAlertStimulus = 50;

}  // namespace

void AGloamAIControllerSTAGEActor::Build() {
  Super::Build();
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  UGloamAISTAGE* Stage = CurrentStage();
  if (NPC && Stage) Stage->RegisterNPC(NPC);
}

// The listeners are unbound even when the pawn or the stage is already gone.
void AGloamAIControllerSTAGEActor::Reset() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  UGloamAISTAGE* Stage = CurrentStage();
  if (NPC && Stage) Stage->UnregisterNPC(NPC);
  UnbindListeners();
}

// The exclusion flag alone is not enough: lifting it leaves an NPC unavailable while its pawn is
// missing, unwell or dead.
UBOOL AGloamAIControllerSTAGEActor::IsAvailableForStage() {
  if (!mIsAvailableForStage) return FALSE;
  AGloamPawn_NPC* NPC = GetLivePawn();
  return NPC && NPC->IsAliveAndWell() && NPC->GetOverrideState() != AGloamPawn_NPC::NPCOVERRIDE_Dead;
}

void AGloamAIControllerSTAGEActor::SetExcludedFromStage(UBOOL _bExcluded) { mIsAvailableForStage = _bExcluded ? 0 : 1; }

void AGloamAIControllerSTAGEActor::OnRoomEntered(APawn* _Pawn, INT _PreviousRoomID, INT _RoomID) {
  Super::OnRoomEntered(_Pawn, _PreviousRoomID, _RoomID);
  UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager || !(Manager->mOptionFlags & UGloamAIManager::OPTION_RoomAlert)) return;
  const AGloamPawn_NPC* Entering = Cast<AGloamPawn_NPC>(_Pawn);
  if (!Entering) return;
  const BYTE First = Entering->mRoomEntryStates[0];
  const BYTE Second = Entering->mRoomEntryStates[1];
  // With entry states {1, 4} the alert goes on only while OPTION_NPCEnvironmentB is off; {0, 4}
  // passes either way.
  if (Second != 4 || (First == 1 && (Manager->mOptionFlags & UGloamAIManager::OPTION_NPCEnvironmentB))) return;
  AGloamPawn_NPC* NPC = GetLivePawn();
  AGloamKynapseRoom* Room = GetRoomByID(_RoomID);
  if (!NPC || !NPC->IsAliveAndWell() || !Room) return;
  if (IsAlertedContainer(GetCurrentContainerID()) && !Room->mIsAlerted) {
    if (UGloamAISTAGE* Stage = Manager->Stage) Stage->AlertRoomGroup(Room);
  }
  // Read again because AlertRoomGroup may have just changed it; a calm NPC gets past here only in
  // a room that was already alerted.
  if (!Room->mIsAlerted) return;

  TArray<AGloamPawn_NPC*> Calm;
  for (AActor* Actor : Room->mActors) {
    if (auto* Other = Cast<AGloamPawn_NPC>(Actor)) Calm.AddItem(Other);
  }
  // From the end: the dead and the alerted go, and the first alerted one met brings the alert.
  AGloamPawn_NPC* Source = nullptr;
  // Walking backwards keeps the unvisited indices valid across Remove. With A calm, B in container
  // 5 and C dead in container 4, C is dropped without becoming the source, B becomes it and is
  // dropped, and A remains.
  for (INT Index = Calm.Num() - 1; Index >= 0; --Index) {
    AGloamPawn_NPC* Other = Calm(Index);
    const BYTE Container = Other->GetContainerId();
    if (Other->GetOverrideState() == AGloamPawn_NPC::NPCOVERRIDE_Dead || IsAlertedContainer(Container)) {
      if (!Source && IsAlertedContainer(Container) && Other->GetOverrideState() != AGloamPawn_NPC::NPCOVERRIDE_Dead) {
        Source = Other;
      }
      Calm.Remove(Index);
    }
  }
  // Also guarantees that Calm(0), used below as the stimulus's outer, exists.
  if (!Source || Calm.Num() == 0) return;
  // One stimulus, handed to each of them.
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(Calm(0));
  Stimulus->InitEvent(Calm(0), GRoomAlertStimulus, Source->Location, Source->mRoomLocation, Source->GetCurrentRoomId());
  Stimulus->mSeverity = 2;
  Stimulus->mInstigator = Source;
  for (AGloamPawn_NPC* Other : Calm) Other->SendStimulusEvent(Stimulus);
}

// Order is priority: the sensing sensor's database, then the pawn's, then its definition's. One
// lacking the kind is passed over, so a later one can still answer.
UGloamAIStimulusDb* AGloamAIControllerSTAGEActor::ChooseStimulusDb(const UGloamAIEventStimulus* _Event) const {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
  if (!NPC || !_Event) return nullptr;
  const UGloamAISensorConfig* Sense = _Event->mSource ? NPC->FindSensorSensing(_Event->mSource) : nullptr;
  UGloamAIStimulusDb* const Candidates[] = {
      Sense ? Sense->mStimulusDb : nullptr,
      NPC->mStimulusDb,
      NPC->mNPCDefinition ? NPC->mNPCDefinition->mStimulusDb : nullptr,
  };
  for (UGloamAIStimulusDb* Db : Candidates) {
    if (Db && Db->HasKind(_Event)) return Db;
  }
  return nullptr;
}

// A stimulus whose kind no database has is left unclassified.
void AGloamAIControllerSTAGEActor::ClassifyStimulus(INT _MindsetLevel, UGloamAIEventStimulus* _Event) {
  if (UGloamAIStimulusDb* Db = ChooseStimulusDb(_Event)) Db->Classify(_MindsetLevel, Pawn, _Event);
}
