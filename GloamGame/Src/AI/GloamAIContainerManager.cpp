/*
 * Keeps, for one NPC, what each container ID brings with it (sensor configurations, planner,
 * audio, reaction rules, disturbance values) and which container is current. Init fills the maps
 * from the pawn's definition for the current difficulty, and the getters look up the entry of the
 * current container. A change takes two steps: PushChangeContainerRequest only notes the strongest
 * request, and ApplyContainerChangeRequest later makes it current and tells the listeners. Between
 * the two, the getters still answer for the old container.
 */
#include "GloamAIContainerManager.h"

#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamDifficultyManager.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIContainerManagerListener) { DELEGATE(OnContainerChanged); }

IMPLEMENT_STRUCT(FGloamAISensorConfigList, GloamGame) { PROPERTY(mConfigs); }

IMPLEMENT_CLASS(UGloamAIContainerManager) {
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mPriorities, CPF_Transient);
  PROPERTY(mSensorConfigs, CPF_Transient);
  PROPERTY(mEnvSensorConfigs, CPF_Transient);
  PROPERTY(mPlanners, CPF_Transient);
  PROPERTY(mSpareMap, CPF_Transient);
  PROPERTY(mAudioRecords, CPF_Transient);
  PROPERTY(mReactionRules, CPF_Transient);
  PROPERTY(mDisturbanceFactors, CPF_Transient);
  PROPERTY(mDisturbanceBiases, CPF_Transient);
  PROPERTY(mDisturbanceConfigs, CPF_Transient);
  PROPERTY(mCurrentContainer);
  PROPERTY(mPreviousContainer);
  PROPERTY(mRequestedContainer);
  PROPERTY(mCurrentPriority);
  PROPERTY(mPreviousPriority);
  PROPERTY(mRequestPriority);
  PROPERTY(mListeners, CPF_Transient);
  NATIVE(Init);
  NATIVE(Configure);
  NATIVE(PushChangeContainerRequest);
  NATIVE(HaveContainerChangeRequest);
  NATIVE(RegisterListener);
  NATIVE(UnregisterListener);
}

namespace {
// One configuration object per template, each with the pawn as outer and its template as archetype.
void BuildConfigs(const TArray<UGloamAISensorConfig*>& _Templates, UObject* _Outer, FGloamAISensorConfigList& _Out) {
  _Out.mConfigs.Empty();
  for (UGloamAISensorConfig* Template : _Templates) {
    if (!Template) continue;
    // A separate object per pawn, so that ResetStatistics on one NPC's configuration leaves the
    // shared template and the other NPCs' objects alone.
    if (auto* Config = ConstructObject<UGloamAISensorConfig>(Template->GetClass(), _Outer, NAME_None, RF_NoFlags, Template))
      _Out.mConfigs.AddItem(Config);
  }
}
}  // namespace

void UGloamAIContainerManager::Init(AGloamPawn_NPC* _Pawn) {
  mOwner = _Pawn;
  const UGloamNPCDefinition* Definition = _Pawn ? _Pawn->mNPCDefinition : nullptr;
  if (!Definition) return;
  // Only these four IDs get a priority. PushChangeContainerRequest drops a request for an ID
  // without one, so a new container needs a line here before it can be entered.
  mPriorities.Set(5, Definition->mChasePriority);
  mPriorities.Set(4, Definition->mAlertPriority);
  mPriorities.Set(2, Definition->mSuspiciousPriority);
  mPriorities.Set(1, Definition->mCalmPriority);
  const INT Difficulty = GetCurrentDifficultyIndex();
  for (UGloamAIContainer* Container : Definition->mContainers) {
    if (!Container) continue;
    const BYTE ID = Container->mContainerID;
    // The difficulty is an index into the container's list. With two entries and difficulty 2
    // there is no set-up: the container still gets its planner and audio, but no sensors or rules,
    // and the disturbance getters fall back to their defaults.
    UGloamAIContainerSensorConfig* SetUp =
        Container->mDifficultyConfigs.IsValidIndex(Difficulty) ? Container->mDifficultyConfigs[Difficulty] : nullptr;
    if (SetUp) {
      // Set puts an empty list in the map and hands back a reference to it, so BuildConfigs fills
      // the stored list in place.
      BuildConfigs(SetUp->mSensorConfigs, _Pawn, mSensorConfigs.Set(ID, FGloamAISensorConfigList()));
      BuildConfigs(SetUp->mEnvSensorConfigs, _Pawn, mEnvSensorConfigs.Set(ID, FGloamAISensorConfigList()));
      mReactionRules.Set(ID, SetUp->mReactionRules);
      mDisturbanceFactors.Set(ID, SetUp->mDisturbanceFactor);
      mDisturbanceBiases.Set(ID, SetUp->mDisturbanceBias);
      mDisturbanceConfigs.Set(ID, SetUp->mDisturbanceConfig);
    }
    // The planner and the audio do not depend on the difficulty.
    if (auto* Planner = Cast<UGloamAIPlannerContainer>(Container)) mPlanners.Set(ID, Planner->mPlanner);
    mAudioRecords.Set(ID, Container->mAudio);
  }
}

void UGloamAIContainerManager::Configure() {}

// The highest priority since the last apply wins, whatever the order. If chase has 30 and alert
// 20, alert then chase ends as chase, and chase then alert stays chase. A stronger request for the
// container already current cancels a pending change, as the two IDs are then equal.
void UGloamAIContainerManager::PushChangeContainerRequest(BYTE _ContainerID) {
  const INT* Priority = mPriorities.Find(_ContainerID);
  if (!Priority) return;
  // An equal priority leaves the earlier request of the frame in place.
  if (*Priority <= mRequestPriority) return;
  mRequestedContainer = _ContainerID;
  mRequestPriority = *Priority;
}

UBOOL UGloamAIContainerManager::HaveContainerChangeRequest() { return mRequestedContainer != mCurrentContainer; }

void UGloamAIContainerManager::RegisterListener(UGloamAIContainerManagerListener* _Listener) {
  if (_Listener) mListeners.AddItem(_Listener);
}

void UGloamAIContainerManager::UnregisterListener(UGloamAIContainerManagerListener* _Listener) {
  mListeners.RemoveItem(_Listener);
}

void UGloamAIContainerManager::ApplyContainerChangeRequest() {
  // Nothing to change, but the priority still has to fall back to -1, or an old strong request
  // would block weaker ones later.
  if (mRequestedContainer == mCurrentContainer) {
    mRequestPriority = -1;
    return;
  }
  mPreviousContainer = mCurrentContainer;
  mPreviousPriority = mCurrentPriority;
  mCurrentContainer = mRequestedContainer;
  mCurrentPriority = mRequestPriority;
  // Cleared before the listeners are told, so that a request one of them pushes is kept for the
  // next apply.
  mRequestPriority = -1;
  // Copied, so that each listener is told the same pair even if a callback alters the members.
  const BYTE Previous = mPreviousContainer;
  const BYTE Current = mCurrentContainer;
  // Over the list as it stood: one that leaves while told makes no other miss the change, and
  // one that has left before its turn is not told.
  const TArray<UGloamAIContainerManagerListener*> Listeners = mListeners;
  for (UGloamAIContainerManagerListener* Listener : Listeners) {
    if (Listener && mListeners.ContainsItem(Listener)) Listener->delegateOnContainerChanged(Previous, Current, mOwner);
  }
}

void UGloamAIContainerManager::OnAIActivated() { OnActivateContainer(0, mCurrentContainer); }

// Without a record for the current container the caller's value stays as it was.
void UGloamAIContainerManager::GetAudioRecord(FGloamAIContainerAudio& _OutRecord) const {
  if (const FGloamAIContainerAudio* Record = mAudioRecords.Find(mCurrentContainer)) _OutRecord = *Record;
}

// A container ID of 0 means the current one. The configurations are added to what the array
// already holds, so a caller can gather both kinds in one array by calling twice.
void UGloamAIContainerManager::GetSensorConfigs(TArray<UGloamAISensorConfig*>& _OutConfigs, UBOOL _bEnvironment,
                                                BYTE _ContainerID) const {
  const BYTE ID = _ContainerID ? _ContainerID : mCurrentContainer;
  const FGloamAISensorConfigList* List = (_bEnvironment ? mEnvSensorConfigs : mSensorConfigs).Find(ID);
  if (!List) return;
  for (UGloamAISensorConfig* Config : List->mConfigs) _OutConfigs.AddItem(Config);
}

UGloamAIPlanner* UGloamAIContainerManager::GetPlanner() const { return mPlanners.FindRef(mCurrentContainer); }

// A container without a set-up for this difficulty has no entry here and gets the neutral factor
// 1.
FLOAT UGloamAIContainerManager::GetDisturbanceFactor() const {
  const FLOAT* Factor = mDisturbanceFactors.Find(mCurrentContainer);
  return Factor ? *Factor : 1.f;
}

FLOAT UGloamAIContainerManager::GetDisturbanceBias() const {
  const FLOAT* Bias = mDisturbanceBiases.Find(mCurrentContainer);
  return Bias ? *Bias : -0.1f;
}

UObject* UGloamAIContainerManager::GetDisturbanceConfig() const { return mDisturbanceConfigs.FindRef(mCurrentContainer); }

UGloamAIReactionRuleSet* UGloamAIContainerManager::GetReactionRules() const {
  return mReactionRules.FindRef(mCurrentContainer);
}

// Covers the sensor lists of all containers, not just the current one; the environment lists are
// left alone.
void UGloamAIContainerManager::ResetSensorStatistics() {
  for (auto& Pair : mSensorConfigs) {
    for (UGloamAISensorConfig* Config : Pair.Value.mConfigs) {
      if (Config) Config->ResetStatistics();
    }
  }
}
