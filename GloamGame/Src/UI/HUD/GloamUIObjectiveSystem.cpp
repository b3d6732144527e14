/*
 * Puts objective news on the HUD in two ways: a queue of notifications played through displayer
 * clips, and indicators that mark the targets of the current objective. A broadcast enters at
 * OnMessage, which updates the indicators and reduces the change mask to one event name for
 * QueueNotification. The head of Queue is played while DisplayState is showing and stays queued
 * until its clip reports the end of its outro; only then is it removed and the next one started.
 * Sub-movies load on demand, so a notification that finds no displayer waits and is tried again
 * from OnContentLoaded. VisibilityState holds back both kinds of display while the HUD is hidden.
 */
#include "HUD/GloamUIObjectiveSystem.h"

#include "Broadcast/BroadcastMessage.h"
#include "Framework/GloamHelpers.h"
#include "Framework/GloamMissionData.h"
#include "Framework/GloamRestrictedClassObjectList.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamUIHelpers.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIHUD.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "Map/GloamPointOfInterest.h"
#include "Objectives/GloamObjective.h"
#include "Objectives/GloamObjectiveManager.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnGuid.h"

namespace {

FName MainGoalName() { return FName(TEXT("MainGoal_mc")); }
FName ObjectivesName() { return FName(TEXT("Objectives_mc")); }
FName JobObjectivesName() { return FName(TEXT("JobObjectives_mc")); }
FName IndicatorsName() { return FName(TEXT("ObjectiveIndicators_mc")); }
// The positioning manager's settings entry of the objective indicators.
constexpr BYTE ObjectivePositioningEntry = 2;

// Climbs the outer chain from the object's own outer and stops at the nearest quest data. Null
// input, or a chain without a quest, gives null, so the HasQuestOuter tests then fail.
UGloamQuestData* QuestOf(const UObject* _Object) {
  for (UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (auto* Quest = Cast<UGloamQuestData>(Outer)) return Quest;
  return nullptr;
}
template <class T> UBOOL HasQuestOuter(const UObject* _Object) { return Cast<T>(QuestOf(_Object)) != nullptr; }

UBOOL IsGoal(const UObject* _Object) { return Cast<UGloamObjectiveGoal>(const_cast<UObject*>(_Object)) != nullptr; }
// Goals of jobs and tutorials are not matched by these three tests; job goals get their own
// displayer in ShowNotification.
UBOOL IsMainGoal(const UObject* _Object) {
  return IsGoal(_Object) && (HasQuestOuter<UGloamMissionData>(_Object) || HasQuestOuter<UGloamSideContentData>(_Object) ||
                             HasQuestOuter<UGloamChallengeData>(_Object));
}

// Without a platform manager the setting counts as off and the indicators stay hidden.
UBOOL ShowsObjectiveIndicators() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform && (Platform->GetProfileSettingsData().HudFlagsB & PROFILE_ObjectiveIndicators);
}

// Gives null for a null clip or one played by another kind of movie player, so callers must check
// the result.
UGloamUIScreenPositioningManager* PositioningOf(UGFxObject* _Clip) {
  auto* Movie = _Clip ? Cast<UGloamUITweenableMoviePlayer>(_Clip->mMoviePlayer) : nullptr;
  return Movie ? Movie->PositioningManager : nullptr;
}

}  // namespace

// -- Indicators -------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIObjectiveIndicator) {
  CONFIG(Engine);
  PROPERTY(IconClip, CPF_Transient);
  PROPERTY(DistanceText, CPF_Transient);
  PROPERTY(Objective, CPF_Transient);
  PROPERTY(Target, CPF_Transient);
  PROPERTY(HideRange, CPF_Transient);
  PROPERTY(PositionId, CPF_Transient);
  // SetObjective binds the icon's callback to this name as a string, so the two must be renamed
  // together.
  NATIVE(OnOutroFinished);
}

void UGloamUIObjectiveIndicator::Initialize(UGloamObjectiveBase* _Objective, AActor* _Target) {
  DistanceText = GetObject(TEXT("distanceFromHeroTxt_mc"));
  SetObjective(_Objective);
  SetTarget(_Target);
}

// Safe to repeat: -1 means nothing is registered. The id is dropped even when no manager can be
// found, so a stale id is never used later.
void UGloamUIObjectiveIndicator::ReleasePosition() {
  if (UGloamUIScreenPositioningManager* Positioning = PositioningOf(this); Positioning && PositionId != -1)
    Positioning->RemoveElement(PositionId);
  PositionId = -1;
}

// A new objective attaches an icon and plays its intro. Null starts the outro instead, and
// Objective and PositionId then stay set until OnOutroFinished, so the icon keeps its place on
// screen while it animates away.
void UGloamUIObjectiveIndicator::SetObjective(UGloamObjectiveBase* _Objective) {
  if (_Objective == Objective) return;
  if (_Objective) {
    Objective = _Objective;
    // The quest that owns the objective picks the icon; whatever is neither side content nor a job
    // gets the main symbol.
    const TCHAR* Symbol = HasQuestOuter<UGloamSideContentData>(_Objective) ? TEXT("IndicatorSideObjective")
                          : HasQuestOuter<UGloamJobData>(_Objective)       ? TEXT("IndicatorJobObjective")
                                                                           : TEXT("IndicatorMainObjective");
    IconClip = AttachMovie(Symbol, TEXT("objectiveIcon_mc"), -1);
    if (IconClip) {
      IconClip->SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnOutroFinished")));
      IconClip->GotoAndPlay(TEXT("_Intro"));
    }
    return;
  }
  // Cleared before the outro ends, which makes UpdateDistance return early and leave the fading
  // clip alone.
  Target = nullptr;
  HideRange = 0.f;
  if (IconClip) {
    IconClip->GotoAndPlay(TEXT("_Outro"));
    return;
  }
  // Without an icon no outro callback will come, so the cleanup is done here.
  ReleasePosition();
  Objective = nullptr;
}

void UGloamUIObjectiveIndicator::Clear() { SetObjective(nullptr); }

// Points of interest supply their own marker location, which may differ from the actor's. The zero
// vector only means that there is no target, so check Target before using the result.
FVector UGloamUIObjectiveIndicator::GetTargetPosition() const {
  if (const auto* Point = Cast<AGloamPointOfInterest>(Target)) return Point->GetIndicatorLocation();
  return Target ? Target->Location : FVector(0.f, 0.f, 0.f);
}

// Registers the indicator with the positioning manager, or just moves it if the target is
// unchanged. A null target clears the range but leaves the registration to ReleasePosition.
void UGloamUIObjectiveIndicator::SetTarget(AActor* _Target) {
  if (!_Target) {
    Target = nullptr;
    HideRange = 0.f;
    return;
  }
  FVector Position = _Target->Location;
  HideRange = 0.f;
  if (const auto* Point = Cast<AGloamPointOfInterest>(_Target)) {
    // Scaled by the same 100 that UpdateDistance divides by for its text: an mRange of 15 hides
    // the indicator within 1500 world units.
    HideRange = Point->mRange * 100.f;
    Position = Point->GetIndicatorLocation();
  }
  UGloamUIScreenPositioningManager* Positioning = PositioningOf(this);
  // Keeping the existing element here lets RefreshIndicators call this repeatedly for the same
  // target without registering it again.
  if (_Target == Target && PositionId != -1) {
    if (Positioning) Positioning->SetElementLocation(PositionId, Position);
    return;
  }
  Target = _Target;
  // The old element must go before AddElement overwrites PositionId, or its id would be lost and
  // it could not be removed.
  ReleasePosition();
  if (Positioning) PositionId = Positioning->AddElement(this, Position, ObjectivePositioningEntry, HideRange, FVector2D(0.f, 0.f));
}

// Does nothing until the indicator has a registered position, a target and a hero to measure from.
void UGloamUIObjectiveIndicator::UpdateDistance() {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (PositionId == -1 || !Target || !Hero) return;
  const FLOAT Distance = (GetTargetPosition() - Hero->Location).Size();
  // Visibility is touched only for targets with a range; at exactly the range the indicator is
  // hidden.
  if (HideRange > 0.f) SetVisible(Distance > HideRange);
  // Adding 0.5 before the floor rounds to the nearest whole number: 1260 units give 13.1 and show
  // 13, 1240 give 12.9 and show 12. A hidden indicator keeps its old text.
  if (HideRange <= 0.f || Distance > HideRange)
    SetGFxTextFieldText(DistanceText, FString::Printf(TEXT("%d"), (INT)appFloor(Distance / 100.f + 0.5f)));
}

// Last step of a removal that SetObjective began. The clip detaches itself through its parent by
// instance name, which is why RefreshIndicators gives each one a unique name.
void UGloamUIObjectiveIndicator::OnOutroFinished() {
  if (UGFxObject* Parent = GetObject(TEXT("parent"))) Parent->RemoveChild(GetString(TEXT("name")));
  ReleasePosition();
  Objective = nullptr;
  Target = nullptr;
  HideRange = 0.f;
}

// -- The notifications ------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIObjectiveSystem) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(DisplayState, CPF_Transient);
  PROPERTY(Indicators, CPF_Transient);
  PROPERTY(MainGoalDisplayer, CPF_Transient);
  PROPERTY(ObjectiveDisplayer, CPF_Transient);
  PROPERTY(JobDisplayer, CPF_Transient);
  PROPERTY(IndicatorContainer, CPF_Transient);
  PROPERTY(mUnusedReference, CPF_Transient);
  PROPERTY(Sounds, CPF_Edit);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(OnOutroFinished);
}

// Templates return before subscribing, so only real instances react to broadcasts and mSubscriber
// stays null on a template.
void UGloamUIObjectiveSystem::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIObjectiveSystemSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ObjectiveSummary);
}

// Unhooks from the broadcasts before destruction goes on, so that no message reaches a dying
// object.
void UGloamUIObjectiveSystem::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

// Queue is not among the registered properties, so the garbage collector learns of its objectives
// and data objects only from here. A new object pointer in FNotification must be added too.
void UGloamUIObjectiveSystem::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  for (FNotification& Entry : Queue) {
    _ObjectArray.AddItem(Entry.Objective);
    _ObjectArray.AddItem(Entry.Data);
  }
}

void UGloamUIObjectiveSystem::Init() {
  Super::Init();
  Clean();
}

// Value 0 carries the objective and value 1 a pointer to the change mask. Incomplete messages are
// dropped, and so are steps.
void UGloamUIObjectiveSystem::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ObjectiveSummary) return;
  const FBroadcastValue* ObjectValue = _Message.GetValue(0);
  const FBroadcastValue* MaskValue = _Message.GetValue(1);
  auto* Objective = ObjectValue ? Cast<UGloamObjectiveBase>(ObjectValue->GetObject()) : nullptr;
  const DWORD* MaskPointer = MaskValue ? static_cast<const DWORD*>(MaskValue->GetPointer()) : nullptr;
  if (!Objective || !MaskPointer || Cast<UGloamObjectiveStep>(Objective)) return;
  const DWORD Mask = *MaskPointer;

  // Indicators follow the mask even when MaskNotify is not set; that flag only governs the
  // notifications further down.
  if (IndicatorContainer) {
    if (Mask & MaskRemoved) {
      // Runs backwards because Remove shifts the later entries down. The clip leaves the list at
      // once and finishes its outro on its own.
      for (INT Index = Indicators.Num() - 1; Index >= 0; --Index) {
        if (!Indicators(Index) || Indicators(Index)->Objective != Objective) continue;
        Indicators(Index)->SetObjective(nullptr);
        Indicators.Remove(Index);
      }
      UpdateIndicatorVisibility();
    } else if (Mask & (MaskNew | MaskCompleted | MaskTargetsChanged | MaskReloaded | MaskTracked)) {
      RefreshIndicators();
    }
  }
  if (!(Mask & MaskNotify)) return;

  // Jobs announce only their goals, and only when these are new or completed; tutorial objectives
  // announce nothing.
  if (HasQuestOuter<UGloamJobData>(Objective)) {
    if (!IsGoal(Objective) || !(Mask & (MaskNew | MaskCompleted))) return;
  } else if (HasQuestOuter<UGloamTutorialData>(Objective)) {
    return;
  }

  // Several bits may be set and the first match wins, so the order of the tests matters: a mask
  // with both MaskNew and MaskCompleted gives "Complete". A stopped objective is announced only if
  // it was cancelled as well.
  const TCHAR* Event = nullptr;
  if (Mask & MaskReloaded) {
    UGloamObjectiveManager* Manager = GetObjectiveManager();
    // After a reload only the current, still active objective is shown again.
    if (!Manager || Manager->mCurrentObjective != Objective || !IsObjectiveActive(Objective)) return;
    Event = TEXT("Reload");
  } else if (Mask & MaskStopped) {
    if (!(Mask & MaskCancelled)) return;
    Event = TEXT("Cancelled");
  } else if (Mask & MaskCancelled) Event = TEXT("Cancelled");
  else if (Mask & MaskCompleted) Event = TEXT("Complete");
  else if (Mask & MaskUpdated) Event = TEXT("Update");
  else if (Mask & MaskNew) Event = TEXT("New");
  else if (Mask & MaskFailed) Event = TEXT("Fail");
  else return;
  QueueNotification(Objective, Event);
}

// Can be called at any time: it does nothing while a notification is playing, the HUD is hidden or
// the queue is empty.
void UGloamUIObjectiveSystem::ShowFirstWhenIdle() {
  if (DisplayState == DISPLAY_Idle && VisibilityState != UIVISIBILITY_Hidden && Queue.Num() > 0) ShowNotification(Queue(0));
}

// Appends a notification unless an equal one is waiting, then tries to start the head of the queue
// even if nothing was added.
void UGloamUIObjectiveSystem::QueueNotification(UGloamObjectiveBase* _Objective, const FString& _Event) {
  if (!_Objective) return;
  UBOOL bAdd = TRUE;
  if (Cast<UGloamGloamingObjective>(_Objective)) {
    if (auto* Parent = Cast<UGloamObjectiveBase>(_Objective->GetOuter())) {
      // A gloaming objective whose parent is already completed is replaced by the parent's own
      // "Complete", whatever event came in.
      if (IsObjectiveCompleted(Parent)) {
        QueueNotification(Parent, TEXT("Complete"));
        return;
      }
      if (_Event == TEXT("New") || _Event == TEXT("Reload")) {
        // While the parent has an entry of its own, "New" and "Reload" of the child are dropped;
        // its other events still go through.
        for (const FNotification& Entry : Queue)
          if (Entry.Objective == Parent) bAdd = FALSE;
      }
    }
  }
  if (bAdd) {
    const FString UniqueId = _Objective->GetPathName();
    for (const FNotification& Entry : Queue) {
      // The path name also matches an objective that was recreated as a different object. The
      // event must be equal too: a second "New" is dropped, but an "Update" after a "New" is
      // queued.
      const UBOOL bMatch = Entry.Objective == _Objective || (!Entry.UniqueId.IsEmpty() && Entry.UniqueId.Equals(UniqueId));
      if (bMatch && Entry.Event.Equals(_Event)) {
        bAdd = FALSE;
        break;
      }
    }
    if (bAdd) {
      FNotification Entry{_Objective, UniqueId, _Event, nullptr};
      // Captures texts and step states as they are now, not as they will be when the entry is
      // finally shown. Data stays null if there is no HUD movie yet.
      BuildNotificationData(Entry);
      Queue.AddItem(Entry);
    }
  }
  ShowFirstWhenIdle();
}

// Picks the sub-movie by kind of objective, hands its displayer the data and plays the matching
// sound. The entry is not removed here; that waits for the outro.
void UGloamUIObjectiveSystem::ShowNotification(FNotification& _Entry) {
  UGloamObjectiveBase* Objective = _Entry.Objective;
  FName Name = ObjectivesName();
  UGFxObject* Displayer = ObjectiveDisplayer;
  if (IsMainGoal(Objective)) {
    Name = MainGoalName();
    Displayer = MainGoalDisplayer;
  } else if (HasQuestOuter<UGloamJobData>(Objective) && (IsGoal(Objective) || Cast<UGloamObjective>(Objective))) {
    Name = JobObjectivesName();
    Displayer = JobDisplayer;
  }
  LoadSubMovieByName(Name);
  // Loading may have bound it.
  Displayer = Name == MainGoalName() ? MainGoalDisplayer : Name == JobObjectivesName() ? JobDisplayer : ObjectiveDisplayer;
  // DisplayState is still idle at this point, so OnContentLoaded can start the same entry once the
  // sub-movie arrives.
  if (!Displayer) return;
  // Queued before the HUD movie existed: its data is made now.
  if (!_Entry.Data) BuildNotificationData(_Entry);
  Displayer->SetObject(TEXT("data"), _Entry.Data);
  Displayer->SetVisible(TRUE);
  // Blocks further notifications until OnDisplayerFinished resets it.
  DisplayState = DISPLAY_Showing;
  if (!GCurrentGameInfo || !Sounds) return;
  // Stays null for "Cancelled", which has no sound of its own here.
  UAkEvent* Sound = nullptr;
  if (_Entry.Event == TEXT("Update")) Sound = Sounds->ObjectiveUpdatedSound;
  else if (_Entry.Event == TEXT("Fail")) Sound = Sounds->ObjectiveFailedSound;
  else if (_Entry.Event == TEXT("Complete")) Sound = Sounds->ObjectiveCompletedSound;
  else if (_Entry.Event == TEXT("New") || _Entry.Event == TEXT("Reload")) {
    // Narrower than IsMainGoal: a side content goal uses the main displayer but gets the ordinary
    // sound for new objectives.
    const UBOOL bMain = IsGoal(Objective) && (HasQuestOuter<UGloamMissionData>(Objective) || HasQuestOuter<UGloamChallengeData>(Objective));
    Sound = bMain ? Sounds->MainObjectiveNewSound : Sounds->ObjectiveNewSound;
  }
  PlaySoundEvent(Sound, TRUE);
}

// Returns the target even when it is null, so callers can pass a fresh CreateObject result
// straight in and need to check only once.
UGFxObject* UGloamUIObjectiveSystem::FillObjectiveObject(UGloamObjectiveBase* _Objective, UGFxObject* _Target,
                                                         const FString& _LinkId, const FString& _State, UBOOL _bUpperCase) {
  if (!_Objective || !_Target) return _Target;
  const FString Text = _Objective->GetText();
  _Target->SetString(TEXT("linkId"), _LinkId);
  _Target->SetString(TEXT("state"), _State);
  _Target->SetString(TEXT("uniqueId"), _Objective->GetPathName());
  _Target->SetString(TEXT("text"), _bUpperCase ? Text.ToUpper() : Text);
  if (_State == TEXT("Update")) {
    const FString Update = _Objective->GetDescription();
    _Target->SetString(TEXT("textUpdate"), _bUpperCase ? Update.ToUpper() : Update);
  }
  if (auto* Gloaming = Cast<UGloamGloamingObjective>(_Objective)) {
    _Target->SetString(TEXT("gloamingType"), Gloaming->mIconLabel);
    const auto* Quantitative = Cast<UGloamGloamingObjective_Quantitative>(_Objective);
    _Target->SetBool(TEXT("bIsQuantitative"), Quantitative != nullptr);
    if (Quantitative) {
      INT Current = 1, Maximum = 1;
      Quantitative->GetDisplayProgress(Current, Maximum);
      // The gain since the previous count: going from 3 to 5 sends 2 here and 5 as the value.
      _Target->SetFloat(TEXT("addedValue"), (FLOAT)(Current - Quantitative->GetPreviousCount()));
      _Target->SetFloat(TEXT("value"), (FLOAT)Current);
      _Target->SetFloat(TEXT("maximum"), (FLOAT)Maximum);
    }
  }
  return _Target;
}

// Builds the object a displayer reads, in one of three shapes chosen by the same tests as in
// ShowNotification. Leaves Data null when the movie or objective is missing.
void UGloamUIObjectiveSystem::BuildNotificationData(FNotification& _Entry) {
  UGloamUITweenableMoviePlayer* Movie = GetHUDMovie();
  UGloamObjectiveBase* Objective = _Entry.Objective;
  if (!Movie || !Objective) return;
  UGFxObject* Data = Movie->CreateObject(TEXT("Object"));
  if (!Data) return;
  Data->SetString(TEXT("state"), _Entry.Event);
  Data->SetString(TEXT("uniqueId"), Objective->GetPathName());
  if (IsMainGoal(Objective)) {
    Data->SetString(TEXT("type"), TEXT("MainGoal"));
    UGFxObject* Goal = FillObjectiveObject(Objective, Movie->CreateObject(TEXT("Object")), TEXT("MainGoal_mc"), _Entry.Event, TRUE);
    const UBOOL bSide = HasQuestOuter<UGloamSideContentData>(Objective);
    if (Goal) {
      Goal->SetBool(TEXT("bSideQuest"), bSide);
      FString Title, Chapter;
      // Challenge goals skip the lookup and send an empty chapter.
      if (!HasQuestOuter<UGloamChallengeData>(Objective))
        BuildMissionLocationTexts(bSide ? 1 : 0, UGloamObjectiveBase::GetObjectiveGoalOf(Objective), Title, Chapter);
      Goal->SetString(TEXT("sChapter"), Chapter);
    }
    Data->SetObject(TEXT("objective"), Goal);
  } else if (HasQuestOuter<UGloamJobData>(Objective) && (IsGoal(Objective) || Cast<UGloamObjective>(Objective))) {
    Data->SetString(TEXT("type"), TEXT("JobObjective"));
    Data->SetObject(TEXT("objective"),
                    FillObjectiveObject(Objective, Movie->CreateObject(TEXT("Object")), TEXT("JobObjective"), _Entry.Event, FALSE));
  } else {
    // A step is presented inside the objective that owns it, so the owner is filled in either way.
    // If no owner is found, the data holds only the state and id.
    UGloamObjectiveBase* Step = Cast<UGloamObjectiveStep>(Objective) ? Objective : nullptr;
    auto* Owner = Cast<UGloamObjective>(Step ? Step->GetOuter() : Objective);
    if (Owner) {
      const UBOOL bSide = HasQuestOuter<UGloamSideContentData>(Owner);
      // Side content takes precedence, so a step of a side objective is typed "SideObjective" and
      // not "Step".
      Data->SetString(TEXT("type"), bSide ? TEXT("SideObjective") : Step ? TEXT("Step") : TEXT("Objective"));
      UGFxObject* Filled =
          FillObjectiveObject(Owner, Movie->CreateObject(TEXT("Object")), TEXT("Objective_mc"), Step ? FString(TEXT("Step")) : _Entry.Event, FALSE);
      if (Filled) Filled->SetBool(TEXT("bSideQuest"), bSide);
      Data->SetObject(TEXT("objective"), Filled);
      UGFxObject* Steps = Movie->CreateArray();
      INT Count = 0;
      for (UGloamObjectiveBase* Child : Owner->mChildren) {
        // Lists the active steps, plus the announced step even if it has just stopped being
        // active.
        if (!Cast<UGloamObjectiveStep>(Child) || !(IsObjectiveActive(Child) || Child == Step)) continue;
        // "Reload" marks a step that is only listed, not announced. A "New" objective passes "New"
        // to all listed steps; an "Update" leaves them at "Reload"; a completed step alone gets
        // "Complete" and its siblings keep "Reload".
        FString StepState = TEXT("Reload");
        if (!Step && _Entry.Event != TEXT("Update")) StepState = _Entry.Event;
        else if (Step && Child == Step) StepState = _Entry.Event;
        if (Steps)
          Steps->SetElement(Count++, FASValue::Object(FillObjectiveObject(Child, Movie->CreateObject(TEXT("Object")), TEXT("Step_mc"), StepState, FALSE)));
      }
      Data->SetObject(TEXT("steps"), Steps);
      AGloamUIHUD* HUD = GetHUD();
      // A completed step gives "Global_S_Complete", a new objective "Global_O_New". Without a HUD
      // the untranslated key is sent.
      const FString Key = FString(TEXT("Global_")) + (Step ? TEXT("S_") : TEXT("O_")) + _Entry.Event;
      Data->SetString(TEXT("stateMsg"), HUD ? HUD->Translate(Key) : Key);
    }
  }
  _Entry.Data = Data;
}

// Removes the first entry with this id; later entries for the same objective with other events
// remain. Unless told not to advance, it then starts the next one.
void UGloamUIObjectiveSystem::RemoveNotification(const FString& _UniqueId, UBOOL _bNoAdvance) {
  INT Found = INDEX_NONE;
  for (INT Index = 0; Index < Queue.Num(); ++Index) {
    if (Queue(Index).UniqueId == _UniqueId) {
      Found = Index;
      break;
    }
  }
  if (Found != INDEX_NONE) {
    UGloamObjectiveBase* Objective = Queue(Found).Objective;
    if (Objective && !IsObjectiveActive(Objective)) {
      // Entries of an inactive objective's children go with it. The loop uses a copy of the child
      // list, and TRUE keeps the nested calls from starting a notification halfway. The parent's
      // entry is still queued meanwhile, so they cannot unload the sub-movies either.
      for (UGloamObjectiveBase* Child : TArray<UGloamObjectiveBase*>(Objective->mChildren))
        if (Child) RemoveNotification(Child->GetPathName(), TRUE);
    }
    // The children's removal may have moved it.
    for (INT Index = 0; Index < Queue.Num(); ++Index) {
      if (Queue(Index).UniqueId != _UniqueId) continue;
      Queue.Remove(Index);
      break;
    }
    if (!_bNoAdvance && DisplayState == DISPLAY_Idle && VisibilityState != UIVISIBILITY_Hidden && Queue.Num() > 0) {
      ShowNotification(Queue(0));
      return;
    }
  }
  // Reached also when the id was not found, so an empty queue releases the sub-movies in any case.
  if (Queue.Num() == 0) {
    UnloadSubMovieByName(MainGoalName());
    UnloadSubMovieByName(ObjectivesName());
    UnloadSubMovieByName(JobObjectivesName());
  }
}

void UGloamUIObjectiveSystem::ForEachDisplayer(void (*_Step)(UGFxObject*)) {
  for (UGFxObject* Displayer : {MainGoalDisplayer, ObjectiveDisplayer, JobDisplayer})
    if (Displayer) _Step(Displayer);
}

void UGloamUIObjectiveSystem::OnDisplayerFinished(UGFxObject* _Displayer) {
  // Must come before RemoveNotification, which starts the next entry only when the state is idle.
  DisplayState = DISPLAY_Idle;
  ForEachDisplayer([](UGFxObject* _Clip) { _Clip->SetVisible(FALSE); });
  // The clip names the entry it has played. With an empty id nothing is removed and the queue does
  // not advance.
  const FString UniqueId = _Displayer ? _Displayer->GetString(TEXT("uniqueId")) : FString();
  if (!UniqueId.IsEmpty()) RemoveNotification(UniqueId, FALSE);
}

void UGloamUIObjectiveSystem::OnOutroFinished(UGFxObject* _Displayer) { OnDisplayerFinished(_Displayer); }

// Matches indicators to the current objective's targets and reuses those that fit, so their intro
// does not replay. If the targets were A and B and are now B and C, B is kept, C is created and A
// plays its outro. Without a current objective the list stays as it is.
void UGloamUIObjectiveSystem::RefreshIndicators() {
  if (!IndicatorContainer) return;
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  UGloamObjectiveBase* Current = Manager ? Manager->mCurrentObjective : nullptr;
  if (Current) {
    TArray<AActor*> Targets;
    GetObjectiveTargets(Current, Targets);
    TArray<UGloamUIObjectiveIndicator*> Fresh;
    for (AActor* Target : Targets) {
      UGloamUIObjectiveIndicator* Indicator = nullptr;
      for (INT Index = 0; Index < Indicators.Num(); ++Index) {
        if (Indicators(Index) && Indicators(Index)->Objective == Current && Indicators(Index)->Target == Target) {
          Indicator = Indicators(Index);
          // Taking reused indicators out of the old list leaves in it just those that have to be
          // cleared below.
          Indicators.Remove(Index);
          break;
        }
      }
      if (Indicator) {
        Indicator->SetTarget(Target);
      } else {
        // A clip that is still playing its outro remains attached, so a fixed name could clash
        // with it.
        const FString Name = FString::Printf(TEXT("__ObjectiveIndicator_%s"), *appCreateGuid().ToString());
        Indicator = Cast<UGloamUIObjectiveIndicator>(IndicatorContainer->AttachMovie(
            TEXT("gloam.hud.objectives.ObjectiveIndicator"), Name, -1, UGloamUIObjectiveIndicator::StaticClass()));
        if (!Indicator) continue;
        Indicator->Initialize(Current, Target);
      }
      Fresh.AddItem(Indicator);
    }
    for (UGloamUIObjectiveIndicator* Old : Indicators)
      if (Old) Old->Clear();
    Indicators = Fresh;
    for (UGloamUIObjectiveIndicator* Indicator : Indicators) Indicator->UpdateDistance();
  }
  UpdateIndicatorVisibility();
}

// Requires the player's setting, at least one indicator and a HUD that is shown. Returns the
// container, or null if it is not loaded, for Update to test.
UGFxObject* UGloamUIObjectiveSystem::UpdateIndicatorVisibility() {
  if (IndicatorContainer)
    IndicatorContainer->SetVisible(ShowsObjectiveIndicators() && Indicators.Num() > 0 && VisibilityState == UIVISIBILITY_Shown);
  return IndicatorContainer;
}

// Binds a loaded sub-movie to its member. Returns FALSE for null content and for names that do not
// belong to this system.
UBOOL UGloamUIObjectiveSystem::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (!_Content) return FALSE;
  UGFxObject** Displayer = nullptr;
  if (_MovieName == MainGoalName()) {
    // Here and for the objectives movie the displayer is a child clip; for jobs the content itself
    // is the displayer.
    Displayer = &MainGoalDisplayer;
    *Displayer = _Content->GetObject(TEXT("mainGoalDisplayer_mc"));
  } else if (_MovieName == ObjectivesName()) {
    Displayer = &ObjectiveDisplayer;
    *Displayer = _Content->GetObject(TEXT("objectiveDisplayer_mc"));
  } else if (_MovieName == JobObjectivesName()) {
    Displayer = &JobDisplayer;
    *Displayer = _Content;
  } else if (_MovieName == IndicatorsName()) {
    IndicatorContainer = _Content;
    IndicatorContainer->SetVisible(FALSE);
    // OnMessage skips indicators while there is no container, so the current targets are caught up
    // with here.
    RefreshIndicators();
  } else {
    return FALSE;
  }
  if (Displayer && *Displayer) {
    (*Displayer)->SetVisible(FALSE);
    (*Displayer)->SetFunction(TEXT("onOutroFinished_CPP"), this, FName(TEXT("OnOutroFinished")));
  }
  // Starts the notification that may have caused this load and was left waiting for its displayer.
  OnReadyHook();
  return TRUE;
}

// Clearing the pointer keeps ShowNotification from using an unloaded clip; it loads the sub-movie
// again when next needed.
void UGloamUIObjectiveSystem::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName == MainGoalName()) MainGoalDisplayer = nullptr;
  else if (_MovieName == ObjectivesName()) ObjectiveDisplayer = nullptr;
  else if (_MovieName == JobObjectivesName()) JobDisplayer = nullptr;
  else if (_MovieName == IndicatorsName()) IndicatorContainer = nullptr;
}

void UGloamUIObjectiveSystem::OnReadyHook() {
  ShowFirstWhenIdle();
  UpdateIndicatorVisibility();
}

void UGloamUIObjectiveSystem::OnShow() {
  ForEachDisplayer([](UGFxObject* _Clip) { _Clip->SetVisible(TRUE); });
  // Set before the two calls below because both read it.
  VisibilityState = UIVISIBILITY_Shown;
  UpdateIndicatorVisibility();
  ShowFirstWhenIdle();
}

// Queue and DisplayState are kept, so a notification interrupted by hiding is still at the head
// and OnShow makes its clip visible again.
void UGloamUIObjectiveSystem::OnHide() {
  ForEachDisplayer([](UGFxObject* _Clip) { _Clip->SetVisible(FALSE); });
  if (IndicatorContainer) IndicatorContainer->SetVisible(FALSE);
  VisibilityState = UIVISIBILITY_Hidden;
}

// Refreshes distances only while the container is visible. Indicators without a target are sent
// into their outro and dropped from the list, backwards so that removal skips none.
void UGloamUIObjectiveSystem::Update(FLOAT /*_DeltaTime*/) {
  UGFxObject* Container = UpdateIndicatorVisibility();
  if (!Container || !Container->GetVisible()) return;
  for (INT Index = Indicators.Num() - 1; Index >= 0; --Index) {
    UGloamUIObjectiveIndicator* Indicator = Indicators(Index);
    if (Indicator && Indicator->Target) {
      Indicator->UpdateDistance();
      continue;
    }
    if (Indicator) Indicator->SetObjective(nullptr);
    Indicators.Remove(Index);
  }
}

// Drops all notifications and indicators. DisplayState has to be reset with the queue, or later
// notifications would wait for an outro that belongs to a discarded entry.
void UGloamUIObjectiveSystem::Clean() {
  if (GetHUDMovie()) ForEachDisplayer([](UGFxObject* _Clip) { _Clip->SetObject(TEXT("data"), nullptr); });
  Queue.Empty();
  DisplayState = DISPLAY_Idle;
  // Indicators with an icon still play their outro after the list is emptied and clean up in
  // OnOutroFinished.
  for (UGloamUIObjectiveIndicator* Indicator : Indicators)
    if (Indicator && Indicator->Objective) Indicator->Clear();
  Indicators.Empty();
}

void UGloamUIObjectiveSystem::ClearContent(UBOOL /*_bA*/, UBOOL /*_bB*/) { Clean(); }

void UGloamUIObjectiveSystem::ResetHideCounters() {
  Super::ResetHideCounters();
  Clean();
}

void UGloamUIObjectiveSystem::OnLevelRestored() { Init(); }

void UGloamUIObjectiveSystem::OnReinitialize() { Init(); }
