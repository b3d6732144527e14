/*
 * Turns the steps of an NPC's plan into behaviour objects, with one builder class for each kind of
 * step. A Build call checks the step's class and the controller, takes the controller's pawn,
 * constructs a behaviour from the pawn's pool and copies the step's settings into it. Null means
 * that no behaviour fits the step or that one could not be constructed. The place of Init matters:
 * some settings are stored before it because Init starts from them, others after it.
 */
#include "Builders/GloamAIBehaviorBuilder.h"

#include "Behaviors/GloamAIBehaviorOverrideV2.h"
#include "Behaviors/GloamAIBehaviorTrickyGloamOverride.h"
#include "Behaviors/GloamAIBehaviorChangeStance.h"
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorFlee.h"
#include "Behaviors/GloamAIBehaviorFreakLight.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "Behaviors/GloamAIBehaviorDead.h"
#include "Behaviors/GloamAIBehaviorExecuteActionPath.h"
#include "Behaviors/GloamAIBehaviorVerozadaOverride.h"
#include "Behaviors/GloamAIBehaviorIdle.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "Behaviors/GloamAIBehaviorInvolved.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "GloamNPCDefinition.h"
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "Behaviors/GloamAIBehaviorNoticeHeroPresence.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorReactFromSO.h"
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"
#include "Behaviors/GloamAIBehaviorReactToStimulus.h"
#include "Behaviors/GloamAIBehaviorSmallHurt.h"
#include "Behaviors/GloamAIBehaviorStunnedGround.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamCustomAction.h"
#include "GloamAIBehavior.h"
#include "GloamAIController.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamSmartObject.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamGOAPAction.h"
#include "UnClassBuilder.h"
#include "Waypoint.h"

IMPLEMENT_CLASS(UGloamAIBehaviorBuilder) {
  CONFIG(AI);
  // Transient properties are not saved, so the controller has to be set again after loading; until
  // then Build returns null.
  PROPERTY(mController, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderChangeStance) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderClearArea) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderCombat) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderDrawSword) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderDuty) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderHide) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderIdle) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderInteract) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderInvestigate) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderInvolved) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderMoveTo) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderNoticeHeroPresence) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderPlayAnim) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderReactToOverride) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderReactToStimulus) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderSheatheSword) {}
IMPLEMENT_CLASS(UGloamAIBehaviorBuilderReactToHotspot) {}

namespace {

// The engine class test of the common steps: the step is of the class or a subclass.
template <class T> T* StepAs(UGloamGOAPAction* _Action) { return Cast<T>(_Action); }

// Accepts a null pawn, so callers that have nothing else to ask of the pawn can pass it on
// untested. Init has already run when this returns: a value that Init must see cannot be set
// through this helper, and such callers construct the object themselves.
UGloamAIBehavior* TakeAndInit(AGloamAIController* _Controller, AGloamPawn_NPC* _Pawn, UClass* _Class) {
  if (!_Pawn) return nullptr;
  UGloamAIBehavior* Behavior = ConstructPooledObject(_Pawn, _Class);
  if (Behavior) Behavior->Init(_Controller);
  return Behavior;
}

// The general override reaction: its machine starts from the event in Init, so the event goes in first.
UGloamAIBehavior* TakeOverrideV2(AGloamAIController* _Controller, AGloamPawn_NPC* _Pawn, UGloamAIEventOverride* _Event,
                                 DWORD _Flags) {
  // The pawn is not tested here; callers must have done so. The event may be null and is stored as
  // it is.
  auto* Override = Cast<UGloamAIBehaviorOverrideV2>(ConstructPooledObject(_Pawn, UGloamAIBehaviorOverrideV2::StaticClass()));
  if (!Override) return nullptr;
  Override->OverrideEvent = _Event;
  // Added to the flags already there, and before Init, like the event.
  Override->OverrideFlags |= _Flags;
  Override->Init(_Controller);
  return Override;
}

}  // namespace

UGloamAIBehavior* UGloamAIBehaviorBuilderCombat::Build(UGloamGOAPAction* _Action) {
  if (!StepAs<UGGA_Combat>(_Action) || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  // A combat step for a pawn without combat data yields nothing.
  if (!Pawn || !Pawn->mbHasCombatData) return nullptr;
  return TakeAndInit(mController, Pawn, UGloamAIBehaviorCombat::StaticClass());
}

UGloamAIBehavior* UGloamAIBehaviorBuilderDuty::Build(UGloamGOAPAction* _Action) {
  if (!StepAs<UGGA_Duty>(_Action) || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  // Before a walk has stood him anywhere, his current waypoint is his duty's, as the waypoint
  // follow-up keeps it.
  AWaypoint* Waypoint = Pawn->mCurrentWaypoint ? Pawn->mCurrentWaypoint : Cast<AWaypoint>(Pawn->mCurrentDutyAnchor);
  // An anchor that is missing or is not a waypoint fails the cast and ends here, as there is no
  // path to walk.
  if (!Waypoint) return nullptr;
  // Its set-up initialises it.
  auto* Behavior = Cast<UGloamAIBehaviorExecuteActionPath>(ConstructPooledObject(Pawn, UGloamAIBehaviorExecuteActionPath::StaticClass()));
  // Do not add a call to Init: Setup already makes it.
  if (Behavior) Behavior->Setup(mController, Waypoint, Pawn->mCurrentWaypointCreator);
  return Behavior;
}

UGloamAIBehavior* UGloamAIBehaviorBuilderHide::Build(UGloamGOAPAction* _Action) {
  if (!StepAs<UGGA_Hide>(_Action) || !mController) return nullptr;
  // The hide step is carried out by the flee behaviour.
  return TakeAndInit(mController, mController->GetGloamPawn_NPC(), UGloamAIBehaviorFlee::StaticClass());
}

UGloamAIBehavior* UGloamAIBehaviorBuilderChangeStance::Build(UGloamGOAPAction* _Action) {
  UGGA_ChangeStance* Step = StepAs<UGGA_ChangeStance>(_Action);
  if (!Step || !mController) return nullptr;
  auto* Behavior = Cast<UGloamAIBehaviorChangeStance>(
      TakeAndInit(mController, mController->GetGloamPawn_NPC(), UGloamAIBehaviorChangeStance::StaticClass()));
  if (!Behavior) return nullptr;
  Behavior->mTargetStance = Step->mDesiredStance.mStance;
  // The flags are assigned as a whole, replacing what Init left. With only the first hand out the
  // result is STANCEFLAG_Prop0Out alone; with neither it is 0.
  Behavior->mStanceFlags = (Step->mDesiredStance.mFirstHandOut ? DWORD(UGloamAIBehaviorChangeStance::STANCEFLAG_Prop0Out) : 0u) |
                           (Step->mDesiredStance.mSecondHandOut ? DWORD(UGloamAIBehaviorChangeStance::STANCEFLAG_Prop1Out) : 0u);
  Behavior->mStanceDelay = Step->mStowDelay;
  return Behavior;
}

namespace {
// A step without a stimulus event counts as not handed. The step itself must not be null.
UBOOL HandsStimulus(const UGGA_ReactToStimulus* _Step) {
  return _Step->mStimulusEvent && _Step->mStimulusEvent->mType == UGloamAIBehaviorReactToStimulus::HandedStimulusType;
}

UGloamAIBehavior* BuildStimulusReaction(AGloamAIController* _Controller, AGloamPawn_NPC* _Pawn, UGGA_ReactToStimulus* _Step) {
  auto* Behavior = Cast<UGloamAIBehaviorReactToStimulus>(
      TakeAndInit(_Controller, _Pawn, UGloamAIBehaviorReactToStimulus::StaticClass()));
  // The stimulus is stored after Init, so Init cannot make use of it.
  if (Behavior) Behavior->mStimulus = _Step->mStimulusEvent;
  return Behavior;
}
}  // namespace

// Serves the same step class as the hotspot builder but takes just the handed stimulus type on a
// pawn that is neither occupied nor asleep. For the rest it returns null, where the hotspot
// builder still finds a reaction.
UGloamAIBehavior* UGloamAIBehaviorBuilderReactToStimulus::Build(UGloamGOAPAction* _Action) {
  UGGA_ReactToStimulus* Step = StepAs<UGGA_ReactToStimulus>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn || Pawn->IsInOccupyOrSleep() || !HandsStimulus(Step)) return nullptr;
  return BuildStimulusReaction(mController, Pawn, Step);
}

UGloamAIBehavior* UGloamAIBehaviorBuilderReactToHotspot::Build(UGloamGOAPAction* _Action) {
  UGGA_ReactToStimulus* Step = StepAs<UGGA_ReactToStimulus>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  // Tested first, so an occupied or sleeping pawn reacts from its smart object whatever the
  // stimulus type is.
  if (Pawn->IsInOccupyOrSleep()) return TakeAndInit(mController, Pawn, UGloamAIBehaviorReactFromSO::StaticClass());
  if (HandsStimulus(Step)) return BuildStimulusReaction(mController, Pawn, Step);
  auto* Behavior = Cast<UGloamAIBehaviorReactToHotspot>(ConstructPooledObject(Pawn, UGloamAIBehaviorReactToHotspot::StaticClass()));
  if (!Behavior) return nullptr;
  // Init hands the flag to the machine.
  Behavior->mFlags = (Step->mReactFlags & 0x1u) ? UGloamAIBehaviorReactToHotspot::REACTFLAG_ForceNpcBark : 0u;
  Behavior->Init(mController);
  return Behavior;
}

UGloamAIBehavior* UGloamAIBehaviorBuilderIdle::Build(UGloamGOAPAction* _Action) {
  if (!StepAs<UGGA_Idle>(_Action) || !mController) return nullptr;
  return TakeAndInit(mController, mController->GetGloamPawn_NPC(), UGloamAIBehaviorIdle::StaticClass());
}

UGloamAIBehavior* UGloamAIBehaviorBuilderPlayAnim::Build(UGloamGOAPAction* _Action) {
  UGGA_PlayAnim* Step = StepAs<UGGA_PlayAnim>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  // The step's own animation wins; the index into the pawn's table is used when there is none or
  // when it is not a UGloamCustomAction.
  UGloamCustomAction* Animation = Cast<UGloamCustomAction>(Step->mAnimation);
  if (!Animation) {
    // An index past the pawn's table names no animation: nothing to play.
    if (Step->mAnimationIndex >= Pawn->mAnimationTable.Num()) return nullptr;
    Animation = Pawn->mAnimationTable(Step->mAnimationIndex);
  }
  UGloamAIBehaviorPlayAnim* Behavior =
      static_cast<UGloamAIBehaviorPlayAnim*>(TakeAndInit(mController, Pawn, UGloamAIBehaviorPlayAnim::StaticClass()));
  if (!Behavior) return nullptr;
  Behavior->mAnimation = Animation;
  Behavior->mHipsFocusParams = Step->mHipsFocusParams;
  // Bit 3 is written both ways, so the step decides it whatever the behaviour held before; the
  // other play flags stay as they are. The focus parameters above are copied in either case.
  if (Step->mUseHipsFocus) {
    Behavior->mPlayFlags |= 1u << 3;
  } else {
    Behavior->mPlayFlags &= ~(1u << 3);
  }
  return Behavior;
}

// Chooses the behaviour from the override event's type. Types with a reaction of their own have a
// case; the remaining ones from 58 to 78 share the general reaction in the default branch. A case
// that refuses the pawn returns null and does not fall back to the general one.
UGloamAIBehavior* UGloamAIBehaviorBuilderReactToOverride::Build(UGloamGOAPAction* _Action) {
  UGGA_ReactToOverride* Step = StepAs<UGGA_ReactToOverride>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  switch (Step->mOverrideEventType) {
    case 72:
      // Only a freak is exposed to light, and a wounded one held in its AI state stays where it is.
      if (Pawn->mNPCKind != 7 || !Pawn->IsA(AGloamPawn_Freak::StaticClass())) return nullptr;
      if ((Pawn->mAIFlags & (1u << 10)) && Pawn->IsWithinFreakThreshold()) return nullptr;
      return TakeAndInit(mController, Pawn, UGloamAIBehaviorFreakExposedToLight::StaticClass());
    case 75: return TakeAndInit(mController, Pawn, UGloamAIBehaviorCombat::StaticClass());
    // Held by a verozada.
    case 69: {
      auto* Verozada = Cast<UGloamAIBehaviorVerozadaOverride>(
          TakeAndInit(mController, Pawn, UGloamAIBehaviorVerozadaOverride::StaticClass()));
      // Stored after Init, unlike in TakeOverrideV2, where the machine starts from the event.
      if (Verozada) Verozada->mOverrideEvent = Step->mOverrideEvent;
      return Verozada;
    }
    // Killed or knocked out.
    case 62:
    case 63:
    case 65:
    case 67: {
      // A boss takes a kind-65 blow as a reaction, not as its death.
      if (Step->mOverrideEventType == 65 && Pawn->mNPCKind == AGloamPawn_NPC::NPCKIND_Boss) {
        return TakeOverrideV2(mController, Pawn, Step->mOverrideEvent, 0);
      }
      auto* Dead = Cast<UGloamAIBehaviorDead>(TakeAndInit(mController, Pawn, UGloamAIBehaviorDead::StaticClass()));
      if (!Dead) return nullptr;
      Dead->mOverrideEvent = Step->mOverrideEvent;
      // This flag lives on the pawn and outlasts this call, so both outcomes are written: 62 and
      // 63 clear it, 65 and 67 set it. Leaving out the clearing would let an earlier event's value
      // stand.
      if (Step->mOverrideEventType == 62 || Step->mOverrideEventType == 63) Pawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_AltOverrideEvent;
      else Pawn->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_AltOverrideEvent;
      // Type 63 alone resets the death mode; for the other three the pawn keeps the mode it has.
      if (Step->mOverrideEventType == 63) Pawn->mDeathMode = 0;
      return Dead;
    }
    // Hurt and stunned on the ground.
    case 68:
    case 70: {
      // Type 68 gives the small hurt and 70 the stun on the ground. Both are handled through their
      // common override base, which holds the event.
      UClass* Class = Step->mOverrideEventType == 68 ? UGloamAIBehaviorSmallHurt::StaticClass()
                                                     : UGloamAIBehaviorStunnedGround::StaticClass();
      auto* Override = Cast<UGloamAIBehaviorOverride>(TakeAndInit(mController, Pawn, Class));
      if (Override) Override->mOverrideEvent = Step->mOverrideEvent;
      return Override;
    }
    // Thrown about.
    case 61: {
      // An occupied or sleeping NPC is not thrown about: it reacts where it is.
      if (Pawn->IsInOccupyOrSleep()) return TakeOverrideV2(mController, Pawn, Step->mOverrideEvent, 0);
      auto* KnockBack = Cast<UGloamAIBehaviorKnockBack>(TakeAndInit(mController, Pawn, UGloamAIBehaviorKnockBack::StaticClass()));
      if (!KnockBack) return nullptr;
      KnockBack->mOverrideEvent = Step->mOverrideEvent;
      // Collects which values the step really gives, so that the behaviour can tell a given level
      // or direction from its own default. A step with a level, KNOCKBACK_KeepDirection, a zero
      // impulse and override flags 0x5 ends with LevelGiven, UnbalancedOnly and PrivateAnimation.
      DWORD Options = 0;
      if (Step->mKnockBackLevel != UGGA_ReactToOverride::KNOCKBACK_KeepLevel) {
        KnockBack->mKnockBackLevel = Step->mKnockBackLevel;
        Options |= UGloamAIBehaviorKnockBack::KNOCKBACKOPT_LevelGiven;
      }
      if (Step->mKnockBackDirection != UGGA_ReactToOverride::KNOCKBACK_KeepDirection) {
        KnockBack->mKnockBackDirection = Step->mKnockBackDirection;
        Options |= UGloamAIBehaviorKnockBack::KNOCKBACKOPT_DirectionGiven;
      }
      // A zero impulse means none was given, so neither the vector nor its option is set.
      if (!Step->mImpulse.IsZero()) {
        KnockBack->mImpulse = Step->mImpulse;
        Options |= UGloamAIBehaviorKnockBack::KNOCKBACKOPT_UseImpulse;
      }
      if (Step->mOverrideFlags & (1u << 2)) Options |= UGloamAIBehaviorKnockBack::KNOCKBACKOPT_UnbalancedOnly;
      if (Step->mOverrideFlags & (1u << 0)) Options |= UGloamAIBehaviorKnockBack::KNOCKBACKOPT_PrivateAnimation;
      KnockBack->mKnockBackOptions = Options;
      return KnockBack;
    }
    // A trick the hero plays: the event's byte picks the trick animation.
    case 66: {
      auto* Trick = Cast<UGloamAIBehaviorTrickyGloamOverride>(
          ConstructPooledObject(Pawn, UGloamAIBehaviorTrickyGloamOverride::StaticClass()));
      if (!Trick) return nullptr;
      // The event and the animation go in before Init, which is why TakeAndInit is not used here.
      // Without an event the animation is 0.
      Trick->mOverrideEvent = Step->mOverrideEvent;
      Trick->TrickAnimation = Step->mOverrideEvent ? Step->mOverrideEvent->mBehaviorParam : 0;
      Trick->Init(mController);
      return Trick;
    }
    case 71: {
      auto* Fall = Cast<UGloamAIBehaviorFall>(TakeAndInit(mController, Pawn, UGloamAIBehaviorFall::StaticClass()));
      if (Fall) Fall->mOverrideEvent = Step->mOverrideEvent;
      return Fall;
    }
    default: {
      const BYTE Type = Step->mOverrideEventType;
      // Reached by 58, 59, 60, 64, 73, 74, 76, 77 and 78 within the range; 57 or 79 gives null. Of
      // these, 59 and 64 also switch vision off.
      if (Type < 58 || Type > 78) return nullptr;
      const DWORD Flags = Type == 59 || Type == 64 ? DWORD(UGloamAIBehaviorOverrideV2::OVERRIDEV2_DisableVision) : 0u;
      return TakeOverrideV2(mController, Pawn, Step->mOverrideEvent, Flags);
    }
  }
}

UGloamAIBehavior* UGloamAIBehaviorBuilderDrawSword::Build(UGloamGOAPAction* _Action) {
  UGGA_DrawSword* Step = StepAs<UGGA_DrawSword>(_Action);
  if (!Step || !mController) return nullptr;
  auto* Behavior = static_cast<UGloamAIBehaviorDrawSword*>(
      TakeAndInit(mController, mController->GetGloamPawn_NPC(), UGloamAIBehaviorDrawSword::StaticClass()));
  // Without a focus source the hips focus flag and its parameters are left as Init set them.
  if (Behavior && Step->mHipsFocusSource) {
    Behavior->mPlayFlags |= UGloamAIBehaviorPlayAnim::PLAYFLAG_HipsFocus;
    Behavior->mHipsFocusParams = Step->mHipsFocusSource->mHipsFocusParams;
  }
  return Behavior;
}

UGloamAIBehavior* UGloamAIBehaviorBuilderSheatheSword::Build(UGloamGOAPAction* _Action) {
  UGGA_SheatheSword* Step = StepAs<UGGA_SheatheSword>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  auto* Behavior = static_cast<UGloamAIBehaviorSheatheSword*>(ConstructPooledObject(Pawn, UGloamAIBehaviorSheatheSword::StaticClass()));
  if (!Behavior) return nullptr;
  // Set before Init, so that the delay is already in place when the behaviour starts.
  Behavior->mStartingDelay = Step->mStartingDelay;
  Behavior->Init(mController);
  return Behavior;
}

UGloamAIBehavior* UGloamAIBehaviorBuilderInteract::Build(UGloamGOAPAction* _Action) {
  UGGA_Interact* Step = StepAs<UGGA_Interact>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  AGloamSmartObject* Target = Step->mTarget;
  // A target given by the step comes first. The key is looked up only when there is none, and an
  // actor known under that key counts only if it is a smart object.
  if (!Target && Pawn->mKnowledgeHolder && !Step->mTargetKey.IsNone()) {
    if (const UGAIK_Actor* Known = Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Actor>(Step->mTargetKey)) {
      Target = Cast<AGloamSmartObject>(Known->mActor);
    }
  }
  // Built even when no target was found; in that case the smart object is not set here.
  auto* Behavior = Cast<UGloamAIBehaviorInteract>(TakeAndInit(mController, Pawn, UGloamAIBehaviorInteract::StaticClass()));
  if (!Behavior) return nullptr;
  if (Target) Behavior->mSmartObject = TScriptInterface<IGloamSmartObjectInterface>(Target);
  // A script interface holds the object and its interface pointer separately, and the interaction
  // name is filled in only when both are there.
  if (Behavior->mSmartObject.GetObject() && Behavior->mSmartObject.GetInterface()) {
    // The step's value is the interaction's name as the engine stores one.
    static_assert(sizeof(FName) == sizeof(Step->mInteractionParam), "a name is held in the step's 64-bit value");
    // Copies the raw bytes of the 64-bit value into the name. The size check above stops the build
    // if the two types ever differ in size, which would make this copy read or write past the end.
    memcpy(static_cast<void*>(&Behavior->mInteractionName), &Step->mInteractionParam, sizeof(FName));
  }
  return Behavior;
}

UGloamAIBehavior* UGloamAIBehaviorBuilderMoveTo::Build(UGloamGOAPAction* _Action) {
  UGGA_MoveTo* Step = StepAs<UGGA_MoveTo>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  auto* Behavior = Cast<UGloamAIBehaviorGoto>(TakeAndInit(mController, Pawn, UGloamAIBehaviorGoto::StaticClass()));
  if (!Behavior) return nullptr;
  Behavior->SetMoveType(Step->mMoveMode);
  // The key is used only when the step does not ask for its own destination and the key is set.
  // With mUseDestination 0 and no key, the step's mDestination is taken all the same.
  if (Step->mUseDestination == 0 && Step->mDestinationKey != NAME_None) {
    // Where the named actor was last known; without such knowledge the goto has no destination.
    UGAIK_Actor* Known = Pawn->mKnowledgeHolder ? Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Actor>(Step->mDestinationKey) : nullptr;
    // Knowledge that has neither a marker nor an actor has no location to offer, so it is treated
    // like missing knowledge.
    if (Known && (Known->GetMarker() || Known->GetActor())) Behavior->SetDestination(Known->GetLocation(), FALSE);
  } else {
    Behavior->SetDestination(Step->mDestination, FALSE);
  }
  if (Step->mHasFinalDirection) {
    Behavior->SetFinalDirection(Step->mFinalDirection);
  } else {
    // Cleared explicitly, so that the goto does not end by turning to a direction this step never
    // gave.
    Behavior->ClearFinalDirection();
  }
  return Behavior;
}

// An NPC busy in a smart object that can play the investigation lets it; any other gets the full
// investigation.
UGloamAIBehavior* UGloamAIBehaviorBuilderInvestigate::Build(UGloamGOAPAction* _Action) {
  UGGA_Investigate* Step = StepAs<UGGA_Investigate>(_Action);
  if (!Step || !mController) return nullptr;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return nullptr;
  // Has to be asked before anything is constructed, because the answer decides which of the two
  // classes is taken from the pool.
  if (UGloamAIBehaviorInvestigateFromSO::CanInvestigateFromSO(Pawn)) {
    auto* FromSO = Cast<UGloamAIBehaviorInvestigateFromSO>(
        ConstructPooledObject(Pawn, UGloamAIBehaviorInvestigateFromSO::StaticClass()));
    if (!FromSO) return nullptr;
    // The knowledge goes in before Init in both branches, so that Init already knows which
    // disturbance is meant.
    FromSO->mKnowledge = Step->mDisturbanceKnowledge;
    FromSO->Init(mController);
    return FromSO;
  }
  auto* Behavior = Cast<UGloamAIBehaviorInvestigateDisturbance>(
      ConstructPooledObject(Pawn, UGloamAIBehaviorInvestigateDisturbance::StaticClass()));
  if (!Behavior) return nullptr;
  Behavior->mKnowledge = Step->mDisturbanceKnowledge;
  // The definition's subtype takes precedence; the pawn's own kind stands in only when it has no
  // definition.
  const BYTE Kind = Pawn->mNPCDefinition ? Pawn->mNPCDefinition->mNPCSubType : Pawn->mNPCKind;
  constexpr DWORD AllFlags = UGloamAIBehaviorInvestigateDisturbance::INVESTIGATE_AreaCleared |
                             UGloamAIBehaviorInvestigateDisturbance::INVESTIGATE_CloseWithBark |
                             UGloamAIBehaviorInvestigateDisturbance::INVESTIGATE_FlagB;
  // The three flags are switched together: on for container id 2 or kind 8, off for the rest. A
  // subtype of 8 is enough even if the pawn's own kind differs. They are written before Init, so
  // moving them below it would hide them from the set-up.
  if (Pawn->GetContainerId() == 2 || Kind == 8) {
    Behavior->mFlags |= AllFlags;
  } else {
    Behavior->mFlags &= ~AllFlags;
  }
  Behavior->Init(mController);
  return Behavior;
}

// -- The bystanders' builders --

UGloamAIBehavior* UGloamAIBehaviorBuilderInvolved::Build(UGloamGOAPAction* _Action) {
  if (!mController) return nullptr;
  if (!StepAs<UGGA_Involved>(_Action)) return nullptr;
  // A calm or suspicious NPC in its post or bed looks up from there, about nothing in particular.
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  // Unlike the investigate builder, this one sets no disturbance knowledge on the behaviour. A
  // container id above 2, or a pawn that cannot investigate from its smart object, goes on to the
  // involved behaviour below.
  if (Pawn && Pawn->GetContainerId() <= 2 && UGloamAIBehaviorInvestigateFromSO::CanInvestigateFromSO(Pawn)) {
    return TakeAndInit(mController, Pawn, UGloamAIBehaviorInvestigateFromSO::StaticClass());
  }
  // A null pawn also comes this way and is turned into a null result by TakeAndInit.
  auto* Behavior = Cast<UGloamAIBehaviorInvolved>(
      TakeAndInit(mController, mController->GetGloamPawn_NPC(), UGloamAIBehaviorInvolved::StaticClass()));
  if (Behavior) Behavior->mInvolvedFlags |= UGloamAIBehaviorInvolved::INVOLVEDFLAG_AnimationFirst;
  return Behavior;
}

UGloamAIBehavior* UGloamAIBehaviorBuilderNoticeHeroPresence::Build(UGloamGOAPAction* _Action) {
  if (!StepAs<UGGA_NoticeHeroPresence>(_Action) || !mController) return nullptr;
  return TakeAndInit(mController, mController->GetGloamPawn_NPC(), UGloamAIBehaviorNoticeHeroPresence::StaticClass());
}

// -- Area clearing ----------------------------------------------------------------------------------

UGloamAIBehavior* UGloamAIBehaviorBuilderClearArea::Build(UGloamGOAPAction* _Action) {
  if (!StepAs<UGGA_ClearArea>(_Action) || !mController) return nullptr;
  auto* Behavior = Cast<UGloamAIBehaviorClearAreaNew>(
      TakeAndInit(mController, mController->GetGloamPawn_NPC(), UGloamAIBehaviorClearAreaNew::StaticClass()));
  // Added after Init to whatever flags it left, so that clearing an area for this step also marks
  // it as cleared.
  if (Behavior) Behavior->mFlags |= UGloamAIBehaviorClearAreaNew::CLEARAREAFLAG_MarkAreaCleared;
  return Behavior;
}
