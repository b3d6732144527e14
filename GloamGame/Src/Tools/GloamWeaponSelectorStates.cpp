/*
 * Runs the radial weapon selector as a set of game states that share one context holding the
 * quick-select slots, the last stick angle and a requested state. The root opens the idle state,
 * or a terminal one while the hero is in a cinematic state. Input events in idle request a menu,
 * which locks gameplay actions, slows time and follows the right stick. Leaving a menu undoes that
 * setup and commits the highlighted slot. A closing state then holds the camera until the stick
 * settles and returns to idle. States ask for changes through a pending transition, which is
 * handed out before any automatic one.
 */
#include "GloamWeaponSelectorStates.h"

#include "GloamCustomHardestModeManager.h"
#include "3C/GloamMoveState.h"
#include "GloamActionMapManager.h"
#include "GloamAudioManager.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamInputManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "GloamUIGem.h"
#include "GloamUIWeaponSelector.h"
#include "GloamWeaponSelectorComponent.h"
#include "Moves/Gloam3CPassive.h"
#include "TimeDilationManager.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

#include <cmath>

namespace {

// Declares a function-local static, so the name is built once, the first time control reaches it,
// and later events are compared with a ready FName.
#define WEAPONSELECTOR_NAME(Var, Text) static const FName Var(TEXT(Text))

constexpr FLOAT TwoPi = 6.2831853f;
// How far the stick may turn during the closing before the camera is let go: 30 degrees.
constexpr FLOAT ClosingTurnLimit = 0.5236f;
// Longest wait, in the unit of Update's delta time, for a stick that is held out without turning.
constexpr FLOAT ClosingTimeLimit = 0.5f;

AGloamGameInfo* Game() { return AGloamGameInfo::GetCurrent(); }

UBOOL IsOptionOn(INT _Option) { return IsCustomHardestSwitchOn(_Option); }

// The potions every state but the closing one takes; TRUE when the event was one.
UBOOL ConsumePotion(UGloamWeaponSelectorComponent* _Selector, FName _Event) {
  // Only the menu states come through here. IdleInput handles the same two events itself because
  // it also looks at the input device.
  WEAPONSELECTOR_NAME(HealthPotion, "ConsumeHealthPotion");
  WEAPONSELECTOR_NAME(FocusPotion, "ConsumeFocusPotion");
  if (_Event == HealthPotion) {
    // Without a selector nothing is drunk, but the event still counts as taken.
    if (_Selector) _Selector->UseQuickItem01();
    return TRUE;
  }
  if (_Event == FocusPotion) {
    if (_Selector) _Selector->UseQuickItem02();
    return TRUE;
  }
  return FALSE;
}

// The idle state's handling, which the closing state shares.
INT IdleInput(FGloamWeaponSelectorState& _State, FName _Event, FGameStateFactory& _OutOpen) {
  // Opening a menu is only reported through _OutOpen; the calling state makes the request. A
  // result of 0 means the event was not consumed, which is also the answer for a quick select that
  // did switch weapons.
  WEAPONSELECTOR_NAME(OpenWeapons, "OpenWeaponsMenu");
  WEAPONSELECTOR_NAME(OpenQS1, "OpenWeaponQS01Selector");
  WEAPONSELECTOR_NAME(OpenQS2, "OpenWeaponQS02Selector");
  WEAPONSELECTOR_NAME(QuickSelect1, "QuickSelectWeapon01");
  WEAPONSELECTOR_NAME(QuickSelect2, "QuickSelectWeapon02");
  FGloamWeaponSelectorContext* Context = _State.mContext;
  _OutOpen = nullptr;
  // While menus are blocked, an open event matches nothing further down and ends as 0, but quick
  // selects and potions still work.
  if (!Context->AreMenusBlocked()) {
    if (_Event == OpenWeapons) _OutOpen = &ConstructGameState<FWeaponsMenuState>;
    else if (_Event == OpenQS1) _OutOpen = &ConstructGameState<FQuickSelect1State>;
    else if (_Event == OpenQS2) _OutOpen = &ConstructGameState<FQuickSelect2State>;
    if (_OutOpen) return 1;
  }
  if (_Event == QuickSelect1 || _Event == QuickSelect2) {
    if (Context->Selector) Context->Selector->SelectSlot(_Event == QuickSelect1 ? Context->mQuickSelect01Slot : Context->mQuickSelect02Slot, TRUE);
    return 0;
  }
  // The potions' own actions are the game pad's; keyboard and mouse drink through the slots.
  WEAPONSELECTOR_NAME(HealthPotion, "ConsumeHealthPotion");
  WEAPONSELECTOR_NAME(FocusPotion, "ConsumeFocusPotion");
  if (_Event == HealthPotion || _Event == FocusPotion) {
    if (GUsingKeyboardMouse || !Context->Selector) return 0;
    if (_Event == HealthPotion) Context->Selector->UseQuickItem01();
    else Context->Selector->UseQuickItem02();
    return 1;
  }
  return 0;
}

}  // namespace

// -- Context ------------------------------------------------------------------------------------

FGloamWeaponSelectorContext::FGloamWeaponSelectorContext(AGloamPlayerController* _Controller,
                                                         UGloamWeaponSelectorComponent* _Selector)
    : Name(WEAPONSELECTOR_ContextName), Controller(_Controller), Selector(_Selector) {
  // The slots are settled first and shown afterwards: settings defaults, then the option's
  // override, then the widget. A slot of -1 means none is assigned and is not sent to the widget.
  const UGloamWeaponSelectorSettings* Settings = Selector ? Selector->mSettings : nullptr;
  if (Settings) {
    mQuickSelect01Slot = Settings->mDefaultQuickSelect01Index;
    mQuickSelect02Slot = Settings->mDefaultQuickSelect02Index;
  }
  // Has to come after the settings are read, or the default would overwrite it.
  if (IsOptionOn(CHM_SpecialityArrowsOnly)) mQuickSelect02Slot = 8;
  // The widget shows none for a slot its list does not have.
  if (UGloamUIWeaponSelector* HUD = GetHUD()) {
    if (mQuickSelect01Slot != -1) HUD->SetQuickAssign(0, mQuickSelect01Slot);
    if (mQuickSelect02Slot != -1) HUD->SetQuickAssign(1, mQuickSelect02Slot);
  }
  const AGloamGameInfo* Info = Game();
  // SelectEntryByName compares against this entry's item name, so the item is looked up once here.
  // Without a game info or database it is left as it was.
  if (Info && Info->ItemDatabase) mBreakableEntry.Item = Info->ItemDatabase->FindItem(FName(TEXT("Consumables_Breakable_Generic")));
}

const void* FGloamWeaponSelectorContext::StaticContextType() {
  // The address of this static serves as the type's id: it is the same on every call and no other
  // object shares it. The value stored in it does not matter.
  static const char Tag = 0;
  return &Tag;
}

void FGloamWeaponSelectorContext::SelectEntryByName(FName _Name) {
  // An invalid or none name clears the selection, whereas a name found nowhere leaves the previous
  // entry in place.
  if (!_Name.IsValid() || _Name.IsNone()) {
    mCurrentEntry = nullptr;
    return;
  }
  if (_Name == mBreakableEntry.GetItemName()) {
    mCurrentEntry = &mBreakableEntry;
    return;
  }
  const UGloamWeaponSelectorSettings* Settings = Selector ? Selector->mSettings : nullptr;
  if (!Settings) return;
  for (const FGloamWeaponSelectorEntry& Entry : Settings->mWeaponList) {
    // There is no early exit, so with duplicate names the last entry wins. The pointer refers into
    // the settings' own list and is good only while that list is not reallocated.
    if (Entry.GetItemName() == _Name) mCurrentEntry = &Entry;
  }
}

AGloamPawn_Hero* FGloamWeaponSelectorContext::GetHero() const { return Controller ? Controller->GetHero() : nullptr; }

UGloamActionMapManager* FGloamWeaponSelectorContext::GetActionMaps() const {
  return Controller ? Controller->mActionMapManager : nullptr;
}

UGloamUIWeaponSelector* FGloamWeaponSelectorContext::GetHUD() const {
  // The selector's own widget is preferred; the HUD lookup is the fallback when there is no
  // selector or it has no widget yet.
  if (Selector && Selector->mSelectorWidget) return Selector->mSelectorWidget;
  return GetHUDComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector);
}

UBOOL FGloamWeaponSelectorContext::ReadRightStick(FLOAT& _OutMagnitude, FLOAT& _OutAngle) const {
  const UGloamActionMapManager* Maps = GetActionMaps();
  const UGloamInputManager* Input = Maps ? Maps->mInputManager : nullptr;
  // Zeroed before the input check so that a caller ignoring the result sees a stick at rest. The
  // closing state relies on this.
  _OutMagnitude = 0.f;
  _OutAngle = 0.f;
  if (!Input) return FALSE;
  _OutMagnitude = Input->GetInputIntensity(CONTROLLERINPUT_RightStick, 0);
  _OutAngle = Input->GetInputAngle(CONTROLLERINPUT_RightStick, 0);
  return TRUE;
}

UBOOL FGloamWeaponSelectorContext::AreMenusBlocked() const {
  const AGloamPawn_Hero* Hero = GetHero();
  // With no hero, nothing is blocked.
  return Hero && Hero->IsWeaponMenuBlocked();
}

void FGloamWeaponSelectorContext::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  // The context holds these objects by raw pointer, so it lists them for whoever collects
  // references. A new UObject member has to be added here too.
  _Objects.AddItem(Controller);
  _Objects.AddItem(Selector);
  _Objects.AddItem(mBreakableEntry.Item);
  _Objects.AddItem(mBreakableEntry.mSpawnableSmartObject);
}

INT GetWeaponSelectorSlotForAngle(INT _ItemCount, FLOAT _Angle) {
  // An empty list has no slot to return, and a NaN or infinite angle would make the integer
  // conversion below undefined.
  if (_ItemCount <= 0 || !std::isfinite(_Angle)) return -1;
  FLOAT Angle = std::fmod(_Angle, TwoPi);
  // fmod keeps the sign of its input, so negative angles are moved up a full turn: -0.1 becomes
  // about 6.18, which with 8 items gives 7.87 and so slot 7.
  if (Angle < 0.f) Angle += TwoPi;
  // The factor is one over TwoPi, turning the angle into a fraction of a turn. With 8 items an
  // angle of 3.2 gives about 4.07, cut down to slot 4. Slot 0 starts at angle 0 and is not centred
  // on it.
  const INT Index = (INT)((FLOAT)_ItemCount * (Angle * 0.15915494f));
  // A tiny negative angle can round up to a full turn above, which may give an index equal to the
  // count; that yields -1 instead of an index past the end.
  return Index >= 0 && Index < _ItemCount ? Index : -1;
}

// -- State base ---------------------------------------------------------------------------------

FGloamWeaponSelectorState::FGloamWeaponSelectorState(FGameStateMachine& _Machine, QWORD _Context)
    : FGameState(_Machine), mContext(reinterpret_cast<FGloamWeaponSelectorContext*>(_Context)) {}

// States that override this must call it before using mActionMaps, which is fetched afresh on
// entry. The names collected during an earlier stay are dropped, with room kept for 20.
void FGloamWeaponSelectorState::OnEnter() {
  mCollectedNames.Empty(20);
  mActionMaps = mContext->GetActionMaps();
}

INT FGloamWeaponSelectorState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloamInputActionEvent* Action = GameStateEventCast<FGloamInputActionEvent>(_Event)) {
    if (const INT Result = OnInputEvent(Action->mAction)) return Result;
  } else if (const FGloamNameListEvent* Names = GameStateEventCast<FGloamNameListEvent>(_Event)) {
    for (const FName& Name : Names->mNames) mCollectedNames.AddItem(Name);
  }
  return 0;
}

void FGloamWeaponSelectorState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  // A requested transition beats the automatic one and is cleared as it is handed out, so it is
  // used once. The automatic check is skipped in that call.
  if (mPendingTransition.Factory) {
    _Out = mPendingTransition;
    mPendingTransition = FGameStateTransition();
    return;
  }
  _Out = FGameStateTransition();
  GetAutomaticTransition(_Out);
}

void FGloamWeaponSelectorState::RequestTransition(FGameStateFactory _Factory) {
  // A second request before the next CheckTransition overwrites the first. The context travels as
  // an integer, and the state constructor casts it back to FGloamWeaponSelectorContext, so no
  // other pointer type may be passed.
  mPendingTransition = FGameStateTransition::Replace(_Factory, reinterpret_cast<QWORD>(mContext));
}

void FGloamWeaponSelectorState::AppendDebugLines(TArray<FString>& _Lines) const {
  _Lines.AddItem(FString(GetDebugName()));
}

// -- Root and idle ------------------------------------------------------------------------------

void FWeaponSelectorRootState::GetAutomaticTransition(FGameStateTransition& _Out) {
  if (const FGameStateFactory Requested = mContext->mRequestedState) {
    // Cleared before the child opens so that the request is served once. CurrentChildType is left
    // alone: if it already matches the target, the next check does not put idle over the requested
    // child.
    mContext->mRequestedState = nullptr;
    _Out = FGameStateTransition::OpenChild(Requested, reinterpret_cast<QWORD>(mContext));
    return;
  }
  const UBOOL bDisabled = IsHeroInCinematicState(mContext->GetHero());
  const INT Target = bDisabled ? FGameTerminalState::StaticStateTypeId() : FWeaponSelectorIdleState::StaticStateTypeId();
  // Only a change of target opens a child. Menus and the closing state replace idle without the
  // root noticing, so they are not disturbed until the cinematic condition flips.
  if (Target == CurrentChildType) return;
  CurrentChildType = Target;
  const FGameStateFactory Factory =
      bDisabled ? &ConstructGameState<FGameTerminalState> : &ConstructGameState<FWeaponSelectorIdleState>;
  _Out = FGameStateTransition::OpenChild(Factory, reinterpret_cast<QWORD>(mContext));
}

INT FWeaponSelectorIdleState::OnInputEvent(FName _Event) {
  FGameStateFactory Open = nullptr;
  const INT Result = IdleInput(*this, _Event, Open);
  if (Open) RequestTransition(Open);
  return Result;
}

// -- Menus --------------------------------------------------------------------------------------

FWeaponSelectorMenuState::~FWeaponSelectorMenuState() = default;

void FWeaponSelectorMenuState::OnEnter() {
  WEAPONSELECTOR_NAME(GameplayAction, "GameplayAction");
  WEAPONSELECTOR_NAME(Cancel, "Cancel");
  WEAPONSELECTOR_NAME(BowString, "Bow_AnalogString");
  // The base call comes first because it sets mActionMaps, which the locking below needs.
  FGloamWeaponSelectorState::OnEnter();
  mHUD = mContext->GetHUD();
  HighlightedIndex = -1;
  CloseEvent = NAME_None;
  if (mActionMaps) {
    // The whole group is locked first and the two exceptions are reopened after it at the same
    // lock level. In the other order the group lock would cover them again.
    mActionMaps->LockMetaGroup(GameplayAction, WEAPONSELECTOR_LockLevel);
    mActionMaps->ResetAllActionBuffers();
    mActionMaps->UnlockAction(Cancel, WEAPONSELECTOR_LockLevel);
    mActionMaps->UnlockAction(BowString, WEAPONSELECTOR_LockLevel);
  }
  UGloamWeaponSelectorComponent* Selector = mContext->Selector;
  // The items are refreshed before the radial opens, since Update then checks slot numbers and
  // usability against them.
  if (Selector) Selector->RefreshItems();
  if (mHUD) mHUD->HoverItem(-1);

  AGloamGameInfo* Info = Game();
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) {
    // The HUD elements hide on the overlay layer, but the selector and the gem; the UI is in no state.
    UI->HideCategory(UICATEGORY_HUDElements, UIHIDE_Overlay);
    UI->ShowComponent(GLOAMUI_WeaponSelector, UIHIDE_Overlay);
    UI->ShowComponent(GLOAMUI_HealthGem, UIHIDE_Overlay);
    UI->SetUIState(UIState_None);
    if (UGloamUIGem* Gem = UI->GetComponent<UGloamUIGem>(GLOAMUI_HealthGem)) {
      const AGloamPawn_Hero* Hero = mContext->GetHero();
      // Both bars stay up while the menu is open (the focus bar only with focus to show).
      Gem->SetFocusBarFadeMode(Hero && !Hero->mFocusComponent ? HUDFADE_Off : HUDFADE_AlwaysOn);
      Gem->SetHealthBarFadeMode(HUDFADE_AlwaysOn);
    }
    if (UGloamUIComponent* Crosshairs = UI->GetComponent(GLOAMUI_MarksmanCrosshairs)) Crosshairs->AddHideLock(UIHIDE_Overlay, 1);
  }
  AWorldInfo* WorldInfo = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (Info && Info->TimeDilationManager && WorldInfo) {
    // The level's interaction dilation; a game without an applied level slows to 0.2.
    const UGloamDifficultySettingsGP* GP = GetRunningDifficultyGPSettings();
    const FLOAT Dilation = GP ? GP->InteractionTimeDilation : 0.2f;
    // Registered under the context's name; OnExit must pass the same name to lift it.
    Info->TimeDilationManager->SetCustomTimeDilation(WorldInfo, Dilation, mContext->Name);
  }
  if (Info && Info->AudioManager) Info->AudioManager->PushGameModeState(WEAPONSELECTOR_AudioGameModeState);
  if (Selector) Selector->PostMenuSound(Selector->mMenuOpenedSound);

  // The event differs by menu, so it comes from a virtual call. Until here CloseEvent is none.
  CloseEvent = GetCloseEvent();
  if (mHUD) mHUD->OpenRadial((BYTE)GetMenuMode());
}

void FWeaponSelectorMenuState::OnExit() {
  WEAPONSELECTOR_NAME(GameplayAction, "GameplayAction");
  // Runs before the radial is closed, because the quick-select menus read the hovered slot from
  // the widget.
  OnExitFirst();
  if (mActionMaps) {
    // Must use the lock level taken in OnEnter. The buffers are reset on both sides of the menu so
    // that presses made on one side do not carry over to the other.
    mActionMaps->UnlockMetaGroup(GameplayAction, WEAPONSELECTOR_LockLevel);
    mActionMaps->ResetAllActionBuffers();
  }
  if (mHUD) mHUD->CloseRadial(FALSE);
  AGloamGameInfo* Info = Game();
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) {
    UI->ShowCategory(UICATEGORY_HUDElements, UIHIDE_Overlay);
    UI->SetUIState(UIState_Game);
    // With the no-reticle option on, the hide lock added on entry is kept, so closing a menu does
    // not bring the crosshairs back.
    if (!IsOptionOn(CHM_NoReticle)) {
      if (UGloamUIComponent* Crosshairs = UI->GetComponent(GLOAMUI_MarksmanCrosshairs)) Crosshairs->RemoveHideLock(UIHIDE_Overlay, 1);
    }
    if (UGloamUIGem* Gem = UI->GetComponent<UGloamUIGem>(GLOAMUI_HealthGem)) {
      const AGloamPawn_Hero* Hero = mContext->GetHero();
      Gem->ApplyProfileSettings();
      // Has to follow ApplyProfileSettings, so that a hero without a focus component ends with the
      // bar off whatever the profile says.
      if (Hero && !Hero->mFocusComponent) Gem->SetFocusBarFadeMode(HUDFADE_Off);
    }
  }
  AWorldInfo* WorldInfo = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (Info && Info->TimeDilationManager && WorldInfo) Info->TimeDilationManager->ResetCustomTimeDilation(WorldInfo, mContext->Name);
  // Balances the push in OnEnter; both depend on the same game info and audio manager checks.
  if (Info && Info->AudioManager) Info->AudioManager->PopGameModeState();
  if (UGloamWeaponSelectorComponent* Selector = mContext->Selector) Selector->PostMenuSound(Selector->mMenuClosedSound);
  // Runs once the locks, interface, time dilation and audio have been put back; the weapons menu
  // makes its selection at this point.
  OnExitLast();
}

void FWeaponSelectorMenuState::Update(FLOAT) {
  FLOAT Magnitude = 0.f, Angle = 0.f;
  if (!mContext->ReadRightStick(Magnitude, Angle)) return;
  // Stored even when the stick is under the threshold. The closing state measures its turn from
  // the last angle saved here.
  mContext->StickAngle = Angle;
  // Letting go of the stick does not clear the highlight, so the last usable slot remains the
  // choice.
  if (Magnitude <= mContext->StickThreshold) return;
  UGloamWeaponSelectorComponent* Selector = mContext->Selector;
  const INT Index = GetWeaponSelectorSlotForAngle(Selector ? Selector->GetNumSlots() : 0, Angle);
  // A missing selector gives a count of 0 and so an index of -1, which returns before Selector is
  // dereferenced. Pointing at an unusable slot keeps the earlier highlight, and staying on the
  // same slot does not replay the sound.
  if (Index < 0 || Index == HighlightedIndex || !Selector->IsItemUsable(Index)) return;
  HighlightedIndex = Index;
  Selector->PostMenuSound(Selector->mHighlightSound);
  if (mHUD) mHUD->HoverItem(Index);
}

INT FWeaponSelectorMenuState::OnInputEvent(FName _Event) {
  WEAPONSELECTOR_NAME(Death, "Death");
  if (ConsumePotion(mContext->Selector, _Event)) return 1;
  // Each menu answers only to its own close event, so releasing another menu's button does nothing
  // here. Death takes the same way out.
  if (_Event == CloseEvent || _Event == Death) {
    RequestTransition(&ConstructGameState<FWeaponSelectorClosingState>);
    return 1;
  }
  return 0;
}

void FWeaponSelectorMenuState::GetAutomaticTransition(FGameStateTransition& _Out) {
  WEAPONSELECTOR_NAME(CloseWeapons, "CloseWeaponsMenu");
  if (mContext->AreMenusBlocked() || (mActionMaps && mActionMaps->IsActionLocked(CloseWeapons))) {
    // Goes straight to idle without the closing state, so the camera is not held. This covers
    // menus becoming blocked while one is open, and a close action that is locked.
    _Out = FGameStateTransition::Replace(&ConstructGameState<FWeaponSelectorIdleState>, reinterpret_cast<QWORD>(mContext));
  }
}

void FWeaponSelectorMenuState::AddReferencedObjects(TArray<UObject*>& _Objects) const { _Objects.AddItem(mHUD); }

FName FWeaponsMenuState::GetCloseEvent() const { return FName(TEXT("CloseWeaponsMenu")); }
FName FQuickSelect1State::GetCloseEvent() const { return FName(TEXT("CloseWeaponQS01Selector")); }
FName FQuickSelect2State::GetCloseEvent() const { return FName(TEXT("CloseWeaponQS02Selector")); }

void FWeaponsMenuState::OnExitLast() {
  // HighlightedIndex is still -1 if no usable slot was pointed at, and it is passed on as it is.
  if (mContext->Selector) mContext->Selector->SelectItem(HighlightedIndex, TRUE);
}

void FQuickSelect1State::OnExitFirst() {
  const INT Highlighted = mHUD ? mHUD->GetHoveredIndex() : -1;
  // Only the slot number is remembered, for the next quick-select event; no weapon is switched
  // here. With nothing hovered the earlier assignment stays.
  if (Highlighted != -1) mContext->mQuickSelect01Slot = Highlighted;
}

void FQuickSelect2State::OnExitFirst() {
  const INT Highlighted = mHUD ? mHUD->GetHoveredIndex() : -1;
  if (Highlighted != -1) mContext->mQuickSelect02Slot = Highlighted;
}

// -- Closing ------------------------------------------------------------------------------------

void FWeaponSelectorClosingState::OnEnter() {
  WEAPONSELECTOR_NAME(Camera, "Camera");
  FGloamWeaponSelectorState::OnEnter();
  Elapsed = 0.f;
  bDone = 0;
  // The stick that picked the slot may still be held out; without this lock it would swing the
  // camera as soon as the menu is gone.
  if (mActionMaps) mActionMaps->LockGroup(Camera, WEAPONSELECTOR_LockLevel);
}

void FWeaponSelectorClosingState::OnExit() {
  WEAPONSELECTOR_NAME(Camera, "Camera");
  // Done on exit so the camera is freed whether the state ends by itself or a new menu is opened
  // during the closing.
  if (mActionMaps) mActionMaps->UnlockGroup(Camera, WEAPONSELECTOR_LockLevel);
}

void FWeaponSelectorClosingState::Update(FLOAT _DeltaTime) {
  Elapsed += _DeltaTime;
  FLOAT Magnitude = 0.f, Angle = 0.f;
  mContext->ReadRightStick(Magnitude, Angle);
  // The result of ReadRightStick is ignored: with no input manager the magnitude is 0, which ends
  // the state as long as the threshold is not negative.
  if (Magnitude <= mContext->StickThreshold) bDone = 1;
  else if (std::fabs(mContext->StickAngle - Angle) > ClosingTurnLimit) bDone = 1;
  else if (Elapsed > ClosingTimeLimit) bDone = 1;
}

void FWeaponSelectorClosingState::GetAutomaticTransition(FGameStateTransition& _Out) {
  // A menu requested through OnInputEvent goes first, since CheckTransition hands out pending
  // transitions before it asks here.
  if (bDone) _Out = FGameStateTransition::Replace(&ConstructGameState<FWeaponSelectorIdleState>, reinterpret_cast<QWORD>(mContext));
}

INT FWeaponSelectorClosingState::OnInputEvent(FName _Event) {
  FGameStateFactory Open = nullptr;
  // Sharing idle's handling lets a player reopen a menu, quick select or drink without waiting for
  // the closing to finish.
  const INT Result = IdleInput(*this, _Event, Open);
  if (Open) RequestTransition(Open);
  return Result;
}
