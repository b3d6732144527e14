/*
 * Runs the player's use of a safe with several dials. A latched press either sends the hands to
 * another dial, through a chain of animations that OnAnimationEvent advances and the tick plays,
 * or turns the active dial by one number. A turn has two phases, first the dial's blend and then
 * the hand's unwinding, and the action completes only when both are over and the numbers match the
 * code. The frame carries the state between calls, and mSafe in it marks a start that went
 * through.
 */
#include "GSOBActionUseDialPlayerNode.h"

#include "Averagers.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataLocks.h"
#include "GSOBActionAttachmentNodes.h"
#include "GSOPuzzleInput.h"
#include "3C/GloamDreskHandsComponent.h"
#include "GloamFocusModeComponent.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSocketTransforms.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "Player/3C/Gloam3CHelpers.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGSOBActionUseDialPlayerNode) {}

void RegisterSmartObjectSafeDialNatives(FNativePackageContents& P) { P.Class<UGSOBActionUseDialPlayerNode>(); }

namespace {

// The mesh effects of the dials: the highlight flash, and the discovered digit.
constexpr INT DialHighlightParameter = 8;
constexpr INT DialSymbolParameter = 23;
constexpr FLOAT DialHighlightFadeTime = 0.5f;
// One dial turn without a rotation curve.
constexpr FLOAT DialTurnSeconds = 1.f;

const FName& DialIdle() {
  static const FName Name(TEXT("DialActionIdle"));
  return Name;
}
const FName& DialIKIn() {
  static const FName Name(TEXT("DialActionIKIn"));
  return Name;
}
const FName& DialIKOut() {
  static const FName Name(TEXT("DialActionIKOut"));
  return Name;
}
const FName& DialIKMove() {
  static const FName Name(TEXT("DialActionIKMove"));
  return Name;
}

// The % operator keeps the sign of the value, so -1 % 10 is -1 and is lifted to 9 here. The
// modulus must be above zero.
INT DialModulo(INT _Value, INT _Modulus) {
  const INT Rest = _Value % _Modulus;
  return Rest < 0 ? Rest + _Modulus : Rest;
}

UGSOConfigDataSafeDialInstance* GetSafeOf(const FGSOSafeDialFrame& _Frame) { return Cast<UGSOConfigDataSafeDialInstance>(_Frame.mSafe); }
// Null without a safe, so tick and end can use it as their test for a completed start.
UGSOConfigDataSafeDial* GetSafeTemplateOf(const FGSOSafeDialFrame& _Frame) {
  const UGSOConfigDataSafeDialInstance* Safe = GetSafeOf(_Frame);
  return Safe ? Cast<UGSOConfigDataSafeDial>(Safe->mTemplate) : nullptr;
}

AGloamSmartObject* GetDialSmartObject(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
}

UBOOL BindDialProperty(const UGloamSmartObjectSystemComponent* _Component, FGSOPropertyHandle& _Out, FName _Property, FName _Group) {
  return _Component->FindProperty(_Out, _Property, _Group) && _Out.IsValid();
}

UBOOL IsDialHeroInFocus(const FComplexInteractionFrame& _Frame) {
  const auto* Hero = Cast<AGloamPawn_Hero>(_Frame.Hero);
  return Hero && Hero->mFocusComponent && Hero->mFocusComponent->IsFocusModeActive();
}

void ShowDialPrompts(UBOOL _bShow) {
  UGloamUIContextualActionsComponent* Actions = GetContextualActions();
  if (!Actions) return;
  for (const TCHAR* Prompt : {TEXT("CA_DialTurn"), TEXT("CA_DialSwitch")}) {
    if (_bShow) {
      Actions->AddAction(FName(Prompt), 0);
    } else {
      Actions->RemoveAction(FName(Prompt), 0);
    }
  }
}

// H brought into -180..180.
FLOAT WrapDialHandAngle(FLOAT _Angle) {
  // One correction is enough for the difference of two angles within 0..360. A dial going down
  // from 0 to 324 has a raw difference of 324, which becomes -36, the short way the hand really
  // moved.
  if (_Angle > 180.f) return _Angle - 360.f;
  if (_Angle < -180.f) return _Angle + 360.f;
  return _Angle;
}

}  // namespace

// Angles fall as numbers rise. With 10 positions, number 3 lies at 7 * 36 = 252 degrees, and
// number 0 gives 360, which fmod brings to 0. A number above the count gives a negative remainder,
// lifted by one full turn: 12 gives -72 and then 288, the angle of number 2.
FLOAT GetDialNumberAngle(INT _Number, INT _Positions) {
  if (_Positions < 1) return 0.f;
  const FLOAT Angle = std::fmod((FLOAT)(_Positions - _Number) * 360.f / (FLOAT)_Positions, 360.f);
  return Angle < 0.f ? Angle + 360.f : Angle;
}

// The inverse of GetDialNumberAngle, rounded to the nearest position. With 10 positions, 250
// degrees is 6.94 steps, rounds to 7 and gives number 3; 359 degrees rounds to 10 steps and gives
// number 0.
INT GetDialNumberAt(FLOAT _Angle, INT _Positions) {
  if (_Positions < 1) return 0;
  const INT Nearest = (INT)std::floor((FLOAT)_Positions * _Angle / 360.f + 0.5f);
  return DialModulo(_Positions - Nearest, _Positions);
}

FGSOSafeDialFrame* UGSOBActionUseDialPlayerNode::FindSafeDialFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_SafeDial ? static_cast<FGSOSafeDialFrame*>(Frame) : nullptr;
}

void UGSOBActionUseDialPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FGSOSafeDialFrame* Frame = FindSafeDialFrame(_Stack);
  if (!Frame) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  auto* Safe = Component ? Cast<UGSOConfigDataSafeDialInstance>(Component->FindConfigData(UGSOConfigDataSafeDial::StaticClass(), Group, TRUE))
                         : nullptr;
  const UGSOConfigDataSafeDial* Template = Safe ? Cast<UGSOConfigDataSafeDial>(Safe->mTemplate) : nullptr;
  // The configuration's checks refuse no dials, no positions and name lists shorter than the
  // code; a safe that never passed them would divide by zero or index past its lists: it does
  // not start.
  const INT Dials = Safe ? Safe->mSuccessCode.Num() : 0;
  const INT Positions = Template ? Template->mDialPositionCount : 0;
  UBOOL bBound = Template && Dials >= 1 && Dials <= GSODIAL_MaxDials && Positions >= 1 && Template->mMeshNameList.Num() >= Dials &&
                 Template->mSocketNameList.Num() >= Dials;
  // This property is looked up on the component without a group, unlike the ones below. The
  // component is known to exist here, because bBound needs a template and the template came
  // through it.
  if (bBound) Frame->mCurrentActionId = Component->FindDefinitionProperty(FName(NAME_mCurrentActionId));
  // InteractantAnimState has to be valid because the tick reads its value without a null test.
  bBound = bBound && Frame->InteractantAnimState.IsValid() && Frame->mCurrentActionId.IsValid() &&
           BindDialProperty(Component, Frame->mRequestedDial, FName(NAME_mRequestedDial), Group) &&
           BindDialProperty(Component, Frame->mActiveDial, FName(NAME_mActiveDial), Group) &&
           BindDialProperty(Component, Frame->mDialChangeInProgress, FName(NAME_mDialChangeInProgress), Group) &&
           BindDialProperty(Component, Frame->mDialRotateInProgress, FName(NAME_mDialRotateInProgress), Group) &&
           BindDialProperty(Component, Frame->mDialRotateDir, FName(NAME_mDialRotateDir), Group) &&
           BindDialProperty(Component, Frame->mDialHandAngle, FName(NAME_mDialHandAngle), Group) &&
           BindDialProperty(Component, Frame->mDialUnwindHand, FName(NAME_mDialUnwindHand), Group) &&
           BindDialProperty(Component, Frame->mSucceeded, FName(NAME_mSucceeded), Group);
  // The mesh name of a dial also serves as the group of its angle and its discovered flag.
  for (INT Index = 0; bBound && Index < Dials; ++Index) {
    const FName Dial = Template->mMeshNameList(Index);
    bBound = BindDialProperty(Component, Frame->mDialAngles[Index], FName(NAME_mDialAngle), Dial) &&
             BindDialProperty(Component, Frame->mDialSymbolFound[Index], FName(NAME_mDialSymbolFound), Dial);
  }
  // Completing without setting mSafe makes the later tick, animation events and end leave this
  // frame alone.
  if (!bBound) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  Frame->mSafe = Safe;
  Frame->mDialCount = Dials;
  GSOPuzzle::BeginInputConduct(GSOPuzzle::ActionMap(*Frame));
  // One averager turns the dial, the other brings the hand back to zero after the turn.
  auto* DialAverager = ConstructObject<UAngleAverager>(this);
  auto* HandAverager = ConstructObject<UAngleAverager>(this);
  Frame->mDialAverager = DialAverager;
  Frame->mHandAverager = HandAverager;
  // The use begins on dial 0 with no turn or change under way. The dial angles are left out on
  // purpose of this reset, since the dials stay where they were.
  for (const FGSOPropertyHandle* Handle : {&Frame->mActiveDial, &Frame->mRequestedDial, &Frame->mDialChangeInProgress,
                                           &Frame->mDialRotateInProgress, &Frame->mDialUnwindHand}) {
    GSOPuzzle::WriteInt(*Handle, 0, this);
  }
  for (INT Index = 0; Index < Dials; ++Index) {
    // The numbers are derived from the angles the dials were left at. With 10 positions, a dial
    // standing at 36 degrees starts at number 9.
    Frame->mCurrentNumber[Index] = GetDialNumberAt(GSOPuzzle::ReadFloat(Frame->mDialAngles[Index]), Positions);
  }
  // The first tick plays the idle state; until then a pending animation keeps presses from acting.
  Frame->mPendingAnim = DialIdle();
  ShowDialPrompts(TRUE);
  AGloamSmartObject* SmartObject = GetDialSmartObject(_Instance);
  const UBOOL bFocus = IsDialHeroInFocus(*Frame);
  for (INT Index = 0; SmartObject && Index < Dials; ++Index) {
    auto* Mesh = Cast<UMeshComponent>(SmartObject->GetMesh(Template->mMeshNameList(Index)));
    if (!Mesh) continue;
    if (bFocus) {
      // Full strength is set at once and then faded out. In the reverse order no fade would be
      // seen.
      Mesh->SetFadedParameter(DialHighlightParameter, 1.f, 0.f);
      Mesh->SetFadedParameter(DialHighlightParameter, 0.f, DialHighlightFadeTime);
    }
    const UBOOL bFound = GSOPuzzle::ReadInt(Frame->mDialSymbolFound[Index]) != 0;
    // The added 1 keeps digit 0 apart from an undiscovered digit, which is 0. With 10 positions,
    // digit 0 gives 0.1 and digit 9 gives 1.
    Mesh->SetFadedParameter(DialSymbolParameter, bFound ? (FLOAT)(Safe->mSuccessCode(Index) + 1) / (FLOAT)Positions : 0.f, 0.f);
  }
  // The action is not completed here: the first tick finds the numbers equal to the code with no
  // turn in progress, and completes it.
  if (GSOPuzzle::StartsSolved()) {
    for (INT Index = 0; Index < Dials; ++Index) {
      Frame->mCurrentNumber[Index] = Safe->mSuccessCode(Index);
      GSOPuzzle::WriteFloat(Frame->mDialAngles[Index], GetDialNumberAngle(Safe->mSuccessCode(Index), Positions), this);
    }
  }
}

void UGSOBActionUseDialPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FGSOSafeDialFrame* Frame = FindSafeDialFrame(_Stack);
  const UGSOConfigDataSafeDialInstance* Safe = Frame ? GetSafeOf(*Frame) : nullptr;
  const UGSOConfigDataSafeDial* Template = Frame ? GetSafeTemplateOf(*Frame) : nullptr;
  auto* DialAverager = Frame ? Cast<UAngleAverager>(Frame->mDialAverager) : nullptr;
  auto* HandAverager = Frame ? Cast<UAngleAverager>(Frame->mHandAverager) : nullptr;
  if (!Safe || !Template || !DialAverager || !HandAverager) return;
  const INT Dials = Frame->mDialCount;
  const INT Positions = Template->mDialPositionCount;
  AGloamSmartObject* SmartObject = GetDialSmartObject(_Instance);

  // A level script may have put the active dial anywhere: only a dial of the safe turns.
  const INT Active = GSOPuzzle::ReadInt(Frame->mActiveDial);
  const UBOOL bActiveInRange = Active >= 0 && Active < Dials;
  const FGSOPropertyValue* AnimState = Frame->InteractantAnimState.GetValue();
  // A value of another type gives an empty name, which does not equal the idle state, so no press
  // is taken.
  const FName AnimStateName = AnimState->GetType() == GSOPROP_Name ? static_cast<const FGSOPropertyName*>(AnimState)->Value : FName();

  GSOPuzzle::UpdateInputLatch(Safe->mNextDialAction, Safe->mPreviousDialAction, Safe->mNumberUpAction, Safe->mNumberDownAction,
                              GSOPuzzle::ActionMap(*Frame), Frame->mLatchedAction, Frame->mLatchConsumed);
  const FName Latched = Frame->mLatchConsumed ? FName() : Frame->mLatchedAction;

  // Presses act only while the hands rest in idle and nothing waits to be played. A press refused
  // here is not consumed by this code, so it can still act later if the latch keeps it.
  if (Frame->mPendingAnim.IsNone() && AnimStateName == DialIdle() && !Latched.IsNone()) {
    if (!GSOPuzzle::ReadInt(Frame->mDialRotateInProgress) && (Latched == Safe->mNextDialAction || Latched == Safe->mPreviousDialAction)) {
      const INT Step = Latched == Safe->mNextDialAction ? 1 : -1;
      GSOPuzzle::WriteInt(Frame->mDialChangeInProgress, 1, this);
      // The choice of dial wraps: with 3 dials, next from dial 2 gives 0 and previous from dial 0
      // gives 2. The active dial stays as it is until the hands arrive.
      GSOPuzzle::WriteInt(Frame->mRequestedDial, DialModulo(GSOPuzzle::ReadInt(Frame->mRequestedDial) + Step, Dials), this);
      Frame->mPendingAnim = DialIKOut();
      Frame->mLatchConsumed = 1;
    } else if (bActiveInRange && !GSOPuzzle::ReadInt(Frame->mDialChangeInProgress) && !GSOPuzzle::ReadInt(Frame->mDialRotateInProgress) &&
               (Latched == Safe->mNumberUpAction || Latched == Safe->mNumberDownAction)) {
      const UBOOL bUp = Latched == Safe->mNumberUpAction;
      GSOPuzzle::WriteInt(Frame->mDialRotateDir, bUp ? 1 : 0, this);
      // A reference, so the new number is stored at the press, before the dial has visibly turned.
      // The comparison with the code at the end of the tick already uses it.
      INT& Number = Frame->mCurrentNumber[Active];
      Number = DialModulo(Number + (bUp ? 1 : -1), Positions);
      GSOPuzzle::WriteInt(Frame->mDialRotateInProgress, 1, this);
      const FLOAT Target = GetDialNumberAngle(Number, Positions);
      const FLOAT Start = GSOPuzzle::ReadFloat(Frame->mDialAngles[Active]);
      DialAverager->Reset();
      DialAverager->mCurrent = DialAverager->mStart = Start;
      DialAverager->mTarget = Target;
      // Up turns toward smaller angles. Going from number 0 to 1 of 10 runs from 0 to 324 degrees
      // by way of 360, not through the 324 degrees in between.
      DialAverager->mDirection = bUp ? -1.f : 1.f;
      HandAverager->Reset();
      // The hand starts out by as much as the dial will have turned and goes back to 0 in the
      // opposite direction.
      HandAverager->mCurrent = HandAverager->mStart = Target - Start;
      HandAverager->mTarget = 0.f;
      HandAverager->mDirection = bUp ? 1.f : -1.f;
      if (Template->mRotationCurve) {
        DialAverager->StartBlendWithCurve(Template->mRotationCurve);
      } else {
        DialAverager->StartBlend(DialTurnSeconds);
      }
      // Started together with the dial's blend, but not updated until that one has run out, so its
      // remaining time is still full when the unwinding begins.
      HandAverager->StartBlend(Template->mHandUnwindTime);
      if (SmartObject) SmartObject->PlayAudioComponent(FName(TEXT("DialsTurn")));
      Frame->mLatchConsumed = 1;
    }
  }

  if (!Frame->mPendingAnim.IsNone()) {
    const INT Requested = GSOPuzzle::ReadInt(Frame->mRequestedDial);
    const UBOOL bRequestedInRange = Requested >= 0 && Requested < Dials;
    UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
    if (Component && bRequestedInRange) Component->SetObjectAnimState(Template->mMeshNameList(Requested), DialIdle(), FALSE);
    const FName Pending = Frame->mPendingAnim;
    // Any other name is dropped without being played, as the pending animation is cleared below in
    // either case.
    if (Pending == DialIdle() || Pending == DialIKIn() || Pending == DialIKOut() || Pending == DialIKMove()) {
      PlayInteractantAnimState(_Instance, _Stack, Pending);
    }
    // The hands reach for the socket of the dial they move to.
    auto* Hero = Cast<AGloamPawn_Hero>(Frame->Hero);
    FGloamSmartObjectHandUse Left, Right;
    if (Pending == DialIKMove() && bRequestedInRange && Hero && Hero->mHandsComponent && SmartObject &&
        FindHandTargets(_Instance, _Stack, GetActionGroup(_Instance, _Stack, nullptr), Left, Right)) {
      FVector Location(0.f, 0.f, 0.f), Scale(1.f, 1.f, 1.f);
      FRotator Rotation(0, 0, 0);
      // The socket is looked up on the mesh named after the safe's group, not on the dial's own
      // mesh. Both hands are given this one target.
      GetSocketWorldTransform(Template->mSocketNameList(Requested), SmartObject->GetMesh(Safe->GetGroupName()), Location, Rotation, Scale);
      for (FGloamSmartObjectHandUse* Hand : {&Left, &Right}) {
        Hand->mFlags |= FGloamSmartObjectHandUse::HANDUSE_BlendOut;
        Hand->mTargetLocation = Location;
        Hand->mTargetRotation = Rotation;
      }
      Hero->mHandsComponent->SetSmartObjectHandUse(Left, Right);
      Hero->mHandsComponent->SetSmartObjectHandTargets(Location, Location, &Rotation, &Rotation);
    }
    // Must be cleared once played: OnAnimationEvent ignores events while an animation is pending,
    // and the chain to the next dial would stop.
    Frame->mPendingAnim = FName();
  }

  if (GSOPuzzle::ReadInt(Frame->mDialRotateInProgress)) {
    FLOAT Hand = 0.f;
    // First phase: the hand follows the dial and has turned as far as the dial has since the start
    // of the blend.
    if (DialAverager->GetRemainingTime() > 0.f) {
      DialAverager->Update(_DeltaTime);
      if (bActiveInRange) GSOPuzzle::WriteFloat(Frame->mDialAngles[Active], DialAverager->mCurrent, this);
      GSOPuzzle::WriteInt(Frame->mDialUnwindHand, 0, this);
      Hand = DialAverager->mCurrent - DialAverager->mStart;
    } else {
      // Has to be read before the update below, which uses up part of the remaining time. Full
      // time left means that the unwinding begins on this tick.
      Frame->mUnwindJustStarted = HandAverager->GetRemainingTime() >= HandAverager->mDuration ? 1 : 0;
      HandAverager->Update(_DeltaTime);
      Hand = HandAverager->mCurrent;
      // The turn counts as in progress until the hand is back, which holds off the next press as
      // well as the completion.
      if (HandAverager->GetRemainingTime() <= 0.f) GSOPuzzle::WriteInt(Frame->mDialRotateInProgress, 0, this);
      GSOPuzzle::WriteInt(Frame->mDialUnwindHand, 1, this);
    }
    GSOPuzzle::WriteFloat(Frame->mDialHandAngle, WrapDialHandAngle(Hand), this);
  }

  // Reads mSucceeded as an earlier tick left it. As the number changes at the press, the flag is
  // normally already set when the dial stops, and the sound plays as the hand begins to unwind.
  if (Frame->mUnwindJustStarted && GSOPuzzle::ReadInt(Frame->mSucceeded) && SmartObject) {
    SmartObject->PlayAudioComponent(FName(TEXT("DialsSuccess")));
  }
  UBOOL bSolved = TRUE;
  for (INT Index = 0; Index < Dials && bSolved; ++Index) bSolved = Frame->mCurrentNumber[Index] == Safe->mSuccessCode(Index);
  // Written on each tick in both directions, so turning a dial away from the code takes the
  // success back.
  GSOPuzzle::WriteInt(Frame->mSucceeded, bSolved ? 1 : 0, this);
  if (!GSOPuzzle::ReadInt(Frame->mDialRotateInProgress) && bSolved) CompleteAction(_Instance, _Stack, TRUE);
}

// Moves the change of dial along: when the hands have let go they move, when they have moved they
// take hold, and then they go idle. It only queues the next animation, which the following tick
// plays.
void UGSOBActionUseDialPlayerNode::OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                    FComplexInteractionFrame& _Frame, FName _Event, UBOOL _bAnimationEnd) {
  (void)_Instance, (void)_Stack;
  if (!_bAnimationEnd || _Frame.GetKind() != GSOFRAME_SafeDial) return;
  auto& Frame = static_cast<FGSOSafeDialFrame&>(_Frame);
  // Nothing is advanced without a started safe, or while the previous step still waits to be
  // played.
  if (!Frame.mSafe || !Frame.mPendingAnim.IsNone()) return;
  if (_Event == DialIKOut()) {
    Frame.mPendingAnim = DialIKMove();
  } else if (_Event == DialIKMove()) {
    Frame.mPendingAnim = DialIKIn();
  } else if (_Event == DialIKIn()) {
    Frame.mPendingAnim = DialIdle();
    // Only now, with the hands on the new dial, does it become the one that number presses turn.
    GSOPuzzle::WriteInt(Frame.mActiveDial, GSOPuzzle::ReadInt(Frame.mRequestedDial), this);
    GSOPuzzle::WriteInt(Frame.mDialChangeInProgress, 0, this);
  }
}

void UGSOBActionUseDialPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOSafeDialFrame* Frame = FindSafeDialFrame(_Stack);
  // The parent's end may leave the frame unusable, so the clean-up below works from this copy and
  // looks the frame up anew.
  const FGSOSafeDialFrame Kept = Frame ? *Frame : FGSOSafeDialFrame();
  Super::OnActionEnd(_Instance, _Stack);
  const UGSOConfigDataSafeDial* Template = GetSafeTemplateOf(Kept);
  if (!Template) return;
  if ((Frame = FindSafeDialFrame(_Stack)) != nullptr) {
    // Clears the mark of a started safe, so that late animation events and a second end do
    // nothing.
    Frame->mSafe = nullptr;
    Frame->mDialAverager = Frame->mHandAverager = nullptr;
  }
  GSOPuzzle::EndInputConduct(GSOPuzzle::ActionMap(Kept));
  ShowDialPrompts(FALSE);
  AGloamSmartObject* SmartObject = GetDialSmartObject(_Instance);
  // Takes the discovered digits off the dials again; the flags themselves are kept, and the next
  // start shows the digits from them. The names can be indexed up to the dial count because the
  // start checked the list's length.
  for (INT Index = 0; SmartObject && Index < Kept.mDialCount; ++Index) {
    if (auto* Mesh = Cast<UMeshComponent>(SmartObject->GetMesh(Template->mMeshNameList(Index)))) Mesh->SetFadedParameter(DialSymbolParameter, 0.f, 0.f);
  }
}
