/*
 * Turns each frame's player input into prompts and at most one executed hero action. PlayerInput
 * lets the engine fill the stick axes, copies them to mBoundStick and hands over to
 * InternalPlayerInput, which writes the filtered move back to those axes. Usable requests are then
 * gathered, key conflicts settled and prompts refreshed, and the requested ones are sorted and
 * offered to the hero's 3C manager until one is accepted. The stages share the registry's frame
 * lists and two values per entry, bWasAvailable and CachedPriority, so the lists must be cleared
 * before gathering and the values reset after execution.
 */
#include "GloamPlayerInput.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamActionRequest.h"
#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

#include "GloamCamera.h"
#include "GloamCheatManager.h"
#include "GloamHeroStates.h"
#include "GloamPawn_NPC.h"
#include "GloamTakedownComponent.h"
#include "Moves/Gloam3CRush.h"
#include "Targeting/GloamTargetingComponent.h"
#include "GloamGameInfo.h"
#include "GloamSeqEvt_ActionHandled.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnClassBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UGloamPlayerInput) {}

namespace {
// The hero's flag that hides every contextual-action prompt.
constexpr DWORD HeroPromptsHiddenFlag = 1u << 29;

const FName& NameInteract() { static const FName N(TEXT("Interact")); return N; }
const FName& NameInteractShortHold() { static const FName N(TEXT("InteractShortHold")); return N; }
const FName& NameNegativeFeedback() { static const FName N(TEXT("InteractNegativeFeedback")); return N; }
const FName& NameTakedownOnTimer() { static const FName N(TEXT("TakedownOnTimer")); return N; }

// Whether the camera sees the point on the screen: in front of it and within [-1, 1] on both axes.
UBOOL IsOnScreen(const AGloamCamera* _Camera, const FVector& _Point) {
  if (!_Camera) return FALSE;
  const FVector4 Clip = _Camera->GetViewProjectionMatrix().TransformFVector4(FVector4(_Point, 1.f));
  // A point behind the camera has W at or below zero, and dividing by it would mirror the point
  // back into range: (-2, -1) over -4 gives (0.5, 0.25), the same as (2, 1) over 4 in front.
  if (Clip.W <= 0.f) return FALSE;
  const FLOAT X = Clip.X / Clip.W, Y = Clip.Y / Clip.W;
  return X >= -1.f && X <= 1.f && Y >= -1.f && Y <= 1.f;
}

// The body the drag prompt is for: the targeting's NPC when it has one in its sight. A target
// that is no NPC leaves the prompt to its rule.
UBOOL IsDragTargetShowable(const AGloamPawn_Hero* _Hero, const AGloamPlayerController* _PC) {
  const UGloamTargetingComponent* Targeting = _Hero->mTargetingComponent;
  if (!Targeting) return TRUE;
  const FGloam3CActionData* NPCRecord = nullptr;
  const FGloamTraversalTargetRecord* Corner = nullptr;
  AActor* Body = nullptr;
  Targeting->GetBestBodyTarget(NPCRecord, Corner, Body);
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(NPCRecord ? NPCRecord->mTargetActor : Body);
  if (!NPC) return TRUE;
  return IsOnScreen(_PC ? _PC->GameCamera : nullptr, NPC->GetLostReferencePoint());
}

void ResetFrameValues(const TArray<FActionRequestDelegate*>& _List) {
  for (FActionRequestDelegate* Entry : _List) {
    if (!Entry) continue;
    // The largest FLOAT marks a priority not asked for yet. GetCachedPriority clamps real
    // priorities to 0..1, so none can be mistaken for it.
    Entry->CachedPriority = 3.4028235e38f;
    Entry->bWasAvailable = 0;
  }
}
}  // namespace

AGloamPlayerController* UGloamPlayerInput::GetGloamController() const {
  return Cast<AGloamPlayerController>(GetPlayerController());
}

UGloamActionMapManager* UGloamPlayerInput::GetActionMap() const {
  AGloamPlayerController* PC = GetGloamController();
  return PC ? PC->mActionMapManager : nullptr;
}

void UGloamPlayerInput::GetConflictingActions(FName _Action, TArray<FName>& _OutActions) const {
  if (UGloamActionMapManager* Map = GetActionMap()) Map->GetActionsSharingKeys(_Action, _OutActions);
}

void UGloamPlayerInput::PlayerInput(FLOAT _DeltaTime) {
  Super::PlayerInput(_DeltaTime);
  mBoundStick = FVector2D(aStrafe, aForward);
  InternalPlayerInput(_DeltaTime);
}

// Asks the availability callback now and records the answer in bWasAvailable, from which the
// prompts are drawn. IsActionRequestAvailable instead looks in the list built for the frame, so a
// request that lost a conflict may pass here but not there.
UBOOL UGloamPlayerInput::IsActionRequestUsable(FName _Action) {
  UGloamActionMapManager* Map = GetActionMap();
  if (Map && Map->IsActionLocked(_Action)) return FALSE;
  FActionRequestDelegate* Entry = FActionRequestRegistry::Get().Find(_Action);
  if (!Entry) return FALSE;
  Entry->bWasAvailable = FActionRequestRegistry::CallIsAvailable(*Entry) ? 1 : 0;
  return Entry->bWasAvailable != 0;
}

UBOOL UGloamPlayerInput::IsActionRequestAvailable(FName _Action) {
  UGloamActionMapManager* Map = GetActionMap();
  if (Map && Map->IsActionLocked(_Action)) return FALSE;
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  FActionRequestDelegate* Entry = Registry.Find(_Action);
  return Entry && Registry.AvailableActionRequests.ContainsItem(Entry);
}

void UGloamPlayerInput::GatherAvailableRequests(TArray<FActionRequestDelegate*>& _OutList) {
  TArray<FName>& Names = mGatheredNames;
  Names.Reset();
  if (AGloamPlayerController* PC = GetGloamController()) PC->GatherRequestedActions(Names);
  for (const FName& Name : Names) {
    if (IsActionRequestUsable(Name)) _OutList.AddItem(FActionRequestRegistry::Get().Find(Name));
  }
}

FLOAT UGloamPlayerInput::GetCachedPriority(FActionRequestDelegate& _Entry) {
  if (_Entry.CachedPriority == 3.4028235e38f) {
    const FLOAT Raw = FActionRequestRegistry::CallGetPriority(_Entry);
    // A NaN makes ordered comparisons false and would upset both the conflict choice and the sort,
    // so it counts as 0; a raw 1.7 becomes 1.
    _Entry.CachedPriority = std::isnan(Raw) ? 0.f : std::clamp(Raw, 0.f, 1.f);
  }
  return _Entry.CachedPriority;
}

void UGloamPlayerInput::ResolveRequestConflicts(TArray<FActionRequestDelegate*>& _List) {
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  // Negative feedback takes itself and the first plain or short-hold interaction out of the
  // running. Both move to the deferred list with bWasAvailable still set, so UpdatePrompts can
  // show them although they can no longer execute. Each loop stops after its removal, so the
  // shifted indices are not used again.
  for (INT i = 0; i < _List.Num(); ++i) {
    if (_List(i)->ActionName != NameNegativeFeedback()) continue;
    Registry.DeferredActionRequests.AddItem(_List(i));
    _List.Remove(i);
    for (INT k = 0; k < _List.Num(); ++k) {
      if (_List(k)->ActionName == NameInteract() || _List(k)->ActionName == NameInteractShortHold()) {
        Registry.DeferredActionRequests.AddItem(_List(k));
        _List(k) = _List.Last();
        _List.Remove(_List.Num() - 1);
        break;
      }
    }
    break;
  }

  TArray<FName>& Conflicts = mConflicts;
  for (INT i = 0; i < _List.Num(); ++i) {
    Conflicts.Reset();
    GetConflictingActions(_List(i)->ActionName, Conflicts);
    if (Conflicts.Num() == 0) continue;
    // Running down from the end makes the swap removal work: the entry moved into slot j has been
    // checked already.
    for (INT j = _List.Num() - 1; j > i; --j) {
      FActionRequestDelegate* Other = _List(j);
      if (!Conflicts.ContainsItem(Other->ActionName)) continue;
      // The comparison is strict, so on a tie the earlier entry stays; at 0.5 against 0.8 the
      // later one takes over slot i.
      const UBOOL bOtherWins = GetCachedPriority(*Other) > GetCachedPriority(*_List(i));
      FActionRequestDelegate* Loser = bOtherWins ? _List(i) : Other;
      if (bOtherWins) _List(i) = Other;
      // The loser's prompt goes; the winner keeps its own.
      Loser->CachedPriority = 3.4028235e38f;
      // Once removed, the loser is out of reach of ResetFrameValues at the frame's end, so its
      // values are reset on the spot.
      Loser->bWasAvailable = 0;
      _List(j) = _List.Last();
      _List.Remove(_List.Num() - 1);
    }
  }
}

void UGloamPlayerInput::SortRequestsByPriority(TArray<FActionRequestDelegate*>& _List) {
  // Filled in beforehand because the sort reads CachedPriority directly; an entry not asked yet
  // would still hold the largest FLOAT and go to the front.
  for (FActionRequestDelegate* Entry : _List) {
    if (Entry) GetCachedPriority(*Entry);
  }
  // An insertion sort: the lists are short, it needs no buffer, and equal priorities keep their
  // order.
  auto Priority = [](const FActionRequestDelegate* _Entry) { return _Entry ? _Entry->CachedPriority : 0.f; };
  for (INT i = 1; i < _List.Num(); ++i) {
    FActionRequestDelegate* Moving = _List(i);
    INT j = i;
    // Highest first: 0.2, 0.8, 0.5 ends as 0.8, 0.5, 0.2.
    for (; j > 0 && Priority(_List(j - 1)) < Priority(Moving); --j) _List(j) = _List(j - 1);
    _List(j) = Moving;
  }
}

void UGloamPlayerInput::UpdatePrompts(AGloamPawn_Hero* _Hero, UGloamUIContextualActionsComponent* _Prompts) {
  static const FName NameDragNpc(TEXT("DragNpc"));
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  UBOOL bInteractAvailable = FALSE;
  for (FActionRequestDelegate* Entry : Registry.AvailableActionRequests) {
    if (Entry && Entry->ActionName == NameInteract()) bInteractAvailable = TRUE;
  }
  // Walks the whole registry rather than the available list, so that prompts of requests no longer
  // available get removed. bInteractAvailable is found beforehand because DragNpc may come before
  // Interact here.
  for (FActionRequestDelegate* Entry : Registry.GetEntries()) {
    const UBOOL bShown = Entry->bWasAvailable != 0 && !(_Hero->mHeroFlags & HeroPromptsHiddenFlag);
    // The timed takedown's prompt is the takedown component's own.
    if (Entry->ActionName == NameTakedownOnTimer()) {
      if (UGloamTakedownComponent* Takedown = _Hero->mTakedownComponent) {
        if (bShown) Takedown->ShowTakedownPrompt();
        else Takedown->HideTakedownPrompt(FALSE);
      }
      continue;
    }
    if (Entry->ContextualAction.IsNone()) continue;
    // Dragging a body the camera does not see prompts nothing, and gives way to an interaction.
    const UBOOL bAdd = bShown && (Entry->ActionName != NameDragNpc ||
                                  (!bInteractAvailable && IsDragTargetShowable(_Hero, GetGloamController())));
    if (bAdd) _Prompts->AddAction(Entry->ContextualAction, 0);
    else _Prompts->RemoveAction(Entry->ContextualAction, 0);
  }
}

void UGloamPlayerInput::InternalPlayerInput(FLOAT _DeltaTime) {
  static const FName NameStoreCamera(TEXT("StoreCameraRequest"));
  AGloamPlayerController* PC = GetGloamController();
  if (!PC) return;
  UGloamActionMapManager* Map = PC->mActionMapManager;
  if (Map && Map->IsActionRequested(NameStoreCamera)) {
    if (UGloamCheatManager* Cheats = Cast<UGloamCheatManager>(PC->CheatManager)) Cheats->StoreCamera();
  }
  if (PC->mControllerFlags & PCFLAG_FrameByFrame) PC->ConsumeFrameStep();
  // Runs before the hero tests, so the stick axes follow the input for other pawns too.
  PC->GetMoveInput(PC->RawMoveInput, PC->mMoveInput, _DeltaTime);
  // The game's bindings are its action map's: the engine's stick axes carry the same movement, so
  // the moves that read them (and a pawn that is not the hero) follow the keys and the pad.
  aStrafe = PC->mMoveInput.X;
  aForward = PC->mMoveInput.Y;

  AGloamPawn_Hero* Hero = PC->GetHero();
  if (!Hero || Hero->IsPendingKill() || !Hero->IsAliveAndWell()) return;
  Hero->TickPlayerInput(_DeltaTime);
  // The hero's controller is reached only with a hero and its manager.
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  FGloam3CController* C = Manager ? Manager->Controller : nullptr;
  if (!C) return;

  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  // GatherAvailableRequests appends, so last frame's entries must go first.
  Registry.ClearFrameLists(FALSE);
  GatherAvailableRequests(Registry.AvailableActionRequests);
  ResolveRequestConflicts(Registry.AvailableActionRequests);

  UGloamUIContextualActionsComponent* Prompts = GetContextualActions();
  if (Prompts) UpdatePrompts(Hero, Prompts);

  // Kept between frames for its storage only.
  TArray<FActionRequestDelegate*>& ExecutionList = mExecutionList;
  ExecutionList.Reset();
  for (FActionRequestDelegate* Entry : Registry.GetEntries()) {
    // A requested action missing from the resolved list is reported as refused; that covers locked
    // ones, conflict losers and deferred interactions alike. With no map nothing counts as
    // requested.
    if (!Map || !Map->IsActionRequested(Entry->ActionName)) continue;
    if (Registry.AvailableActionRequests.ContainsItem(Entry)) ExecutionList.AddItem(Entry);
    else Manager->HandleRefusedAction(Entry->ActionName);
  }
  // A forced rush keeps running while its window lasts.
  if (FGloam3CRushMove* Rush = GetRushMove(C); Rush && Rush->bConstantRush) {
    static const FName NameRushHold(TEXT("Rush_Hold"));
    FActionRequestDelegate* Hold = Registry.Find(NameRushHold);
    if (Hold && Registry.AvailableActionRequests.ContainsItem(Hold)) ExecutionList.AddItem(Hold);
    // The hold is queued before the time is cut, so the frame that uses up the window still gets
    // its request: 0.03 s left at 0.016 s a frame leaves 0.014, then -0.002, two requests in all.
    Rush->ConstantRushTime -= _DeltaTime;
    Rush->bConstantRush = Rush->ConstantRushTime > 0.f ? 1 : 0;
  }
  SortRequestsByPriority(ExecutionList);

  const FName Buffered = C->BufferedAction;
  if (!Buffered.IsNone()) {
    if (Manager->HandleEvent(FGloam3CBufferedActionEvent(Buffered))) {
      if (FActionRequestDelegate* D = Registry.Find(Buffered)) {
        UBOOL bUsable = Registry.AvailableActionRequests.ContainsItem(D);
        // On resuming from a checkpoint the action may be missing from this frame's list, so its
        // callback is asked directly.
        if (!bUsable && C->bResumingFromCheckpoint) {
          D->bWasAvailable = FActionRequestRegistry::CallIsAvailable(*D) ? 1 : 0;
          bUsable = D->bWasAvailable != 0;
        }
        if (bUsable) {
          // Added after the sort, so a buffered action not already listed is tried behind this
          // frame's own requests, whatever its priority.
          ExecutionList.AddUniqueItem(D);
          // Taken out while the action is tried. If it does not execute, the check after the loop
          // puts it back, unless something else has been buffered by then.
          C->BufferedAction = NAME_None;
        }
      }
    }
  }

  FName Executed;
  for (FActionRequestDelegate* P : ExecutionList) {
    const FName Action = P->ActionName;
    if (!Manager->RequestAction(Action)) continue;
    OnActionExecuted(Hero, *P, Prompts);
    C->LastExecutedAction = Action;
    Executed = Action;
    // One accepted request ends the search, so a lower priority gets its turn only when those
    // above it were refused.
    break;
  }

  if (C->BufferedAction.IsNone() && !Buffered.IsNone() && Executed != Buffered) C->BufferedAction = Buffered;

  ResetFrameValues(Registry.AvailableActionRequests);
  ResetFrameValues(Registry.DeferredActionRequests);
  ExecutionList.Reset();
}

void UGloamPlayerInput::OnActionExecuted(AGloamPawn_Hero* _Hero, FActionRequestDelegate& _Entry,
                                         UGloamUIContextualActionsComponent* _Prompts) {
  static const FName NameCrouchEnter(TEXT("Crouch_Enter")), NameCrouchHold(TEXT("Crouch_Hold")),
      NameCrouchExit(TEXT("Crouch_Exit"));
  const FName Action = _Entry.ActionName;
  FActionRequestRegistry::CallOnExecuted(_Entry);
  if (_Prompts && Action == NameTakedownOnTimer()) {
    if (_Hero->mTakedownComponent) _Hero->mTakedownComponent->HideTakedownPrompt(TRUE);
  } else if (_Prompts && !_Entry.ContextualAction.IsNone()) {
    _Prompts->RemoveAction(_Entry.ContextualAction, 1);
  }
  const UBOOL bFalling = IsHeroInFallState(_Hero);
  // Crouch_Hold counts as an entry only from standing; while the hero is crouched it changes
  // nothing, so a held button does not enter the crouch again.
  if (Action == NameCrouchEnter || (Action == NameCrouchHold && !_Hero->IsHeroCrouched())) {
    _Hero->SetCrouched(TRUE, bFalling);
  } else if (Action == NameCrouchExit) {
    _Hero->SetCrouched(FALSE, bFalling);
  }
  // A consumed action ends what the map still holds buffered.
  if (UGloamActionMapManager* Map = GetActionMap()) Map->ResetAllCurrentlyBufferedActions();
  UGloamSeqEvt_ActionHandled::NotifyAll(_Hero, Action);
}

UGloamUIContextualActionsComponent* UGloamPlayerInput::GetContextualActions() const {
  return UGloamUIContextualActionsComponent::GetCurrent();
}
