/*
 * Runs the custom hardest mode, a mask of switches that tighten the rules of the game. The manager
 * answers questions about saves, items, points and speed from that mask, and listens for
 * broadcasts that can break a switched-on rule. A broken rule goes to FailMission, which records
 * the failure, may force a save and starts the fail sequence; that locks input, turns the camera,
 * slows time, adds a screen effect and ends in the death menu. The sequence advances through the
 * manager's Tick, and SetUpMessages must have run before broadcasts can arrive.
 */
#include "GloamCustomHardestModeManager.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamChaseManager.h"
#include "GloamCritterBase.h"
#include "GloamDifficultyManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNPCLite.h"
#include "UnTexture.h"
#include "GloamPawn_NPC.h"
#include "GloamSaveSlots.h"
#include "Menus/GloamUIMenu.h"
#include "UnConfig.h"
#include "UnObjectReferencer.h"
#include "GloamHelpers.h"
#include "GloamInputManager.h"
#include "GloamNameConstants.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUIDeathMenu.h"
#include "Player/3C/Gloam3CComponentManager.h"
#include "Player/3C/GloamCameraAimComponent.h"
#include "Player/Moves/Gloam3CPassive.h"
#include "Player/Moves/Gloam3CScriptedMove.h"
#include "TimeDilationManager.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamCustomHardestModeFailSequence) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mElapsed, CPF_Transient);
  PROPERTY(mDuration);
  // The start times count from Start in mElapsed. A step whose time is not below mDuration never
  // happens, because Update ends the sequence first.
  PROPERTY(mLookDelay);
  PROPERTY(mSlowMotionStart);
  PROPERTY(mEffectStart);
  PROPERTY(mLookBlendTime);
  PROPERTY(mSlowMotionBlendTime);
  PROPERTY(mSlowMotionTarget);
  PROPERTY(mFailLocation, CPF_Transient);
  PROPERTY(mEffectHandle, CPF_Transient);
  PROPERTY(mEffectTemplate);
  PROPERTY(mInputLockNames);
}

IMPLEMENT_STRUCT(FGloamCustomHardestCategory, GloamGame) {
  PROPERTY(LabelKey);
  PROPERTY(DescriptionKey);
  PROPERTY(OptionSet);
}

IMPLEMENT_CLASS(UGloamCustomModeSwitchesSettings) {
  CONFIG(Engine);
  PROPERTY(SwitchPoints, CPF_Edit);
  PROPERTY(ExpensiveToolsPriceFactor, CPF_Edit);
  PROPERTY(AllowedArrows, CPF_Edit);
  PROPERTY(SludgeSpeedFactor, CPF_Edit);
  PROPERTY(SwitchTextures, CPF_Edit);
  PROPERTY(SwitchDescriptions, CPF_Edit);
  PROPERTY(NameKey, CPF_Edit);
  PROPERTY(DescriptionKey, CPF_Edit);
  PROPERTY(BulletPointKeys, CPF_Edit);
  PROPERTY(Texture, CPF_Edit);
  PROPERTY(Categories, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCustomHardestModeManager) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY_INT(mSwitches, CPF_Edit);
  PROPERTY(mScriptWords);
  PROPERTY(mSwitchesSettings, CPF_Edit);
  PROPERTY(mAllowedUpgrades, CPF_Edit);
  PROPERTY_INT(mFailState, CPF_Transient);
  PROPERTY(mFailSequence);
  PROPERTY_BOOL(mbNoLoadFromDeathMenu, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(SetCHM_SaveChaptersOnly);
  NATIVE(SetCHM_IronMan);
  NATIVE(SetCHM_NoUpgrades);
  NATIVE(SetCHM_SpecialityArrowsOnly);
  NATIVE(SetCHM_NoFocus);
  NATIVE(SetCHM_NoRessource);
  NATIVE(SetCHM_NoTakedown);
  NATIVE(SetCHM_DreskEthics);
  NATIVE(SetCHM_ZeroHealthLoss);
  NATIVE(SetCHM_Ghost);
  NATIVE(SetCHM_ExpensiveTools);
  NATIVE(SetCHM_NoReticle);
  NATIVE(SetCHM_Sludge);
  NATIVE(IsSaveTypeAllowed);
}

namespace {

// Deaths of NPCs with either bit of their flag word are no casualty of the ethics rule.
constexpr DWORD NPCFLAG_NoCasualty = 1u << 16;
constexpr DWORD NPCFLAG_NoEthicsCasualty = 1u << 21;
// A critter's flags: bit 0 keeps it out of every rule, bit 1 out of the ethics rule.
constexpr DWORD CRITTERFLAG_NotInCustomHardest = 0x1;
constexpr DWORD CRITTERFLAG_NotInEthics = 0x2;
// The critter events the rules know: its alert, its injury and its death.
constexpr INT CRITTEREVENT_Alert = 3;
constexpr INT CRITTEREVENT_Injured = 4;
constexpr INT CRITTEREVENT_Killed = 6;
// The engine's forced-save flag as a bit of its control word (0x400).
constexpr DWORD GAMESTATE_AlwaysAllowSaveBit = 10;

FName FailDilationName() { return GloamName<TEXT("CustomHardestFail")>(); }

AWorldInfo* LocalWorldInfo(AGloamPlayerController* _Controller) { return _Controller ? _Controller->GetWorldInfo() : nullptr; }

UTimeDilationManager* DilationManager(AGloamPlayerController* _Controller) {
  const AWorldInfo* Info = LocalWorldInfo(_Controller);
  return Info && Info->Game ? Info->Game->TimeDilationManager : nullptr;
}

void LockInput(AGloamPlayerController* _Controller, const TArray<FName>& _Names, UBOOL _bLock) {
  UGloamInputManager* Input = _Controller ? _Controller->mInputManager : nullptr;
  if (!Input) return;
  for (FName Name : _Names) {
    if (_bLock) Input->BlockAction(Name, CUSTOMHARDEST_InputLockLevel);
    else Input->UnblockAction(Name, CUSTOMHARDEST_InputLockLevel);
  }
}

}  // namespace

// Returns FALSE without opening anything when the menu component or the hero is missing. The flag
// goes to the menu before it opens, and the hero may still refuse.
UBOOL OpenDeathMenuWithFlag(UBOOL _bFlag) {
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
  auto* Menu = UI ? Cast<UGloamUIDeathMenuComponent>(UI->GetComponent(GLOAMUI_DeathMenu)) : nullptr;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Menu || !Hero) return FALSE;
  Menu->SetChapterFailed(_bFlag);
  // The hero's rules for the menu hold (none in challenge mode or an unattended start).
  return Hero->OpenDeathMenu();
}

// The first failure wins: while the sequence runs, a later call changes neither place nor flag. A
// zero _Location means there is nothing to look at, so Update leaves the camera alone.
void UGloamCustomHardestModeFailSequence::Start(const FVector& _Location, UBOOL _bDeathMenuFlag) {
  if (IsRunning()) return;
  mElapsed = 0.f;
  mFlags = FAILFLAG_Running | (_bDeathMenuFlag ? (DWORD)FAILFLAG_DeathMenu : 0u);
  mFailLocation = _Location;
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  LockInput(Controller, mInputLockNames, TRUE);
  SetGloamEngineFlag(CUSTOMHARDEST_StateWord, CUSTOMHARDEST_StateBit);
}

// Takes back what Start and Update changed: input lock, engine flag, time dilation and effect. It
// does nothing when idle, so callers need not ask first; BeginDestroy relies on that.
void UGloamCustomHardestModeFailSequence::Stop() {
  if (!IsRunning()) return;
  mElapsed = 0.f;
  mFlags = (mFlags & ~FAILFLAG_Running) | FAILFLAG_DeathMenu;
  mFailLocation = FVector();
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  LockInput(Controller, mInputLockNames, FALSE);
  ClearGloamEngineFlag(CUSTOMHARDEST_StateWord, CUSTOMHARDEST_StateBit);
  if (UTimeDilationManager* Dilation = DilationManager(Controller)) {
    Dilation->ResetCustomTimeDilation(LocalWorldInfo(Controller), FailDilationName());
  }
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (Effects && mEffectHandle != -1) {
    if (!Effects->IsEffectInactive(mEffectHandle)) Effects->RemoveEffect(mEffectHandle, 0.f);
    if (mEffectTemplate) mEffectTemplate->EffectFlags &= ~UGloamPostProcessEffectDesc::EFFECTDESC_InUse;
  }
  mEffectHandle = -1;
}

void UGloamCustomHardestModeFailSequence::Update(FLOAT _DeltaTime) {
  if (!IsRunning()) return;
  // The time before this frame shows which step was crossed now: with a start at 0.5, going from
  // 0.48 to 0.51 fires it, and the next frame does not. The test needs a start above 0, as
  // Previous is 0 on the first update.
  const FLOAT Previous = mElapsed;
  mElapsed += _DeltaTime;
  if (mElapsed >= mDuration) {
    // Stop comes before the menu, so the input lock and the slow motion are taken back when it
    // opens. The return keeps the later steps from starting anything after the clean-up.
    Stop();
    OpenDeathMenuWithFlag((mFlags & FAILFLAG_DeathMenu) != 0);
    return;
  }
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  if (!mFailLocation.IsZero() && mElapsed >= mLookDelay) {
    AGloamPawn_Hero* Hero = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : nullptr;
    FGloam3CController* Machine = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
    FGloam3CScriptedMove* Camera = Machine ? GetScriptedMove(Machine) : nullptr;
    // The turn needs the scripted camera and a hero in the cinematic state at this moment. If
    // either is missing it is dropped, since the location is cleared below in any case.
    if (Camera && IsHeroInCinematicState(Hero)) {
      const FVector Direction = mFailLocation - Hero->Location;
      FVector Flat(Direction.X, Direction.Y, 0.f);
      const FLOAT FlatLength = Flat.Size();
      // Flattening leaves height out of the turn: an offset of (300, 400, 120) has flat length 500
      // and gives (0.6, 0.8, 0). A failure straight above or below the hero has no flat direction,
      // and the hero's own rotation is kept.
      Flat = FlatLength >= 1e-8f ? Flat / FlatLength : FVector();
      Camera->ResetBlendedLocationRotation();
      Camera->TargetLocation = Hero->Location;
      Camera->TargetRotation = Flat.IsZero() ? Hero->Rotation : Flat.Rotation();
      Camera->Duration = mLookBlendTime;
      Camera->MoveFlags = (Camera->MoveFlags | FGloam3CScriptedMove::bRotate | FGloam3CScriptedMove::bUserMark) &
                          ~FGloam3CScriptedMove::bAbortOnDrift;
      if (Hero->mCameraAimComponent) Hero->mCameraAimComponent->SetLookTarget(mFailLocation, 180.f);
    }
    // The turn happens once.
    mFailLocation = FVector();
  }
  if (mElapsed >= mSlowMotionStart) {
    // Set up once, from normal speed 1 towards mSlowMotionTarget; after that the blend advances
    // each frame and its value is passed on.
    if (Previous < mSlowMotionStart) {
      BlendedFloatSet(mTimeDilation, 1.f, 0.f);
      BlendedFloatStart(mTimeDilation, mSlowMotionTarget, mSlowMotionBlendTime, 0.f, FALSE);
    }
    BlendedFloatUpdate(mTimeDilation, _DeltaTime);
    if (UTimeDilationManager* Dilation = DilationManager(Controller)) {
      Dilation->SetCustomTimeDilation(LocalWorldInfo(Controller), mTimeDilation.Value, FailDilationName());
    }
  }
  if (mElapsed >= mEffectStart && Previous < mEffectStart) {
    FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
    if (Controller && Effects && mEffectHandle == -1 && mEffectTemplate) {
      FGloamPostProcessBlendParams Params;
      Params.BlendInTime = mEffectTemplate->BlendInTime;
      Params.BlendOutTime = mEffectTemplate->BlendOutTime;
      // Bound to the viewed pawn: an effect of the controller would match no view.
      Effects->AddEffect(mEffectHandle, Controller->Pawn, Params);
      mEffectTemplate->EffectFlags |= UGloamPostProcessEffectDesc::EFFECTDESC_InUse;
      CameraEffectStackAddColorCorrectionLayer(*Effects, mEffectHandle, mEffectTemplate->Settings.ColorCorrection,
                                               nullptr, TEXT("ColorCorrection"));
      Effects->SetEffectEnabled(mEffectHandle, 1);
    }
  }
}

// Ends a running sequence with the object, as the input lock and the time dilation live in other
// objects and would outlast it.
void UGloamCustomHardestModeFailSequence::BeginDestroy() {
  Stop();
  Super::BeginDestroy();
}

void UGloamCustomHardestModeManager::PostInitProperties() {
  Super::PostInitProperties();
  // Templates get no sequence, because they supply default values and do not run one; a sequence
  // already present is kept.
  if (!IsTemplate() && !mFailSequence) mFailSequence = ConstructObject<UGloamCustomHardestModeFailSequence>(this);
}

void UGloamCustomHardestModeManager::SetUpMessages() {
  if (IsTemplate() || mSubscriber) return;
  // The subscriber hands what it hears to its outer, the manager.
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  const INT Channels[] = {BROADCAST_ChaseStarted,          BROADCAST_HeroHealthChanged,   BROADCAST_HeroDied,
                          BROADCAST_NPCOverrideStateChanged, BROADCAST_CritterMessage,      BROADCAST_DifficultyRuleBroken,
                          AGloamNPCLite::MSG_NPCLiteHit,     AGloamNPCLite::MSG_NPCLiteHitAlt};
  for (const INT Channel : Channels) mSubscriber->Subscribe(Channel);
}

// -- Switches -------------------------------------------------------------------------------------

void UGloamCustomHardestModeManager::SetSwitch(INT _Bit, UBOOL _bOn) {
  // A bit out of range or a switch already in the wanted state ends here, so listeners hear of
  // real changes and not of repeats. _bOn is compared with 0 because a UBOOL can hold values other
  // than 1.
  if (_Bit < 0 || _Bit >= CHM_Count || IsSwitchOn(_Bit) == (_bOn != 0)) return;
  if (_bOn) mSwitches |= 1u << _Bit;
  else mSwitches &= ~(1u << _Bit);
  UBroadcastPublisher* Publisher = GCurrentGameInfo ? GCurrentGameInfo->mBroadcast : nullptr;
  if (!Publisher || !Publisher->IsSubscribed()) return;
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeInteger(_Bit), FBroadcastValue::MakeBoolean(_bOn)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_CustomHardestSwitchChanged;
  Message.ValueCount = 2;
  Message.Values = Values;
  Publisher->Publish(Message);
}

void UGloamCustomHardestModeManager::Initialize(INT Mask) {
  // The mask is the complete wanted state: 5 (binary 101) turns bits 0 and 2 on and the rest off.
  // Going through SetSwitch announces each change.
  for (INT Bit = 0; Bit < CHM_Count; ++Bit) SetSwitch(Bit, (Mask >> Bit) & 1);
}

void UGloamCustomHardestModeManager::SetCHM_SaveChaptersOnly(UBOOL bOn) { SetSwitch(CHM_SaveChaptersOnly, bOn); }
void UGloamCustomHardestModeManager::SetCHM_IronMan(UBOOL bOn) { SetSwitch(CHM_IronMan, bOn); }
void UGloamCustomHardestModeManager::SetCHM_NoUpgrades(UBOOL bOn) { SetSwitch(CHM_NoUpgrades, bOn); }
void UGloamCustomHardestModeManager::SetCHM_SpecialityArrowsOnly(UBOOL bOn) { SetSwitch(CHM_SpecialityArrowsOnly, bOn); }
void UGloamCustomHardestModeManager::SetCHM_NoFocus(UBOOL bOn) { SetSwitch(CHM_NoFocus, bOn); }
void UGloamCustomHardestModeManager::SetCHM_NoRessource(UBOOL bOn) { SetSwitch(CHM_NoRessource, bOn); }
void UGloamCustomHardestModeManager::SetCHM_NoTakedown(UBOOL bOn) { SetSwitch(CHM_NoTakedown, bOn); }
void UGloamCustomHardestModeManager::SetCHM_DreskEthics(UBOOL bOn) { SetSwitch(CHM_DreskEthics, bOn); }
void UGloamCustomHardestModeManager::SetCHM_ZeroHealthLoss(UBOOL bOn) { SetSwitch(CHM_ZeroHealthLoss, bOn); }
void UGloamCustomHardestModeManager::SetCHM_Ghost(UBOOL bOn) { SetSwitch(CHM_Ghost, bOn); }
void UGloamCustomHardestModeManager::SetCHM_ExpensiveTools(UBOOL bOn) { SetSwitch(CHM_ExpensiveTools, bOn); }
void UGloamCustomHardestModeManager::SetCHM_NoReticle(UBOOL bOn) { SetSwitch(CHM_NoReticle, bOn); }
void UGloamCustomHardestModeManager::SetCHM_Sludge(UBOOL bOn) { SetSwitch(CHM_Sludge, bOn); }

// Reads the class default object, not the running manager, so the result does not follow switches
// changed in play.
DWORD UGloamCustomHardestModeManager::GetDefaultSwitches() {
  const auto* Default = StaticClass()->GetDefaultObject<UGloamCustomHardestModeManager>();
  return Default ? Default->mSwitches : 0;
}

UGloamCustomModeSwitchesSettings* UGloamCustomHardestModeManager::GetDefinition() {
  const auto* Default = StaticClass()->GetDefaultObject<UGloamCustomHardestModeManager>();
  return Default ? Default->mSwitchesSettings : nullptr;
}

INT UGloamCustomHardestModeManager::GetSwitchPoints(INT _Bit, const UGloamDifficultySettings* _Level) const {
  if (_Bit < 0 || _Bit >= CHM_Count || !mSwitchesSettings) return 0;
  const FLOAT Multiplier = _Level ? _Level->PointsMultiplier : 1.f;
  // The cast cuts the fraction: 25 points at a multiplier of 1.5 give 37, not 37.5. Without a
  // level the multiplier is 1.
  return (INT)((FLOAT)mSwitchesSettings->SwitchPoints[_Bit] * Multiplier);
}

INT UGloamCustomHardestModeManager::GetTotalPoints(DWORD _Switches, const UGloamDifficultySettings* _Level) const {
  INT Total = 0;
  for (INT Bit = 0; Bit < CHM_Count; ++Bit) {
    // Adds values already cut to whole numbers, so two switches worth 37.5 make 74 and not 75. The
    // total therefore equals the sum of the single GetSwitchPoints results.
    if ((_Switches >> Bit) & 1) Total += GetSwitchPoints(Bit, _Level);
  }
  return Total;
}

// -- What the switches allow ----------------------------------------------------------------------

UBOOL UGloamCustomHardestModeManager::IsSaveTypeAllowed(BYTE SaveKind) {
  // On the configured transition map regular saves pass whatever the switches say; instant saves
  // do not get this exception. An empty setting matches no map.
  if (SaveKind == SaveKind_Regular) {
    FString TransitionMap;
    if (GConfig) GConfig->GetString(TEXT("URL"), TEXT("TransitionMap"), TransitionMap, GEngineIni);
    if (!TransitionMap.IsEmpty() && GetPersistentMapName().Equals(TransitionMap)) return TRUE;
  }
  if (SaveKind == SaveKind_Regular || SaveKind == SaveKind_Instant) {
    return !IsSwitchOn(CHM_SaveChaptersOnly) || GetPlayerWorldContext(GCurrentGameInfo) == PWC_Hub;
  }
  return TRUE;
}

UBOOL UGloamCustomHardestModeManager::IsItemAllowed(const UObject* _Item) const {
  const auto* Item = Cast<UGloamInventoryItemSettings>(const_cast<UObject*>(_Item));
  const UGloamInventoryItemDatabase* Database = GCurrentGameInfo ? GCurrentGameInfo->ItemDatabase : nullptr;
  UBOOL bAllowed = TRUE;
  // An arrow must be on the AllowedArrows list; without settings no arrow passes. A refusal here
  // is final, whereas a listed arrow still goes through the rules below.
  if (IsSwitchOn(CHM_SpecialityArrowsOnly) && Database && Item && Database->IsArrowItem(Item)) {
    if (!mSwitchesSettings || !mSwitchesSettings->AllowedArrows.ContainsItem(const_cast<UObject*>(_Item))) return FALSE;
  }
  if (IsSwitchOn(CHM_NoUpgrades) && _Item) {
    const FString Name = _Item->GetName();
    for (const TCHAR* Prefix : {TEXT("Upgrades_Focus"), TEXT("Upgrades_Gear"), TEXT("Item")}) {
      // Upgrades are recognised by the start of the object name, so renaming an asset can change
      // which rule applies. Such an item passes when mAllowedUpgrades lists it; with no list it is
      // refused.
      if (!Name.StartsWith(Prefix)) continue;
      bAllowed = mAllowedUpgrades && mAllowedUpgrades->ReferencedObjects.ContainsItem(const_cast<UObject*>(_Item));
      break;
    }
  }
  // Can only tighten the result: an upgrade on the allowed list is still refused when it is a
  // resource.
  if (bAllowed && IsSwitchOn(CHM_NoRessource) && Database && Item && Database->IsResourceItem(Item)) bAllowed = FALSE;
  return bAllowed;
}

// -- Failure --------------------------------------------------------------------------------------

void UGloamCustomHardestModeManager::FailMission(const FVector& _Location, UBOOL _bDeathMenuFlag) {
  // The mark against loading from the death menu lasts until a checkpoint load begins; challenge
  // mode is exempt from it and from the iron man save.
  if (GetPlayerWorldContext(GCurrentGameInfo) != PWC_ChallengeMode) mbNoLoadFromDeathMenu = 1;
  if (IsSwitchOn(CHM_IronMan) && GetPlayerWorldContext(GCurrentGameInfo) != PWC_ChallengeMode) {
    mFailState |= FAILSTATE_IronManFailed;
    // The next save bypasses every restriction: the failure is saved at once.
    SetGloamEngineFlag(GAMESTATE_ControlWord, GAMESTATE_AlwaysAllowSaveBit);
    if (AGloamPlayerController* Controller = GetLocalGloamPlayerController()) {
      Controller->ConsoleCommand(FString(TEXT("SaveInstant")), TRUE);
    }
  }
  if (mFailSequence) mFailSequence->Start(_Location, _bDeathMenuFlag);
  else OpenDeathMenuWithFlag(_bDeathMenuFlag);
}

void UGloamCustomHardestModeManager::StopFailSequence() {
  if (mFailSequence && mFailSequence->IsRunning()) mFailSequence->Stop();
}

void UGloamCustomHardestModeManager::PreLoadCheckpoint() {
  Super::PreLoadCheckpoint();
  // Stopped before the load, so that the input lock and slow motion do not carry over into the
  // restored game.
  StopFailSequence();
  // The failure a checkpoint load undoes forbids no load any more.
  mbNoLoadFromDeathMenu = 0;
}

// The switch mask is the single value written here, and << both loads and saves, so adding or
// reordering fields would misread existing data.
void UGloamCustomHardestModeManager::SerializeCheckpoint(FArchive& Ar) { Ar << mSwitches; }

void UGloamCustomHardestModeManager::OnMessage(const FBroadcastMessage& _Message) {
  // A zero vector tells the fail sequence that there is no place to turn to.
  const FVector Origin(0.f, 0.f, 0.f);
  auto Fail = [this](const FVector& _Location) {
    if (!GIsEditor) FailMission(_Location, TRUE);
  };
  auto Value = [&_Message](INT _Index) { return _Message.GetValue(_Index); };
  switch (_Message.Channel) {
    case BROADCAST_ChaseStarted: {
      if (!IsSwitchOn(CHM_Ghost)) return;
      const UGloamChaseManager* Chase = GCurrentGameInfo ? GCurrentGameInfo->ChaseManager : nullptr;
      Fail(Chase ? Chase->mChaseLocation : Origin);
      return;
    }
    case BROADCAST_HeroHealthChanged: {
      // Fails when value 0 is below value 1, as with 80 against 100; equal or rising health
      // passes. Missing coordinates count as 0.
      if (!IsSwitchOn(CHM_ZeroHealthLoss) || !Value(1) || !(Value(0)->GetFloat() < Value(1)->GetFloat())) return;
      const FVector Where(Value(2) ? Value(2)->GetFloat() : 0.f, Value(3) ? Value(3)->GetFloat() : 0.f,
                          Value(4) ? Value(4)->GetFloat() : 0.f);
      Fail(Where);
      return;
    }
    case BROADCAST_HeroDied:
      // Under iron man the death counts as a failure and is saved, but the sequence Fail starts is
      // stopped at once, as is one that was already running.
      if (IsSwitchOn(CHM_IronMan)) Fail(Origin);
      StopFailSequence();
      return;
    case BROADCAST_NPCOverrideStateChanged: {
      if (!Value(1) || Value(1)->GetInteger() != NPCOVERRIDE_Dead || !IsSwitchOn(CHM_DreskEthics)) return;
      const auto* NPC = Cast<AGloamPawn_NPC>(Value(0) ? Value(0)->GetObject() : nullptr);
      // Just the change to the dead state matters, and either exemption bit on the NPC lets the
      // death pass.
      if (!NPC || (NPC->mNPCFlags & (NPCFLAG_NoCasualty | NPCFLAG_NoEthicsCasualty))) return;
      Fail(NPC->Location);
      return;
    }
    case BROADCAST_CritterMessage: {
      const auto* Critter = Cast<AGloamCritterBase>(Value(0) ? Value(0)->GetObject() : nullptr);
      if (!Critter || !Value(1) || (Critter->mCritterFlags & CRITTERFLAG_NotInCustomHardest)) return;
      const INT Kind = Value(1)->GetInteger();
      const UBOOL bAlert = Kind == CRITTEREVENT_Alert && IsSwitchOn(CHM_Ghost);
      // A kill counts like an injury, so both events fail the ethics rule; the alert belongs to
      // the ghost rule. The two rules are tested apart since bit 1 exempts from ethics alone.
      const UBOOL bInjured = (Kind == CRITTEREVENT_Injured || Kind == CRITTEREVENT_Killed) &&
                             !(Critter->mCritterFlags & CRITTERFLAG_NotInEthics) && IsSwitchOn(CHM_DreskEthics);
      if (bAlert || bInjured) Fail(Critter->Location);
      return;
    }
    case AGloamNPCLite::MSG_NPCLiteHit:
    case AGloamNPCLite::MSG_NPCLiteHitAlt: {
      if (!IsSwitchOn(CHM_DreskEthics)) return;
      // A message without a usable actor still fails the mission, only with no place to look at;
      // the NPC case above returns instead.
      const auto* Actor = Cast<AGloamNPCLite>(Value(0) ? Value(0)->GetObject() : nullptr);
      Fail(Actor ? Actor->Location : Origin);
      return;
    }
    case BROADCAST_DifficultyRuleBroken:
      // The difficulty's own rule fails in the editor too.
      FailMission(Origin, TRUE);
      return;
    default: return;
  }
}

// Ticks are wanted just while a sequence runs, so other work put into Tick would not run the rest
// of the time.
UBOOL UGloamCustomHardestModeManager::IsTickable() const { return mFailSequence && mFailSequence->IsRunning(); }

void UGloamCustomHardestModeManager::Tick(FLOAT _DeltaSeconds) {
  if (mFailSequence) mFailSequence->Update(_DeltaSeconds);
}

UBOOL IsCustomHardestSwitchOn(INT _Bit) {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->CustomHardestModeManager && Game->CustomHardestModeManager->IsSwitchOn(_Bit);
}

// 1 leaves speeds unchanged, which is the answer when the switch is off or the manager or its
// settings are missing.
FLOAT GetCustomHardestSpeedFactor() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const UGloamCustomHardestModeManager* Manager = Game ? Game->CustomHardestModeManager : nullptr;
  if (!Manager || !Manager->IsSwitchOn(CHM_Sludge) || !Manager->mSwitchesSettings) return 1.f;
  return Manager->mSwitchesSettings->SludgeSpeedFactor;
}
