/*
 * Registers the NPC pawn and its helper classes with the engine's reflection, and implements the
 * pawn's answers to hits, noises, weapon binds, animation notifies and start-up checks. Animation
 * events enter at OnAnimationEvent and fan out from there to the AI controller, the animation
 * layers, the animation component and free targeting. Weapon binds from all NPCs wait in one
 * shared list until the pawn concerned applies its own. Listeners for the AI's start are collected
 * on the pawn and called once IsReadyForInitialization finds it ready.
 */
#include "GloamPawn_NPC.h"
#include "GloamNPCAnimLayers.h"
#include "GloamNPCData.h"
#include "HUD/GloamUIHealthComponent.h"
#include "GloamGameInfo.h"
#include "GloamFocusControlHead.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIBehavior.h"
#include "GloamSmartObjectInterface.h"

#include "GloamAIController.h"
#include "GloamAIContainerManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamPawnActionRequest.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAINPCObjects.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamNPCAIConfig.h"
#include "GloamPawnARGoto.h"
#include "GloamFocusImpactPoint.h"
#include "AnimNotifyEvents.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamNPCFreeTargeting.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamPawnARInteract.h"

#include "GloamCustomAction.h"
#include "MetricAppender.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "Navigation/WaypointPatrol.h"

// Fields marked CPF_Transient are run-time state and are not saved; those marked CPF_Edit can be
// set in the editor. Fields with neither mark can still take their values from the class defaults,
// so changing a mark changes where a value comes from.
IMPLEMENT_CLASS(AGloamPawn_NPC) {
  CONFIG(AI);
  PROPERTY_BOOL(mbInterpInitialTransformCached, CPF_Transient);
  PROPERTY(mAttackKind, CPF_Transient);
  PROPERTY(mReactionSource, CPF_Transient);
  PROPERTY(mFoleyReferencePawn, CPF_Transient);
  PROPERTY(mSoundIndex, CPF_Edit);
  PROPERTY(mSoundVector, CPF_Edit);
  PROPERTY(mHeroSenseBoneIndex, CPF_Edit);
  PROPERTY(mTakedownState, CPF_Transient);
  PROPERTY(mCarriedItemSockets);
  PROPERTY(mCarriedItems);
  PROPERTY(mPickPocketData);
  PROPERTY(mNPCKind);
  PROPERTY_INT(mNPCFlags);
  PROPERTY(mAlertData, CPF_Transient);
  // RaiseAlertFromHit multiplies the alert triggers by this; 1 leaves them as they are and a value
  // below 1 lowers them.
  PROPERTY(mHitAlertFactor);
  PROPERTY(mTargetLock);
  // Set to zero on every call of RaiseAlertFromHit, even when the triggers themselves are left
  // alone.
  PROPERTY(mPendingAlerts, CPF_Transient);
  PROPERTY(mUseSimpleTakedown, CPF_Edit);
  PROPERTY_BOOL(mbBeingDragged, CPF_Transient);
  PROPERTY_BOOL(mbHeldByHero, CPF_Transient);
  PROPERTY(mBodyKind, CPF_Edit);
  PROPERTY(mHeroHitsLanded, CPF_Transient);
  PROPERTY_BOOL(mbMeleeUntargetable, CPF_Transient);
  PROPERTY_BOOL(mbGuarding, CPF_Transient);
  PROPERTY_BOOL(mbGuardingAlt, CPF_Transient);
  // In metres, because GetNoiseLoudness divides a distance in metres by it. Zero or less makes
  // every noise come out at loudness 0.
  PROPERTY(mHearingRange, CPF_Edit);
  PROPERTY(mTargetPawn, CPF_Transient);
  PROPERTY(mAnimComponent, CPF_Transient);
  PROPERTY(mBodyPosition, CPF_Transient);
  PROPERTY_INT(mStateFlags, CPF_Transient);
  PROPERTY(mTakedownEnableMask);
  // While this is clear, EnableDamage and DisableDamage do nothing.
  PROPERTY_BOOL(mbHasCombatData);
  PROPERTY_BOOL(mbDamageActive, CPF_Transient);
  PROPERTY(mHitCount, CPF_Transient);
  // Belongs to one damage window, as does mHitCount: both are emptied when the window opens and
  // again when it closes.
  PROPERTY(mActorsHit, CPF_Transient);
  PROPERTY(mAIStateValue, CPF_Transient);
  PROPERTY(mPatrol, CPF_Transient);
  PROPERTY(mPreviousPatrol, CPF_Transient);
  PROPERTY_BOOL(mbRouteForward, CPF_Transient);
  PROPERTY(mFocusImpactPoints, CPF_Edit);
  PROPERTY_INT(mFocusFlags, CPF_Transient);
  PROPERTY(mHeldObject, CPF_Transient);
  PROPERTY(mHeldAttachIndex, CPF_Transient);
  PROPERTY(mLeftHandSocket, CPF_Edit);
  PROPERTY(mRightHandSocket, CPF_Edit);
  PROPERTY(mSOAnimationControlMode, CPF_Transient);
  PROPERTY(mSOSubAnimTree, CPF_Transient);
  PROPERTY(mSOSubAnimTreeSets, CPF_Transient);
  // Kept until the request's End has returned, so listeners can still tell which interaction is
  // ending, although mInteractingSmartObject may already be cleared by then.
  PROPERTY(mCurrentInteractionRequest, CPF_Transient);
  PROPERTY(mInteractionResultListener, CPF_Transient);
  // Reset together with mInteractingSmartObject when the request that uses that object ends.
  PROPERTY_BOOL(mbSOInteractionDone, CPF_Transient);
  PROPERTY(mReactionTimeLeft, CPF_Transient);
  PROPERTY(mReactionDuration, CPF_Transient);
  PROPERTY(mInteractionSlotTicket, CPF_Transient);
  PROPERTY(mInteractionPlacement, CPF_Transient);
  PROPERTY_INT(mInteractionMode, CPF_Transient);
  PROPERTY(mPendingDormantDialogue, CPF_Transient);
  PROPERTY(mDormantDialogue, CPF_Transient);
  PROPERTY(mAwarenessState, CPF_Transient);
  // The smart objects' NPC interaction actions.
  PROPERTY(mSleepingInteractionNode, CPF_Transient);
  PROPERTY(mWakeUpContextualAction, CPF_Edit);
  // The AI flag word (its navigation bot reads it).
  PROPERTY_INT(mAIFlags, CPF_Edit);
  PROPERTY_INT(mAIFlags2, CPF_Transient);
  // The behaviour pool and the action-request listener pairs.
  PROPERTY(mBehaviorPool, CPF_Transient);
  PROPERTY(mActionRequestListeners, CPF_Transient);
  // The listener registries and what they tell.
  PROPERTY(mAIEventListeners, CPF_Transient);
  PROPERTY(mStateChangedListeners, CPF_Transient);
  PROPERTY(mDutyListeners, CPF_Transient);
  PROPERTY(mWaypointReachedListeners, CPF_Transient);
  PROPERTY(mAttackListeners, CPF_Transient);
  PROPERTY(mPhysicalHitListeners, CPF_Transient);
  PROPERTY(mRagdollRequestListeners, CPF_Transient);
  PROPERTY(mRoomChangedListeners, CPF_Transient);
  PROPERTY(mAudioCueListeners, CPF_Transient);
  PROPERTY(mNavigationListeners, CPF_Transient);
  PROPERTY(mRequestedActionListeners, CPF_Transient);
  PROPERTY(mSOSubActionListeners, CPF_Transient);
  PROPERTY(mTrackedObjects, CPF_Transient);
  PROPERTY(mWaypointConditionObjects, CPF_Transient);
  PROPERTY(mAwarenessWatchers, CPF_Transient);
  PROPERTY(mPushedValues, CPF_Transient);
  PROPERTY(mStatePublisher, CPF_Transient);
  PROPERTY(mCurrentGoalID, CPF_Transient);
  PROPERTY(mCurrentGoalContainerID, CPF_Transient);
  PROPERTY(mPreviousGoalID, CPF_Transient);
  PROPERTY(mPreviousGoalContainerID, CPF_Transient);
  PROPERTY(mGroupRole, CPF_Transient);
  PROPERTY(mGroupRoleRequests, CPF_Transient);
  PROPERTY(mCurrentDuty, CPF_Transient);
  PROPERTY(mCurrentDutyAnchor, CPF_Transient);
  // Its AI.
  PROPERTY(mNPCDefinition, CPF_Edit);
  PROPERTY_INT(mWaypointStatusFlags, CPF_Transient);
  PROPERTY_INT(mDialogStatusFlags, CPF_Transient);
  PROPERTY_FORWARD(mWaypointDialog, AWaypointDialog, CPF_Transient);
  PROPERTY_FORWARD(mKnowledgeHolder, UGloamAIKnowledgeHolder, CPF_Transient);
  PROPERTY_FORWARD(mEventManager, UGloamAIEventManager, CPF_Transient);
  PROPERTY(mContainerManager, CPF_Transient);
  PROPERTY(mDutyContainer, CPF_Transient);
  PROPERTY(mInteractionBlackboard, CPF_Transient);
  PROPERTY(mDamageSystem, CPF_Transient);
  PROPERTY_FORWARD(mVisibleHotspot, AGloamHotspotVisible, CPF_Transient);
  PROPERTY(mContainerListener, CPF_Transient);
  PROPERTY_INT(mNPCFlags2, CPF_Transient);
  // Holds the NPCFLAGS3_AIInitialised bit, for which IsReadyForInitialization waits on pawns
  // driven by the AI controller.
  PROPERTY_INT(mNPCFlags3, CPF_Transient);
  PROPERTY(mOverrideState, CPF_Transient);
  PROPERTY(mInitialContainerID, CPF_Transient);
  // Requests wait here until StartQueuedActionRequests finds that no active request refuses them.
  // The order matters, since the walk starts at the front.
  PROPERTY(mQueuedActionRequests, CPF_Transient);
  // Ticked from the back to the front. A request stays listed while its listeners are told and its
  // End runs, so IsActive still answers TRUE during both.
  PROPERTY(mActiveActionRequests, CPF_Transient);
  // What the planner's symbols read.
  PROPERTY(mCurrentInteractionName, CPF_Transient);
  PROPERTY_INT(mCurrentInteractionFlags, CPF_Transient);
  // What the behaviour builders read.
  PROPERTY(mAnimationTable, CPF_Edit);
  PROPERTY(mInvolvedAnimation, CPF_Edit);
  // Focus, stance and state flags.
  PROPERTY(mFocusManager, CPF_Transient);
  PROPERTY(mHeadLookAtControl, CPF_Transient);
  PROPERTY(mStance, CPF_Transient);
  PROPERTY(mPreviousStance, CPF_Transient);
  PROPERTY(mRequestedStance, CPF_Transient);
  PROPERTY(mStanceTableOverride, CPF_Transient);
  PROPERTY(mPropInHand, CPF_Transient);
  PROPERTY_INT(mSenseSwitches, CPF_Transient);
  PROPERTY_INT(mDefaultSenseSwitches);
  PROPERTY(mScriptedMovementDefinition, CPF_Transient);
  PROPERTY_BOOL(mbAllowCalmDown, CPF_Transient);
  PROPERTY_BOOL(mbHighlightRendering, CPF_Transient);
  PROPERTY_INT(mBehaviorFlags, CPF_Transient);
  PROPERTY(mNPCVariant);
  PROPERTY(mPoseMode, CPF_Transient);
  PROPERTY(mDefaultPoseMode);
  PROPERTY(mPushVector, CPF_Transient);
  PROPERTY(mPathChoiceMode, CPF_Transient);
  PROPERTY(mNoticeFocusMode, CPF_Transient);
  PROPERTY(mFrontConeMode, CPF_Transient);
  PROPERTY(mFrontConeDistanceSq, CPF_Transient);
  PROPERTY(mFrontConeAngle, CPF_Transient);
  PROPERTY(mSensorConfigSetCounter, CPF_Transient);
  PROPERTY_FORWARD(mAIConfig, UGloamNPCAIConfig, CPF_Transient);
  PROPERTY(mAIConfigSetIds, CPF_Transient);
  // Its make-up: spawning and the controller's set-up.
  PROPERTY_FORWARD(mSkinningDefinition, UGloamNPCSkinningDefinition, CPF_Transient);
  // The definition is the source; the pawn works on its own copies of the entries in
  // mAnimationTable.
  PROPERTY_FORWARD(mAnimationDefinition, UGloamNPCAnimationDefinition, CPF_Transient);
  PROPERTY(mSpawnPointByte, CPF_Transient);
  PROPERTY(mRunSpeedMode, CPF_Transient);
  PROPERTY(mCombatStyle, CPF_Transient);
  PROPERTY(mCombatLevel, CPF_Transient);
  PROPERTY(mConfigured, CPF_Transient);
  PROPERTY_FORWARD(mAttacks, UGloamNPCAttackInstance, CPF_Transient);
  PROPERTY_FORWARD(mHitAreas, UGloamNPCHitAreaSet, CPF_Transient);
  PROPERTY(mCarriedObjectTemplate, CPF_Transient);
  PROPERTY(mAttachmentTemplates, CPF_Transient);
  PROPERTY_FORWARD(mSOConfigEntries, UGSOConfigDataInstance, CPF_Transient);
  PROPERTY_FORWARD(mSmartObjectComponent, UGloamSmartObjectSystemComponent, CPF_Transient);
  PROPERTY_BOOL(mbHasSkinState, CPF_Transient);
  PROPERTY(mSkinParts, CPF_Transient);
  PROPERTY_FORWARD(mNavigationWorld, UKynapseWorld, CPF_Transient);
  PROPERTY_FORWARD(mHero, AGloamPawn_Hero, CPF_Transient);
  PROPERTY_FORWARD(mBarkVoice, UGloamBarkVoice, CPF_Transient);
  PROPERTY(mHomeLocation, CPF_Transient);
  PROPERTY(mHomeRotation, CPF_Transient);
  PROPERTY(mPawnTimer, CPF_Transient);
  PROPERTY(mPawnCounter, CPF_Transient);
  PROPERTY(mAvoidancePartner, CPF_Transient);
  PROPERTY(mAvoidanceIgnoreList, CPF_Transient);
  // What its spawning gave it.
  PROPERTY_FORWARD(mSpawner, AWaypointNPCSpawnerBase, CPF_Transient);
  PROPERTY(mPawnID);
  PROPERTY_FORWARD(mLookAtSettings, UActionLookAtSettings);
  // The planning controllers' marks.
  PROPERTY(mNearbyInvestigationWaypoint, CPF_Transient);
  PROPERTY(mCachedRoomID, CPF_Transient);
  PROPERTY(mRoomEntryStates, CPF_Transient);
  PROPERTY_BOOL(mShowDebugGoal, CPF_Transient);
  PROPERTY(mDebugGoal, CPF_Transient);
  PROPERTY(mGotoRequest, CPF_Transient);
  // Holds a single request. TakeGotoRequest empties the slot even when what it finds there cannot
  // be used again.
  PROPERTY(mSpareGotoRequest, CPF_Transient);
  PROPERTY(mSpareNavigationListeners, CPF_Transient);
  // Sight lines.
  PROPERTY_INT(mVisionRaycastChannels, CPF_Transient);
  PROPERTY(mRegisteredActors, CPF_Transient);
  // Perception: stimuli, overrides and sensing.
  PROPERTY(mPreviousOverrideState, CPF_Transient);
  PROPERTY(mOverrideStateTime, CPF_Transient);
  PROPERTY(mMetricRecorder, CPF_Transient);
  PROPERTY(mPendingStimulusType, CPF_Transient);
  PROPERTY(mPendingStimulusDelay, CPF_Transient);
  PROPERTY(mBumpStimulusCooldown, CPF_Transient);
  PROPERTY(mFallCheckDistance, CPF_Edit);
  PROPERTY(mFallStartHeight, CPF_Transient);
  PROPERTY(mEnvSensePoints, CPF_Edit);
  PROPERTY(mSensorConfigs, CPF_Transient);
  PROPERTY(mEnvSensorConfigs, CPF_Transient);
  PROPERTY(mHearingSensorConfig, CPF_Transient);
  PROPERTY(mSpawnLocation, CPF_Transient);
  PROPERTY(mSpawnRotation, CPF_Transient);
  PROPERTY(mLastHeroSensedPosition, CPF_Transient);
  PROPERTY(mPerceptionFrameOffset, CPF_Edit);
  PROPERTY(mSenseMode, CPF_Edit);
  PROPERTY(mDoorNoticeThreshold, CPF_Edit);
  PROPERTY(mContainer4Stamp, CPF_Transient);
  PROPERTY(mContainer5Stamp, CPF_Transient);
  PROPERTY(mSensorBoneName, CPF_Edit);
  PROPERTY(mAltSensorBoneName, CPF_Edit);
  PROPERTY(mHeadBoneName, CPF_Edit);
  PROPERTY(mDefensiveMoodTrigger, CPF_Edit);
  PROPERTY(mExhaustedMoodTrigger, CPF_Edit);
  PROPERTY(mStrongDefensiveMoodTrigger, CPF_Edit);
  PROPERTY(mOffensiveMoodTrigger, CPF_Edit);
  PROPERTY(mCinematicCombatTrigger, CPF_Edit);
  PROPERTY(mBlockedHitCount, CPF_Transient);
  PROPERTY(mUnblockedHitCount, CPF_Transient);
  PROPERTY_INT(mHitStateFlags, CPF_Transient);
  PROPERTY(mHeroSightingStimuli, CPF_Transient);
  // Knowledge, difficulty and queries.
  PROPERTY_BOOL(mFreakForced, CPF_Transient);
  PROPERTY(mAimPitchOffset, CPF_Transient);
  PROPERTY(mAimYawOffset, CPF_Transient);
  PROPERTY(mOnScreenTime, CPF_Transient);
  PROPERTY(mOnScreenMovingTime, CPF_Transient);
  PROPERTY(mCombatTime, CPF_Transient);
  PROPERTY(mTimerTotal, CPF_Transient);
  PROPERTY(mStateTime, CPF_Transient);
  PROPERTY(mLinkedObject, CPF_Transient);
  PROPERTY(mNoticeRange, CPF_Edit);
  PROPERTY(mCombatRing, CPF_Transient);
  PROPERTY_INT(mTargetStatus, CPF_Transient);
  PROPERTY(mProximityWatch, CPF_Transient);
  PROPERTY(mDeathState, CPF_Transient);
  PROPERTY(mTuningFloat, CPF_Transient);
  PROPERTY(mRankingValues, CPF_Transient);
  // Its interfaces.
  PROPERTY(mActionRequestIdCounter, CPF_Transient);
  // This interface is how requests reach the pawn: GetLiveExecutor returns the pawn as one, and
  // Complete, Cancel and WillNotPlay call it.
  IMPLEMENTS(IGloamPawnActionRequestExecutor);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  IMPLEMENTS(IGloamBarkListenerInterface);
  IMPLEMENTS(IGloamBarkRequesterInterface);
  IMPLEMENTS(IGloamElementProbeListener);
  IMPLEMENTS(IGloamAIInitializedActorInterface);
  PROPERTY_FORWARD(mHitReactionSettings, UGloamHitReactionSettings, CPF_Transient);
  PROPERTY_FORWARD(mHitReactionComponent, UGloamHitReactionSystemComponent, CPF_Transient);
  PROPERTY(mBlockEventReference, CPF_Transient);
  // The same listener can stand here more than once, because registration does not look for
  // duplicates.
  PROPERTY(mInitListeners, CPF_Transient);
  // Takedowns and loot; as a smart object.
  PROPERTY(mBodyState, CPF_Transient);
  PROPERTY(mPickpocketNoticeDelay, CPF_Edit);
  PROPERTY_FORWARD(mSmartObjectDefinitionOverride, UGloamSmartObjectDefinition, CPF_Edit);
  PROPERTY(mSODebugObject, CPF_Transient);
  PROPERTY(mFacialStateData);
  PROPERTY(mFaceFXComponent, CPF_Transient);
  PROPERTY(mSOInitListeners, CPF_Transient);
  PROPERTY(mPropItems, CPF_Transient);
  PROPERTY(mPropComponents, CPF_Transient);
  PROPERTY(mPropMaterials, CPF_Transient);
  PROPERTY(mSocketAttachments, CPF_Transient);
  PROPERTY(mAttachedPropActor, CPF_Transient);
  PROPERTY(mPropBoneNames, CPF_Edit);
  PROPERTY(mPropSpecialBones, CPF_Edit);
  IMPLEMENTS(IGloamSmartObjectInterface);
  NATIVE(IsTakedownTypeEnabled);
  NATIVE(IsTakedownConfigValid);
  NATIVE(GetTakedownKismetEventName);
  NATIVE(ShouldUseSimpleTakedown);
  NATIVE(UpdateTakedownAvailableType);
  NATIVE(OnSOInteractionStarted);
  NATIVE(OnSOInteractionFailed);
  NATIVE(OnSOInteractionCompleted);
  NATIVE(CanBeTakenDown);
  NATIVE(OnChildPickedUp);
  NATIVE(HasBeenMuggedBy);
  // Engine hooks, movement and physics.
  PROPERTY(mFrameTime, CPF_Transient);
  PROPERTY(mShortTimer, CPF_Transient);
  PROPERTY(mShortTimerReset, CPF_Edit);
  PROPERTY_FORWARD(mStepAverager, UFloatAverager, CPF_Transient);
  PROPERTY_FORWARD(mSpawnAverager, UFloatAverager, CPF_Transient);
  PROPERTY(mLastZ, CPF_Transient);
  PROPERTY(mRoomIdCopy, CPF_Transient);
  PROPERTY(mRoomIdCopyHigh, CPF_Transient);
  PROPERTY(mDeadBodyImpulseLimit, CPF_Transient);
  PROPERTY(mSavedPhysics, CPF_Transient);
  PROPERTY(mHeadBoneIndex, CPF_Transient);
  PROPERTY(mSecondBoneIndex, CPF_Transient);
  PROPERTY(mThirdBoneIndex, CPF_Transient);
  PROPERTY(mDeathMode, CPF_Transient);
  PROPERTY_BOOL(mbFocusNotify, CPF_Transient);
  // The chase's fight record.
  PROPERTY(mDemotionTrigger, CPF_Transient);
  PROPERTY(mCrowdingTrigger, CPF_Transient);
  PROPERTY(mBehindTargetTrigger, CPF_Transient);
  PROPERTY(mMuzzleBones, CPF_Edit);
  PROPERTY_FORWARD(mHeldAmmo, AGloamProjectile, CPF_Transient);
  NATIVE(OnContainerChanged);
  NATIVE(Clean);
  NATIVE(OnTouchWithGloamPawn);
  NATIVE(Reboot);
  NATIVE(ApplyAIConfig);
}


IMPLEMENT_CLASS(UGloamNPCSODebugObject) { PROPERTY_INT(mFlags, CPF_Transient); }

// Scales the triggers rather than adding to them: 0.4 with a factor of 1.5 becomes 0.6, while a
// trigger at 0 stays at 0 however hard the hit.
void AGloamPawn_NPC::RaiseAlertFromHit() {
  if (!mTargetLock) {
    // A trigger whose drift is switched off is held by the perception code: the hit leaves it.
    for (INT Index = 0; Index < 2; ++Index) {
      UGloamAISchmittTrigger* Trigger = mAlertData.mAlertTriggers[Index];
      if (Trigger && Trigger->mbAutoChange) Trigger->SetValue(Trigger->mValue * mHitAlertFactor);
    }
  }
  // Outside the lock test on purpose of order: the pending alerts go whether or not a target lock
  // kept the triggers unchanged.
  for (FLOAT& Alert : mPendingAlerts) Alert = 0.f;
}

UBOOL AGloamPawn_NPC::CanHear() const { return IsHearingEnabled() && !IsPendingKill() && IsAliveAndWell(); }

FLOAT AGloamPawn_NPC::GetNoiseLoudness(BYTE /*_Kind*/, FLOAT _DistanceMetres) const {
  // Must come before the division below, which a range of 0 would break.
  if (mHearingRange <= 0.f) return 0.f;
  // Falls off in a straight line. With a range of 20 m, a noise at 5 m gives 0.75; one at 25 m
  // works out at -0.25 and is clamped to 0.
  return Clamp(1.f - _DistanceMetres / mHearingRange, 0.f, 1.f);
}

FVector AGloamPawn_NPC::GetMeshTranslationOffset() const { return Mesh ? Mesh->Translation : FVector(); }

UBOOL AGloamPawn_NPC::HasCurrentAttackTarget() const { return mCurrentAttack != nullptr; }

void AGloamPawn_NPC::GetBackStabValues(FLOAT& _OutCombatValue, FLOAT& _OutAttackValue, FLOAT& _OutThreshold,
                                       DWORD& _OutFlags) const {
  // The combat settings carry no back-stab tuning yet: no warning.
  _OutCombatValue = _OutAttackValue = _OutThreshold = 0.f;
  _OutFlags = 0;
}

void AGloamPawn_NPC::SetDamageIndicator(UBOOL _bOn) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamUIComponentManager* UI = Game ? Game->UIComponentManager : nullptr;
  // Any missing link, be it the game, its UI manager or the component, turns the call into a
  // no-op, so it can be made without a HUD.
  if (auto* Indicator = UI ? UI->GetComponent<UGloamDamageUIComponent>(GLOAMUI_DamageIndicator) : nullptr) {
    Indicator->SetHighlight(_bOn, this);
  }
}

UBOOL AGloamPawn_NPC::IsInSpecialState() const {
  const BYTE State = mOverrideState;
  return State == 2 || State == 3 || State == 6 || State == 8 || State == 16 || State == 21 || State == 22;
}

UBOOL AGloamPawn_NPC::IsInEngageRange(const FVector& _Point, UBOOL /*_bFlag*/) {
  const UGloamNPCDataSet* Data = GetNPCData();
  const FLOAT Reach = Data ? Data->mReachDistance : 0.f;
  // Compares squares to spare the root: with a reach of 150, a point 100 away gives 10,000 against
  // 22,500. Without data the reach is 0 and no point is in range, not even the pawn's own
  // location.
  return Reach > 0.f && (_Point - Location).SizeSquared() <= Reach * Reach;
}

UBOOL AGloamPawn_NPC::AcceptsCatch(const FVector& _NPCLocation, const FVector& _HeroLocation) {
  UFunction* Function = FindFunction(FName(TEXT("AcceptsCatch")));
  // A pawn whose class has no such function accepts the catch.
  if (!Function) return TRUE;
  // ProcessEvent reads this as a raw parameter block, so the order and types of the fields must
  // match the function's parameters, with the return value last.
  struct {
    FVector NPCLocation;
    FVector HeroLocation;
    UBOOL ReturnValue;
  } Parms{_NPCLocation, _HeroLocation, TRUE};
  // The function's answer is written back into the block, so the result is read from there
  // afterwards.
  ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

// ---- what its animation notifies ask of it ----

IMPLEMENT_CLASS(UGloamPawn_AudioCueListener) {
  // UGloamPawnActionRequest::Begin binds its request to this delegate.
  DELEGATE(OnAudioCue);
  NATIVE(DeliverAudioCue);
}

// A request that makes its own bark from the cue changes the bark's parameters. Since the cue is
// passed back, the caller sees those changes after the call.
void UGloamPawn_AudioCueListener::DeliverAudioCue(AGloamPawn_NPC* _Pawn, FGloamNPCAudioCue& _Cue, UObject* _Notify) {
  // The delegate's block holds a copy; its cue is an out parameter and comes back into _Cue.
  delegateOnAudioCue(_Pawn, _Cue, _Notify);
}

IMPLEMENT_CLASS(UGloamPawnActionRequestListener) {
  DELEGATE(OnRequestedActionEnded);
  DELEGATE(OnRequestedActionCancelled);
}

IMPLEMENT_STRUCT(FGloamNPCAudioCue, GloamGame) {
  PROPERTY_INT(mFlags);
  PROPERTY(mRadius);
  PROPERTY(mKind);
  PROPERTY(mDuration);
  PROPERTY(mCueIndex);
  PROPERTY(mSource);
  PROPERTY(mSound);
}

TArray<FGloamPendingWeaponBind>& GetPendingWeaponBinds() {
  // One list serves all NPCs and is created on first use; the NPC field of an entry says whose it
  // is.
  static TArray<FGloamPendingWeaponBind> Binds;
  return Binds;
}

// Nothing happens to the weapon yet: the entry waits until ApplyPendingWeaponBinds runs on this
// pawn. Repeated entries are kept and later carried out in the order they were queued.
void AGloamPawn_NPC::QueueWeaponBind(INT _Mode, QWORD _Value) {
  FGloamPendingWeaponBind Bind;
  Bind.NPC = this;
  Bind.Mode = _Mode;
  Bind.Value = _Value;
  GetPendingWeaponBinds().AddItem(Bind);
}

void AGloamPawn_NPC::SetAnimationDefinition(UGloamNPCAnimationDefinition* _Definition) {
  mAnimationDefinition = _Definition;
  // The definition is taken over in any case, but a null or empty one leaves the pawn's present
  // table standing.
  if (!_Definition || _Definition->mAnimationTable.Num() == 0) return;
  mAnimationTable.Empty();
  // Entries are copied with the pawn as outer and the source as template, so what one NPC changes
  // in its actions does not reach the shared definition.
  for (UGloamCustomAction* Entry : _Definition->mAnimationTable) {
    UGloamCustomAction* Own =
        Entry ? ConstructObject<UGloamCustomAction>(Entry->GetClass(), this, NAME_None, RF_NoFlags, Entry) : nullptr;
    if (Own) {
      // Keeps the way back from the copy to the definition's entry.
      Own->Template = Entry;
      Own->SetOwner(this);
    }
    // A null entry is added as well, to keep the indices equal to the definition's: [A, null, B]
    // becomes copies of A and B at 0 and 2.
    mAnimationTable.AddItem(Own);
  }
}

void AGloamPawn_NPC::ApplyPendingWeaponBinds() {
  TArray<FGloamPendingWeaponBind>& Binds = GetPendingWeaponBinds();
  // The pawn's entries are moved out before any is carried out, so drawing or sheathing can queue
  // further binds without disturbing this walk; those wait for the next call.
  TArray<FGloamPendingWeaponBind> Own;
  for (INT i = 0; i < Binds.Num();) {
    if (Binds[i].NPC != this) {
      ++i;
      continue;
    }
    Own.AddItem(Binds[i]);
    // The following entry moves into slot i, so i is not raised here.
    Binds.Remove(i);
  }
  for (const FGloamPendingWeaponBind& Bind : Own) {
    // Order counts: a draw followed by a sheathe leaves the last word to the sheathe.
    switch (Bind.Mode) {
      case FGloamPendingWeaponBind::WEAPONBIND_ToHand: DrawMainWeapon(); break;
      case FGloamPendingWeaponBind::WEAPONBIND_ToSheath: SheatheMainWeapon(); break;
      // No weapon of an NPC binds by value yet: the entry is only let go.
      default: break;
    }
  }
}

void AGloamPawn_NPC::EnableDamage() {
  if (!mbHasCombatData) return;
  // Opens a damage window. Forgetting the actors already hit lets the next window start with a
  // clean record.
  mbDamageActive = 1;
  mHitCount = 0;
  mActorsHit.Empty();
}

void AGloamPawn_NPC::DisableDamage() {
  if (!mbHasCombatData) return;
  mbDamageActive = 0;
  mHitCount = 0;
  mActorsHit.Empty();
}

UBOOL AGloamPawn_NPC::PassesActorChecks() const { return IsLivePawn() && GetLevel() != nullptr; }

void AGloamPawn_NPC::OnAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) {
  // The base class and the name handler come first, then the receivers below in a fixed order:
  // controller, layers, component, free targeting.
  Super::OnAnimationEvent(_Event, _Notify);
  HandleAnimNotifyName(_Event.EventName);
  // A sequence's end and the "OnAnimLoopEnd" notify reach the controller, then the component.
  static const FName NAME_OnAnimLoopEnd(TEXT("OnAnimLoopEnd"));
  if (Cast<UAnimNotify_OnAnimEndEvent>(_Notify) || _Event.EventName == NAME_OnAnimLoopEnd) ForwardAnimEnd(_Event);
  // The animation layers hear every anim-end by its name.
  if (Cast<UAnimNotify_OnAnimEndEvent>(_Notify)) {
    // Walks a copy of the component list, because a layer's reaction may attach or detach
    // components and would change the original during the loop.
    for (UActorComponent* Component : TArray<UActorComponent*>(Components)) {
      if (auto* Layer = Cast<UGloamNPCAnim_BaseLayerController>(Component)) Layer->OnAnimEnd(_Event.EventName);
    }
  }
  // The animation component hands it to its machine, its requests and its listeners.
  if (mAnimComponent) mAnimComponent->OnAnimNotify(_Notify, _Event);
  static const FName NAME_ActionRequestAnimEnd(TEXT("ActionRequestAnimEnd"));
  // Checked only after the animation component has handled the notify, as that may have changed
  // what it holds. A loop-end notify of another class stops here, though ForwardAnimEnd has
  // already passed it on.
  if (!mAnimComponent || !mAnimComponent->mFreeTargeting || !Cast<UAnimNotify_OnAnimEndEvent>(_Notify)) return;
  // Free targeting hears of one end event, chosen by name, and only while it is running.
  if (_Event.EventName == NAME_ActionRequestAnimEnd && mAnimComponent->mFreeTargeting->IsRunning()) {
    mAnimComponent->mFreeTargeting->HandleAnimNotify(_Notify);
  }
}

void AGloamPawn_NPC::ForwardAnimEnd(const FAnimNotifyEventRecord& _Event) {
  // The record carries the play position; the platform reports no time beyond the end.
  const FLOAT PlayedTime = _Event.CurrentTime;
  // A pawn under any other kind of controller skips this step, but its animation component is
  // still told.
  if (AGloamAIController* AI = Cast<AGloamAIController>(Controller)) {
    if (!AI->IsPendingKillActor()) AI->OnAnimEnd(_Event, PlayedTime, 0.f);
  }
  // Tested again after the controller's reaction, which may have destroyed the pawn.
  if (mAnimComponent && !IsPendingKillActor()) mAnimComponent->OnAnimEnd(_Event.Sequence);
}

void AGloamPawn_NPC::Died(AController* _Killer, const FVector& _HitLocation) {
  // The patrol is told before the base class handles the death, while the pawn's state is still as
  // it was.
  NotifyPatrolMemberLost(this);
  Super::Died(_Killer, _HitLocation);
}

// ----------------------------------------------------------------------------------------------
// Who waits for its AI to start.

void AGloamPawn_NPC::RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) {
  // A listener without an object behind it is ignored.
  if (_Listener.GetObject()) mInitListeners.AddItem(_Listener);
}

void AGloamPawn_NPC::CallInitListeners() { CallInitListenerList(mInitListeners, this); }

UBOOL AGloamPawn_NPC::IsReadyForInitialization() {
  if (!Super::IsReadyForInitialization()) return FALSE;
  // A pawn with no controller, or with one of another class, does not have to wait for the AI
  // flag.
  const UBOOL bDrivenByAI = Controller && Controller->IsA(AGloamAIController::StaticClass());
  if (bDrivenByAI && !(mNPCFlags3 & NPCFLAGS3_AIInitialised)) return FALSE;
  // More than a query: each call that gets this far tells the listeners, and it does so before
  // returning TRUE.
  CallInitListeners();
  return TRUE;
}

UBOOL AGloamPawn_NPC::HasStopped() const {
  // Its mover walks it at the desired velocity plus any push, so once neither is left it stands;
  // Velocity is the last step's and would hold a stop back a frame. Root motion carries it by
  // the animation, and only a root-motion step of no speed is a stand.
  if (!mDesiredVelocity.IsNearlyZero() || !mForcedVelocity.IsNearlyZero()) return FALSE;
  // Both the present and the previous mode count, so a mesh whose previous mode ignored root
  // motion is not yet treated as carried by its animation.
  const UBOOL bRootMotion = Mesh && (Mesh->RootMotionMode == RMM_Velocity || Mesh->RootMotionMode == RMM_Accel) &&
                            Mesh->PreviousRootMotionMode != RMM_Ignore;
  // Without root motion the answer is already TRUE here. With it, horizontal speed must be below
  // 1: (0.6, 0.6) gives 0.72 and passes, (1, 0) does not. Vertical speed is left out.
  return !bRootMotion || Velocity.SizeSquared2D() < 1.f;
}

void AGloamPawn_NPC::SetEyeEffectEnabled(UBOOL _bEnabled) {
  // Only in a game: the eyes are the HUD's to draw.
  if (!GCurrentGameInfo) return;
  // Not reached without a game, so the flag then keeps its earlier value.
  mbEyeEffectEnabled = _bEnabled;
}
