/*
 * Registers the native types of the smart object system with one package. A single function walks
 * a flat list, passing each type as a template argument to the package object, and for some
 * families hands the same object to a separate register function. There are no branches, no return
 * value and no check on the result, so control runs straight from the first entry to the last. The
 * includes have to supply a declaration of every type and register function named below. A new
 * type therefore needs its header here and its own entry in the list.
 */
#include "Data/SmartObjectDataNatives.h"

#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGivers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOConfigDataToggleSwitch.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamPhysicSOEffect.h"
#include "Data/GloamSmartObjectManager.h"
#include "Data/GloamSmartObjectPools.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOInteractionSlot.h"
#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "BehaviorTree/GSOBLogicNodes.h"
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "BehaviorTree/Conditions/GSOBConditionEvents.h"
#include "BehaviorTree/Actions/GSOBActionPlayerControlNodes.h"
#include "BehaviorTree/Actions/GSOBActionCompleteCurrentAction.h"
#include "BehaviorTree/Actions/GSOBActionAlternateGameplayNodes.h"
#include "BehaviorTree/GSOBActionLateNodes.h"
#include "GSOBActionThrowPlayerNode.h"
#include "GSOBreakable.h"
#include "GSODoor.h"
#include "GSOMarkerKinds.h"
#include "GSOObjectContainer.h"
#include "GloamBreakableMeshComponent.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "GloamAimActor.h"
#include "BehaviorTree/GSOBActionPickPocketNodes.h"
#include "GSOLogicImplementor.h"
#include "GSOPropertyListener.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GSOGameplaySettings.h"
#include "GSOPlayerInteractionSettings.h"
#include "GloamLevelStreaming.h"
#include "BehaviorTree/Conditions/GSOBConditionObjectState.h"
#include "BehaviorTree/Conditions/GSOBConditionPlayer.h"
#include "GloamPhysicsReactions.h"
#include "GSOPointLightSource.h"
#include "BehaviorTree/Actions/GSOBActionObjectStateNodes.h"
#include "BehaviorTree/Conditions/GSOBConditionWorldState.h"
#include "BehaviorTree/Actions/GSOBActionPickUpNodes.h"
#include "BehaviorTree/Conditions/GSOBConditionProperties.h"
#include "BehaviorTree/Actions/GSOBActionPropertyNodes.h"
#include "BehaviorTree/Actions/GSOBActionAIHeroNodes.h"
#include "BehaviorTree/Actions/GSOBActionPresentationNodes.h"
#include "BehaviorTree/Actions/GSOBActionTrapNodes.h"
#include "BehaviorTree/Actions/GSOBActionNPCInteractionNodes.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "Interactions/GSOBActionApproachExitNodes.h"
#include "Interactions/GSOBActionInteractionAnimNodes.h"
#include "GSOBActionPicklockingNewPlayerNode.h"
#include "GSOBActionAttachmentNodes.h"
#include "GSOBActionUseMedallionPlayerNode.h"
#include "GSOBActionFrameSearchPlayerNode.h"
#include "GSOBActionMagnesiumFlarePlayerNode.h"
#include "GSOBActionVoyeurPlayerNode.h"
#include "GSOBActionHidingSpotPlayerNode.h"
#include "GSOBActionHandwheelPlayerNode.h"
#include "GSOBActionSqueezeThroughPlayerNode.h"
#include "GSOBActionUseComboLockPlayerNode.h"
#include "GSOBActionUseDialPlayerNode.h"

// The caller owns the package and passes it by reference, so direct entries and those made by the
// register functions go to the same object. The type arguments are resolved at compile time:
// renaming or removing a listed type stops the build here. Forgetting to list a new type gives no
// error here, because nothing compares the list with the headers.
void RegisterSmartObjectDataNatives(FNativePackageContents& P) {
  P.Class<UGSOComponentDescriptor>();
  P.Class<UGSOComponentStandardDescriptor>();
  P.Class<UGSOComponentExposedDescriptor>();
  P.Class<UGSOComponentAudioDescriptor>();
  P.Class<UGSOComponentBasicMeshDescriptor>();
  P.Class<UGSOComponentSkeletalMeshDescriptor>();
  P.Class<UGSOComponentStaticMeshDescriptor>();
  P.Class<UGSOComponentBreakableMeshDescriptor>();
  P.Class<UGSOComponentDynamicAvoidanceDescriptor>();
  // Records are entered with Struct and object types with Class. Through most of the list a record
  // stands shortly before a class of the same family, so a new record fits best just ahead of the
  // class it belongs with.
  P.Struct<FGSOPropertyBoundMaterial>();
  P.Struct<FGSOElementalSensorPoint>();
  P.Class<UGSOComponentElementalSensorDescriptor>();
  P.Struct<FGSOFXEventEntry>();
  P.Class<UGSOComponentFXEventDescriptor>();
  P.Class<UGSOComponentFlameDescriptor>();
  P.Class<UGSOComponentHitSourceDescriptor>();
  P.Class<UGSOComponentLensFlareDescriptor>();
  P.Class<UGSOComponentLightDescriptor>();
  P.Class<UGSOComponentLightScatterDescriptor>();
  P.Class<UGSOComponentPODescriptor>();
  P.Class<UGSOComponentParticleSystemDescriptor>();
  P.Class<UGSOComponentTargetableMeshReferenceDescriptor>();
  // The exposed variants are grouped after the plain descriptors instead of standing beside them.
  // Adding a variant of an existing descriptor means touching this group as well as the one above.
  P.Class<UGSOComponentBreakableMeshExposedDescriptor>();
  P.Class<UGSOComponentLightExposedDescriptor>();
  P.Class<UGSOComponentLightScatterExposedDescriptor>();
  P.Class<UGSOComponentSkeletalMeshExposedDescriptor>();
  P.Class<UGSOComponentStaticMeshExposedDescriptor>();
  P.Class<UGloamSmartObjectDescriptor>();
  // The instance descriptors follow as their own run. They don't mirror the earlier descriptors
  // one for one: the FX group has an entry only here, while light scatter has entries only above.
  P.Class<UGSOComponentInstanceDescriptor>();
  // The word order differs from the neighbouring entries: Instance comes after HitSource here and
  // before the kind in the others. A text search for the usual pattern passes over this entry.
  P.Class<UGSOComponentHitSourceInstanceDescriptor>();
  P.Class<UGSOComponentInstanceBasicMeshDescriptor>();
  P.Class<UGSOComponentInstanceSkeletalMeshDescriptor>();
  P.Class<UGSOComponentInstanceBreakableMeshDescriptor>();
  P.Class<UGSOComponentInstanceDynamicAvoidanceDescriptor>();
  P.Class<UGSOComponentInstanceFXGroupDescriptor>();
  P.Class<UGSOComponentInstanceAudioDescriptor>();
  P.Class<UGSOComponentInstanceElementalSensorDescriptor>();
  P.Class<UGSOComponentInstanceFXEventDescriptor>();
  P.Class<UGSOComponentInstanceFlameDescriptor>();
  P.Class<UGSOComponentInstanceLensFlareDescriptor>();
  P.Class<UGSOComponentInstanceLightDescriptor>();
  P.Class<UGSOComponentInstanceParticleSystemDescriptor>();
  P.Class<UGSOComponentInstanceSystemConfigDescriptor>();
  P.Class<UGSOComponentInstanceSystemDescriptor>();
  P.Class<UGSOInteractionZone>();
  // These records lead up to the component system descriptor, and the group override record below
  // does the same for the override descriptor.
  P.Struct<FGSOInteractionRecord>();
  P.Struct<FGSOGroupEntry>();
  P.Struct<FGSOContextualActionEntry>();
  P.Struct<FGloamTargetingHotspot>();
  P.Struct<FGSOPropertyDeclaration>();
  P.Class<UGSOComponentSystemDescriptor>();
  P.Struct<FGSOGroupOverride>();
  P.Class<UGSOComponentSystemOverrideDescriptor>();
  // From here the config data families begin. A common layout is the plain class, then any
  // records, then a class with the same name and the suffix Instance.
  P.Class<UGSOConfigData>();
  P.Class<UGSOConfigDataInstance>();
  P.Class<UGSOConfigDataReference>();
  // Pick-up and mixed ammo are interleaved: both plain classes come first, then each record
  // directly ahead of an Instance class. Moving one family means gathering entries from both
  // halves.
  P.Class<UGSOConfigDataPickUp>();
  P.Class<UGSOConfigDataMixedAmmo>();
  P.Struct<FGSOLootEntry>();
  P.Class<UGSOConfigDataPickUpInstance>();
  P.Struct<FGSODifficultyAmmo>();
  P.Class<UGSOConfigDataMixedAmmoInstance>();
  P.Class<UGSOConfigDataContainer>();
  P.Class<UGSOConfigDataStashContainer>();
  P.Struct<FGSOContainedObject>();
  P.Class<UGSOConfigDataContainerInstance>();
  P.Class<UGSOConfigDataStashContainerInstance>();
  P.Class<UGSOConfigDataContainerDrawTextComponent>();
  // The giver families are split in two runs, with the plain classes first and the records and
  // Instance classes after them. A new giver kind with an Instance class needs an entry in both
  // runs.
  P.Class<UGSOConfigDataGiverBase>();
  P.Class<UGSOConfigDataObjectiveGiverBase>();
  P.Class<UGSOConfigDataJobGiver>();
  P.Class<UGSOConfigDataSideQuestGiver>();
  P.Class<UGSOConfigDataHollowdames>();
  P.Class<UGSOConfigDataStation>();
  P.Struct<FGiverLine>();
  P.Struct<FGloamGiverObjective>();
  P.Class<UGSOConfigDataGiverBaseInstance>();
  P.Class<UGSOConfigDataObjectiveGiverBaseInstance>();
  P.Class<UGSOConfigDataJobGiverInstance>();
  P.Class<UGSOConfigDataSideQuestGiverInstance>();
  // The item record is entered before the item list record, and both before the station's Instance
  // class.
  P.Struct<FGSOStationItem>();
  P.Struct<FGSOStationItemList>();
  P.Class<UGSOConfigDataStationInstance>();
  P.Struct<FGloamFocusPointOffer>();
  P.Class<UGSOConfigDataHollowdamesInstance>();
  // The interaction records and the action class stand ahead of the global config data, with the
  // animation and interactant records between them.
  P.Struct<FGSOInteraction>();
  // The hero's approach and exit records of an action.
  P.Struct<FGSOApproachRecord>();
  P.Struct<FGSOExitRecord>();
  P.Class<UGSOConfigSubDataAction>();
  P.Struct<FGSOAnimationFamilyRecord>();
  P.Struct<FGSONPCAnimationRecord>();
  P.Struct<FGSOInteractantAnimSets>();
  P.Struct<FGSOInteractantEntry>();
  P.Class<UGSOConfigDataGlobal>();
  // This entry has no Instance partner in the list, and neither do several below, such as the
  // light, openable, blockable and breakable ones. The suffix pairing is a habit of the list, not
  // a rule that it enforces.
  P.Class<UGSOConfigDataNPC>();
  P.Class<UGSOConfigDataGlobalInstance>();
  P.Class<UGSOConfigDataWait>();
  P.Struct<FGSOWaitData>();
  P.Class<UGSOConfigDataWaitInstance>();
  P.Class<UGSOConfigDataHitArea>();
  P.Class<UGSOConfigDataHitAreaInstance>();
  P.Class<UGSOConfigDataElementInteractionArea>();
  P.Class<UGSOConfigDataElementInteractionAreaInstance>();
  P.Class<UGSOConfigDataSoundOcclusion>();
  P.Class<UGSOConfigDataSoundOcclusionInstance>();
  P.Class<UGSOConfigDataDynamicAvoidanceVolume>();
  P.Class<UGSOConfigDataDynamicAvoidanceVolumeInstance>();
  P.Class<UGSOConfigDataMiniMap>();
  P.Class<UGSOConfigDataMiniMapInstance>();
  P.Class<UGSOConfigDataLight>();
  P.Class<UGSOConfigDataOpenable>();
  P.Class<UGSOConfigDataBlockable>();
  P.Class<UGSOConfigDataBreakable>();
  P.Class<UGSOConfigDataHandwheel>();
  P.Class<UGSOConfigDataHandwheelInstance>();
  P.Class<UGSOConfigDataPersistentPickup>();
  P.Class<UGSOConfigDataMine>();
  P.Class<UGSOConfigDataInterestingTarget>();
  P.Class<UGSOConfigDataMaterialOption>();
  P.Class<UGSOConfigDataMaterialOptionInstance>();
  P.Class<UGSOConfigDataFrameSearch>();
  P.Class<UGSOConfigDataFrameSearchInstance>();
  // Two plain classes come first and their two Instance classes follow in the same order, so the
  // partner of an entry is not always on the next line.
  P.Class<UGSOConfigDataSetupAlternateGameplay>();
  P.Class<UGSOConfigDataSetupVoyeurism>();
  P.Class<UGSOConfigDataSetupAlternateGameplayInstance>();
  P.Class<UGSOConfigDataSetupVoyeurismInstance>();
  P.Class<UGSOConfigDataPickPocket>();
  P.Class<UGSOConfigDataPickPocketInstance>();
  // Pocket is written with a small letter here and with a capital in the two entries above. The
  // compiler treats these as unrelated names, so the spelling has to be copied exactly.
  P.Class<UGSOConfigDataSingleLootPickpocket>();
  P.Class<UGSOConfigDataFillIn>();
  P.Class<UGSOConfigDataAIValue>();
  P.Class<UGSOConfigDataPlayVerozada>();
  P.Class<UGSOConfigDataPlayVerozadaInstance>();
  P.Class<UGSOConfigDataMedallion>();
  // The Instance class has an extra word, Insert, so its name can't be derived from the plain
  // class by adding the suffix.
  P.Class<UGSOConfigDataMedallionInsertInstance>();
  P.Class<UGSOConfigDataObjectiveState>();
  P.Class<UGSOConfigDataObjectiveStateInstance>();
  P.Class<UGSOConfigDataInventoryItem>();
  P.Class<UGSOConfigDataInventoryItemInstance>();
  P.Class<UGSOConfigDataRope>();
  P.Class<UGSOConfigDataRopeInstance>();
  // From here down to the game flow entries, records and classes alternate, each record standing
  // just before the class or classes of its own subject.
  P.Struct<FGSOPostProcessEntry>();
  P.Class<UGSOConfigDataPostProcess>();
  P.Struct<FGSOBarkData>();
  P.Class<UGSOConfigDataNPCBark>();
  P.Class<UGSOConfigDataHeroBark>();
  P.Class<UGSOConfigDataHeroBarkInstance>();
  P.Struct<FGSOLookAtEntry>();
  P.Class<UGSOConfigDataLookAt>();
  P.Struct<FGSOFOVEntry>();
  P.Class<UGSOConfigDataFOV>();
  P.Struct<FGSOGuidanceOverrideEntry>();
  P.Class<UGSOConfigDataGuidanceOverride>();
  P.Class<UGSOConfigDataGameFlow>();
  P.Struct<FGSOQuestRecord>();
  P.Class<UGSOConfigDataGameFlowInstance>();
  P.Class<UGSOConfigDataLevelStreamingVolume>();
  P.Class<UGSOConfigDataLevelStreamingVolumeInstance>();
  P.Class<UGSOConfigDataPickingLock>();
  P.Class<UGSOConfigDataPickingLockInstance>();
  // The plain dial has no Instance class in the list, while the safe dial below has one.
  P.Class<UGSOConfigDataDial>();
  P.Class<UGSOConfigDataSafeDial>();
  P.Class<UGSOConfigDataSafeDialInstance>();
  P.Class<UGSOConfigDataComboLockSlot>();
  P.Class<UGSOConfigDataComboLockSlotInstance>();
  P.Class<UGSOConfigDataComboLock>();
  P.Class<UGSOConfigDataComboLockInstance>();
  P.Class<UGSOConfigDataObjectMaster>();
  P.Class<UGSOConfigDataObjectSlave>();
  P.Class<UGSOConfigDataObjectMasterInstance>();
  P.Class<UGSOConfigDataObjectSlaveInstance>();
  P.Class<UGSOConfigDataToggleSwitch>();
  P.Class<UGSOConfigDataToggleSwitchInstance>();
  // The config data ends here. Next come the data system, the definitions and the instance
  // definitions, with the two material option records placed ahead of the instance definitions.
  P.Class<UGloamSmartObjectDataSystem>();
  P.Class<UGloamSmartObjectDefinition>();
  P.Class<UGloamSmartObjectEditionDefinition>();
  P.Class<UGloamSmartObjectTemplateDefinition>();
  P.Class<UGloamSmartObjectVariationDefinition>();
  P.Struct<FGSOMaterialOptionEntry>();
  P.Struct<FGSOMaterialOptionGroup>();
  P.Class<UGloamSmartObjectInstanceDefinition>();
  P.Class<UGloamSmartObjectInstanceDefinitionSharedData>();
  // The built data has a general entry followed by one per kind. The emitter record sits directly
  // before the static mesh entry.
  P.Class<UGSOBuiltDataInstance>();
  P.Class<UGSOBuiltDataInstanceLight>();
  P.Struct<FGSOElementEmitter>();
  P.Class<UGSOBuiltDataInstanceStaticMesh>();
  P.Class<UGSOBuiltDataInstanceSkeletalMesh>();
  P.Class<UGloamPhysicSOEffect>();
  P.Class<UGloamSODefinitionInstancePool>();
  P.Class<UGloamSmartObjectPoolsManager>();
  P.Class<UGloamSmartObjectManager>();
  // This run moves from data to logic: the implementors, the execution stack and the tree instance
  // come before the node types of the behavior tree.
  P.Class<UGSOLogicImplementor>();
  P.Struct<FGSOBehaviorSystemAssociation>();
  P.Class<UGSOLogicBTImplementor>();
  P.Class<UGSOBehaviorExecutionStack>();
  P.Class<UGSOBActionNodeListenerInterface>();
  P.Class<UGSOBehaviorTreeInstance>();
  // An interface is entered through Class like an ordinary object type; the package object has no
  // separate call for it in this list.
  P.Class<UBTreeNodeInterface>();
  P.Class<UGSOBehaviorTreeNode>();
  P.Class<UGSOBehaviorSystemNode>();
  P.Class<UGSOBehaviorLogicNode>();
  P.Class<UGSOBSequenceNode>();
  P.Class<UGSOBSelectorNode>();
  P.Class<UGSOBConditionalNode>();
  P.Class<UGSOBParallelFlowNode>();
  P.Class<UGSOBSubTreeRootNode>();
  P.Class<UGSOBSubTreeHookNode>();
  P.Class<UGSOBActionNode>();
  P.Class<UBTreeEmptyNode>();
  // This is the one Enum entry in this function. It stands directly ahead of the condition
  // classes.
  P.Enum<GSOBConditionOperator>();
  P.Class<UGSOBCondition>();
  P.Class<UGSOBConditionGroup>();
  // Calls run in order, so whatever these two functions add comes after the condition classes
  // above and before the action nodes below. Moving them to the group at the end would change the
  // order of registration.
  RegisterSmartObjectEventConditionNatives(P);
  RegisterSmartObjectPlayerControlNatives(P);
  P.Class<UGSOBActionSendKismetEventNode>();
  P.Class<UGSOBActionCompleteCurrentAction>();
  P.Class<UGSOBActionSetMeshVisibilityNode>();
  P.Class<UGSOBActionSetMeshMaterialNode>();
  P.Class<UGSOBActionSetupFXGroupNode>();
  P.Class<UGSOBActionPlayFXEventNode>();
  P.Class<UGSOBActionPlaySurfaceDependantEventNode>();
  // The surface record is entered between the two nodes that play surface and physics events,
  // directly ahead of the physics one.
  P.Struct<FGSOPhysicSurfaceEntry>();
  P.Class<UGSOBActionPlayPhysicEventNode>();
  P.Class<UGSOBActionWaitNode>();
  P.Class<UGSOBActionNull>();
  P.Class<UGSOBActionDisplayDebugTextNode>();
  P.Class<UGSOBActionWaitForConditionNode>();
  P.Class<UGSOBActionWaitForKismetEventNode>();
  P.Class<UGSOBActionSendCustomEventNode>();
  P.Class<UGSOBActionSetCurrentActionIdNode>();
  P.Class<UGSOBActionNotifySubActionDoneNode>();
  P.Class<UGSOBActionForceActionOnSelf>();
  P.Class<UGSOBActionForceActionOnSlaveNode>();
  P.Class<UGSOBActionSaveCheckPointNode>();
  P.Class<UGSOBActionDestroyNode>();
  // The base node is entered ahead of the player nodes that follow it. Other player nodes are not
  // listed here but come in through the register functions at the end.
  P.Class<UGSOBActionComplexInteractionNodeBase>();
  P.Class<UGSOBActionPersistentPickupPlayerNode>();
  P.Class<UGSOBActionThrowPlayerNode>();
  P.Class<UGSOBActionPickPocketPlayerNode>();
  P.Class<UGSOBActionSingleLootPickpocketNode>();
  P.Class<UGSOInteractionSlot>();
  P.Class<UGSOInteractionSlotTicket>();
  P.Class<UGSOInteractionSlotTicketListener>();
  P.Struct<FGSOSlotKindValue>();
  P.Class<UGSOPropertyListener>();
  // The sequence events follow. Most share the SOEventReceiver part of the name, but the callback,
  // property, Kismet wait, medallion and hand wheel events don't, so a search for that part alone
  // misses some of the group.
  P.Class<UGloamSeqEvt_SmartObjectCallback>();
  P.Class<UGloamSeqEvt_SOEventReceiver>();
  P.Class<UGloamSeqEvt_SOEventReceiverObjectPickUp>();
  P.Class<UGloamSeqEvt_SOEventReceiverLightState>();
  P.Class<UGloamSeqEvt_SOEventReceiverSwitchState>();
  P.Class<UGloamSeqEvt_SOEventReceiverVoyeur>();
  P.Class<UGloamSeqEvt_SOPropertyEventReceiver>();
  P.Class<UGloamSeqEvt_SOEventReceiverInteractionStatus>();
  P.Class<UGloamSeqEvt_SOWaitingForKismetEvent>();
  P.Class<UGloamSeqEvt_SOEventReceiverComboLock>();
  P.Class<UGloamSeqEvt_SOEventReceiverRangeUpdate>();
  P.Class<UGloamSeqEvt_SOEventReceiverComboLockSlotChange>();
  P.Class<UGloamSeqEvt_SOEventReceiverComboLockStateChange>();
  P.Class<UGloamSeqEvt_MedallionSucceeded>();
  P.Class<UGloamSeqEvt_SOHandWheelProgressEvent>();
  P.Class<UGloamSeqEvt_SOEventReceiverComboLockSuccess>();
  // The range record comes before the setting record, and both before the picklock settings class.
  // The frame search and physics sound settings below also have their record first.
  P.Struct<FGSOPicklockRange>();
  P.Struct<FGSOPicklockSetting>();
  P.Class<UGSOGameplaySettingsPicklock>();
  P.Struct<FFrameSearchSetting>();
  P.Class<UGSOGameplaySettingsFrameSearch>();
  P.Class<UGSOGameplaySettingsPickPocket>();
  P.Class<UGSOPlayerInteractionSettings>();
  P.Class<UGSOPlayerInteractionExitSettings>();
  P.Class<UGSOGameplaySettingsThrow>();
  P.Struct<FGSOPhysicsSoundEntry>();
  P.Class<UGSOPhysicsSoundSettings>();
  P.Class<AGSOSimplePhysic>();
  // Its properties are declared in GSOBreakable.cpp. The mesh component on the next line is the
  // type that class creates for its pieces when it breaks.
  P.Class<AGSOBreakable>();
  P.Class<UGloamBreakableMeshComponent>();
  // The record for a pushed pawn is entered directly ahead of the door class.
  P.Struct<FGSODoorPushedPawn>();
  P.Class<AGSODoor>();
  P.Class<AGSOObjectContainer>();
  P.Class<AGSONPCEquipment>();
  P.Class<AGSOHidingSpot>();
  P.Class<AGSOMine>();
  P.Class<UGloamPawnActionRequestListenerInterface>();
  P.Class<AGloamAimActor>();
  // The three streaming entries close the direct list. From the next line on, only register
  // functions are called.
  P.Class<UGloamLevelStreaming>();
  P.Class<UGloamLevelStreamingAlwaysLoaded>();
  P.Class<UGloamLevelStreamingOnDemand>();
  // Each of these functions receives the same package and adds its own family. A type belonging to
  // one of them should be added inside that function, since an extra entry here would list it
  // twice.
  RegisterSmartObjectAlternateGameplayNatives(P);
  RegisterSmartObjectObjectStateConditionNatives(P);
  RegisterSmartObjectPlayerConditionNatives(P);
  RegisterSmartObjectReactionNatives(P);
  RegisterSmartObjectLightSourceNatives(P);
  RegisterSmartObjectObjectStateNatives(P);
  RegisterSmartObjectWorldStateConditionNatives(P);
  RegisterSmartObjectPickUpNatives(P);
  // Property conditions and property actions have separate functions, as do object state
  // conditions and object state actions above. A change to one half doesn't reach the other.
  RegisterSmartObjectPropertyConditionNatives(P);
  RegisterSmartObjectPropertyActionNatives(P);
  RegisterSmartObjectAIHeroNatives(P);
  RegisterSmartObjectPresentationNatives(P);
  RegisterSmartObjectTrapNatives(P);
  RegisterSmartObjectNPCInteractionNatives(P);
  RegisterSmartObjectPicklockingNatives(P);
  // This function lacks the SmartObject part that the other names in the group share, so a search
  // for the common prefix doesn't find it.
  RegisterApproachExitNatives(P);
  RegisterSmartObjectInteractionAnimNatives(P);
  // Both picklocking functions are called, so the types of either one are registered side by side
  // and neither replaces the other.
  RegisterSmartObjectPicklockingNewNatives(P);
  RegisterSmartObjectAttachmentNatives(P);
  RegisterSmartObjectMedallionNatives(P);
  RegisterSmartObjectFrameSearchNatives(P);
  // The flare and the peek.
  RegisterSmartObjectMagnesiumFlareNatives(P);
  RegisterSmartObjectVoyeurNatives(P);
  RegisterSmartObjectHidingSpotNatives(P);
  RegisterSmartObjectHandwheelNatives(P);
  RegisterSmartObjectSqueezeThroughNatives(P);
  RegisterSmartObjectComboLockNatives(P);
  // The last call ends the registration. A new family can be added after it without changing the
  // order of anything before.
  RegisterSmartObjectSafeDialNatives(P);
}
