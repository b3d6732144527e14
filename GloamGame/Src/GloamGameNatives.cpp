// Every native enum, struct and class of the game module, one a line, by family (UnObjBase.h).
#include "Gloam3CSettingsEvasion.h"
#include "GloamCommandManager.h"
#include "GloamUIDeferredReleases.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamHUDMapDataComponent.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamSeqAct_Dialog.h"
#include "GloamUINotifierSystem.h"
#include "GloamSeqEvt_CombatDefence.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamGameNatives.h"

#include "GloamKynapseRoom.h"
#include "GloamAIActor.h"
#include "GloamAI_SeqAct_TogglePressurePlate.h"
#include "GloamAIHidingSpot.h"
#include "GloamHelpers.h"
#include "GloamHotspotManager.h"
#include "GloamUIVideoManager.h"
#include "Waypoint.h"
#include "WaypointRenderingComponents.h"
#include "GloamKynapseRoomRenderingComponent.h"
#include "GloamIndoorBrushComponent.h"
#include "WaypointNPCLiteRef.h"
#include "GloamInvestigationGraph.h"
#include "GloamNavigationObstacles.h"
#include "GloamSODoorObstacleComponent.h"
#include "Navigation/GloamRoomBoundaryVolume.h"
#include "Navigation/GloamFreakDamageDealingVolume.h"
#include "Navigation/GloamTogglableAvoidanceVolume.h"
#include "GloamAIDisturbance.h"
#include "GloamAIStimulusDb.h"
#include "GloamASGPManager.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"

#include "KynapseEngineNatives.h"
#include "GloamFpdDistanceAStarTraversal.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIControllerKismet.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIPuppetController.h"
#include "GloamAIPlayerController.h"
#include "GloamAITask.h"
#include "GloamPawnARMove.h"
#include "GloamAINPCObjects.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamAIRVKLightSource.h"
#include "GloamKitDefinition.h"
#include "GloamNPCData.h"
#include "GloamAIPointOfInterestComponent.h"
#include "GloamIAVGridComponent.h"
#include "GloamNPCAlertData.h"
#include "GloamPawn_NPCDebug.h"
#include "Data/GSOPropertyMetadata.h"
#include "WaypointNPCSpawner.h"
#include "WaypointNPCRef.h"
#include "ActionLookAtSettings.h"
#include "GloamNPCAIConfig.h"
#include "GloamNPCFocusLootSettings.h"
#include "GloamAIObjectKnowledge.h"
#include "Behaviors/GloamAIBehaviorIdle.h"
#include "Behaviors/GloamAIBehaviorMonitorFillinPlayback.h"
#include "Behaviors/GloamAIBehaviorDialogCapable.h"
#include "Behaviors/GloamAIBehaviorFlushOut.h"
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorHide.h"
#include "Behaviors/GloamAIBehaviorHSM.h"
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "Behaviors/GloamDelayNpcHsm.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "Behaviors/GloamAIBehaviorOverrideV2.h"
#include "Behaviors/GloamAIBehaviorTrickyGloamOverride.h"
#include "Behaviors/GloamAIBehaviorReactFromSO.h"
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"
#include "Behaviors/GloamAIBehaviorChangeStance.h"
#include "Behaviors/GloamAIBehaviorReactToStimulus.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorExecuteActionPath.h"
#include "Behaviors/GloamAIBehaviorLookForMissingNPC.h"
#include "Behaviors/GloamAIBehaviorGotoGroup.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GloamAIAlertManager.h"
#include "GloamAIBehaviorManager.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawnActionRequestExecutor.h"
#include "GloamNPCHitReactions.h"
#include "GloamPawnARInteract.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIManager.h"
#include "GloamAIScriptDataClasses.h"
#include "GloamAISoundManager.h"
#include "GloamSoundData.h"
#include "Planning/GloamAIPlanner.h"
#include "Sensors/GloamAISensor.h"
#include "Perception/GloamAIVisionShapes.h"
#include "Perception/GloamDrawAISensorComponent.h"
#include "GloamBlockingVolume_Hero.h"
#include "GloamAIContainer.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPState.h"
#include "GloamAIFillInManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAISTAGESituationSuspicious.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamAISTAGESituationRVK.h"
#include "GloamAISTAGESituationVerozada.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDashComponent.h"
#include "3C/GloamPlayerLookAtController.h"
#include "GloamSelectionTextProvider.h"
#include "3C/GloamLockToNPCComponent.h"
#include "Pawn/GloamEnvironmentProbeDebug.h"
#include "Pawn/GloamSkeletalMeshComponent.h"
#include "Moves/Gloam3CDash.h"
#include "3C/GloamDefault3CComponent.h"
#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamDreskVNComponent.h"
#include "3C/GloamHandReachNode.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Moves/GloamClawImpact.h"
#include "3C/GloamHeadHeightComponent.h"
#include "3C/GloamRope.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "GloamActionFilter.h"
#include "GloamAchievements.h"
#include "GloamMissionRegistry.h"
#include "GloamActionMapManager.h"
#include "GloamActionMapScheme.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamActionMapStatus.h"
#include "Navigation/ActionPath.h"
#include "Navigation/AjudstedStart_PathRefinerControl.h"
#include "Navigation/GloamSteeringSimpleBiped.h"
#include "GloamDetectAccident_RootMotion.h"
#include "GloamGoalReached_FootStepsPlanner.h"
#include "GloamGoalReached_Precise.h"
#include "GloamPathNodeReached_FootStepsPlanner.h"
#include "Navigation/GloamKynapsePathData.h"
#include "Navigation/GloamRoomBoundary.h"
#include "GloamKynapseModifierComputeTargetPoint.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointAttributes.h"
#include "Navigation/WaypointCondition.h"
#include "Navigation/WaypointConditionExpression.h"
#include "Navigation/WaypointActionOperator.h"
#include "Navigation/WaypointFlowActions.h"
#include "Navigation/WaypointInteractActions.h"
#include "Navigation/WaypointPlayAnimAction.h"
#include "Navigation/WaypointLookAtAction.h"
#include "Navigation/WaypointMovementActions.h"
#include "Navigation/WaypointWaitAction.h"
#include "GloamSeqEvt_WaypointInterrupted.h"
#include "GloamSeqVar_WaypointAttribute.h"
#include "GloamWaypointVariableActions.h"
#include "GloamAutoTestManager.h"
#include "GloamPatrolPoints.h"
#include "GloamPatrolRenderingComponent.h"
#include "GloamTargetArrowComponent.h"
#include "GloamBarkManager.h"
#include "GloamAIBarkManagerSettings.h"
#include "GloamBarkAssetDB.h"
#include "GloamAIDialogue.h"
#include "GloamSequenceRef.h"
#include "GloamBarkParams.h"
#include "GloamChallengeModeManager.h"
#include "GloamChallengeModeSettings.h"
#include "GloamChallengeObjectives.h"
#include "GloamUIChallengeMode.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "GloamCheatMenuBase.h"
#include "InGameMenus/GloamUICheatMenuScreen.h"
#include "GloamUICheatMenuCallbacks.h"
#include "GloamUISound.h"
#include "GloamControllerInput.h"
#include "GloamAudioComponent.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamAudioManager.h"
#include "GloamAudioComponent.h"
#include "GloamSoundEmitter.h"
#include "GloamSoundEmitterFactories.h"
#include "GloamAudioOutside.h"
#include "GloamGameVolumes.h"
#include "GloamSpatialVolume.h"
#include "GloamAudioPortal.h"
#include "GloamAudioRT.h"
#include "GloamCameraAnimComponent.h"
#include "GloamMusicMgr.h"
#include "GloamCamera.h"
#include "Camera/GloamDebugCamera.h"
#include "Camera/GloamCameraTransitions.h"
#include "Camera/GloamCameraSelector.h"
#include "Camera/GloamCameraBehavior.h"
#include "Camera/GloamCameraFirstPerson.h"
#include "Camera/GloamCameraThirdPerson.h"
#include "Camera/GloamCameraModifiers.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamFrustumChecker.h"
#include "GloamFrustumCheckerRenderingComponent.h"
#include "GloamInterpActor_Hero.h"
#include "GloamSeqAct_EndVerozada.h"
#include "GloamSeqAct_SetupVerozada.h"
#include "GloamSeqAct_SE_EnterGame.h"
#include "GloamSeqAct_NPCAnimRequests.h"
#include "GloamGameEntrySubManager.h"
#include "GloamHUD.h"
#include "GloamMathHelpers.h"
#include "GloamFlameComponent.h"
#include "GloamLightScatteringComponent.h"
#include "GloamGuidanceMaterial.h"
#include "GloamIAVComponent.h"
#include "GloamMassiveIAVManager.h"
#include "GloamHitBloodSpray.h"
#include "GloamHurtReaction.h"
#include "GloamDifficultyManager.h"
#include "GloamEquipment.h"
#include "GloamCloakComponent.h"
#include "GloamHeroLightEnvironment.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamLocalizedCloudSpawner.h"
#include "GloamFocusImpactPoint.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamFocusModeManager.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamSeqEvt_FocusMode.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamTraversalSettings.h"
#include "GloamSeqAct_Teleport.h"
#include "GloamSeqAct_IncrementTimer.h"
#include "GloamSeqAct_MoviePlayer.h"
#include "GloamSeqAct_Objectives.h"
#include "GloamSeqCond_Objective.h"
#include "GloamSeqEvt_ObjectiveCompleted.h"
#include "GloamSeqVar_ObjectiveObject.h"
#include "GloamSeqEvt_ChaseModeChanged.h"
#include "GloamSeqEvt_ContainerChanged.h"
#include "GloamSeqEvt_InventoryItemCountChanged.h"
#include "GloamSeqEvt_EquippedItem.h"
#include "GloamSeqEvt_NPCAnim.h"
#include "GloamSeqEvt_WaypointEvent.h"
#include "GloamSeqEvt_WaypointNPCSpawned.h"
#include "GloamSeqEvt_NpcDead.h"
#include "Behaviors/GloamAIBehaviorDead.h"
#include "Behaviors/GloamAIBehaviorSmallHurt.h"
#include "Behaviors/GloamAIBehaviorStunnedGround.h"
#include "Behaviors/GloamAIBehaviorUnbalanced.h"
#include "Behaviors/GloamAIBehaviorBeingDragged.h"
#include "Behaviors/GloamAIBehaviorVerozadaOverride.h"
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "3C/Gloam3CComponentBase.h"
#include "GloamPlayerInput.h"
#include "3C/Gloam3CComponentManager.h"
#include "GloamInteractionComponent.h"
#include "Moves/Gloam3CInteraction.h"
#include "GloamLimbControl.h"
#include "GloamMarksmanComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessPasses.h"
#include "GloamScenePostProcess.h"
#include "GloamPostProcessEffectUber.h"
#include "GloamScreenEffects.h"
#include "GloamRainPostProcess.h"
#include "GloamMatineeNPC.h"
#include "GloamEyeGroupActor.h"
#include "GloamInterpTrackParticleParams.h"
#include "GloamProjectile.h"
#include "GloamHitSensorVolume.h"
#include "GloamClothActor.h"
#include "GloamEyeComponent.h"
#include "GloamEyeModeManager.h"
#include "GloamEmitCameraLens.h"
#include "Camera/GloamCameraEffectSettings.h"
#include "GloamSplineActor.h"
#include "GloamInterpActions.h"
#include "GloamInterpActor.h"
#include "GloamSurfaceTypes.h"
#include "GloamCheatManager.h"
#include "GloamCheckpoint.h"
#include "GloamPersistency.h"
#include "GloamCustomAction.h"
#include "GloamDynamicMeshComponent.h"
#include "GloamElements.h"
#include "GloamElementInteractionVolume.h"
#include "GloamEngine.h"
#include "GloamGameExtensions.h"
#include "GloamFSM.h"
#include "Behaviors/GloamAIBehaviorOverride.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorInLoopOut.h"
#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "GloamAIRagDollSettings.h"
#include "Behaviors/GloamAIBehaviorDontHurtMe.h"
#include "Behaviors/GloamAIBehaviorFlee.h"
#include "Behaviors/GloamAIBehaviorFreakLight.h"
#include "Behaviors/GloamAIBehaviorInvolved.h"
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Behaviors/GloamAIBehaviorInvolvedAlert.h"
#include "Behaviors/GloamAIBehaviorNoticeHeroPresence.h"
#include "GloamFocusControlHead.h"
#include "GloamPawnARFocus.h"
#include "GloamPawn_NPCFocusComponent.h"
#include "Behaviors/GloamAIBehaviorTest.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "Behaviors/GloamAIBehaviorCombatMove.h"
#include "Behaviors/GloamAIBehaviorClearLTP.h"
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamLevelScriptTickets.h"
#include "GloamContextualPrompts.h"
#include "GloamSmartObjectDebugSettings.h"
#include "GloamGameLevelInfo.h"
#include "GloamGhostRecDriver.h"
#include "GloamGameplayManagers.h"
#include "GloamGameplayEventsWriter.h"
#include "Broadcast/BroadcastConfiguredSubscribers.h"
#include "GloamGameStatsReceivers.h"
#include "GloamStandardMetricReceiver.h"
#include "GloamBroadcastEventMetricReceiver.h"
#include "GloamDebugBroadcastReceiver.h"
#include "GloamTakedownComponent.h"
#include "GloamGaugeComponent.h"
#include "GloamInterpAction_RequestRagdoll.h"
#include "GloamInterpAction_AttachObject.h"
#include "GloamGameCrowdAgent.h"
#include "GloamSeqAct_FX.h"
#include "GloamSeqAct_Function.h"
#include "GloamManager.h"
#include "GloamUIGem.h"
#include "GloamUITimerComponent.h"
#include "HUD/GloamUIHealthComponent.h"
#include "HUD/GloamUIObjectiveSystem.h"
#include "HUD/GloamUIQtyCounter.h"
#include "GloamVerozada.h"
#include "GloamCrumblingElement.h"
#include "GloamHeroVariation.h"
#include "GloamInputManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamGuidance.h"
#include "GloamInventorySystem.h"
#include "GloamUpgradeManager.h"
#include "GloamMapInfo.h"
#include "GloamMapViewer.h"
#include "Widgets/GFxHUDComponent.h"
#include "GloamUIHyperlinkManager.h"
#include "HUD/GloamUIHUD.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "GloamLocationIndicatorVolume.h"
#include "GloamMapCompassActor.h"
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamMapVolume.h"
#include "GloamSeqAct_ChartRoom.h"
#include "GloamSeqEvt_SphereTrigger.h"
#include "GloamSphereTrigger.h"
#include "HUD/GloamUILocationIndicator.h"
#include "GloamUIMiniMap.h"
#include "GloamMissionData.h"
#include "GloamNameConstants.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamAICrittersconfig.h"
#include "GloamNPCLightSourcePackages.h"
#include "GloamObjectiveManager.h"
#include "GloamObjectReference.h"
#include "Gloam3CSettingsCornerLock.h"
#include "Moves/GloamCornerLock.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CDrag.h"
#include "Moves/Gloam3CGapJump.h"
#include "Moves/Gloam3CCrossOver.h"
#include "GloamPOIManager.h"
#include "GloamSeqAct_AILatent.h"
#include "GloamSeqAct_StartDormantDialogue.h"
#include "GloamSeqAct_NPCActions.h"
#include "GloamSeqAct_ProximityTrigger.h"
#include "GloamSeqAct_SendStimulus.h"
#include "GloamSeqAct_ChangeNPCLiteState.h"
#include "GloamSeqAct_NPC_AttachCinematicPropToBone.h"
#include "GloamSeqAct_RVK.h"
#include "GloamSeqAct_SpawnerActions.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "Moves/Gloam3CPOIFocus.h"
#include "InGameMenus/GloamUIControllerLayout.h"
#include "InGameMenus/GloamUIGameMenu.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalMapScreen.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "Moves/Gloam3CRush.h"
#include "Moves/Gloam3CSlide.h"
#include "Moves/Gloam3CLadder.h"
#include "Moves/Gloam3CPeekOver.h"
#include "Moves/Gloam3CMelee.h"
#include "GloamElementalCloud.h"
#include "GloamFXEvent.h"
#include "Camera/GloamCameraCinematic.h"
#include "GloamNPCActionTasks.h"
#include "GloamFocusControlHips.h"
#include "GloamNPCFreeTargeting.h"
#include "GloamNPCWaypoint.h"
#include "GloamWaypointDialog.h"
#include "Navigation/WaypointAnimationActions.h"
#include "Navigation/WaypointDialogAction.h"
#include "GloamNPCFaceFXComponent.h"
#include "GSOQuestGiver.h"
#include "GSOPickLockGameplayActor.h"
#include "Navigation/WaypointPatrol.h"
#include "Moves/Gloam3CRopeMove.h"
#include "GloamPawn.h"
#include "GloamSequenceAnimInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamRagdollComponent.h"
#include "Averagers.h"
#include "GloamAnimLoader.h"
#include "GloamAnimNotify_FootOnFloor.h"
#include "GloamAnimNotifyAttachments.h"
#include "GloamAnimNotifySounds.h"
#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "GloamAnimNodeHIKLookAt.h"
#include "GloamAnimNodeHIKReach.h"
#include "GloamReachComponent.h"
#include "GloamAnimNodeHumanIK.h"
#include "GloamAnimNodeHandlers.h"
#include "GloamAnimNotifies.h"
#include "GloamPawn_NPC.h"
#include "GloamPawnARAttack.h"
#include "GloamPawnARPlayCA.h"
#include "GloamAIAlarmGauge.h"
#include "GloamNPCLite.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimLayers.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventManager.h"
#include "GloamAICritterDefinition.h"
#include "GloamNPCDefinitionLite.h"
#include "GloamCritterBase.h"
#include "GloamSecurityCamera.h"
#include "GloamBurnableSMActor.h"
#include "GloamFirePropagationComponent.h"
#include "GloamFirePropagationParticles.h"
#include "GloamSoundPropagation.h"
#include "GloamAudioOcclusion.h"
#include "GloamElevationDetectionVolume.h"
#include "GloamFoleyDefinition.h"
#include "GloamSeqEvt_ActionHandled.h"
#include "GloamPlayerController.h"
#include "GloamPlayerHighScores.h"
#include "GloamPlatformManagerUI.h"
#include "GloamOnlineMonitorUI.h"
#include "GloamSaveGameInfos.h"
#include "PlatformManagerPC.h"
#include "Platform/GloamNimbrelGameState.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamSeqAct_BenchmarkFlyThrough.h"
#include "GloamSeqAct_PCSingleButtonRunningJump.h"
#include "GloamSeqAct_ToggleAnimSounds.h"
#include "GloamSeqAct_MusicManager.h"
#include "GloamSeqAct_SoundEmitter.h"
#include "GloamSeqAct_SetAttenuationScaling.h"
#include "GloamSeqAct_PlayDialogue.h"
#include "GloamSeqAct_SetAudioVolumePriority.h"
#include "GloamInterpAction_Dialog.h"
#include "GloamInterpAction_SocketObject.h"
#include "GloamSeqAct_CutScene.h"
#include "GloamSeqAct_VerozadaMatinee.h"
#include "GloamSeqAct_PrepareMapChange.h"
#include "GloamSeqAct_UIActions.h"
#include "GloamUIHideOutComponent.h"
#include "GloamSeqAct_VerozadaAnimVariation.h"
#include "GloamSeqAct_NarrativeDialog.h"
#include "GloamSeqAct_SetSecurityCameraActive.h"
#include "GloamSeqAct_CameraRequests.h"
#include "GloamSeqAct_E3ToggleNPCBlocking.h"
#include "GloamSeqAct_MIAVSetSwitchDistance.h"
#include "GloamSeqAct_NPCDebug_PlayHeroBark.h"
#include "GloamSeqAct_NPCDuties.h"
#include "GloamSeqAct_NarrativeWalk.h"
#include "GloamSeqAct_PrimitiveParams.h"
#include "GloamSeqAct_FocusMoment.h"
#include "GloamQTEInterface.h"
#include "GloamQTEManager.h"
#include "GloamSeqAct_Persistency.h"
#include "GloamSeqAct_ShowFailScreen.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamSeqAct_ShowCreditsMenu.h"
#include "GloamUICreditsMenuComponent.h"
#include "GloamUIQuestRecapScreen.h"
#include "GloamUIChallengeRecapScreen.h"
#include "GloamUIStashMenuComponent.h"
#include "InGameMenus/GloamUIStationScreens.h"
#include "GloamSeqAct_EnableFreakLevel.h"
#include "GloamSeqAct_ForceCrouchMode.h"
#include "GloamSeqAct_GetInventoryItemFromCollection.h"
#include "GloamSeqAct_GhostChallengePhaseManager.h"
#include "GloamSeqAct_RefillPlayerHealth.h"
#include "GloamSeqAct_UnlockAchievement.h"
#include "GloamSeqAct_SetLoadingMapDuringTransition.h"
#include "GloamSeqAct_DrawText.h"
#include "GloamSeqAct_ExecAction.h"
#include "GloamSeqAct_GetNPCTakedownState.h"
#include "GloamSeqAct_HurtPlayer.h"
#include "GloamSeqAct_UIScreens.h"
#include "GloamUniqueLocationQuests.h"
#include "GloamSeqAct_KillPlayer.h"
#include "GloamSeqAct_LevelStreamingTarget.h"
#include "GloamSeqAct_SetPostProcess.h"
#include "GloamSeqCond_ChaseModeActive.h"
#include "GloamSeqCond_CompareActorPosition.h"
#include "GloamSeqCond_CompareString.h"
#include "GloamSeqAct_PlayCustomAction.h"
#include "GloamSeqAct_SOBase.h"
#include "GloamSeqAct_SetHeroVariation.h"
#include "GloamSkeletalMeshActor.h"
#include "GloamSmartObjectTickManager.h"
#include "GloamSoundManager.h"
#include "GloamSmartObject.h"
#include "GSOPickUpObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSmartObjectListeners.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "Data/SmartObjectDataNatives.h"
#include "GSOInteractants.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamStatsRecord.h"
#include "GloamStatsTracker.h"
#include "GloamUIComponentManager.h"
#include "GloamUIObjectiveMenu.h"
#include "GloamUIChaptersScreen.h"
#include "Navigation/GloamKynapseKitClasses.h"
#include "GloamUIMapActorComponent.h"
#include "GloamMiniMapActor.h"
#include "GloamLoot.h"
#include "GloamUISubtitlesManager.h"
#include "GloamUIAnimation.h"
#include "GloamUITweenableMoviePlayer.h"
#include "GloamUIMainMenu.h"
#include "FrontEnd/GloamUIMainChallengeModeScreens.h"
#include "FrontEnd/GloamUIMainDifficultyScreen.h"
#include "FrontEnd/GloamUIMainLeaderboardsSelectionScreen.h"
#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"
#include "FrontEnd/GloamUIMainMenuHLMScreen.h"
#include "Settings/GloamUIPCDisplaySettingsScreen.h"
#include "Settings/GloamUIPCGraphicsSettingsScreen.h"
#include "Settings/GloamUISettingsCategoryScreen.h"
#include "Menus/GloamUIMenu.h"
#include "HUD/GloamUISmokeEffectParticles.h"
#include "Menus/GloamUIInstallationScreen.h"
#include "Menus/GloamUIMenuScreen.h"
#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUISettingsScreenBase.h"
#include "Settings/GloamUIAudioSettingsScreen.h"
#include "Settings/GloamUIGammaScreen.h"
#include "Settings/GloamUIGameplaySettingsScreens.h"
#include "Settings/GloamUIPCInputSettingsScreens.h"
#include "Settings/GloamUIPCKeyboardMappingScreen.h"
#include "GloamUILockpick.h"
#include "HUD/GloamUINPCIndicatorComponent.h"
#include "GloamUIPickPocket.h"
#include "GloamUIStaminaComponent.h"
#include "Widgets/GFxGauge.h"
#include "GloamUIWeaponSelector.h"
// The weapon selector's widgets, the bark tester and the DLC assets.
#include "GloamBarkTester.h"
#include "GloamDLCAsset.h"
#include "GloamUIMeshRenderer.h"
#include "Widgets/GFxWeaponSelector.h"
#include "Widgets/GFxWeaponSlot.h"
#include "GloamWeaponSelectorComponent.h"
#include "GSOBActionQuestGiverNode.h"
#include "GSOBActionGameFlowPlayerNode.h"
#include "GloamUIDialogManager.h"
#include "GloamUILoadingScreen.h"
#include "GloamUITutorialDialog.h"
#include "GloamNPCReactionGate.h"
#include "GloamSubscriberManager.h"
#include "GloamUINewlyUnlockedCollections.h"
#include "GloamAIDebugTool.h"
#include "GloamUIEchoComponent.h"
#include "GloamSeqEvt_ChallengeLootCollected.h"
#include "GloamSeqCond_GameState.h"
#include "GloamSeqVar_Name.h"
#include "GloamSeqAct_LockActions.h"
#include "GloamSeqAct_PlayerLookAt.h"
#include "GloamSeqAct_ReleaseCamera.h"
#include "GloamSeqAct_GuidanceActions.h"
#include "GloamSeqAct_ChallengeMode.h"
#include "GloamSeqAct_EnableAnimNavigation.h"
#include "GloamSeqAct_GameplaySwitches.h"
#include "GloamQuestList.h"
#include "GloamPlaceableVolume.h"
#include "GloamSeqEvt_VNTrigger.h"
// Voices, condition blends and the hero's notifies.
#include "GloamAI_SeqAct_ToggleAllLightVolume.h"
#include "GloamAnimNotifyEvents.h"
#include "StateGraph.h"
#include "UnGC.h"

namespace {
// The engine's table of pre-collection hooks: the engine object's loaded checkpoint goes at 12.
constexpr INT PREGC_HOOK_DropCheckpoint = 12;
// The smart-object instance pool lets go of requesters that died, before anything is marked.
constexpr INT PREGC_HOOK_SmartObjectPoolPurge = 14;
// The hero's 3C tells its machines (the focus machine prunes its lists).
constexpr INT PREGC_HOOK_Hero3CGarbageCollect = 11;
}  // namespace

// Registers the game module's native types and installs its once-only hooks. Kynapse classes go in
// first, then the two packages, PlatformManagerPC and GloamGame, each filled by its own lambda,
// then the fixed names and the animation node handlers. The collection hooks and the registrars of
// placed objects come last. A second call would repeat all but that last part, which a static flag
// guards. To add a type, include its header above and give it one line with its family.
void RegisterGloamGameNatives() {
  // The engine module's Kynapse natives go ahead of the game's own kit classes, which the calls
  // after this one add. Keep that order, from the general module to the particular one.
  RegisterKynapseEngineNatives();
  // The game's navigation kit classes, before the kit starts.
  RegisterGloamKynapseKitClasses();
  // Navigation kit classes and engine object classes are registered apart. The object class that
  // goes by nearly the same name, UGloamKynapseModifier_PathRefinerControl_AdjustStart, has its
  // own line in the GloamGame package, so taking the refiner out means looking in both places.
  RegisterAdjustedStartPathRefinerControl();
  // The AI behaviours' kit classes, before any navigation world is made.
  RegisterGloamFpdDistanceAStarTraversal();
  InitGloamGameExtensions();
  // The back end's frame start rotates what the UI dropped.
  RegisterGloamUIDeferredReleases();
  // The PC's platform classes, in their own package.
  UObject::StaticRegisterNativePackage(TEXT("PlatformManagerPC"), [](FNativePackageContents& P) {
    // The package name is the first part of a class's full path, so these three are found under
    // PlatformManagerPC and not under GloamGame. Moving a line to the list below would change that
    // path, and config or saved content naming the old one would no longer find the class.
    P.Class<UPlatformSavePC>();
    P.Class<UPlatformProfileSettingsPC>();
    P.Class<UPlatformManagerPC>();
  });
  // The lambda captures nothing, so it uses no local of this function and can be run whenever the
  // package's contents are wanted. Types are named as template arguments: an undeclared one stops
  // the build, but a forgotten line raises no error here and may come to light only when something
  // looks the type up by name.
  UObject::StaticRegisterNativePackage(TEXT("GloamGame"), [](FNativePackageContents& P) {
    // The platform's dialogs, the save games' files, the restricted lists and the sound tuning assets.
    P.Class<UGloamPlatformMessageHandle>();
    P.Class<UGloamPlatformManagerUI>();
    P.Class<UGloamOnlineMonitorUI>();
    P.Class<UGloamSaveGameInfos>();
    // No entry in either package stands under a platform or build condition. This class is
    // therefore registered on the PC as well, and so are the PC settings screens, the cheat menu
    // and the test behaviours wherever this code is compiled. A type that belongs to one platform
    // needs its condition added around both its line and its include.
    P.Class<UGloamSaveGameInfosPS3>();
    P.Class<UGloamRestrictedClassObjectList>();
    // The list classes stand here, away from the things they list. UGloamAchievement, with its
    // settings and tracker, is registered next to the mission data, and
    // UGloamInventoryItemSettings is with the upgrade and shop classes.
    P.Class<UGloamAchievementsList>();
    P.Class<UGloamInventoryItemSettingsList>();
    P.Class<UGloamIISCookingReferencer>();
    // Fourteen sound settings classes follow, one for each area. UGloamUIAudioSettings and
    // UGloamMainUIAudioSettings are two of them and easily confused, so check which one an asset
    // was made from before changing a field.
    P.Class<UGloamGlobalAudioSettings>();
    P.Class<UGloamSystemEventsSettings>();
    P.Class<UGloamEnvironmentAudioSettings>();
    P.Class<UGloamUIAudioSettings>();
    P.Class<UGloamBowAudioSettings>();
    P.Class<UGloamCloakAudioSettings>();
    P.Class<UGloamEyeAudioSettings>();
    P.Class<UGloamMainUIAudioSettings>();
    P.Class<UGloamNPCAudioSettings>();
    P.Class<UGloamBirdAudioSettings>();
    P.Class<UGloamSecurityCameraAudioSettings>();
    P.Class<UGloamLockPickAudioSettings>();
    P.Class<UGloamPickPocketAudioSettings>();
    P.Class<UGloamChallengeModeAudioSettings>();
    // Framework.
    P.Enum<ECustomAnimNode>();
    // By the engine's naming, F marks a plain struct and E an enum. Neither derives from UObject
    // and neither has a StaticClass, which is why they go through Struct and Enum and not through
    // Class.
    P.Struct<FCustomActionAnim>();
    P.Struct<FGloamLightScatteringEntry>();
    P.Class<UGloamCustomAction>();
    P.Class<UGloamDynamicMeshComponent>();
    P.Class<UGloamRopeMeshComponent>();
    // A marks a class derived from AActor, which can stand in a level, and U any other object
    // class, such as the two mesh components before this line. Both kinds go through Class, so the
    // prefix is the quickest way to tell them apart here.
    P.Class<AGloamDynamicMeshCube>();
    P.Class<UGloamGuidanceMaterial>();
    P.Class<UGloamFlameComponent>();
    P.Class<UGloamLightScatteringComponent>();
    P.Class<UGloamLightScatteringSettings>();
    P.Class<AGloamLightScatteringCollectionActor>();
    // Crowds of mesh instances.
    P.Struct<FGloamIAVInstance>();
    P.Struct<FGloamIAVLODMaterials>();
    P.Struct<FGloamIAVMeshEntry>();
    P.Struct<FGloamIAVPhysicsEntry>();
    P.Struct<FGloamIAVDisplaySettings>();
    // The spawn listener is a struct, unlike the listeners further down, which are object classes.
    // The garbage collector does not track a struct as an object in its own right, so its lifetime
    // is that of whatever holds it.
    P.Struct<FGloamIAVSpawnListener>();
    P.Struct<FGloamIAVSpawnListenerList>();
    P.Class<UGloamIAVComponent>();
    // One more class with this stem, UGloamIAVGridComponent, is registered apart from these, among
    // the NPC set-up data. Look there too when the family changes.
    P.Class<UGloamIAVStaticMeshComponent>();
    P.Class<AGloamIAVActor>();
    P.Class<UGloamMassiveIAVManager>();
    P.Class<AGloamSkeletalMeshActor>();
    P.Class<AGloamCorpse>();
    // In the engine a skeletal mesh actor is placed in a level, and its Spawnable sibling is the
    // one made during play. The same split is kept for corpses and for the game's skeletal mesh
    // actors, so each of the two has a second class. Code that spawns should use the Spawnable
    // one.
    P.Class<AGloamCorpseSpawnable>();
    P.Class<AGloamSkeletalMeshActorSpawnable>();
    P.Class<AGloamSkeletalMeshNPC>();
    // Actor factories let the editor and the level scripts make an actor from an asset. These two
    // carry the Gloam stem, while the two for sound emitters, further down, start with
    // UActorFactory, so a search by stem alone finds just half of them.
    P.Class<UGloamActorFactorySkeletalMesh>();
    P.Class<UGloamActorFactoryCorpse>();
    // Surface types and hit effects.
    P.Class<UGloamPhysicalMaterialProperty>();
    P.Struct<FSurfaceEffectBlock>();
    P.Struct<FSurfaceEffectRow>();
    P.Class<UGloamSurfaceDependentEvent>();
    P.Class<UGloamHitBloodSprayInfo>();
    P.Class<AGloamHitBloodSpray>();
    // Hit reactions.
    P.Struct<FGloamHitDescription>();
    P.Enum<EHitType>();
    P.Enum<ELockLevel>();
    P.Class<UGloamHitReactionSystemInterface>();
    P.Class<UGloamHitReactionListenerInterface>();
    P.Class<UGloamHitSourceInterface>();
    P.Struct<FGloamHitTypeSource>();
    P.Class<UGloamHitReactionSettings>();
    P.Class<UGloamHitReactionSystemComponent>();
    P.Struct<FGloamHitTypeSet>();
    // The hero's messages, hits, elements and barks.
    P.Struct<FGloamInventoryNotice>();
    P.Struct<FGloamMainMenuEntry>();
    P.Struct<FGloamMainMenuCategory>();
    P.Class<UGloamNotifierQueuerComponent>();
    // The class name has no Gloam in it although its header, GloamHUDMapDataComponent.h, does.
    // Content and config go by the class name, so search for HUDMapDataComponent when looking for
    // users.
    P.Class<UHUDMapDataComponent>();
    P.Class<UGloamAISchmittTrigger>();
    P.Struct<FGloamHeroBarkDescriptor>();
    // Requests with this stem are spread out by who makes them. The hero's follows here,
    // UGloamAIBarkRequest is registered after the NPC's facial classes, and
    // UGloamNPCLiteBarkRequest after AGloamNPCLite. Check all three when the base changes.
    P.Class<UGloamBarkRequestBase>();
    P.Class<UGloamHeroBarkRequest>();
    P.Class<UGloamBarkVoice>();
    P.Class<UGloamBarkRequesterInterface>();
    P.Class<UGloamBarkListenerInterface>();
    P.Class<UGloamSeqEvt_Hit>();
    P.Class<UGloamSeqEvt_CombatDefence>();
    P.Class<UGloamCommandManager>();
    // Settings named UGloam3CSettings_ are registered in several places: these two, a run after
    // the object attachment notifies, the ladder and peek-over pair after the elemental clouds,
    // and single ones among the hero's classes. Search the whole function before adding one, so
    // that it is not entered twice.
    P.Class<UGloam3CSettings_Dodge>();
    P.Class<UGloam3CSettings_CombatDefence>();
    // This class is also called from the pre-collection hook at the end of the function, through
    // its static DropCheckpointBeforeGC. Removing or renaming that method breaks the hook and not
    // this line.
    P.Class<UGloamEngine>();
    P.Class<UGloamCookedUserData>();
    // In the engine's checkpoint scheme an actor writes its state to a record struct and reads it
    // back from there. Three such records are registered, each ahead of its actor: this one for
    // the game info, and those of the player controller and the hero. Changing the fields of one
    // changes the form in which that state is saved.
    P.Struct<FGloamGameInfoCheckpointRecord>();
    P.Class<AGloamGameInfo>();
    P.Class<UGloamLevelScriptTicketRegistry>();
    P.Class<UGloamContextualPromptRegistry>();
    P.Class<UGloamSmartObjectDebugSettings>();
    P.Class<AGloamAutoTestManager>();
    // The event is kept with the game infos, while the actor it is named after,
    // AGloamSentinelPoint, is registered with the patrol points just below.
    P.Class<UGloamSeqEvt_SentinelPointReach>();
    // Patrol and sentinel points, and what designers see of them.
    P.Class<UGloamPatrolRenderingComponent>();
    P.Class<UGloamTargetArrowComponent>();
    P.Class<AGloamBasePatrolPoint>();
    P.Class<AGloamPatrolPoint>();
    P.Class<AGloamMiniMapEditorPoint>();
    P.Class<AGloamSentinelPoint>();
    P.Class<AGloamWorldPoint>();
    // Three classes have near names. This one is an actor, AGloamPointOfInterest is another actor,
    // listed before its manager, and UGloamAIPointOfInterestComponent is a component, listed with
    // the NPC data. Take the full name when looking for where one is used.
    P.Class<AGloamAIPointOfInterestActor>();
    P.Class<AGloamChallengeModeGameInfo>();
    // The engine picks the game info of a map by class, named in the map, the URL or the config.
    // There are three to choose from: this one, the challenge mode's and the plain AGloamGameInfo.
    // None of them can be found that way without its line.
    P.Class<AGloamMenuGameInfo>();
    P.Struct<FGloamSequenceAnimRecord>();
    P.Class<UGloamSequenceAnimInfo>();
    P.Class<UGloamSequenceAnimInfoFactory>();
    // UGloamManager has a second part to play here: its InstallGarbageCollectHooks runs once at
    // the end of this function. Taking the class out means taking out that call as well.
    P.Class<UGloamManager>();
    P.Class<UGloamGameEntrySubManager>();
    P.Class<UGloamChaseManager>();
    // Loot tallies and minimap markers.
    P.Struct<FGloamLootSpecialItem>();
    P.Class<AGloamMiniMapActor>();
    // Markers differ by class: AGloamMiniMapActor and nine more specific ones. A new kind takes a
    // class of its own, an include and a line here. AGloamMiniMapEditorPoint is not among them but
    // with the patrol points, and the component for the icon is registered with the subtitles.
    P.Class<AGloamHideoutMiniMapActor>();
    P.Class<AGloamInventoryItemMiniMapActor>();
    P.Class<AGloamQuestGiverMiniMapActor>();
    P.Class<AGloamStationMiniMapActor>();
    P.Class<AGloamStashMiniMapActor>();
    P.Class<AGloamTolloMiniMapActor>();
    P.Class<AGloamMorvellMiniMapActor>();
    P.Class<AGloamDurnamMiniMapActor>();
    P.Class<AGloamHollowdameMiniMapActor>();
    P.Class<UGloamPOIConfig>();
    P.Class<UGloamPOIDepthOfField>();
    P.Class<AGloamPointOfInterest>();
    P.Class<UGloamPOIManager>();
    P.Struct<FGloamNamedSubscriber>();
    P.Class<UGloamSubscriberManager>();
    P.Class<UGloamNPCReactionGate>();
    P.Class<UGloamAIInitializedActorInterface>();
    P.Class<UGloamNPCInitializationListenerInterface>();
    P.Class<UGloamSeqAct_AILatent>();
    // Level-script nodes are saved in the map as objects of their class. When the class cannot be
    // found on loading, the node is dropped from the sequence, so a line lost here shows itself as
    // script that does nothing in some level and not as a build error.
    P.Class<UGloamSeqAct_ChangeNPCLiteState>();
    P.Class<UGloamSeqAct_StartDormantDialogue>();
    P.Class<UGloamSeqAct_SetDead>();
    P.Class<UGloamSeqAct_SetNPCSensors>();
    P.Class<UGloamSeqAct_SetNPCMovementDefinition>();
    P.Class<UGloamSeqAct_SetNPCCollisionWithActors>();
    P.Class<UGloamSeqAct_SetNPCAllowCalmDown>();
    // The engine drops DEPRECATED_ along with the prefix letter when it forms the class name, so
    // maps that hold this node still find it as GloamSeqAct_SetNPCContainer. Five classes are kept
    // in this way. Before removing one, make sure that no map or package still contains it.
    P.Class<UDEPRECATED_GloamSeqAct_SetNPCContainer>();
    P.Class<UGloamSeqAct_NpcEvalDeath>();
    P.Class<UGloamSeqAct_SendStimulus>();
    P.Class<UGloamSeqAct_SetReflectionIntensity>();
    P.Class<UGloamSeqAct_NPCDebug_PlayBark>();
    P.Class<UGloamSeqAct_ProximityTrigger>();
    // Level-script actions and events of spawners, props, critters and the boss fight.
    P.Class<UGloamSeqAct_DespawnNPC>();
    P.Class<UGloamSeqAct_SpawnWaypointNpc>();
    P.Class<UGloamSeqAct_NPC_AttachCinematicPropToBone>();
    // What goes by RVK is spread over several groups: three actions and two events here, the
    // behaviours after the fight roles, a STAGE situation, and the pawn with its light source and
    // fight settings. A change to the fight usually means visiting more than one of them.
    P.Class<UGloamSeqAct_RVK_AdaptToTrick>();
    P.Class<UGloamSeqAct_RVK_FireExplosiveArrow>();
    P.Class<UGloamSeqAct_RVK_ForcePhaseChange>();
    P.Class<UGloamSeqEvt_RVK_AdaptedToTrick>();
    P.Class<UGloamSeqEvt_RVK_PhaseChanged>();
    P.Class<UGloamSeqEvt_CritterDead>();
    P.Class<UGloamSeqEvt_NPCLite>();
    P.Class<UGloamSeqEvt_SecurityCameraStateChanged>();
    P.Struct<FVerozadaParams>();
    P.Struct<FGloamVerozadaSTAGEReaction>();
    P.Struct<FPickpocketStep>();
    P.Struct<FFocusCombatPartner>();
    // Listeners have types of their own instead of sharing one with many callbacks. A class that
    // wants to hear from one component can take up that listener alone, and a callback added to
    // this one does not touch those who listen to UGloamVerozadaListener.
    P.Class<UGloamFocusCombatVerozadaComponentListener>();
    P.Class<UGloamFocusCombatVerozadaComponent>();
    P.Class<UGloamPickpocketAnimListener>();
    P.Class<UGloamVerozadaListener>();
    // The components are together here, but other classes of the same name are not: the STAGE
    // situation, the override behaviour, a camera behaviour, and the level-script actions that set
    // up, end and play one. All are separate entries.
    P.Class<UGloamVerozadaComponent>();
    P.Class<UGloamDeathVerozadaComponent>();
    P.Class<UGloamRevealVerozadaComponent>();
    P.Class<UGloamSmartObjectVerozadaComponent>();
    P.Class<UGloamTakedownVerozadaComponent>();
    P.Class<UGloamPickpocketVerozadaComponent>();
    P.Class<UGloamVerozadaManager>();
    // Not to be mixed up with UGloamTakedownVerozadaComponent a few entries above, nor with
    // UGloamUITakedown, which is registered with the contextual actions. The three are unrelated
    // as far as this list goes, and each has its own line.
    P.Class<UGloamTakedownComponent>();
    // Gauges and what changes them each frame.
    P.Class<UGloamGaugeComponent>();
    P.Class<UGloamGaugeModifier>();
    P.Class<UGloamLinearGaugeModifier>();
    P.Class<UGloamRestrictGaugeModifier>();
    P.Class<UGloamRechargeGaugeModifier>();
    P.Class<AGloamShortcut>();
    P.Class<UGloamKynapseRoomRenderingComponent>();
    P.Class<AGloamKynapseRoom>();
    P.Class<AGloamKynapseRoomDelimiter>();
    P.Class<AGloamKynapseRoomDelimiterOOB>();
    P.Class<AGloamKynapseRoomDelimiterOOT>();
    P.Class<AGloamKynapseTerrainTypeVolume>();
    // The rooms' spatialization data.
    P.Struct<FGloamKynapseRoomRecord>();
    P.Struct<FGloamSpatializationRoom>();
    P.Struct<FGloamSpatializationGroup>();
    P.Struct<FGloamSpatializationArea>();
    P.Struct<FGloamSpatializationZone>();
    P.Class<UGloamSpatializationData>();
    // By its prefix this manager is an actor, so it lives in a level and goes when the level goes.
    // Most managers here are plain objects with a U, such as UGloamShortcutManager below; do not
    // treat the two kinds alike when keeping a pointer to one.
    P.Class<AGloamAISpatializationManager>();
    P.Class<AGloamKynapseRoomVolume>();
    P.Class<AGloamKynapseRoomExtenderVolume>();
    // Kept under the engine's DEPRECATED_ convention for levels that still have such a volume in
    // them. The class name on disk has no such part: it reads GloamAISpatializationVolume.
    P.Class<ADEPRECATED_GloamAISpatializationVolume>();
    P.Class<UGloamSODoorObstacleComponent>();
    P.Struct<FGloamSOPathObjectUserState>();
    P.Class<UGloamSOPathObjectComponent>();
    P.Class<UGloamRoomBoundaryVolumeComponent>();
    P.Class<AGloamRoomBoundaryVolume>();
    P.Class<AGloamTogglableAvoidanceVolume>();
    P.Class<AGloamFreakDamageDealingVolume>();
    P.Class<UGloamRoomSystem>();
    // The event and the manager stand here, some way from the actor they belong with:
    // AGloamShortcut is registered just after the gauges, ahead of the rooms.
    P.Class<UGloamSeqEvt_Shortcut>();
    P.Class<UGloamShortcutManager>();
    P.Class<UGloamInterpAction_RequestRagdoll>();
    // Attaching and detaching are two classes, as are hiding and showing a socket object far
    // below. Classes with the InterpAction stem occur in four groups: here, after the spline
    // actor, with the narrative dialogues and near the cut scenes.
    P.Class<UGloamInterpAction_AttachObject>();
    P.Class<UGloamInterpAction_DetachObject>();
    // Crowds and the effect and function actions.
    P.Class<AGloamGameCrowdAgent>();
    P.Class<UGloamSeqAct_FXEvent>();
    P.Class<UGloamSeqAct_FXEmitter>();
    // These two nodes, one to start and one to stop, remain for maps that were saved with them.
    // UGloamSeqAct_FXEmitter just above is the entry without the mark, and the one to look at for
    // new script.
    P.Class<UDEPRECATED_GloamSeqAct_FXEmitterStart>();
    P.Class<UDEPRECATED_GloamSeqAct_FXEmitterStop>();
    P.Class<UGloamSeqAct_Function>();
    P.Class<UGloamPawn_NPCRagdollRequestListener>();
    // The NPC's listeners, the hotspots and the AI marker actors.
    P.Class<UGloamPawn_NPCAIEventListener>();
    // One listener class for each kind of news about an NPC. Whoever only needs changes of duty
    // takes that one and need not answer for hits or rooms. The ragdoll request listener is of the
    // same family and comes just before the group's heading.
    P.Class<UGloamPawn_NPCStateChangedListener>();
    P.Class<UGloamPawn_NPCDutyChangedListener>();
    P.Class<UGloamPawn_NPCFocusListener>();
    P.Class<UGloamPawn_NPCPhysicalHitListener>();
    P.Class<UGloamPawn_NPCSOSubActionListener>();
    P.Class<UGloamPawn_NPCWaypointReachedListener>();
    P.Class<UGloamPawn_NPCRoomChangedListener>();
    P.Class<UGloamPawn_NPCAttackListener>();
    P.Class<UGloamPawn_NPCNavigationListener>();
    P.Class<UGloamPawn_NPCAwarenessWatcher>();
    P.Class<UGloamHotspotManager>();
    P.Class<AGloamAIActor>();
    P.Class<AGloamHotspot>();
    P.Class<AGloamHotspotVisible>();
    P.Class<AGloamNPCHelpSpot>();
    P.Struct<FWaypointFillInCaps>();
    P.Struct<FWaypointRecord>();
    P.Class<UWaypointSocket>();
    P.Class<UWaypointRenderingComponent>();
    P.Class<UWaypointInteractionRenderingComponent>();
    P.Class<USocketWaypointRenderingComponent>();
    // More actors with the Waypoint stem are registered elsewhere: the patrol after the waypoint
    // variables, the dialogue after its items, and the spawners with their NPC references after
    // the AI's damage classes. A change to this class should be checked against those too.
    P.Class<AWaypoint>();
    P.Class<AWaypointInvestigation>();
    P.Class<AWaypointNPCLiteRef>();
    P.Class<AGloamAIHidingSpot>();
    P.Struct<FGloamInvestigationPoint>();
    // The object and its execution context are here. UActionPathManager, together with the entry
    // struct, has a small group to itself just ahead of the animation tree nodes.
    P.Class<UActionPathObject>();
    P.Class<UActionPathExecutionContext>();
    P.Class<UGloamKynapseModifier_PathRefinerControl_AdjustStart>();
    P.Class<UGloamKynapseModifierSteering_SimpleBiped>();
    // This is the half that the engine and config see. Its CreateNativeModifier builds an
    // FGloamDetectAccidentRootMotion, which belongs to the navigation kit, is no UObject, and so
    // has no line in this package.
    P.Class<UGloamKynapseModifierDetectAccident_RootMotion>();
    // Goal reached and path node reached are separate tests with separate classes. The goal has
    // two to choose from, footstep planner and precise, while the path node has one, so the choice
    // made for one does not settle the other.
    P.Class<UGloamKynapseModifierDetectGoalReached_FootStepsPlanner>();
    P.Class<UGloamKynapseModifierDetectGoalReached_Precise>();
    P.Class<UGloamKynapseModifierDetectPathNodeReached_FootStepsPlanner>();
    P.Class<AGloamKynapsePathData>();
    P.Class<UGloamKynapseModifierComputeTargetPoint>();
    P.Class<UInvestigationGraph>();
    // Three entries share the words audio cue: this listener, the struct FGloamNPCAudioCue a
    // little below, and the notify UGloamAnimNotify_AudioCue among the animation notifies. The
    // prefix and the stem are what tell them apart.
    P.Class<UGloamPawn_AudioCueListener>();
    P.Class<UGloamNPCFocusLootSettings>();
    P.Class<UGloamPawnActionRequestListener>();
    // Classes with the PawnAR stem are spread over the list: two here, the move with the
    // controllers, the focus one with the bystanders' behaviours and the rest after
    // UGloamPawnActionRequest. Registration order is no guide to which of them is the most basic.
    P.Class<UGloamPawnARPlayCA>();
    P.Class<UGloamPawnARAttack>();
    P.Class<UGloamAIAlarmGauge>();
    P.Struct<FGloamNPCAudioCue>();
    P.Class<UGloamNPCAnimComponent>();
    // The NPC's animation layers.
    P.Class<UGloamNPCAnim_BaseLayerSettings>();
    // There are eight layer controllers but a single settings class, which carries the name of the
    // base layer. A new layer needs its controller registered here; whether it needs settings as
    // well is a separate decision with a separate line.
    P.Class<UGloamNPCAnim_BaseLayerController>();
    P.Class<UGloamNPCAnim_BaseArmLayerController>();
    P.Class<UGloamNPCAnim_LeftArmLayerController>();
    P.Class<UGloamNPCAnim_RightArmLayerController>();
    P.Class<UGloamNPCAnim_HurtLayerController>();
    P.Class<UGloamNPCAnim_NoiseLayerController>();
    P.Class<UGloamNPCAnim_SpineLayerController>();
    P.Class<UGloamNPCAnim_UpperBodyLayerController>();
    P.Class<UGloamPawn_NPCFocusComponent>();
    P.Class<UGloamPawn_NPCFocusManagementComponent>();
    // More classes of this stem follow in other groups: the head and head range controls with the
    // bystanders' behaviours, and the hips control with the interaction request.
    P.Class<UGloamFocusControl>();
    P.Struct<FGloamNPCStanceEntry>();
    P.Class<UGloamNPCMovementDefinition>();
    P.Class<UWaypointContainee>();
    P.Class<UWaypointAttribute>();
    P.Class<UWaypointAttribute_Duty>();
    // Variables come in three types: bool, int and float. Each has an attribute class here and a
    // level-script variable further down, for example UWaypointVariableAttributeInt and
    // UGloamSeqVar_WaypointIntAttribute. A fourth type would want a class in both sets to be
    // usable from waypoints and from level script alike.
    P.Class<UWaypointVariableAttribute>();
    P.Class<UWaypointVariableAttributeBool>();
    P.Class<UWaypointVariableAttributeInt>();
    P.Class<UWaypointVariableAttributeFloat>();
    P.Class<UWaypointAttribute_Investigation>();
    P.Class<UWaypointAttribute_MovementSpeed>();
    P.Class<UWaypointAttribute_AcceptRoles>();
    P.Class<UWaypointAttribute_FillIn>();
    P.Class<UWaypointInterface>();
    P.Class<UWaypointAction>();
    P.Class<UWaypointActionData>();
    // The If action is the one waypoint action with a data class of its own in this package. The
    // others have just their action class, so a new action normally takes one line and not two.
    P.Class<UWaypointActionData_If>();
    P.Class<UWaypointAction_If>();
    P.Class<UWaypointActionOperand>();
    P.Class<UWaypointActionCondition>();
    P.Class<UWaypointActionCondition_FriendArrived>();
    P.Struct<FWaypointVariableSnapshotEntry>();
    P.Class<UWaypointActionConditionExpression>();
    P.Class<UWaypointActionOperandVariable>();
    P.Class<UWaypointActionOperandValue>();
    P.Class<UWaypointActionOperator>();
    P.Class<UWaypointActionOperatorAnd>();
    P.Class<UWaypointActionOperatorOr>();
    P.Class<UWaypointActionOperatorXor>();
    // Operators are told apart by class, not by a value inside one class: fifteen of them beside
    // UWaypointActionOperator. Not all come with an opposite. IsTrue has IsFalse and EQ has NE,
    // but there is an IsEven and no IsOdd.
    P.Class<UWaypointActionOperatorEQ>();
    P.Class<UWaypointActionOperatorNE>();
    P.Class<UWaypointActionOperatorGE>();
    P.Class<UWaypointActionOperatorGT>();
    P.Class<UWaypointActionOperatorLE>();
    P.Class<UWaypointActionOperatorLT>();
    P.Class<UWaypointActionOperatorIsTrue>();
    P.Class<UWaypointActionOperatorIsFalse>();
    P.Class<UWaypointActionOperatorNOT>();
    P.Class<UWaypointActionOperatorIsEven>();
    P.Class<UWaypointActionOperatorRandom>();
    P.Class<UWaypointActionOperatorIsPing>();
    P.Struct<FWaypointMovementOverride>();
    // Waypoint actions stand in two runs. This one covers patrols, counters, variables, level
    // script and duties; the second, after the patrol actor, covers animation, interaction,
    // waiting, moving and dialogue. Look through both before concluding that an action has no
    // entry.
    P.Class<UWaypointAction_Patrol>();
    P.Class<UWaypointAction_JoinPatrol>();
    P.Class<UWaypointAction_QuitPatrol>();
    P.Class<UWaypointAction_Counter>();
    P.Class<UWaypointAction_SetVariable>();
    P.Class<UWaypointAction_Kismet>();
    P.Class<UWaypointAction_SwitchDuty>();
    P.Class<UGloamSeqVar_WaypointIntAttribute>();
    P.Class<UGloamSeqVar_WaypointFloatAttribute>();
    P.Class<UGloamSeqVar_WaypointBoolAttribute>();
    P.Struct<FWaypointPatrolMemberInfo>();
    P.Class<AWaypointPatrol>();
    P.Class<UWaypointItem>();
    P.Class<UWaypointActionConditionHolder>();
    P.Class<UWaypointActionExternalCondition>();
    P.Class<UWaypointAction_AnimationBase>();
    P.Class<UWaypointAction_PlayAnim>();
    P.Class<UWaypointAction_Interact>();
    P.Class<UWaypointAction_GuardSpot>();
    P.Class<UWaypointAction_LookAt>();
    P.Struct<FWaypointAnimationChoice>();
    P.Class<UWaypointAction_PlayRandomAnim>();
    P.Class<UWaypointAction_TriggerAnimEvent>();
    P.Class<UWaypointAction_LoadExtraAnimSet>();
    // Two of the three waits here are named after a condition, RepeatWhile and WaitUntil, and the
    // words point in opposite senses: while goes on as long as the condition holds, until goes on
    // up to the moment it does. Plain Wait is the third class.
    P.Class<UWaypointAction_RepeatWhile>();
    P.Class<UWaypointAction_WaitUntil>();
    P.Class<UWaypointAction_Wait>();
    P.Class<UWaypointAction_SetMovementDefinition>();
    P.Class<UWaypointAction_Teleport>();
    P.Class<UWaypointAction_TurnOnSpot>();
    P.Class<UWaypointAction_Dialog>();
    // The classes beginning UWaypointDialog_ are plain objects and the actor is AWaypointDialog,
    // registered last in this run. Content saved in a level refers to each item by its own class,
    // so every kind of item used in a dialogue needs its line, not just the actor.
    P.Class<UWaypointDialog_Item>();
    P.Class<UWaypointDialog_Container>();
    P.Class<UWaypointDialog_Track>();
    P.Class<UWaypointDialog_SubTrack>();
    // Eight more specific items follow this one, for interaction, two sorts of animation, sound,
    // text, level script, looking and variables. A new sort of item goes next to them.
    P.Class<UWaypointDialog_TrackItem>();
    P.Class<UWaypointDialog_InteractionItem>();
    P.Class<UWaypointDialog_AnimationItem>();
    P.Class<UWaypointDialog_SOAnimationItem>();
    P.Class<UWaypointDialog_SoundItem>();
    P.Struct<FWaypointDialogLine>();
    P.Class<UWaypointDialog_TessitItem>();
    P.Class<UWaypointDialog_KismetItem>();
    P.Class<UWaypointDialog_LookAtItem>();
    P.Class<UWaypointDialog_VariableItem>();
    P.Struct<FWaypointDialogTrackEntry>();
    P.Struct<FWaypointDialogPhaseMark>();
    P.Class<AWaypointDialog>();
    P.Struct<FGloamNPCFacialState>();
    P.Class<UGloamNPCFacialStateData>();
    P.Class<UGloamNPCFaceFXComponent>();
    P.Class<UGloamAIBarkRequest>();
    P.Class<UGloamGiverInteraction>();
    P.Class<AGSOQuestGiver>();
    P.Class<AGSOPrefabActor>();
    P.Class<AGSOPickLockGameplayActor>();
    P.Class<UGloamSmartObjectAnimListener>();
    // The double t in FreeTargetting is part of the class name, although the header
    // GloamNPCFreeTargeting.h has a single one. Maps find the node by that name, so changing the
    // spelling would cut off the ones already placed.
    P.Class<UGloamSeqAct_NPCAnim_FreeTargetting>();
    P.Class<UGloamSeqAct_NPCAnim_Feedback>();
    P.Class<UGloamSeqAct_NPCAnim_LookAt>();
    P.Class<UGloamSeqAct_NPC_EyeEffect>();
    // Setting a stance and cancelling it are two nodes, this one and
    // UGloamSeqAct_NPCAnim_SetStance at the end of the run. A sequence that sets a stance and
    // wants it undone has to contain both.
    P.Class<UGloamSeqAct_NPCAnim_CancelSetStance>();
    P.Class<UGloamSeqAct_NPCAnim_Investigation>();
    P.Class<UGloamSeqAct_NPCAnim_PlayLayeredAnim>();
    P.Class<UGloamSeqAct_NPCAnim_Reaction>();
    P.Class<UGloamSeqAct_NPCAnim_Damage>();
    P.Class<UGloamSeqAct_NPCAnim_SetStance>();
    P.Class<UGloamGameplayEventsWriter>();
    P.Class<UGloamGameStatsReceiver>();
    P.Class<UGloamGameStatsOfflineReceiver>();
    P.Class<UGloamGameStatsOnlineReceiver>();
    // This receiver and the next are registered twice over: as classes here, and at the end of the
    // function with AddConfigurableReceiverClass, which lets bus configurations make them. The
    // other receivers have the class entry alone, so a new receiver that config should create
    // needs both steps.
    P.Class<UGloamStandardMetricReceiver>();
    P.Class<UGloamBroadcastEventMetricReceiver>();
    P.Class<UGloamDebugBroadcastReceiver>();
    P.Class<UGloamDebugSectionDrawComponent>();
    P.Class<UGloamSoundListenerInterface>();
    P.Class<UGloamSoundManager>();
    P.Class<UGloamSoundProperties>();
    P.Class<UGloamGameLevelInfo>();
    P.Class<UGloamGhostRecConnection>();
    P.Class<UGloamGhostRecDriver>();
    P.Struct<FGloamOutdoorEffectParams>();
    P.Class<UGloamMapInfo>();
    P.Class<UGloamHeroRecord>();
    P.Class<UGloamQuestTextSource>();
    P.Class<UGloamQuestData>();
    P.Class<UGloamMissionData>();
    P.Class<UGloamJobData>();
    P.Class<UGloamSideContentData>();
    P.Class<UGloamChallengeData>();
    P.Class<UGloamCheatManager>();
    P.Class<UGloamAchievement>();
    P.Class<UGloamAchievementSettings>();
    P.Class<UGloamAchievementTracker>();
    P.Class<UGloamMissionRegistry>();
    // Audio.
    P.Class<UGloamAudioManager>();
    P.Class<UGloamUISoundHolder>();
    P.Class<UGloamAudioComponent>();
    P.Struct<FGloamDialogueLineTexts>();
    P.Struct<FGloamNotification>();
    P.Class<UGloamAudioDialogueListener>();
    P.Class<UGloamAudioDialogue>();
    P.Class<UGloamAudioDialogueManager>();
    // By its prefix this base is not an actor, whereas the three emitters after it are, so they
    // cannot have it as a parent class. It is a separate object class in spite of the shared stem.
    P.Class<UGloamSoundEmitterBase>();
    P.Class<AGloamSoundEmitter>();
    P.Class<AGloamSplineSoundEmitter>();
    P.Class<AGloamGroupedSoundEmitter>();
    // Two factories for three emitter actors: the plain and the spline emitter have one, and the
    // grouped emitter has none in this package. An actor without a factory can still be placed or
    // spawned by its class.
    P.Class<UActorFactorySoundEmitter>();
    P.Class<UActorFactorySplineSoundEmitter>();
    P.Class<AGloamAudioVolumeBase>();
    P.Class<AGloamAudioVolume>();
    P.Class<AGloamAudioOutside>();
    P.Class<AGloamAudioPortal>();
    P.Class<UGloamCameraAnimComponent>();
    P.Class<UGloamMusicMgr>();
    // These two structs come after the class they are named with, where many families put their
    // value types first. Place a new struct beside its family and do not rely on one fixed
    // pattern.
    P.Struct<FGloamMusicStinger>();
    P.Struct<FGloamMusicEventEntry>();
    // AI.
    P.Class<UGloamAIManager>();
    P.Class<UGloamAIAlertStrategy>();
    P.Class<UGloamAIAlertStrategyRadius>();
    P.Class<UGloamAIAlertStrategySector>();
    P.Class<UGloamAIAlertManager>();
    P.Struct<FGloamAISkinPartRecord>();
    P.Struct<FGloamAIControllerRecord>();
    P.Struct<FGloamAIStance>();
    P.Class<UGloamAIGlobalDisturbancesManager>();
    P.Class<AGloamAIController>();
    // Five controllers are registered, this being the second. The level-script and STAGE-actor
    // ones follow at once, and the one driven by hand comes after the tasks. A pawn gets its
    // controller by class, so config that names one depends on its line.
    P.Class<AGloamAIPuppetController>();
    // The Kismet and STAGE-actor controllers.
    P.Class<AGloamAIControllerKismet>();
    P.Class<AGloamAIControllerSTAGEActor>();
    // Tasks script builds its trees from; an NPC driven by hand and its move request.
    P.Class<UGloamAITask>();
    // Short stems mark families in this module: UGAIT_ here beside the task class, UGAIVS_ for
    // vision shapes, UGGA_ for planning and UGAIK_ for knowledge. They are easy to misread for one
    // another; the letter after GAI, or its absence, is what counts.
    P.Class<UGAIT_Simple>();
    P.Class<UGAIT_Composite>();
    P.Class<AGloamAIPlayerController>();
    P.Class<UGloamPawnARMove>();
    P.Class<UGloamAIContainerManagerListener>();
    P.Class<UGloamAIContainerManager>();
    P.Class<UGloamAIActionSelector>();
    // The action selector's listener and builders.
    P.Class<UGloamAIActionSelectorListener>();
    P.Struct<FGloamAIBuilderClassPair>();
    // The builders' endings nearly match those of the UGGA_ classes in the planning group. Sixteen
    // are common to both, from ChangeStance to SheatheSword. ReactToHotspot has a builder and no
    // UGGA_ class, and Patrol has a UGGA_ class and no builder. Keep this in mind before assuming
    // that an action can be looked up on both sides.
    P.Class<UGloamAIBehaviorBuilder>();
    P.Class<UGloamAIBehaviorBuilderChangeStance>();
    P.Class<UGloamAIBehaviorBuilderClearArea>();
    P.Class<UGloamAIBehaviorBuilderCombat>();
    P.Class<UGloamAIBehaviorBuilderDrawSword>();
    P.Class<UGloamAIBehaviorBuilderDuty>();
    P.Class<UGloamAIBehaviorBuilderHide>();
    P.Class<UGloamAIBehaviorBuilderIdle>();
    P.Class<UGloamAIBehaviorBuilderInteract>();
    P.Class<UGloamAIBehaviorBuilderInvestigate>();
    P.Class<UGloamAIBehaviorBuilderInvolved>();
    P.Class<UGloamAIBehaviorBuilderMoveTo>();
    P.Class<UGloamAIBehaviorBuilderNoticeHeroPresence>();
    P.Class<UGloamAIBehaviorBuilderPlayAnim>();
    P.Class<UGloamAIBehaviorBuilderReactToOverride>();
    P.Class<UGloamAIBehaviorBuilderReactToStimulus>();
    P.Class<UGloamAIBehaviorBuilderSheatheSword>();
    P.Class<UGloamAIBehaviorBuilderReactToHotspot>();
    P.Class<UGloamAIBehaviorCombatMove>();
    // UGloamAIBehaviorCombat and UGloamAIBehaviorCombatMove are two classes, and the fight roles
    // below carry Generic in their names. A search for Combat alone finds all of these as well as
    // the sound, settings and planning classes.
    P.Class<UGloamAIBehaviorCombat>();
    P.Class<UGloamAIBehaviorClearLTP>();
    // The fight roles.
    P.Class<UGloamAIBehaviorGenericRole>();
    // Melee and ranged run in parallel: each has a combat class, a primary, a secondary and a
    // fight. Ranged has one more, the fight over a rail. A change made to one side should be
    // checked against its twin, for example PrimaryAttacker against PrimaryRanged.
    P.Class<UGloamAIBehaviorGenericMeleeCombat>();
    P.Class<UGloamAIBehaviorGenericPrimaryAttacker>();
    P.Class<UGloamAIBehaviorGenericSecondaryAttacker>();
    P.Class<UGloamAIBehaviorGenericFight>();
    P.Class<UGloamAIBehaviorGenericAttack>();
    P.Class<UGloamAIBehaviorCombatBlockAttack>();
    P.Class<UGloamAIBehaviorGenericRangedCombat>();
    P.Class<UGloamAIBehaviorGenericPrimaryRanged>();
    P.Class<UGloamAIBehaviorGenericSecondaryRanged>();
    P.Class<UGloamAIBehaviorGenericRangedFight>();
    P.Class<UGloamAIBehaviorGenericRangedFightOverRail>();
    P.Class<UGloamAIBehaviorGenericSupport>();
    P.Class<UGloamAIBehaviorGenericCommandSlave>();
    P.Class<UGloamAIBehaviorHide>();
    P.Class<UGloamAIBehaviorFlushOut>();
    P.Class<UGloamAIBehaviorRVKFireExplosiveArrow>();
    P.Class<UGloamAIBehaviorRVKFight>();
    // Sensors and AI containers.
    P.Struct<FGloamAISensedEntry>();
    P.Class<UGloamAISensor>();
    P.Class<UGloamAIVisionSensor>();
    P.Class<UGloamAISensorConfig>();
    P.Struct<FGloamAIContainerAudio>();
    P.Class<UGloamAIContainerSensorConfig>();
    P.Struct<FGloamAISensorConfigList>();
    // Vision shapes and sight lines.
    P.Class<UGAIVS_PieBase>();
    P.Class<UGAIVS_Pie>();
    P.Class<UGAIVS_PinchedPie>();
    P.Class<UGAIVS_Cylinder>();
    P.Struct<FGloamAISubPie>();
    P.Class<UGAIVS_MergedPie>();
    P.Class<UGAIVS_Additive>();
    // Sensor debug drawing.
    P.Class<UGloamDrawAISensorComponent>();
    P.Class<UGloamDrawVisionConeComponent>();
    // A volume, though it stands with the sensor drawing. The other plain game volumes begin right
    // after it, and further ones are registered with the rooms and the navigation classes.
    P.Class<AGloamBlockingVolume_Hero>();
    // The game's volumes and the spatial-volume system's classes.
    P.Class<AGloamFogVolume>();
    P.Class<AGloamWindVolume>();
    // The component comes with the volume after it and is a class in its own right, so both lines
    // are needed for an indoor volume to have its own brush component.
    P.Class<UGloamIndoorBrushComponent>();
    P.Class<AGloamIndoorVolume>();
    P.Class<AGloamKillVolume>();
    P.Class<AGloamNeutralZoneVolume>();
    P.Class<AGloamPostProcessVolume>();
    P.Class<UGloamSpatialVolumeComponent>();
    P.Class<UGloamSpatialVolumeComponentAI>();
    P.Class<UGloamSpatialVolumeManager>();
    P.Class<UGloamSpatialVolumeGroup>();
    // Goal-based planning.
    P.Enum<EGloamBlackboard_Symbols>();
    P.Class<UGloamGOAPState>();
    P.Class<UGloamGOAPBlackboardState>();
    P.Class<UGloamGOAPAction>();
    // Seventeen UGGA_ classes start here, one for each thing a plan can contain. Their endings
    // correspond to the behaviour builders above except in two cases, Patrol and ReactToHotspot.
    // When adding an action, decide whether a builder should go with it.
    P.Class<UGGA_ChangeStance>();
    P.Class<UGGA_ClearArea>();
    P.Class<UGGA_Combat>();
    P.Class<UGGA_DrawSword>();
    P.Class<UGGA_Duty>();
    P.Class<UGGA_Hide>();
    P.Class<UGGA_Idle>();
    P.Class<UGGA_Interact>();
    P.Class<UGGA_Investigate>();
    P.Class<UGGA_Involved>();
    P.Class<UGGA_MoveTo>();
    P.Class<UGGA_NoticeHeroPresence>();
    P.Class<UGGA_Patrol>();
    P.Class<UGGA_PlayAnim>();
    P.Class<UGGA_ReactToOverride>();
    P.Class<UGGA_ReactToStimulus>();
    P.Class<UGGA_SheatheSword>();
    P.Class<UGloamGOAPGoal>();
    // Plans and actions also have block classes, UGloamAIPlanBlock and UGloamGOAPActionBlock,
    // registered with the pool classes after UGloamAIBehavior. Changes to how plans are made or
    // given back should take those into account.
    P.Class<UGloamAIPlan>();
    P.Class<UGloamAIPlanner>();
    P.Class<UGloamAIContainer>();
    P.Class<UGloamAIPlannerContainer>();
    P.Class<UGloamAIReactionManager>();
    P.Struct<FGloamAIReactionBand>();
    P.Struct<FGloamAIReactionScale>();
    P.Struct<FGloamAIReactionDirectionOverride>();
    P.Struct<FGloamAIReactionRule>();
    P.Struct<FGloamAIObjectWeight>();
    P.Class<UGloamAIReactionRuleSet>();
    P.Class<UGloamAILocalDisturbanceManager>();
    P.Class<UGloamAIAwarenessMindsetManager>();
    P.Struct<FGloamDutyEntry>();
    P.Struct<FGloamDutySet>();
    P.Class<UGloamAIDutyContainer>();
    P.Struct<FGloamAIHitRecord>();
    P.Class<UGloamAIDamageSystem>();
    P.Class<UGloamAIInteractionBlackboard>();
    P.Struct<FWaypointNPCSpawnerRecord>();
    P.Class<AWaypointNPCSpawnerBase>();
    // Full and Lite are separate all the way through: two spawners, two spawn point attributes,
    // two animation definitions and two package lists, besides AGloamNPCLite itself. A feature
    // given to one kind of NPC does not reach the other through these classes unless it is added
    // on both sides.
    P.Class<AWaypointNPCSpawner>();
    P.Class<AWaypointNPCRef>();
    P.Class<AWaypointNPCSpawnerLite>();
    P.Enum<ENPCDefinitionType>();
    P.Class<UWaypointAttribute_SpawnPoint>();
    P.Class<UWaypointAttribute_SpawnPointNPC>();
    P.Class<UWaypointAttribute_SpawnPointNPCLite>();
    P.Struct<FGloamNPCAssetPackage>();
    P.Class<UGloamNPCDefinitionBase>();
    P.Class<UGloamNPCDefinition>();
    P.Class<UGloamNPCAnimSetLink>();
    // NPC set-up data: spawn-point attachments, definition parts, skinning and animation definitions.
    P.Struct<FGloamNPCAttachment>();
    P.Class<UGloamNPCAttack>();
    P.Class<UGloamNPCRangedAttack>();
    // An attack's definition and an instance of it have different classes. UGloamNPCAttack and its
    // ranged sibling are the former, this is the latter, so what changes during a fight has a
    // place apart from shared data.
    P.Class<UGloamNPCAttackInstance>();
    P.Struct<FGloamNPCCombatProfile>();
    P.Class<UGloamNPCAwarenessSettings>();
    P.Class<UGloamNPCHitAreaSet>();
    P.Struct<FGloamNPCSkinPart>();
    P.Struct<FGloamNPCSkinVariant>();
    P.Struct<FGloamNPCSkinAttachmentSlot>();
    // Base classes named as such are registered in their own right, and the concrete definitions
    // come a few entries later. The animation definition has a base and two concrete classes, the
    // full one and the Lite one.
    P.Class<UGloamNPCSkinningDefinitionBase>();
    P.Struct<FGloamKitSection>();
    P.Struct<FGloamKitSectionRef>();
    P.Struct<FGloamKitPart>();
    P.Class<UGloamKitDefinition>();
    P.Class<UGloamNPCAnimationDefinitionBase>();
    P.Class<UGloamNPCSkinningDefinition>();
    P.Class<UGloamNPCAnimationDefinition>();
    P.Struct<FGloamNPCLitePoseEntry>();
    P.Class<UGloamNPCAnimationDefinitionLite>();
    // What NPC spawning gives the pawn.
    P.Class<UActionLookAtSettingsBase>();
    P.Class<UActionLookAtSettings>();
    P.Class<UActionLookAtSettingsPause>();
    // An AI configuration script puts an NPC under.
    P.Class<UGloamNPCAIConfig>();
    // The other eleven UGAIK_ classes are with the knowledge listeners further down. This one
    // stands alone here, ahead of the smart-object metadata, so it is easily overlooked when the
    // family is changed as a whole.
    P.Class<UGAIK_Object>();
    // What an NPC knows of smart objects, and its tuning by difficulty.
    P.Class<UGSOPropertyMetadata>();
    P.Class<UGloamAIPropertyMetadata>();
    P.Struct<FGloamNPCCurveEntry>();
    P.Struct<FGloamNPCFocusImpactDescriptor>();
    P.Struct<FGloamNPCFocusImpactEntry>();
    P.Struct<FGloamNPCDisturbanceType>();
    P.Struct<FGloamNPCEventPriority>();
    P.Class<UGloamNPCDataSet>();
    P.Class<UGloamPawn_NPCData>();
    P.Class<UGloamPawn_NPCDebug>();
    P.Class<UGloamIAVGridComponent>();
    P.Struct<FGloamNPCAlertData>();
    P.Class<UGloamAIPointOfInterestComponent>();
    // The freak's definition is registered here and not beside UGloamNPCDefinition, which comes
    // with the spawners. The freak's pawn, its STAGE situation and its behaviours near light are
    // in three more groups.
    P.Class<UGloamNPCDefinitionFreak>();
    P.Class<UGloamAIBehaviorInteract>();
    P.Class<UGloamAISTAGESituation>();
    P.Class<UGloamAISTAGESituationAlert>();
    // Refactor is part of the class name here and in the suspicious situation below. No class of
    // either name without that ending is registered, though the headers do without it, so code and
    // config have to spell it out in full.
    P.Class<UGloamAISTAGESituationChaseRefactor>();
    P.Class<UGloamAISTAGESituationFreakChase>();
    P.Class<UGloamAISTAGESituationRVK>();
    P.Class<UGloamAISTAGESituationVerozada>();
    P.Class<UGloamAISTAGESituationSuspiciousRefactor>();
    P.Struct<FGloamSTAGEDeferredEvent>();
    P.Class<UGloamAISTAGE>();
    P.Class<UGloamAIFillInContext>();
    P.Class<UGloamAIFillInManager>();
    // Fill-ins are split between two groups. Here are the context, the manager, the level-script
    // switch and the behaviour that watches playback; the entries and the lists they are kept in
    // come much later, after the pawns.
    P.Class<UGloamSeqAct_EnableFillins>();
    P.Class<UGloamAIBehaviorMonitorFillinPlayback>();
    P.Class<UGloamAIActivityRecognitionMap>();
    P.Class<UGloamAIActivityMapDefinition>();
    P.Struct<FGloamAIActivityMapEntry>();
    P.Struct<FGloamAIActivityMapZone>();
    // Two nodes have AI_ ahead of SeqAct in their names, this one and the light volume toggle that
    // ends the package. A search for UGloamSeqAct_ passes over both.
    P.Class<UGloamAI_SeqAct_TogglePressurePlate>();
    P.Struct<FGloamAISearchRecord>();
    // This class comes after the fight behaviours, whose names begin with it, and before the
    // state-machine ones. The list is therefore not sorted base first, and a class's position says
    // nothing about its parent.
    P.Class<UGloamAIBehavior>();
    P.Struct<FGloamAIBarkCandidate>();
    P.Class<UGloamPoolableObject>();
    // Named like the planning actions but kept with the pools, next to the poolable object and the
    // two block classes. It is not an action and has no builder.
    P.Class<UGGA_PoolManager>();
    P.Class<UGloamGOAPActionBlock>();
    P.Class<UGloamAIPlanBlock>();
    P.Class<UGloamPool>();
    P.Class<UGloamAIBehaviorListener>();
    // Two classes with nearly the same name: the listener above and this one, whose name ends in
    // Interface. They are separate types, so an object that is one cannot be taken for the other;
    // check which of them a function asks for.
    P.Class<UGloamAIBehaviorListenerInterface>();
    P.Class<UGloamAIBehaviorManager>();
    P.Class<UGloamPawnActionRequest>();
    P.Class<UGloamPawnARBark>();
    P.Class<UGloamPawnActionRequestExecutor>();
    P.Struct<FGloamNPCHitReactionEntry>();
    P.Class<UGloamPawnARInteract>();
    P.Class<UGloamPawnARNavigationInteract>();
    // The interact behaviour's interaction request and hips focus.
    P.Class<UGloamPawnARInteractResultListener>();
    P.Class<UGloamFocusControlHips>();
    P.Class<UGloamPawnARGoto>();
    P.Class<UGloamPawnARAnimActionRequest>();
    P.Class<UGloamPawnARReact>();
    P.Class<UGloamAIDataContainer>();
    P.Struct<FGloamAIRange>();
    P.Struct<FGloamRoomOccupant>();
    P.Struct<FGloamRoomOccupancy>();
    P.Struct<FGloamTimedValue>();
    P.Struct<FGloamExpiringEntry>();
    P.Struct<FGloamHeroMoveSample>();
    P.Struct<FGloamAISavedTriggerState>();
    P.Class<UGloamAISettings>();
    P.Class<UGloamBarkManager>();
    // Bark timing and level-script sequence references.
    P.Struct<FGloamBarkTimingRange>();
    // Types concerned with barks are in four main places: the requests near the top, the manager
    // with its timing, tables and settings here, the tester with the weapon selector's widgets,
    // and the voice definitions at the end.
    P.Struct<FGloamBarkTiming>();
    P.Class<UGloamAIBarkManagerSettings>();
    // Bark tables and the bark part of NPC definitions.
    P.Struct<FGloamBarkAssetEntry>();
    P.Class<UGloamBarkAssetDB>();
    P.Class<UGloamAIBarkSettings>();
    // Dialogue markers and what designers see of them.
    P.Struct<FGloamAIDialogueSlot>();
    P.Class<UGloamAIDialogueRenderingComponent>();
    P.Class<AGloamAIDialogue>();
    P.Class<UGloamSequenceRef>();
    // AI knowledge: the typed entries, their listeners, the holder and the disturbances they know.
    P.Class<UGloamAITypedKnowledgeListener>();
    // By name, four kinds of knowledge have a listener of their own: actor, disturbance, NPC and
    // object. The simple ones, such as UGAIK_Bool or UGAIK_Vector, have none, which leaves the
    // general typed listener for them.
    P.Class<UGloamAIKnowledgeActorListener>();
    P.Class<UGloamAIKnowledgeDisturbanceListener>();
    P.Class<UGloamAIKnowledgeNPCListener>();
    P.Class<UGloamAIKnowledgeObjectListener>();
    P.Class<UGloamAIKnowledgeHolderListener>();
    P.Class<UGloamAITypedKnowledge>();
    P.Class<UGAIK_Bool>();
    P.Class<UGAIK_Float>();
    P.Class<UGAIK_Int>();
    P.Class<UGAIK_Vector>();
    P.Class<UGAIK_Sound>();
    P.Class<UGAIK_ActorList>();
    P.Class<UGAIK_Actor>();
    P.Class<UGAIK_ActorVision>();
    P.Class<UGAIK_Hotspot>();
    P.Class<UGAIK_NPC>();
    P.Class<UGAIK_Disturbance>();
    P.Class<UGloamAIKnowledgeHolder>();
    P.Class<UGloamAIDisturbance>();
    // How seriously NPCs take stimuli.
    P.Struct<FGloamStimulusSeverityBand>();
    P.Struct<FGloamStimulusSeverityEntry>();
    P.Struct<FGloamStimulusValueBand>();
    P.Struct<FGloamStimulusValueEntry>();
    P.Class<UGloamAIStimulusDb>();
    // Positioning of investigators around a disturbance.
    P.Class<UGloamASGPClientInterface>();
    // The interface has three client classes, for a disturbance, for the hero and for any
    // position. Choosing the client is how a caller says what the places are to be laid out
    // around.
    P.Class<UGloamASGPClientDisturbance>();
    P.Class<UGloamASGPClientHero>();
    P.Class<UGloamASGPClientGenericPosition>();
    P.Class<UGloamASGPManager>();
    // NPC.
    P.Struct<FGloamActionPathEntry>();
    P.Class<UActionPathManager>();
    // Animation: the game's tree nodes.
    P.Struct<FGloamAnimChainEntry>();
    P.Class<UGloamAnimNode_AnimChain>();
    P.Class<UGloamAnimNodeHIKMultiBlend>();
    // There are two families of blend nodes, one with HIK in the name and one with an underscore
    // after AnimNode. UGloamAnimNodeHIKBlendByEnum and UGloamAnimNode_BlendByEnum are different
    // classes, and an animation tree asset stores which one it uses. Replacing one by the other in
    // code leaves the assets as they were.
    P.Class<UGloamAnimNodeHIKBlendList>();
    P.Class<UGloamAnimNodeHIKBlendByInteger>();
    P.Class<UGloamAnimNodeHIKBlendByEnum>();
    P.Class<UGloamAnimNodeHIKLookAt>();
    P.Class<UGloamAnimNodeHIKFeetOnFloor>();
    P.Class<UGloamAnimNodeHIKBaseReach>();
    P.Class<UGloamAnimNodeHIKNPCReach>();
    P.Class<UGloamAnimNodeHIKReachVNav>();
    P.Class<UGloamReachComponent>();
    P.Class<UGloamAnimNode_BlendByAngleWithDirection>();
    P.Class<UGloamAnimNode_BlendListWithTransition>();
    P.Class<UGloamAnimNode_Blend2D>();
    P.Class<UGloamAnimNode_Blend3Way>();
    P.Class<UGloamAnimNode_Blend6Way>();
    P.Class<UGloamAnimNode_Blend8Way>();
    P.Class<UGloamAnimNode_BlendByBoolean>();
    P.Struct<FGloamChildCondition>();
    // The condition struct just above goes with this node. The HIK family has its own node for
    // conditions, with its own struct, and that pair is registered in the last group of the
    // package.
    P.Class<UGloamAnimNode_BlendByCondition>();
    P.Class<UGloamAnimNode_BlendByFloat>();
    P.Class<UGloamAnimNode_BlendByInteger>();
    P.Class<UGloamAnimNode_BlendByEnum>();
    P.Class<UGloamAnimNode_PlantTurn>();
    P.Class<UGloamAnimNode_SmartObjectBase>();
    P.Class<UGloamAnimNode_SmartObjectBlend>();
    P.Class<UGloamAnimNode_SmartObjectInteractantBlend>();
    P.Class<UGloamAnimNode_SmartObjectIsInteractingBlend>();
    P.Struct<FGloamTransitionListElement>();
    P.Class<UGloamAnimNode_TransitionList>();
    P.Class<UGloamAnimNode_TurnOnSpot>();
    P.Class<UGloamAnimNode_TickChildren>();
    // Sequence nodes follow two naming styles, UGloamAnimNodeSequence_ here and UGloamAnimSeq_ for
    // the two at the end of the run. Names are fixed once trees use them, so a new node should not
    // be named after a guess but after its nearest relative.
    P.Class<UGloamAnimNodeSequence_RandomStart>();
    P.Class<UGloamAnimNodeSlotWithAdditive>();
    P.Class<UGloamAnimSeq_ByFloat>();
    P.Class<UGloamAnimSeq_PlantAndTurnZero>();
    // Animation: the game's notifies.
    P.Class<UGloamAnimNotify_ActivateProjectile>();
    // Notifies are stored inside the animation sequences that carry them, so the class must be
    // found for the notify to load with its animation. They are not all here: the footstep, sound
    // and object attachment ones come after the averagers, and four more of the hero's close the
    // package.
    P.Class<UGloamAnimNotify_AnimationCancel>();
    P.Class<UGloamAnimNotify_AttachEquipment>();
    P.Class<UGloamAnimNotify_AudioCue>();
    P.Class<UGloamAnimNotify_BindWeapon>();
    P.Class<UGloamAnimNotify_BodyPosition>();
    P.Class<UGloamAnimNotify_ChangeStance>();
    P.Class<UGloamAnimNotify_DisableDamage>();
    // Switching damage on and off takes two notifies, this one and UGloamAnimNotify_DisableDamage
    // above it. They are independent objects on the animation's timeline, so moving one does not
    // move the other.
    P.Class<UGloamAnimNotify_EnableDamage>();
    P.Class<UGloamAnimNotify_EarlyInterrupt>();
    P.Class<UGloamAnimNotify_FadeToBlack>();
    P.Class<UGloamAnimNotify_FootPose>();
    P.Class<UGloamAnimNotify_Guidance>();
    P.Class<UGloamAnimNotify_HideAllEquipment>();
    P.Class<UGloamAnimNotify_HoldLightSourceAtPosition>();
    P.Class<UGloamAnimNotify_MugNPC>();
    P.Class<UGloamAnimNotify_RemoveEquipment>();
    P.Class<UGloamAnimNotify_SetPlayRate>();
    P.Class<UGloamAnimNotify_ShakeEvent>();
    P.Class<UGloamAnimNotify_ClawEvent>();
    P.Class<UGloamAnimNotify_SpawnArrow>();
    P.Class<UGloamAnimNotify_HandsBlending>();
    P.Class<UGloamAnimNotify_NPCSpawnAmmo>();
    P.Class<UGloamAnimNotify_NPCAttachAmmoToWeapon>();
    P.Class<UGloamAnimNotify_Takedown>();
    P.Class<UGloamAnimNotify_TSensorControl>();
    // An actor among the notifies. It stands here next to its relative UGloamAnimNotify_ClawEvent,
    // which is a notify and not something that can be placed.
    P.Class<AGloamClawImpact>();
    // Camera.
    P.Class<UGloamPostProcessManagerWrapper>();
    P.Struct<FGloamPostProcessBlendParams>();
    P.Class<UGloamPostProcessEffectDesc>();
    // The shake modifier is registered with the camera's basics, while the bone, event, field of
    // view and move modifiers have their own group below, beside the shake events.
    // UGloamCameraShake, without Modifier, is a further class in that later group.
    P.Class<UGloamCameraModifier_CameraShake>();
    P.Class<UGloamCameraSelector>();
    P.Class<UGloamCameraTransitionParameters>();
    P.Struct<FGloamCameraTransitionTo>();
    P.Struct<FGloamCameraTransitionFrom>();
    P.Class<UGloamCameraTransitionSettings>();
    P.Class<UGloamCameraTransition>();
    // Four transitions follow the general one: by curve, by speed, timeless and spherical. The one
    // to use is a matter of class, so a setting that names a transition has to name one of these
    // lines.
    P.Class<UGloamCameraTransitionCurve>();
    P.Class<UGloamCameraTransitionSpeedBased>();
    P.Class<UGloamCameraTransitionTimeless>();
    P.Class<UGloamCameraTransitionSpherical>();
    P.Class<UGloamCameraTransitionManager>();
    P.Class<AGloamCamera>();
    P.Class<AGloamDebugCamera>();
    // Camera behaviours.
    P.Class<UGloamCameraBehaviorConfig>();
    P.Class<UGloamCameraFirstPersonConfig>();
    // There are fewer configs than behaviours: six beside the general one, against nineteen
    // behaviours after UGloamCameraBehavior. First person, rush, follow object and VNav have a
    // config with the matching name. The third-person pair differs slightly,
    // UGloamCameraThirdPersonConfig and UGloamCameraThird. For the rest, do not expect to find a
    // config by name.
    P.Class<UGloamCameraRushConfig>();
    P.Class<UGloamCameraCinematicSecondPersonConfig>();
    P.Class<UGloamCameraThirdPersonConfig>();
    P.Class<UGloamCameraVNavConfig>();
    P.Class<UGloamCameraFollowObjectConfig>();
    P.Class<UGloamCameraMotionBlurSettings>();
    P.Class<UGloamCameraProxyLightSettings>();
    P.Struct<FGloamCameraCollisionProbe>();
    P.Class<UGloamCameraBehavior>();
    P.Class<UGloamCameraFirstPerson>();
    P.Class<UGloamCameraMarksman>();
    P.Class<UGloamCameraMarksmanAim>();
    P.Class<UGloamCameraAnimGeneric>();
    P.Class<UGloamCameraAnimBreakable>();
    P.Class<UGloamCameraCinematicCamActor>();
    P.Class<UGloamCameraCinematicVerozada>();
    P.Class<UGloamCameraFollowObject>();
    P.Class<UGloamCameraSentinel>();
    P.Class<UGloamCameraPhantom>();
    P.Class<UGloamCameraGloamDefault>();
    P.Class<UGloamCameraRush>();
    // The 2nd at the end marks a class separate from UGloamCameraGloamDefault. Both are
    // registered, so a selector that should use the second one must be given its exact name.
    P.Class<UGloamCameraGloamDefault2nd>();
    P.Class<UGloamCameraFlying>();
    P.Class<UGloamCameraLockpick>();
    P.Class<UGloamCameraThird>();
    P.Class<UGloamCameraVNav>();
    P.Class<UGloamCameraVNavEntry>();
    P.Class<UGloamCameraSmartObjectDriven>();
    // Camera modifiers and shakes.
    P.Class<UGloamCameraModifier_CameraBone>();
    P.Class<UGloamCameraModifier_EventSettings>();
    P.Class<UGloamCameraModifier_Event>();
    P.Class<UGloamCameraModifier_FOV>();
    P.Class<UGloamCameraModifier_Move>();
    P.Struct<FGloamCameraVectorInterpolator>();
    P.Struct<FGloamCameraRotatorInterpolator>();
    P.Class<UGloamCameraShake>();
    P.Class<UGloamShakeEvent>();
    P.Struct<FGloamShakeEntry>();
    P.Struct<FGloamShakeStanceScale>();
    P.Struct<FGloamShakeMoveScale>();
    P.Class<UGloamShakeSystemComponent>();
    // Hurt reactions.
    P.Class<UGloamHurtReactionParameters>();
    P.Struct<FGloamHurtReactionRule>();
    P.Class<UGloamHurtReactionsSettings>();
    P.Class<UGloamHurtReaction>();
    P.Class<UGloamHurtReactionComponent>();
    // Tools.
    P.Class<AGloamProjectile>();
    P.Class<UGloamProjectileSettings>();
    P.Class<UGloamProjectileHitSettings>();
    // Shooting and hitting are described by two structs, this one and the next, besides the two
    // settings classes for the projectile. The structs are values and are copied with their owner,
    // where a settings object is shared by those who point to it.
    P.Struct<FGloamRemoteShootSettings>();
    P.Struct<FGloamRemoteHitSettings>();
    P.Class<AGloamHitSensorVolume>();
    P.Class<AGloamClothActor>();
    P.Class<AGloamCurtains>();
    P.Class<UGloamCurtainsSettings>();
    // HUD and level-script checkers.
    P.Class<UGloamDebugDrawComponent>();
    P.Class<UGloamLinearValues>();
    P.Class<UGloamSeqEvt_FrustumCheck>();
    P.Class<UGloamFrustumCheckerRenderingComponent>();
    P.Class<AGloamFrustumChecker>();
    // Game modes.
    P.Class<UGloamChallengeModeManager>();
    P.Struct<FGloamGameFlowStats>();
    P.Struct<FGloamGameFlowRecord>();
    P.Struct<FChallengeCatalogueEntry>();
    P.Struct<FGloamGameFlowEntry>();
    P.Class<UGloamGameFlow>();
    // Challenge mode.
    P.Struct<FGloamChallengeRange>();
    P.Class<UGloamChallengeModeSettings>();
    P.Class<UGloamChallengeModeTimedSettings>();
    // Chain, Ghost and Timer each have a settings class and a broadcaster. Timed and Config have
    // settings alone. Timed and Timer are two different classes, one letter apart, so take care
    // which one is meant when completing a name.
    P.Class<UGloamChallengeModeChainSettings>();
    P.Class<UGloamChallengeModeTimerSettings>();
    P.Class<UGloamChallengeModeGhostSettings>();
    P.Class<UGloamChallengeModeConfigSettings>();
    P.Class<UGloamChallengeModeBroadcaster>();
    P.Class<UGloamChallengeModeChainBroadcaster>();
    P.Class<UGloamChallengeModeGhostBroadcaster>();
    P.Class<UGloamChallengeModeTimerBroadcaster>();
    P.Struct<FGloamChallengeScoreLine>();
    P.Class<UGloamUIChallengeModeScore>();
    P.Class<UGloamUIChallengeModeTimer>();
    P.Class<UGloamUIChallengeModeLeaderboard>();
    // Leaderboard screen data.
    P.Class<UGloamUILeaderboardsScreenData>();
    // The special leaderboards come in pairs of screen data and screen, for the custom hardest
    // mode and for the DLC. The data classes are here and the screens in the next group, after the
    // views, so another such leaderboard takes a line in each.
    P.Class<UGloamUILeaderboardsCustomHardestModeScreenData>();
    P.Class<UGloamUILeaderboardsCrellinDLCScreenData>();
    P.Class<UGloamUIChallengeScreenData>();
    // Leaderboard screens and their views.
    P.Class<UGloamUILeaderboardsMenuBaseView>();
    P.Class<UGloamUILeaderboardsMenuListView>();
    P.Class<UGloamUILeaderboardsMenuBucketView>();
    P.Class<UGloamUILeaderboardsMenuBaseScreen>();
    P.Class<UGloamUILeaderboardsMenuChallengeScreen>();
    P.Class<UGloamUILeaderboardsMenuCustomHardestModeScreen>();
    P.Class<UGloamUILeaderboardsMenuCrellinDLCScreen>();
    P.Class<UGloamFSMInterface>();
    P.Class<UGloamFSM>();
    // State-machine behaviours, the override bases and the framework's test behaviours.
    P.Class<UGloamAIBehaviorFSM>();
    // The behaviours driven by a game state machine.
    P.Class<UGloamAIBehaviorHSM>();
    // This behaviour needs more than its class entry: RegisterDelayNpcRegistryHooks, called once
    // at the end of the function, goes with it. Removing the behaviour means removing that call
    // too.
    P.Class<UGloamAIBehaviorDelayNpc>();
    P.Class<UGloamAIBehaviorInvestigateDisturbance>();
    P.Class<UGloamAIBehaviorInvestigateWaypoint>();
    // The alert's area clearing and the involvement it breaks off to.
    P.Class<UGloamAIBehaviorClearAreaNew>();
    // The class just above has New in its name, and there is no UGloamAIBehaviorClearArea without
    // it in this package, though the header, the builder and the planning action do without the
    // word. Use the full name in code and content.
    P.Class<UGloamAIBehaviorInvolvedAlert>();
    P.Class<UGloamAIBehaviorInvestigateFromSO>();
    // Both this class and UGloamAIBehaviorOverride are registered, a few entries apart, and the
    // simple and the tricky override have classes of their own as well. None stands in for
    // another, so a change to how overrides work has to be weighed for all four.
    P.Class<UGloamAIBehaviorOverrideV2>();
    P.Class<UGloamAIBehaviorTrickyGloamOverride>();
    P.Class<UGloamAIBehaviorReactToHotspot>();
    P.Class<UGloamAIBehaviorReactFromSO>();
    P.Class<UGloamAIBehaviorOverride>();
    P.Class<UGloamAIBehaviorOverrideSimple>();
    P.Class<UGloamAIBehaviorPlayAnim>();
    P.Class<UGloamAIBehaviorDrawSword>();
    P.Class<UGloamAIBehaviorSheatheSword>();
    P.Class<UGloamAIBehaviorInLoopOut>();
    P.Struct<FGloamCustomAnimationSettings>();
    P.Struct<FGloamCustomAnimationEntry>();
    P.Class<UGloamAIBehaviorCustomAnimation>();
    P.Class<UGloamAIBehaviorIdle>();
    P.Struct<FGloamGotoWaypoint>();
    P.Class<UGloamAIBehaviorChangeStance>();
    P.Class<UGloamAIBehaviorReactToStimulus>();
    P.Class<UGloamAIBehaviorGoto>();
    P.Class<UGloamAIBehaviorExecuteActionPath>();
    P.Class<UGloamAIBehaviorLookForMissingNPC>();
    P.Class<UGloamAIBehaviorGotoGroup>();
    // Waypoint dialogues.
    P.Class<UGloamAIBehaviorDialogCapable>();
    P.Class<UGloamAIBehaviorExecuteDialogAction>();
    // The bystanders' behaviours and the head focus control they use.
    P.Class<UGloamFocusControlHead>();
    P.Class<UGloamFocusControlHeadRange>();
    P.Class<UGloamPawnARFocus>();
    P.Class<UGloamNPCHeadLookAtControl>();
    P.Class<UGloamAIBehaviorInvolved>();
    P.Class<UGloamAIBehaviorNoticeHeroPresence>();
    P.Class<UGloamAIBehaviorDontHurtMe>();
    // Civilians flee the alert.
    P.Class<UGloamAIBehaviorFlee>();
    // Freaks run from light.
    P.Class<UGloamAIBehaviorFreakExposedToLight>();
    P.Class<UGloamAIBehaviorFleeLight>();
    // Four behaviours made for testing, named after the case that each provokes: a completion that
    // answers false, a latent cancel, a behaviour that does not complete, and a switch of states.
    // They are registered along with the rest, without a condition.
    P.Class<UGloamAIBehaviorTestFalseComplete>();
    P.Class<UGloamAIBehaviorTestLatentCancel>();
    P.Class<UGloamAIBehaviorTestNeverComplete>();
    P.Class<UGloamAIBehaviorTestSwitchStates>();
    P.Class<UStateGraph_Connection>();
    P.Class<UStateGraph_State>();
    P.Class<UStateGraph_Manager>();
    // The general reference is followed by ones for textures, movies and static meshes. A new
    // asset type that needs its own reference class goes with these.
    P.Class<UGloamObjectReferenceBase>();
    P.Class<UGloamObjectReference>();
    P.Class<UGloamTextureReference>();
    P.Class<UGloamSwfReference>();
    P.Class<UGloamStaticMeshReference>();
    // Pawn.
    P.Struct<FGloamCustomAnimSlot>();
    P.Struct<FGloamRagdollState>();
    P.Struct<FGloamExtraMeshSets>();
    P.Struct<FGloamExtraAnimSets>();
    P.Struct<FGloamPawnContact>();
    P.Struct<FGloamGuidanceQuery>();
    P.Class<UGloamGuidanceSettings>();
    P.Class<UGloamEnvironmentProbeSettings>();
    P.Class<UGloamEnvironmentProbeComponent>();
    P.Enum<EGuidanceFlags>();
    P.Struct<FGSOTargetingFeedbackEntry>();
    P.Class<UGSOTargetingFeedback>();
    // Two interfaces stand between the guidance types and the pawn. As with the other interfaces,
    // what is entered is the object-class half; the pawn's C++ code works with the other half.
    P.Class<UGloamSmartObjectInteractantInterface>();
    P.Class<UGloamAnimNodeCacheInterface>();
    // The hero and the NPCs are registered far from here, each after the types that belong to
    // them: AGloamPawn_Hero at the end of the hero's basics, and the NPC, freak and RVK pawns in a
    // later group.
    P.Class<AGloamPawn>();
    P.Struct<FGloamMeshVariationMaterials>();
    P.Struct<FGloamMeshVariationSockets>();
    P.Struct<FGloamMeshVariantPose>();
    P.Class<UGloamSkeletalMesh>();
    P.Class<UGloamSkeletalMeshComponent>();
    P.Struct<FGloamRagdollRequest>();
    P.Class<UGloamRagdollComponent>();
    // Ragdoll episodes: their tuning and their behaviour.
    P.Struct<FGloamRagdollRegionSettings>();
    P.Class<UGloamAIRagDollSettings>();
    P.Struct<FGloamRagdollSetup>();
    P.Class<UGloamAIBehaviorRagdoll>();
    // Deaths: the behaviour and the level script's event.
    P.Class<UGloamAIBehaviorDead>();
    P.Class<UGloamSeqEvt_NpcDead>();
    // Hurt, stunned and staggering reactions.
    P.Class<UGloamAIBehaviorSmallHurt>();
    P.Class<UGloamAIBehaviorStunnedGround>();
    P.Class<UGloamAIBehaviorUnbalanced>();
    // Dragged bodies and NPCs held by a verozada.
    P.Class<UGloamAIBehaviorBeingDragged>();
    P.Class<UGloamAIBehaviorVerozadaOverride>();
    // Falls, knock-backs and wall impacts.
    P.Class<UGloamAIBehaviorFall>();
    P.Class<UGloamAIBehaviorKnockBack>();
    P.Class<UGloamAIBehaviorHitWall>();
    P.Class<UBaseAverager>();
    P.Class<UFloatAverager>();
    // Angles have their own averager because they wrap round. Averaged as plain floats, 350 and 10
    // degrees give 180, which points the wrong way, where the direction between them is 0. Pick
    // the class by what the value means and not by its C++ type, as both are floats.
    P.Class<UAngleAverager>();
    P.Class<UVectorAverager>();
    P.Class<URotatorAverager>();
    P.Class<UBoneAtomAverager>();
    // Full atoms and changes between atoms have one class each. In the engine a bone atom holds
    // rotation, translation and scale together, so neither can be replaced by a vector averager
    // without losing two of the three.
    P.Class<UBoneAtomDeltaAverager>();
    P.Class<UGloamAnimNotify_FootOnFloor>();
    P.Class<AGloamAnimLoader>();
    P.Class<UGloamAnimNotify_AkEvent>();
    P.Class<UGloamAnimNotify_Foley>();
    P.Class<UGloamAnimNotify_AttachObject>();
    P.Class<UGloamAnimNotify_DetachObject>();
    P.Class<UGloam3CSettings_CornerLock>();
    P.Class<UGloam3CSettings_Fall>();
    P.Class<UGloam3CSettings_DragNPC>();
    P.Class<UGloam3CSettings_GapJump>();
    P.Class<UGloam3CSettings_CrossOver>();
    P.Class<UGloam3CSettings_Slide>();
    P.Class<UGloam3CSettings_Rush>();
    P.Struct<FGloamMeleeHitTemplate>();
    P.Class<UGloam3CSettings_MeleeCombat>();
    P.Class<AGloamFXEvent>();
    P.Class<AGloamFXEmitter>();
    // The FX actors above are followed by object classes, one for each sort of effect, from sound
    // to world shake. Two more, UGloamFXComponentBase and UGloamFXElementInteraction, are
    // registered with the marksman's classes. A new sort of effect needs its own class and its own
    // line.
    P.Class<UGloamFXAudioEvent>();
    P.Class<UGloamFXCameraLensEffect>();
    P.Class<UGloamFXDamagePawns>();
    P.Class<UGloamFXDecal>();
    P.Class<UGloamFXLocalizedCloud>();
    P.Struct<FGloamFXParticleTemplateEntry>();
    P.Class<UGloamFXParticleSystem>();
    P.Class<UGloamFXPointLight>();
    P.Class<UGloamFXRadialImpulse>();
    P.Class<UGloamFXHitSourceBase>();
    P.Class<UGloamFXHitSourceRadius>();
    P.Class<UGloamFXWorldShake>();
    P.Class<UGloamElementalCloudExplosionDefinition>();
    P.Class<AGloamElementalCloud>();
    P.Class<AGloamElementalCloudDryIce>();
    // Clouds are told apart by class, down to the fog, the powder and the mine's explosion. One
    // breaks the naming: AGloamImpactLitPhosphorousExplosion lacks the ElementalCloud stem, so a
    // search by that stem does not find it.
    P.Class<AGloamElementalCloudDryIceFog>();
    P.Class<AGloamElementalCloudDryIcePowder>();
    P.Class<AGloamElementalCloudPhosphorous>();
    P.Class<AGloamElementalCloudDryIceMineExplosion>();
    P.Class<AGloamElementalCloudPhosphorousExplosion>();
    P.Class<AGloamImpactLitPhosphorousExplosion>();
    P.Class<AGloamElementalCloudPhosphorousMineExplosion>();
    P.Class<UGloamRopeSettings>();
    // Ropes are spread out too. Their settings and config data are around this line, UGloamRope
    // and its point struct are with the hero's hands, and the rope's mesh component is near the
    // top with the dynamic meshes.
    P.Class<UGloam3CSettings_Ladder>();
    P.Class<UGloam3CSettings_PeekOver>();
    P.Class<UGloamRopeConfigData>();
    P.Class<UGloamCornerLockDepthOfField>();
    P.Class<UGloamSeqEvt_PeekStatus>();
    P.Struct<FGloamPlayerCheckpointRecord>();
    P.Class<AGloamPlayerController>();
    P.Class<UGloamPlayerInput>();
    // Player.
    P.Struct<FGloamStatsRecord>();
    P.Class<UGloamStatsTracker>();
    P.Class<UGloamStatsTrackerOnlineReceiver>();
    // Hero.
    P.Struct<FGloamSupportProbe>();
    P.Class<UGloamHeroMoveSettings>();
    P.Struct<FGloamBlendedFloat>();
    P.Struct<FGloamBodyVariation>();
    P.Struct<FGloamHeroHighlightSettings>();
    P.Struct<FGloamPendingActionRequest>();
    P.Struct<FGloamHeroVRValues>();
    P.Struct<FGloamAttachmentRequest>();
    P.Struct<FGloamAttachmentQueue>();
    P.Struct<FGloamHeroCheckpointRecord>();
    P.Enum<EHealthState>();
    P.Class<UGloamHealthSounds>();
    P.Class<UGloamHealthComponent>();
    P.Class<UGloam3CEventHandlerInterface>();
    // Before each garbage collection the hook at the end of this function calls
    // SendGarbageCollectEvent on this class, so that the hero's 3C can react first. A component
    // that caches objects has its chance to let go of them there.
    P.Class<UGloam3CComponentManager>();
    P.Class<UGloam3CComponentBase>();
    P.Class<AGloamPawn_Hero>();
    // Hero eye height, aim and targeting.
    P.Enum<EHeightOverrideSource>();
    P.Enum<EHeightEventSource>();
    P.Class<UGloamHeadHeightComponent>();
    P.Class<UGloamCameraAimComponent>();
    P.Class<UGloam3CSettings_Dash>();
    P.Class<UGloamDashPostProcessEffect>();
    P.Class<UGloamDashComponent>();
    P.Class<UGloamLockToNPCSettings>();
    P.Class<UGloamLockToNPCComponent>();
    P.Class<UGloamDefault3CComponent>();
    P.Struct<FGloamVNNodeQuery>();
    P.Class<UGloam3CSettings_VN>();
    P.Class<UGloamSeqEvt_VNTrigger>();
    P.Class<UGloamSeqEvt_CrossOverTrigger>();
    P.Class<UGloamSeqEvt_POIFocused>();
    P.Class<UGloamSeqEvt_FocusModeBase>();
    // Kept so that sequences holding the general change event still load. Beside it stand five
    // events for particular modes: combat, lockpick, pickpocket, the eye and marksman. A listener
    // for all modes has to place all five.
    P.Class<UDEPRECATED_GloamSeqEvt_FocusModeChanged>();
    P.Class<UGloamSeqEvt_FocusModeCombat>();
    P.Class<UGloamSeqEvt_FocusModeLockpick>();
    P.Class<UGloamSeqEvt_FocusModePickpocket>();
    P.Class<UGloamSeqEvt_FocusModeTheEye>();
    P.Class<UGloamSeqEvt_FocusModeMarksman>();
    P.Class<AGloamCrumblingElement>();
    P.Class<UGloamAimConeSettings>();
    // Targeting is tuned by a settings class for each kind of target. Nine are in this run, ahead
    // of the component, and the two for the hands, edge and wall, are registered with the hands
    // component further down.
    P.Class<UGloamSOTargetingSettings>();
    P.Class<UGloamDragTargetingSettings>();
    P.Class<UGloamCornerTargetingSettings>();
    P.Class<UGloamCornerReachSettings>();
    P.Class<UGloamRopeTargetingSettings>();
    P.Class<UGloamSurfaceTargetingSettings>();
    P.Class<UGloamInterestTargetingSettings>();
    P.Class<UGloamRopeExitTargetingSettings>();
    P.Class<UGloamTargetingComponent>();
    P.Class<UGloamHeroVariation>();
    P.Class<UGloamSeqAct_Teleport>();
    P.Class<UGloamSeqAct_IncrementTimer>();
    // Objective and movie level-script objects.
    P.Class<UGloamSeqVar_ObjectiveObject>();
    // All four kinds of level-script object occur in this group. A SeqVar holds a value, a SeqAct
    // does something when triggered, a SeqCond picks an output by a test, and a SeqEvt starts a
    // chain. The stem thus tells how a node can be wired up.
    P.Class<UGloamSeqAct_AddQuestData>();
    P.Class<UGloamSeqAct_ActivateObjective>();
    P.Class<UGloamSeqAct_CompleteObjective>();
    P.Class<UGloamSeqAct_ModifyObjective>();
    P.Class<UGloamSeqAct_ResetObjective>();
    P.Class<UGloamSeqAct_RemoveObjective>();
    P.Class<UGloamSeqAct_SetObjectiveLocation>();
    P.Class<UGloamSeqCond_ObjectiveState>();
    P.Class<UGloamSeqCond_CurrentObjective>();
    P.Class<UGloamSeqEvt_ObjectiveCompleted>();
    P.Class<UGloamSeqAct_MoviePlayer>();
    P.Class<UGloamSeqAct_BootMoviePlayer>();
    P.Class<UGloamSeqEvt_ChaseModeChanged>();
    P.Class<UGloamSeqEvt_ContainerChanged>();
    // Attack and block events sit here, while the NPC animation actions are in the group before
    // the telemetry receivers. The two sets share the NPCAnim part of the name but not the kind:
    // events fire on their own, actions wait to be triggered.
    P.Class<UGloamSeqEvt_NPCAnim_Attack>();
    P.Class<UGloamSeqEvt_NPCAnim_Block>();
    P.Class<UGloamSeqEvt_WaypointEvent>();
    P.Class<UGloamSeqEvt_WaypointNPCSpawned>();
    P.Class<UGloamSeqEvt_WaypointInterrupted>();
    P.Class<UGloamHeroSlideSettings>();
    P.Class<UGloamHeroFallSettings>();
    P.Class<UGloamHeroMoveProbeSettings>();
    P.Class<UGloamHeroSoundSettings>();
    P.Class<UGloamHeroLedgeProbeSettings>();
    P.Class<UGloamHeroPushSettings>();
    P.Class<UGloamHeroSettings>();
    // Walking traversals and ledges.
    P.Class<UGloamTraversalSettings>();
    P.Class<UGloamTraversalOpeningSettings>();
    P.Class<UGloamDropSettings>();
    P.Class<UGloamXPSettings>();
    P.Class<UGloam3CSettings_Sound>();
    P.Class<UGloamPlayerLockSettings>();
    P.Class<UGloamRotationControl>();
    P.Class<UGloamPlayerLookAtController>();
    P.Class<UGloamSelectionTextProvider>();
    P.Class<UGloamFirstPersonBody>();
    P.Class<UGloamAnimationSubTreesComponent>();
    P.Class<UGloamProxyLightSettings>();
    P.Class<UGloamStaminaComponent>();
    P.Class<UGloamBasedMovementComponent>();
    P.Class<UGloam3CSettings_Stamina>();
    P.Class<UGloamDreskStressSettings>();
    P.Struct<FRopePoint>();
    P.Class<UGloamRope>();
    P.Class<UGloamDreskStressComponent>();
    P.Class<UGloamPlayerHintingSettings>();
    P.Class<UGloamHandEdgeTargetingSettings>();
    P.Class<UGloamHandWallTargetingSettings>();
    P.Class<UGloamAnimNodeHIKReachHands>();
    P.Class<UGloamDreskHandsComponent>();
    P.Class<UGloamDreskVNComponent>();
    P.Struct<FGloamFocusGainPair>();
    P.Class<UGloamFocusModeSettings>();
    P.Class<UGloamFocusModeManager>();
    P.Class<UGloamFocusVisionSoundFxSettings>();
    P.Class<UGloamFocusVisionSoundFxManager>();
    P.Class<UGloamNPCFocusPointSettings>();
    P.Class<UGloamBoneNameList>();
    P.Class<UGloamStimulusLocator>();
    P.Class<UGloamFocusImpactPoint>();
    P.Class<UGloamUIFocusPoint>();
    P.Class<UGloamUIFocusImpactPoint>();
    P.Class<UGloamUIFocusMoment>();
    P.Class<UGloamUIFocusCombatTargetPoint>();
    P.Class<UGloamUIFocusModeComponent>();
    P.Class<UGloamUIMarksmanCrosshairs>();
    P.Class<UGloamQTESettings>();
    P.Class<UGloamQTEManager>();
    P.Class<UGloamQTEInterface>();
    // A base and two variants, the targeting one and the fixed targeting one. The level-script
    // action that uses the name, UGloamSeqAct_TargetingQTE, and the struct with its settings are
    // registered near the end of the package.
    P.Class<UGloamTargetingQTEBase>();
    P.Class<UGloamTargetingQTE>();
    P.Class<UGloamFixedTargetingQTE>();
    P.Class<UGloamFocusModeComponent>();
    P.Class<UGloamCloakEffectSettings>();
    P.Class<UGloamCloakLightLayerSettings>();
    P.Struct<FGloamCloakLayerParams>();
    P.Class<UGloamCloakComponent>();
    P.Class<UGloamSeqEvt_VisibilityStatus>();
    // The cloak's sensors are structs, one for a sensor and one for a set, while
    // UGloamLightSensorComponent after them is a component. As values the structs have no identity
    // of their own and are copied with whatever contains them.
    P.Struct<FGloamCloakSensor>();
    P.Struct<FGloamCloakSensorSet>();
    P.Class<UGloamLightSensorComponent>();
    P.Class<UGloamEyeComponent>();
    P.Class<UGloamEyeSettings>();
    P.Class<UGloamEyeModeManager>();
    P.Class<AGloamEyeGroupActor>();
    P.Class<UGloamPostProcessEffectPan>();
    P.Class<UGloamWorldPostProcessSettings>();
    // Effects like this one are held by post-process chain assets, which name them by class, so a
    // chain can load an effect only if its class is found. Eleven share the stem
    // UGloamPostProcessEffect in this run. The dash's effect is named the other way round,
    // UGloamDashPostProcessEffect, and is registered with the dash.
    P.Class<UGloamPostProcessEffectUber>();
    P.Class<UGloamPostProcessEffectBlind>();
    P.Class<UGloamPostProcessEffectCloak>();
    P.Class<UGloamPostProcessEffectCloakChase>();
    P.Class<UGloamPostProcessEffectFXAA>();
    P.Class<UGloamPostProcessEffectRadialblur>();
    P.Class<UGloamPostProcessEffectLens>();
    P.Class<UGloamPostProcessEffectEye>();
    P.Class<UGloamPostProcessEffectEyeNpc>();
    P.Class<UGloamPostProcessEffectMotionBlurFake>();
    P.Class<UGloamRainPostProcess>();
    P.Class<AGloamMatineeNPC>();
    // Matinee tracks are registered in pairs. The track holds the keys shared by all users, and
    // the Inst class after it holds the state of one playing instance. Two tracks are listed here,
    // for camera lens and for surrounding particles, so a third would bring two lines with it.
    P.Class<UGloamInterpTrackFloatCameraLensParticleParam>();
    P.Class<UGloamInterpTrackInstFloatCameraLensParticleParam>();
    P.Class<UGloamInterpTrackFloatSurroundingParticleParam>();
    P.Class<UGloamInterpTrackInstFloatSurroundingParticleParam>();
    P.Class<AGloamEmitCameraLensGeneric>();
    // The player camera's post effects and the first-person return's depth of field.
    P.Class<UGloamCameraColorCorrectionSettings>();
    P.Class<UGloamCameraLensSettings>();
    P.Class<UGloamCameraDOFSettings>();
    P.Class<AGloamSplineActor>();
    P.Class<UGloamInterpAction_ReactToTeleportation>();
    P.Class<UGloamInterpAction_CameraLensEffect>();
    P.Class<UGloamInterpAction_HeadHeight>();
    P.Class<AGloamInterpActor>();
    P.Class<UGloamSplineNavigationComponent>();
    P.Class<UGloamSplineNavigationSettings>();
    P.Class<UGloamPIDController>();
    P.Struct<FGloamLocalizedCloudLOD>();
    P.Struct<FGloamLocalizedCloudType>();
    P.Class<UGloamLocalizedCloudParticle>();
    P.Class<AGloamLocalizedCloud>();
    P.Class<UGloamLocalizedCloudComponent>();
    P.Class<AGloamLocalizedCloudSpawner>();
    P.Class<UGloamLocalizedCloudTrailComponent>();
    P.Class<UGloamSeqAct_LocalizedCloudSpawner>();
    P.Class<UGloamInteractionComponent>();
    P.Class<UGloamMarksmanSoundSet>();
    P.Class<UGloamFXComponentBase>();
    P.Class<UGloamFXElementInteraction>();
    P.Class<UGloamMarksmanSettings>();
    P.Class<UGloamMarksmanComponent>();
    P.Class<UGloamEquipment>();
    P.Class<UGloamUIContextualActionsComponent>();
    P.Class<UGloamUITakedown>();
    P.Class<UGloamUIHealthVignetteSettings>();
    P.Class<UGloamUIHealthComponent>();
    P.Class<UGloamDamageUIComponent>();
    P.Class<UGloamUIObjectiveIndicator>();
    P.Class<UGloamUIObjectiveSystem>();
    P.Struct<FGloamUICounterUpdate>();
    P.Class<UGloamUIQtyCounter>();
    P.Class<UGloamUIMoneyCounter>();
    P.Class<UGloamUIPlayerPtsCounter>();
    P.Class<UGloamUIGem>();
    P.Class<UGloamDifficultySettingsAI>();
    // Difficulty is divided into four parts, AI, GP, UI and combat, followed by the class for a
    // whole difficulty, the list and the manager. A new value goes into the part that reads it; a
    // new part takes a class and a line.
    P.Class<UGloamDifficultySettingsGP>();
    P.Class<UGloamDifficultySettingsUI>();
    P.Class<UGloamDifficultySettingsCombat>();
    P.Class<UGloamDifficultySettings>();
    P.Class<UGloamDifficultySettingsList>();
    P.Class<UGloamDifficultyManager>();
    // NPC.
    P.Class<AGloamPawn_NPCInterface>();
    // The entry just above ends in Interface but begins with A, so it is an actor class and not
    // one of the engine's interfaces. It takes part in inheritance like any other actor and cannot
    // be added to a class that already has a parent.
    P.Class<AGloamPawn_NPC>();
    P.Class<UGloamNPCSODebugObject>();
    P.Class<UGloamNPCPropItem>();
    P.Struct<FGloamNPCSocketAttachment>();
    P.Class<AGloamPawn_Freak>();
    // These two structs and the settings class after them describe the fight by difficulty and by
    // phase. They are data alone; the behaviours and the STAGE situation that go by the same name
    // are registered elsewhere.
    P.Struct<FGloamRVKDifficultyEntry>();
    P.Struct<FGloamRVKPhaseSettings>();
    P.Class<UGloamAIRVKFightSettings>();
    P.Class<AGloamAIRVKLightSource>();
    P.Class<AGloamPawn_RVK>();
    // What the NPC's state queries read.
    P.Class<UGloamAIFillInEntry>();
    // Besides the general entry, record and list, three kinds of fill-in each have a struct for
    // the entry and a class for the list: animation tree, custom action and text. A fourth kind
    // would take two lines, one among the structs and one among the lists.
    P.Struct<FGloamAIFillInRecord>();
    P.Struct<FGloamAIAnimTreeFillInEntry>();
    P.Struct<FGloamAICustomActionFillInEntry>();
    P.Struct<FGloamAITessitFillInEntry>();
    P.Class<UGloamAIFillInList>();
    P.Class<UGloamAIAnimTreeFillInList>();
    P.Class<UGloamAICustomActionFillInList>();
    P.Class<UGloamAITessitFillInList>();
    P.Class<UGloamNPCProximityWatch>();
    P.Struct<FGloamNPCLiteRecord>();
    P.Struct<FGloamNPCLiteNodeRecord>();
    P.Struct<FGloamNPCLiteProp>();
    P.Class<AGloamNPCLite>();
    P.Class<UGloamNPCLiteBarkRequest>();
    // AI events and the event manager.
    P.Class<UGloamAIEvent>();
    P.Class<UGloamAIEventStimulus>();
    P.Class<UGloamAIEventOverride>();
    P.Class<UGloamAIEventManagerListener>();
    P.Class<UGloamAIEventManager>();
    // The AI has an event manager and the STAGE has one of its own, which is this. Other STAGE
    // types are with the situations, a controller is with the controllers, and a reaction struct
    // is near the top.
    P.Class<UGloamAISTAGEEventManager>();
    P.Class<AGloamCritterBase>();
    P.Class<AGloamDog>();
    // The security camera and its definition are listed among the critters. Its audio settings are
    // at the top of the package, its event is with the level-script actions of the boss fight, and
    // the action that switches it is with the narrative ones.
    P.Class<AGloamSecurityCamera>();
    P.Class<UGloamAISecurityCameraDefinition>();
    P.Struct<FGloamCritterRecord>();
    P.Class<AGloamBird>();
    P.Struct<FGloamAICritterStimulusStrength>();
    P.Class<UGloamAICritterAlertSettings>();
    P.Class<UGloamAICritterSounds>();
    P.Class<UGloamAICritterDefinition>();
    P.Class<UGloamNPCDefinitionLite>();
    P.Struct<FGloamAICritterGrade>();
    P.Class<UGloamSoundPropagation>();
    P.Class<AGloamAudioObstructionVolume>();
    P.Class<UGloamAudioOcclusionManager>();
    P.Class<UGloamAudioRT>();
    P.Class<AGloamElevationDetectionVolume>();
    P.Enum<EFoleyType>();
    // Enums here do not all begin with E. This one does not, nor do those of the smart objects or
    // the debug tool's mode. What makes them enums for the registration is the call to Enum, so do
    // not judge by the name.
    P.Enum<GameModeState>();
    P.Class<UGloamFoleyDefinition>();
    P.Class<UGloamSeqEvt_ActionHandled>();
    P.Struct<FGloamNPCDefinitionPackage>();
    P.Class<UGloamNPCDefinitionPackagesBase>();
    // The base has two concrete classes, one for full NPCs and one for Lite ones. The critters'
    // config and the light source packages, which follow, have names of a different form and are
    // separate classes.
    P.Class<UGloamNPCDefinitionPackages>();
    P.Class<UGloamNPCDefinitionPackagesLite>();
    P.Class<UGloamAICrittersconfig>();
    P.Struct<FGloamNPCLightSourcePackage>();
    P.Class<UGloamNPCLightSourcePackages>();
    // Input.
    P.Enum<EControllerState>();
    P.Enum<EControllerInputs>();
    P.Enum<EOctants>();
    P.Struct<FGloamControllerInputs>();
    P.Struct<FGloamInputLock>();
    P.Class<UGloamControllerInput>();
    // Six kinds of input follow the general class: directional, pressable, trigger, pad, 3D and
    // head matrix. A device that fits none of them needs another class here.
    P.Class<UGloamDirectionalInput>();
    P.Class<UGloamPressableInput>();
    P.Class<UGloamTriggerInput>();
    P.Class<UGloamDPadInput>();
    P.Class<UGloam3DInput>();
    P.Class<UGloamHeadMatrixInput>();
    P.Class<UGloamSeqEvt_InputEvent>();
    P.Class<UGloamKeyBindingListener>();
    P.Class<UGloamInputManager>();
    P.Struct<FGloamActionMetaGroup>();
    P.Struct<FGloamActionGroup>();
    P.Struct<FGloamActionBinding>();
    P.Struct<FGloamKeyIndexEntry>();
    P.Class<UGloamActionMapSchemeList>();
    P.Class<UGloamActionMapScheme>();
    P.Class<UGloamActionMapManager>();
    P.Class<UGloamActionFilter>();
    // A filter shapes or withholds an action's value. The curve and camera filters are classes
    // beside the general one, so a binding chooses its filter by class.
    P.Class<UGloamActionFilterCurve>();
    P.Class<UGloamActionFilterCamera>();
    P.Class<UGloamActionMapStatus>();
    // Objectives.
    P.Enum<EGloamObjectiveState>();
    P.Struct<FGloamTessitId>();
    P.Struct<FGloamStringPair>();
    P.Class<UGloamObjectiveBase>();
    P.Class<UGloamObjectiveGoal>();
    P.Class<UGloamObjective>();
    P.Class<UGloamObjectiveStep>();
    // The side quest has four more specific classes: activity, echo, hunt and special loot. The
    // data for quests, missions and jobs is registered much earlier, next to UGloamMapInfo, and is
    // separate from these objectives.
    P.Class<UGloamSideQuest>();
    P.Class<UGloamSideQuestActivity>();
    P.Class<UGloamSideQuestEcho>();
    P.Class<UGloamSideQuestHunt>();
    P.Class<UGloamSideQuestSpecialLoot>();
    P.Class<UGloamGloamingObjective>();
    // The doubled stem in UGloamGloamingObjective is right: Gloam is the module's prefix and
    // GloamingObjective the name. The family runs to the line before the manager and is not
    // sorted. The two loot objectives with Challenge in the name, for common and for special loot,
    // stand well apart.
    P.Class<UGloamGloamingObjective_Quantitative>();
    P.Class<UGloamGloamingObjective_ChallengeExitReached>();
    P.Class<UGloamGloamingObjective_NoHealthLost>();
    P.Class<UGloamGloamingObjective_NoNPCDetections>();
    P.Class<UGloamGloamingObjective_NoNPCKills>();
    P.Class<UGloamGloamingObjective_LootCollectedBase>();
    P.Class<UGloamGloamingObjective_AllLootCollected>();
    P.Class<UGloamGloamingObjective_AllCommonLootCollected>();
    P.Class<UGloamGloamingObjective_AllSpecialLootCollected>();
    P.Class<UGloamGloamingObjective_ChallengeAllCommonLootCollected>();
    P.Class<UGloamGloamingObjective_QuantitativeThreshold>();
    P.Class<UGloamGloamingObjective_TrickyGloam>();
    P.Class<UGloamGloamingObjective_TurnOffLight>();
    P.Class<UGloamGloamingObjective_Distraction>();
    P.Class<UGloamGloamingObjective_RopeArrow>();
    P.Class<UGloamGloamingObjective_Trap>();
    P.Class<UGloamGloamingObjective_CombatTakedown>();
    P.Class<UGloamGloamingObjective_AerialTakedown>();
    P.Class<UGloamGloamingObjective_Headshot>();
    P.Class<UGloamGloamingObjective_KillOrStunNPC>();
    P.Class<UGloamGloamingObjective_Pickpocket>();
    P.Class<UGloamGloamingObjective_ChallengeAllSpecialLootCollected>();
    P.Class<UGloamObjectiveManager>();
    // Tools.
    P.Struct<FGloamItemStack>();
    P.Struct<FGloamShopStock>();
    P.Class<UGloamInventoryItemWorkshop>();
    P.Class<UGloamInventorySystem>();
    P.Class<UGloamInventorySystem_Shop>();
    P.Class<UGloamUpgradeManagerBase>();
    // Gear, focus and items each have an upgrade manager beside the base. The settings for a
    // single upgrade and the class UGloamUpgrades follow a little later, so a new sort of upgrade
    // may touch both runs.
    P.Class<UGloamGearUpgradeManager>();
    P.Class<UGloamFocusUpgradeManager>();
    P.Class<UGloamItemUpgradeManager>();
    P.Class<UGloamInventoryItemSettings>();
    P.Struct<FGloamCollectionReward>();
    P.Struct<FGloamAchievementReward>();
    P.Struct<FGloamMissionRegistryEntry>();
    P.Struct<FGloamQuestRegistryEntry>();
    P.Struct<FGloamRegistryItemEntry>();
    P.Class<UGloamUpgradeItemSettings>();
    P.Class<UGloamUpgrades>();
    // GSO in a name does not mean an actor. The prefix letter decides: this class is a plain
    // object, as are the targeting feedback and the property metadata, whereas AGSOQuestGiver or
    // AGSOPickUpObject are actors.
    P.Class<UGSOCollection>();
    P.Struct<FGloamInventoryItemCategory>();
    P.Class<UGloamInventoryItemSettingsData>();
    P.Class<UGloamInventoryItemDatabase>();
    P.Class<UGloamSeqEvt_InventoryItemCountChanged>();
    P.Class<UGloamElementInteractionManager>();
    P.Class<UGloamElementProbeComponent>();
    P.Struct<FGloamElementState>();
    P.Class<UGloamElementProbeListenerInterface>();
    P.Class<UGloamElementInteractionSettings>();
    P.Class<UGloamSeqAct_SetElementalVolume>();
    P.Class<UGloamSeqAct_SetWindVelocity>();
    P.Class<UGloamWeaponSelectorComponent>();
    P.Class<UGloamUIWeaponSelector>();
    // The weapon selector's widgets, the bark tester and the DLC assets.
    P.Class<UGFxRadialWeaponSlot>();
    // Slots and selectors do not match one to one. There are slots for the radial and the bar
    // layout, with the bar having a second one for potions, and selectors for radial, grid and
    // bar. The grid has no slot class of its own here.
    P.Class<UGFxBarWeaponSlot>();
    P.Class<UGFxBarPotionSlot>();
    P.Class<UGFxRadialWeaponSelector>();
    P.Class<UGFxGridWeaponSelector>();
    P.Class<UGFxBarWeaponSelector>();
    P.Class<UGloamUIMeshTextureResource>();
    P.Class<AGloamUIMeshRenderer>();
    P.Class<ABarkTester>();
    P.Struct<FDLCAssetTexts>();
    P.Class<UDLCAsset>();
    P.Class<UDLCAssetList>();
    P.Class<UGloamWeaponSelectorSettings>();
    P.Struct<FGloamWeaponSelectorEntry>();
    P.Struct<FGloamWeaponSelectorItemSound>();
    P.Struct<FGloamWeaponSelectorSounds>();
    P.Class<UGloamSeqEvt_EquippedThrowableItem>();
    P.Class<UGloamSeqEvt_EquippedArrowChanged>();
    // UI.
    P.Class<UGloamUIComponent>();
    // Subtitles and the minimap markers' icon.
    P.Struct<FSubtitleSegment>();
    P.Struct<FSubtitleLine>();
    P.Class<UGloamUISubtitlesManager>();
    P.Class<UGloamUIMapActorComponent>();
    P.Class<UGloamUIObjectiveMenuComponent>();
    P.Class<UGloamUITransitionScreenComponent>();
    P.Class<UGloamUILoadingScreen>();
    // AGloamHUD and AGloamUIHUD are two actor classes, the second being registered with the HUD's
    // movie and settings. Config that names the HUD class must have the right one, since both can
    // be found.
    P.Class<AGloamHUD>();
    P.Class<UGloamUIComponentManager>();
    P.Class<UGloamCheatMenuBase>();
    // The cheat menu's callbacks.
    P.Class<UGloamUICheatMenuCBBase>();
    P.Class<UGloamUICheatMenuCallbacks>();
    P.Class<UGloamUIMenuLevelComponent>();
    P.Class<UGloamUICheatMenuScreenData>();
    P.Class<UGloamUICheatMenuScreen>();
    // The death, game and journal menus, their screens and the pad layout.
    P.Class<UGloamUIMainSlotChoiceScreen>();
    P.Class<UGloamUIDeathMenu>();
    // A menu is usually made of three classes: the menu, its component and at least one screen.
    // The death menu shows it in adjacent lines, and the game, journal and credits menus follow
    // the same pattern in varying order. Expect to add all three for a new menu.
    P.Class<UGloamUIDeathMenuComponent>();
    P.Class<UGloamUIDeathMenuScreen>();
    P.Class<UGloamUISettingsCategoryScreen>();
    P.Class<UGloamUIPCGraphicsSettingsScreen>();
    P.Class<UGloamUIPCDisplaySettingsScreen>();
    P.Class<UGloamUIGameMenu>();
    P.Class<UGloamUIGameMenuComponent>();
    P.Class<UGloamUIGameMenuMainScreen>();
    P.Class<UGloamUIJournalMapTransitionSettings>();
    P.Class<UGloamUIJournalMSTransitionSettings>();
    P.Class<UGloamUIJournalMenu>();
    P.Class<UGloamUIJournalMenuComponent>();
    P.Class<UGloamUIObjectiveScreenData>();
    // Screens and the data they show have different classes. UGloamUIObjectiveScreenData precedes
    // this screen, and the map, the hints and the collectibles have data classes further on in
    // this run. Adding a screen does not add its data class.
    P.Class<UGloamUIJournalObjectiveListScreen>();
    P.Class<UGloamUIJournalObjectiveScreen>();
    P.Class<UGloamUIFocusUpgradesScreen>();
    // Widget classes begin with UGFx and are placed with whatever uses them: here, by the gauges,
    // with the dialogs, the map and the HUD. One differs in its letters, UGfxHideOutTooltip, so
    // use a search that ignores case.
    P.Class<UGFxMeshLoader>();
    P.Class<UGloamUIJournalItemScreen>();
    P.Class<UGloamUIJournalDocumentScreen>();
    P.Class<UGloamUIJournalLootScreen>();
    P.Class<UGloamUIJournalCollectionScreen>();
    P.Class<UGloamUIJournalUpgradesScreen>();
    P.Class<UGloamUIJournalBuffsScreen>();
    P.Class<UGloamUIJournalConsumablesScreen>();
    P.Class<UGloamUIJournalGearUpgradesScreen>();
    P.Class<UGloamUIJournalStatsScreen>();
    // The three screens with MS in their names, for player, loot collection and documents, stand
    // beside journal screens that do without it. They are separate classes, with transition
    // settings of their own listed near the top of this group.
    P.Class<UGloamUIJournalMSPlayerScreen>();
    P.Class<UGloamUIJournalMSLootCollectionScreen>();
    P.Class<UGloamUIJournalMSDocumentScreen>();
    P.Class<UGloamUIJournalMenuMainScreen>();
    P.Class<UGloamUIMapScreenData>();
    P.Class<UGloamUIJournalBrowseMapScreen>();
    P.Class<UGloamUIHintScreenData>();
    P.Class<UGloamUICollectibleScreenData>();
    P.Class<UGloamUIJournalHintScreen>();
    P.Class<UGloamUIControllerSettingsScreen>();
    P.Class<UGloamUILockpick>();
    P.Class<UGloamUIAIIndicator>();
    P.Class<UGloamUINPCIndicator>();
    P.Class<UGloamUICritterIndicator>();
    P.Class<UGloamUINPCIndicatorComponent>();
    // The pickpocket gauge and its clip.
    P.Class<UGFxGauge>();
    P.Class<UGFxDualGauge>();
    P.Class<UGloamUITimerComponent>();
    P.Class<UGloamUIPickPocket>();
    P.Class<UGloamUIStaminaComponent>();
    P.Class<UGloamUIHideOutMenuComponent>();
    P.Class<UGloamUIHideOutMenu>();
    P.Class<UGloamUINewlyUnlockedCollectionsScreen>();
    P.Class<UGloamUINewSpecialLootsScreen>();
    P.Class<UGloamUIMainMenuComponent>();
    P.Class<UGloamUIMenuScreenManager>();
    P.Class<UGloamUIMenuPanelScreenManager>();
    // Screen managers come in a general, a panel and a default form and one with lines. Which one
    // a menu gets decides how its screens are handled, so a menu that needs a new handling needs a
    // class here.
    P.Class<UGloamUIMenuDefaultScreenManager>();
    P.Class<UGloamUIMenuScreenManagerWithLines>();
    P.Class<UGloamUISettingsScreenBase>();
    P.Class<UGloamUIAudioSettingsScreen>();
    P.Class<UGloamUIGameplaySettingsScreen>();
    // The HUD settings have a base and two screens, one reached under gameplay and one alone. A
    // change to the base shows up in whatever derives from it, so look at both screens afterwards.
    P.Class<UGloamUIHudSettingsScreenBase>();
    P.Class<UGloamUIGameplayHudSettingsScreen>();
    P.Class<UGloamUIHudSettingsScreen>();
    P.Class<UGloamUIPCControllerSettingsScreen>();
    P.Class<UGloamUIPCMouseKeyboardSettingsScreen>();
    P.Class<UGloamUIKeyCaptureListener>();
    P.Class<UGloamUIPCKeyboardMappingScreen>();
    P.Class<UGloamUIGammaScreen>();
    P.Class<UGloamUIBootGammaScreen>();
    P.Class<UGloamUIMenuScreen>();
    P.Class<UGloamUIListScreen>();
    P.Class<UGloamUIListDisplayerScreen>();
    P.Class<UGloamUIMainScreenWithSubList>();
    P.Class<UGloamUIQuestRecapScreen>();
    P.Class<UGloamUIGFxCounter>();
    P.Class<UGloamUIContextBar>();
    P.Class<UGloamUITiltSettings>();
    P.Class<UGloamUIShiftParticlesSettings>();
    P.Class<UGloamUIParticleGenerator>();
    P.Class<UGloamUIParticleDefault>();
    P.Class<UGloamUIVideo>();
    P.Class<UGloamUIVideoManager>();
    P.Class<UGloamUIMenu>();
    P.Class<UGloamUIMainMenu>();
    P.Class<UGloamUIMainMenuMainScreen>();
    P.Class<UGloamUIMainMenuAutosaveScreen>();
    P.Class<UGloamUIMainDifficultyScreen>();
    P.Class<UGloamUIMainCustomHardestScreen>();
    P.Class<UGloamUILoadOptionsScreen>();
    P.Class<UGloamUIMainMenuHLMScreen>();
    P.Class<UGloamUIMainChallengeModeMapScreen>();
    P.Class<UGloamUIMainChallengeModeTypeScreen>();
    P.Class<UGloamUIMainLeaderboardsSelectionScreen>();
    P.Class<UGloamUIDialog>();
    // OK, confirm and message follow the general dialog. The travel dialog and the tutorial one
    // are registered some lines later, after the dialog manager, and UGloamSeqAct_Dialog beside
    // them is a level-script node and no dialog itself.
    P.Class<UGloamUIDialog_OK>();
    P.Class<UGloamUIDialog_Confirm>();
    P.Class<UGloamUIDialog_Message>();
    P.Class<UGloamUIHUDComponent>();
    P.Class<UGloamUINotifierSystem>();
    P.Class<UGFxPopUp>();
    P.Class<UGFxInventorySelection>();
    P.Class<UGFxMiniMapIcon>();
    P.Class<UGloamUIDialogManager>();
    P.Class<UGloamUIDialog_Travel>();
    P.Class<UGloamSeqAct_Dialog>();
    P.Class<UGFxTimelineGauge>();
    P.Class<UGloamTutorialData>();
    P.Class<UGloamUITutorialDialog>();
    P.Class<UGloamUITutorialDialogSettings>();
    // One of two classes with the GSOBAction stem; the other, for the quest giver, has a group of
    // its own just before the level-script actions.
    P.Class<UGSOBActionGameFlowPlayerNode>();
    P.Class<UGloamUIAnimation>();
    P.Class<UGloamUITimelineAnimation>();
    P.Class<UGloamUIAnimationGroup>();
    P.Class<UGloamUIScreenAnimation>();
    P.Class<UGloamUITweenAnimation>();
    P.Class<UGloamUITweenableMoviePlayer>();
    P.Class<UGloamUIMapViewerSettings>();
    P.Class<UGloamMapViewer>();
    // The player's map.
    P.Class<UGloamMapRegionData>();
    P.Class<UGloamMapRegionDataRoot>();
    P.Struct<FGloamMapVolumeRecord>();
    P.Class<AGloamMapVolume>();
    P.Class<UGloamMapManager>();
    // Its opposite, UGloamSeqAct_UnChartRoom, is registered far below with the echo and hideout
    // actions. Change the two together, as one is there to undo the other.
    P.Class<UGloamSeqAct_ChartRoom>();
    P.Class<AGloamMapCompassActor>();
    P.Class<UGFxMapViewer>();
    // The HUD: its actor, movie, settings and sub-movies, the movie player and its positioning,
    // the contextual action prompts.
    P.Class<UGloamUITranslatorInterface>();
    P.Class<UGloamUIGFxWidgetInitHandler>();
    P.Class<UGloamUIMenuInitInfo>();
    // Menu descriptors.
    P.Class<UGloamUIMenuInfo>();
    P.Class<UGloamUIMenuScreenInfo>();
    P.Struct<FMenuTransition>();
    P.Struct<FGloamUIContextAction>();
    P.Struct<FMenuTransitionsEntry>();
    P.Class<UGloamUIMenuTransitionSettings>();
    P.Class<UGloamUIMenuScreenData>();
    P.Struct<FHyperlink>();
    P.Class<UGloamUIHyperlinkManager>();
    P.Struct<FGloamUIHUDComponentInfo>();
    P.Class<UGFxLoader>();
    P.Class<UGFxHUDComponent>();
    P.Class<UGloamUIHUDSettings>();
    P.Class<UGloamUITransitionSettings>();
    P.Class<UGloamUIHUDMovie>();
    P.Class<AGloamUIHUD>();
    P.Struct<FUIWorldAnchor>();
    P.Class<UGloamUIIdleAnimationSettings>();
    P.Class<UGloamUIWorldPositioningSettings>();
    P.Class<UGloamUIPositioningSettings>();
    P.Class<UGloamUIIdleElement>();
    P.Class<UGloamUICameraBasedGFxObject>();
    P.Class<UGloamUISmokeEffect>();
    // The smoke effect has two particle classes, Data and Spawn, and fire propagation, near the
    // end of the package, has the same two. They belong together, so a particle system that uses
    // one of a pair depends on the other line as well.
    P.Class<UGloamUISmokeEffectParticleData>();
    P.Class<UGloamUISmokeEffectParticleSpawn>();
    P.Class<UGloamUIScreenPositioningManager>();
    P.Struct<FUITextRef>();
    P.Enum<EContextualActionGroup>();
    P.Struct<FContextualActionRecord>();
    P.Struct<FContextualActionGroupRecord>();
    P.Struct<FContextualActionLabelRow>();
    P.Class<UGloamUIContextualActionBase>();
    P.Class<UGloamUIContextualActionContainer>();
    P.Class<UGloamUIContextualActionSettings>();
    P.Class<UGloamUIMapLayer>();
    // The map's layers for the player and for objectives stand beside the general layer. The
    // minimap that follows is a separate class, and the markers placed in the level are actors
    // registered near the top.
    P.Class<UGloamUIPlayerMapLayer>();
    P.Class<UGloamUIObjectiveMapLayer>();
    P.Class<UGloamUIMiniMap>();
    P.Class<UGloamUILocationIndicator>();
    // Sphere triggers and location indicators.
    P.Class<AGloamSphereTrigger>();
    P.Class<UGloamSeqEvt_SphereTriggerBase>();
    P.Class<UGloamSeqEvt_SphereTriggerFrom>();
    P.Class<UGloamSeqEvt_SphereTriggerTo>();
    P.Class<AGloamLocationIndicatorVolume>();
    // Interactions.
    P.Class<UGSOBActionQuestGiverNode>();
    // Kismet.
    P.Class<UGloamSeqAct_PlayCustomAction>();
    P.Class<UGloamCustomAnimListener>();
    P.Class<UGloamSeqAct_SOBase>();
    // Eleven actions follow the smart-object base action. The combination lock alone has four:
    // override, set, increment and get. Setting gives a state outright, while incrementing moves
    // on from the present one, so the second depends on what went before.
    P.Class<UGloamSeqAct_SORequestState>();
    P.Class<UGloamSeqAct_SORequestCancel>();
    P.Class<UGloamSeqAct_SORequestAction>();
    P.Class<UGloamSeqAct_SOSetInteractibility>();
    P.Class<UGloamSeqAct_SODialSymbolFound>();
    P.Class<UGloamSeqAct_SOMedallionSymbolFound>();
    P.Class<UGloamSeqAct_SOComboLockOverride>();
    P.Class<UGloamSeqAct_SOComboLockSetState>();
    P.Class<UGloamSeqAct_SOComboLockIncState>();
    P.Class<UGloamSeqAct_SOComboLockGetState>();
    P.Class<UGloamSeqAct_SOSimulatePickUp>();
    P.Class<UGloamSeqAct_PCSingleButtonRunningJump>();
    P.Class<UGloamSeqAct_ToggleAnimSounds>();
    P.Class<UGloamSeqAct_MMStart>();
    // Music and sound emitters are controlled by separate start and stop nodes. Stopping is not an
    // input on the start node, so a sequence that should end a sound has to contain the second
    // node as well.
    P.Class<UGloamSeqAct_MMStop>();
    P.Class<UGloamSeqAct_MMSetState>();
    P.Class<UGloamSeqAct_MMResetTimer>();
    P.Class<UGloamSeqAct_SoundEmitterStart>();
    P.Class<UGloamSeqAct_SoundEmitterStop>();
    P.Class<UGloamSeqAct_SetAttenuationScaling>();
    P.Class<UGloamDialogueArguments>();
    P.Class<UGloamSeqAct_PlayDialogue>();
    P.Class<UGloamSeqAct_SetAudioVolumePriority>();
    P.Class<UGloamInterpAction_Dialog>();
    P.Class<UGloamInterpAction_DreskThoughts>();
    P.Class<UGloamInterpAction_ClearDialogs>();
    P.Class<UGloamSeqAct_NarrativeDialog>();
    P.Class<UGloamSeqAct_SetSecurityCameraActive>();
    P.Class<UGloamSeqAct_NarrativeWalk>();
    P.Class<UGloamSeqAct_GetNPCOccupation>();
    P.Class<UGloamSeqAct_GetNPCSpawnInfo>();
    P.Class<UGloamSeqAct_SetDuty>();
    P.Class<UGloamSeqAct_NPCDebug_PlayHeroBark>();
    P.Class<UGloamSeqAct_E3ToggleNPCBlocking>();
    P.Struct<FGloamSwitchDistanceEntry>();
    P.Class<UGloamSeqAct_MIAVSetSwitchDistance>();
    P.Class<UGloamSeqAct_RequestCameraTransition>();
    P.Class<UGloamSeqAct_OverrideVNavCameraConfig>();
    P.Struct<FGloamPrimitiveParamEntry>();
    P.Class<UGloamSeqAct_SetHighlight>();
    P.Class<UGloamSeqAct_SetPrimitiveParam>();
    P.Class<UGloamSeqAct_ChangeFocusHighlight>();
    P.Class<UGloamSeqAct_ActorShadow>();
    P.Class<UGloamSeqAct_FocusMoment>();
    P.Class<UGloamSeqAct_Persistency>();
    P.Class<UGloamSeqAct_PersistencyReset>();
    P.Class<UGloamSeqAct_LevelStreamingTarget>();
    P.Class<UGloamSeqAct_GetNPCTakedownState>();
    P.Class<UGloamSeqAct_KillPlayer>();
    P.Class<UGloamSeqAct_HurtPlayer>();
    // The level scripts' black-outs, loading screens and HUD elements.
    P.Class<UGloamSeqAct_TransitionScreen>();
    P.Class<UGloamSeqAct_LoadingScreen>();
    P.Class<UGloamSeqAct_HideHUDElements>();
    P.Struct<FGloamUniqueLocationQuestRecord>();
    P.Class<UGloamExecutableAction>();
    // The node runs a UGloamExecutableAction, registered just above. Adding another thing to
    // execute is a matter of that class, and the node itself can stay as it is.
    P.Class<UGloamSeqAct_ExecAction>();
    P.Class<UGloamSeqCond_ChaseModeActive>();
    P.Class<UGloamSeqCond_CompareActorPosition>();
    P.Class<UGloamSeqCond_CompareString>();
    P.Class<UGloamSeqAct_DrawText>();
    P.Class<UGloamSeqAct_SetPostProcess>();
    P.Class<UGloamSeqAct_ShowFailScreen>();
    // The custom hardest mode is spread over the menus as well: its main menu screen and its
    // leaderboard classes are registered in their own groups. Here are the switches, the
    // categories, the manager and the failure sequence.
    P.Class<UGloamCustomModeSwitchesSettings>();
    P.Struct<FGloamCustomHardestCategory>();
    P.Class<UGloamCustomHardestModeManager>();
    P.Class<UGloamCustomHardestModeFailSequence>();
    P.Class<UGloamSeqAct_ShowCreditsMenu>();
    P.Class<UGloamUICreditsMenuComponent>();
    P.Class<UGloamUICreditsMenu>();
    P.Class<UGloamUICreditsMenuScreen>();
    P.Class<UGloamUIInstallationScreenData>();
    P.Class<UGloamUIInstallationScreen>();
    // The station and stash menus, their components and their screens.
    P.Class<UGloamUIStationMenu>();
    P.Class<UGloamUIStashMenu>();
    P.Class<UGloamUIStationMenuComponent>();
    P.Class<UGloamUIStashMenuComponent>();
    // The station has a base and four screens, three for buying and one for selling consumables.
    // The stash has two, for taking and for depositing. The settings of menus and components above
    // apply to both places, but the screens are not shared.
    P.Class<UGloamUIStationScreenBase>();
    P.Class<UGloamUIStationBuyConsumablesScreen>();
    P.Class<UGloamUIStationSellConsumablesScreen>();
    P.Class<UGloamUIStationBuyUpgradesScreen>();
    P.Class<UGloamUIStationBuyBuffsScreen>();
    P.Class<UGloamUIStashTakeScreen>();
    P.Class<UGloamUIStashDepositScreen>();
    P.Class<UGloamSeqAct_GhostChallengePhaseManager>();
    P.Class<UGloamSeqAct_EnableFreakLevel>();
    P.Class<UGloamSeqAct_SetLoadingMapDuringTransition>();
    P.Class<UGloamSeqAct_ForceCrouchMode>();
    P.Class<UGloamSeqAct_GetInventoryItemFromCollection>();
    P.Class<UGloamSeqAct_RefillPlayerHealth>();
    P.Class<UGloamSeqAct_UnlockAchievement>();
    P.Class<UGloamSeqAct_EndVerozada>();
    P.Class<UGloamSeqAct_SetupVerozada>();
    P.Class<UGloamSeqAct_SE_EnterGame>();
    P.Class<AGloamInterpActor_Hero>();
    P.Class<UGloamSeqAct_CutScene>();
    P.Struct<FGloamVerozadaVariation>();
    P.Class<UGloamSeqAct_VerozadaMatinee>();
    P.Class<UGloamSeqAct_PrepareMapChange>();
    P.Class<UGloamSeqAct_MenuBase>();
    // The nodes after the menu base open menus or wait for the interface. Waiting for the UI and
    // waiting for texture streaming are two nodes, since one can be ready before the other.
    P.Class<UGloamSeqAct_ShowMainMenu>();
    P.Class<UGloamSeqAct_ShowMissionRecapMenu>();
    P.Class<UGloamSeqAct_ShowHideOutScreens>();
    P.Class<UGloamSeqAct_HUDHyperlink>();
    P.Class<UGloamSeqAct_WaitForUIReady>();
    P.Class<UGloamSeqAct_WaitForTextureStreamingReady>();
    P.Class<UGloamSeqAct_CaptureVideo>();
    P.Class<UGloamSeqAct_ActivateDemoMode>();
    P.Class<UGloamSeqAct_EchoPrepare>();
    P.Class<UGloamSeqAct_EchoPlay>();
    P.Class<UGloamSeqAct_UnChartRoom>();
    P.Struct<FGloamHUDHyperlink>();
    P.Class<UGloamUIHideOutComponent>();
    P.Struct<FGloamObjectiveRecapRecord>();
    P.Class<UGloamObjectiveRecapData>();
    P.Class<UGloamUIMissionRecapMenuComponent>();
    P.Class<UGloamUIMissionRecapMenu>();
    P.Class<UGfxHideOutTooltip>();
    P.Class<UGloamUIObjectiveMenu>();
    P.Class<UGloamUIObjectiveListData>();
    P.Class<UGloamUIJobScreen>();
    P.Class<UGloamUIAcceptSideQuestScreen>();
    P.Class<UGloamUIChaptersScreenData>();
    P.Class<UGloamUIChaptersScreen>();
    P.Class<UGloamUIFocusPointShopScreen>();
    P.Class<UGloamUIStoryMissionRecapScreen>();
    P.Class<UGloamUISideQuestRecapScreen>();
    P.Class<UGloamUIChallengeRecapScreen>();
    P.Struct<FAnimVariationWeight>();
    P.Class<UGloamSeqAct_VerozadaAnimVariation>();
    P.Class<UGloamSeqAct_CutSceneInteractive>();
    P.Class<UGloamInterpAction_HideSocketObject>();
    P.Class<UGloamInterpAction_ShowSocketObject>();
    P.Class<UGloamSeqAct_SetHeroVariation>();
    P.Class<UGloamSmartObjectTickManager>();
    P.Class<UGloamSeqAct_BenchmarkFlyThrough>();
    P.Class<UGloamPlayerHighScores>();
    // Checkpoint.
    P.Class<USeqAct_Checkpoint>();
    // These checkpoint classes have no Gloam in their names, so they are found as Checkpoint and
    // SeqAct_Checkpoint. The state that actors put in a checkpoint goes in the record structs
    // registered with the actors themselves.
    P.Class<UCheckpoint>();
    P.Class<UGloamPersistency>();
    // Smart objects.
    RegisterSmartObjectDataNatives(P);
    // The call above receives the same package object, so the types it adds end up in GloamGame
    // along with the ones listed here. They are registered in the smart-object data code; look
    // there before adding a data type, so that it is not entered in two places.
    P.Class<AGloamSmartObject>();
    P.Class<AGSOPickUpObject>();
    P.Struct<FGloamSOItemHandle>();
    P.Class<UGloamSmartObjectUse>();
    P.Class<AGSOInteractantBase>();
    // Interactants have a base and two kinds, the ghost and the level-script one. All three are
    // actors, in contrast to UGloamSmartObjectUse before them, which is a plain object.
    P.Class<AGSOInteractantGhost>();
    P.Class<AGSOInteractantKismet>();
    P.Class<UGloamDrawTextSmartObjectComponent>();
    P.Class<UGloam3CInteractionListener>();
    P.Class<UGloamSkelControlLimb>();
    P.Struct<FGloamSOComponentEntry>();
    P.Struct<FGloamSOElementSensor>();
    P.Struct<FGloamSOMeshGroup>();
    P.Struct<FSmartObjectStateRecord>();
    P.Struct<FGloamSOContactRecord>();
    P.Class<UGloamSmartObjectInitializationListenerInterface>();
    P.Class<UGloamSmartObjectInterface>();
    P.Enum<InteractantType>();
    // Smart-object events and the listeners of their results.
    P.Enum<SOEventType>();
    P.Enum<SOActionEventType>();
    P.Enum<SOPhysicReaction>();
    P.Enum<SOCancellationType>();
    P.Enum<SOInteractionMethod>();
    P.Struct<FGloamSORequestResult>();
    P.Class<UGloamSmartObjectResultListener>();
    // Results have two listeners, this internal one and UGloamSmartObjectResultListener above. As
    // separate types they allow a smart object's own parts to hear of things that outside callers
    // do not.
    P.Class<UGloamSmartObjectInternalResultListener>();
    P.Class<UGloamSmartObjectStreamingListener>();
    P.Class<UGloamSOAIBehaviorListener>();
    P.Class<UGloamSOAudioCueListener>();
    P.Class<UGloamSOAIActionRequestListener>();
    P.Class<UGloamSmartObjectSystemComponent>();
    // What the NPCs' perception sees besides pawns.
    P.Class<AGloamBurnableSMActor>();
    P.Struct<FGloamBurnableSMActorRecord>();
    // The struct and the actor above are not all there is to burnables: RegisterPlacedBurnables,
    // called once at the end of the function, sees to the ones placed in levels. The event and the
    // two actions here are for level script.
    P.Class<UGloamSeqEvt_Burnable>();
    P.Class<UGloamSeqAct_IgniteBurnableSMActor>();
    P.Class<UGloamSeqAct_ActivateBurnableSMActor>();
    P.Class<UGloamFirePropagationComponent>();
    P.Struct<FGloamFireCell>();
    P.Class<UGloamFirePropagationParticleData>();
    P.Class<UGloamFirePropagationParticleSpawn>();
    // The AI's heard sounds, what kind of sound an event is, and the AI module's data classes.
    P.Struct<FSoundEventRecord>();
    P.Class<UGloamAISoundManager>();
    P.Class<UGloamSoundData>();
    // Arrow, blackjack and disturbance each have a sound data class beside the general one. The
    // value struct at the head of the group describes a sound that happened, while these classes
    // describe a kind of sound.
    P.Class<UGloamSoundDataArrow>();
    P.Class<UGloamSoundDataBlackJack>();
    P.Class<UGloamSoundDataDisturbance>();
    P.Class<UGloamNPCWeapon>();
    P.Class<UGloamAIPresenceHotspot>();
    // The developer's hand on one NPC.
    P.Enum<GloamAIDebugToolMode>();
    P.Class<UGloamAIDebugTool>();
    // The level scripts' echo player.
    P.Class<UGloamUIEchoComponent>();
    P.Class<UGloamEchoSettings>();
    // Level events, conditions and variables.
    P.Class<UGloamSeqEvt_ArrowCountChanged>();
    P.Class<UGloamSeqEvt_ChallengeLootCollected>();
    P.Class<UGloamSeqCond_FocusCombatCinematicType>();
    // Conditions are nodes that choose an output, so this one and its neighbours never start a
    // sequence themselves; an event or an action has to lead to them.
    P.Class<UGloamSeqCond_GoToDragBody>();
    P.Class<UGloamSeqCond_IsDialogActive>();
    P.Class<UGloamSeqVar_Name>();
    P.Class<UGloamFocusCombatSettings>();
    // Player-control level actions.
    P.Struct<FGloamActionLockEntry>();
    P.Class<UGloamSeqAct_LockActions>();
    P.Class<UGloamSeqAct_PlayerLookAt>();
    P.Class<UGloamSeqAct_ReleaseCamera>();
    P.Class<UGloamSeqAct_SetVNavMode>();
    P.Class<UGloamSeqAct_GuidanceRuntimeOverride>();
    // Challenge-mode, mission and gameplay-switch level actions, and what they use.
    P.Struct<FGloamTrickyGloamOverride>();
    // Three nodes deal with the challenge mode: one for its manager, one to override the type and
    // one to branch on it. Overriding changes the type and switching merely reads it, which the
    // similar names do not make plain.
    P.Class<UGloamSeqAct_ChallengeModeManager>();
    P.Class<UGloamSeqAct_ChallengeModeTypeOverride>();
    P.Class<UGloamSeqAct_ChallengeModeTypeSwitch>();
    P.Class<UGloamSeqAct_TrickyGloam>();
    P.Class<UGloamSeqAct_DiscoverSecretArea>();
    P.Class<UGloamSeqAct_GetCurrentMission>();
    P.Class<UGloamSeqAct_GetDifficulty>();
    P.Class<UGloamSeqAct_EnableCinematicEvent>();
    P.Class<UGloamSeqAct_EnableAnimNavigation>();
    P.Class<UGloamSeqAct_ToggleTheEye>();
    P.Class<UGloamSeqAct_TargetingQTE>();
    P.Class<UGloamSeqAct_InputActions>();
    P.Class<UGloamSeqAct_SetExecutionErrorDebug>();
    P.Struct<FGloamTargetingQTESettings>();
    P.Struct<FGloamQuestLevelRecord>();
    P.Struct<FGloamQuestRecord>();
    // The two record structs above are for a level and for a quest, and this class is the list.
    // The quests' own data classes are registered with UGloamMissionData, much earlier.
    P.Class<UGloamQuestList>();
    P.Class<AGloamPlaceableVolume>();
    // Voices, condition blends and the hero's notifies.
    P.Struct<FGloamBarkLine>();
    P.Class<UGloamBarkVoiceDefinition>();
    P.Struct<FGloamHIKConditionData>();
    // The HIK counterpart of UGloamAnimNode_BlendByCondition. The struct above it is likewise
    // separate from FGloamChildCondition, so a new condition field must be added to both families
    // if both should know it.
    P.Class<UGloamAnimNodeHIKBlendByCondition>();
    P.Class<UGloamAnimNotify_AttachDreskBow>();
    P.Class<UGloamAnimNotify_SetBoolBlackboardParameter>();
    P.Class<UGloamAnimNotify_SOSound>();
    P.Class<UGloamAnimNotify_GenericEvent>();
    P.Class<UGloamAI_SeqAct_ToggleAllLightVolume>();
  });
  // The game's fixed names and texts, before any game code runs.
  InitGloamNameConstants();
  // Comes after the fixed names and after the package with the node classes, so that a handler can
  // rely on both. It is outside the flag below and runs on each call of this function.
  RegisterGloamAnimNodeHandlers();
  // A function-local static keeps its value between calls. The first call finds false and installs
  // everything in the block; later ones find true and skip it. Without it a second call would add
  // the permanent hooks again, and each collection would then run them twice.
  static bool bHooksInstalled = false;
  if (!bHooksInstalled) {
    // Set before the work and not after it, so that a call coming back into this function while
    // the block runs does not start it a second time.
    bHooksInstalled = true;
    // The second argument is the hook's place in the engine's table, so the place does not depend
    // on the order of these calls: this one, at 12, is added before the hero's, at 11. A new hook
    // needs a number that no other uses. The lambda captures nothing, as a permanent hook outlives
    // this call.
    GPreGarbageCollectHook.AddPermanent([] { UGloamEngine::DropCheckpointBeforeGC(); }, PREGC_HOOK_DropCheckpoint);
    // Must run before marking: a dead requester still referenced by the pool would either be kept
    // alive or leave the pool with a pointer to freed memory, depending on whether the collector
    // can see the reference. Letting go beforehand avoids both.
    GPreGarbageCollectHook.AddPermanent([] { UGloamSODefinitionInstancePool::PurgeRunningGamePool(); }, PREGC_HOOK_SmartObjectPoolPurge);
    // The tick manager is cleaned through a static function that finds the running game's manager
    // itself. No object is captured here, since the manager of today may be gone by a later
    // collection, after a change of map.
    GPreGarbageCollectHook.AddPermanent([] { UGloamSmartObjectTickManager::PurgeRunningGameManager(); },
                                        PREGC_HOOK_TickManagerPurge);
    // UGloamManager adds its own hooks and chooses their places itself. Check that function too
    // when looking for a free number in the table.
    UGloamManager::InstallGarbageCollectHooks();
    // Placed at 11, ahead of the checkpoint at 12 and the smart-object pool at 14, going by the
    // numbers in the constants above, though it is the last of these to be added.
    GPreGarbageCollectHook.AddPermanent([] { UGloam3CComponentManager::SendGarbageCollectEvent(); }, PREGC_HOOK_Hero3CGarbageCollect);
    // From here on, parts of the game make themselves known to code that cannot name them
    // directly. These calls take no arguments and are made once, and nothing in this function
    // undoes them, so whatever they register has to stay valid for the whole run.
    RegisterCornerTargetProvider();
    RegisterHeroLightEnvironment();
    RegisterFallUpgradeQuery();
    RegisterGuidanceRefresh();
    RegisterSmartObjectPlacement();
    // The registrars with Placed in their names deal with things that stand in levels. Each goes
    // with classes entered in the package above: this one with the burnable actors, the next with
    // element volumes, and so on to waypoint items and dialogues. Class entry and registrar are
    // separate steps, and a new sort of placed object may need both.
    RegisterPlacedBurnables();
    RegisterPlacedElementVolumes();
    RegisterPlacedRoutes();
    RegisterPlacedWaypointItems();
    RegisterNavWorldRecords();
    RegisterPlacedWaypointDialogs();
    // Belongs to UGloamAIBehaviorDelayNpc. It has to stay inside the guarded block, as its hooks
    // would otherwise be added anew with each call.
    RegisterDelayNpcRegistryHooks();
    // The online subsystem's view of the play: campaign progress and the hero's place.
    RegisterNimbrelGameState();
    // Volumes that went leave the game info's registries before anything is marked.
    GPreGarbageCollectHook.AddPermanent([] { PurgeGameVolumeRegistries(); });
    // Online bus configurations may make the telemetry receivers too.
    AddConfigurableReceiverClass(UGloamStandardMetricReceiver::StaticClass());
    // StaticClass gives the class object itself, so the receiver is named by type and checked by
    // the compiler, not by a string. The package registration is done further up and precedes
    // this, which keeps the class entry ahead of its use by the bus.
    AddConfigurableReceiverClass(UGloamBroadcastEventMetricReceiver::StaticClass());
  }
}
