// Every native enum, struct and class of the Engine library, one a line, by area (UnObjBase.h).
#include "CollisionCandidates.h"
#include "EngineNatives.h"

#include "GloamDepthOfFieldRendering.h"
#include "GloamFogRendering.h"
#include "GloamLightScattering.h"
#include "GloamPostProcessAssets.h"
#include "GloamShaderRegistry.h"
#include "ImageReflections.h"

#include "GJKGeomLevel.h"

#include "AnimNodeInputDriven.h"
#include "AnimNotifyAkEvent.h"
#include "AnimNodeParametricBlend.h"
#include "AnimNotifyEvents.h"
#include "AnimationAdditions.h"
#include "UnSeqActPrepareMapChange.h"
#include "UnSkelControl.h"
#include "UnPostProcessChain.h"
#include "UnAnimNodeHumanIK.h"
#include "AsyncPackageRegistry.h"
#include "CoreNatives.h"
#include "EngineClasses.h"
#include "EngineExtensions.h"
#include "FunctionSequence.h"
#include "RevisitSwitches.h"
#include "ZazeRevisitLevelStreamingVolume.h"
#include "CinematicScriptEventPosition.h"
#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamDialogueManagerInterface.h"
#include "InterpTrackAkEvent.h"
#include "GuidanceData.h"
#include "UnAkAudioDevice.h"
#include "UnAkComponent.h"
#include "LevelInfo.h"
#include "LevelStreamingPriority.h"
#include "AIPawnCollection.h"
#include "GlobalVariables.h"
#include "DecalMaterial.h"
#include "RainVolume.h"
#include "LODPolicy.h"
#include "PhysicReactionBehavior.h"
#include "TraceCollisionMeshUsage.h"
#include "ZudidStack.h"
#include "UnFactory.h"
#include "UnActorFactoryAI.h"
#include "UnTargetPoint.h"
#include "UnTextureRenderTarget.h"
#include "UnSplineComponent.h"
#include "UnGFxObjects.h"
#include "AnimNotifySwitchShroudConf.h"
#include "UnShroudAsset.h"
#include "UnFaceFX.h"
#include "MetricAppenders.h"
#include "PrefabFunctions.h"
#include "PdScreenSpaceReflection.h"
#include "PdShaderCache.h"
#include "PdShaderCacheFiles.h"
#include "PdShaderCompile.h"
#include "PdShaderPlatform.h"
#include "Persistency.h"
#include "PlatformManager.h"
#include "RigidBodyPhysics.h"
#include "SmartObjectTickManagerInterface.h"
#include "TimeDilationManager.h"
#include "GloamDebugGameComponent.h"
#include "UnNavigationPoints.h"
#include "UnTrigger.h"
#include "UnEmitter.h"
#include "UnSplineActor.h"
#include "UnGameplayEvents.h"
#include "UnReplicationInfo.h"
#include "GloamMaterialExpressions.h"

namespace {

// The port's changes to engine functions, which the engine calls through its hooks: in place
// before any shader is compiled, cached or drawn.
void InstallPortChanges() {
  // Runs first, so the platform names are registered by the time InitEngineExtensions hooks shader
  // creation, cache file stems and the compile environment.
  PdRegisterMantleShaderPlatformNames();
  // Guards itself with a static local, so a second call does nothing. InstallPortChanges has no
  // such guard: it relies on the package check in RegisterEngineNatives to run once.
  InitEngineExtensions();
  InitRigidBodyPhysics();
  InitCollisionCandidates();
  // The shape checks' leaf-hull cache ticks from the start.
  FGJKGeomLeafHullCache::Get();
  // The game's shader types, kept by the linker and registered before any compile.
  RegisterGloamShaderTypes();
}

}  // namespace

// Makes the Engine package's native types known to the object system in four steps: the core
// natives, the port's hooks, the type table, and last the animation objects that live in the
// package. The order matters at both ends: the types build on those of Core, and the last step
// needs the package that the table fills. A new native type needs its declaration among the
// includes above and one line in the table.
void RegisterEngineNatives() {
  // Stands before the check, so it runs on every call, even when Engine is already registered, and
  // has to tolerate repeats.
  RegisterCoreNatives();
  // A second call leaves here, which keeps the hooks and the table from being registered twice.
  // The text has to match the name given to StaticRegisterNativePackage: if only one of them were
  // renamed, the check would miss the package and a repeated call would go through all the steps
  // again.
  if (UObject::IsNativePackageRegistered(TEXT("Engine"))) return;
  InstallPortChanges();
  // The table is flat: the group headings only help the reader, and every type goes into the same
  // package whatever group it stands in. A misspelt type fails to compile, but a type left out
  // does not, so its absence shows only at run time.
  UObject::StaticRegisterNativePackage(TEXT("Engine"), [](FNativePackageContents& P) {
    // Animation: trees and their nodes, sequences, sets, notifies.
    P.Enum<EAnimBlendType>();
    P.Enum<EAnimCompressionScheme>();
    // One child link of a blend node: the node below it and that node's weight. UAnimNodeBlendBase
    // keeps an array of these, which is how a tree hangs together.
    P.Struct<FAnimBlendChild>();
    P.Struct<FAnimNodeExportEntry>();
    // Ties a UAnimNotify object to a time in a sequence; the notify fires when playback passes
    // that time.
    P.Struct<FAnimNotifyEvent>();
    P.Struct<FAnimRootKey>();
    P.Class<UAnimNode>();
    // The table does not follow inheritance: UAnimNodeBlend stands before its parent
    // UAnimNodeBlendBase, as UMaterial stands before UMaterialInterface further down. Registration
    // therefore cannot count on a parent having come earlier.
    P.Class<UAnimNodeBlend>();
    P.Class<UAnimNodeBlendBase>();
    P.Class<UAnimNodeBlendList>();
    P.Class<UAnimNodeBlendPerBone>();
    P.Class<UAnimNodeHumanIKBase>();
    P.Class<UAnimNodeHumanIKController>();
    P.Class<UAnimNodeHumanIKEffectorSet>();
    P.Class<UAnimNodeMirror>();
    // A leaf of the tree. It finds its UAnimSequence by name in the UAnimSet objects of the mesh
    // component, so the name is the only tie between node and animation.
    P.Class<UAnimNodeSequence>();
    P.Class<UAnimNodeSlot>();
    P.Class<UAnimNotify>();
    // Skeletal controls adjust single bones after the tree has blended its pose. UAnimTree keeps
    // them in lists, each tied to a bone by name.
    P.Class<USkelControlBase>();
    P.Class<USkelControlLimb>();
    P.Class<UAnimSequence>();
    P.Class<UAnimSet>();
    P.Class<UAnimTree>();
    // Render: materials.
    P.Enum<EBlendMode>();
    P.Enum<EStaticMeshCategory>();
    P.Enum<EParticleSubUVInterpMethod>();
    P.Enum<ELoadPriorityType>();
    P.Class<UMaterial>();
    // Overrides parameter values of a parent material without compiling new shaders. The parent is
    // held as a UMaterialInterface, so it can itself be an instance, and a value not overridden
    // here is looked up along that chain.
    P.Class<UMaterialInstanceConstant>();
    // The material nodes: the engine's base and the game's sixteen.
    P.Struct<FExpressionInput>();
    // Base of the nodes that follow. An FExpressionInput points at the expression that feeds it,
    // so compilation walks from the material's own inputs back through the nodes. The sixteen
    // counted above run from UMaterialExpressionProxyLight to
    // UMaterialExpressionRopeUVDepthOffsets; adding or removing a node there changes that count.
    P.Class<UMaterialExpression>();
    P.Class<UMaterialExpressionProxyLight>();
    P.Class<UMaterialExpressionQV7EyeFadeDistance>();
    P.Class<UMaterialExpressionQV7EyeIntensity>();
    P.Class<UMaterialExpressionQV7RainIntensity>();
    P.Class<UMaterialExpressionQV7ShadowModeIntensity>();
    P.Class<UMaterialExpressionGameplayParam>();
    P.Class<UMaterialExpressionPrimitiveParam>();
    P.Class<UMaterialExpressionReflectionTexture>();
    P.Class<UMaterialExpressionReflectionCubeMap>();
    P.Class<UMaterialExpressionSceneDepth>();
    P.Class<UMaterialExpressionTransform>();
    P.Class<UMaterialExpressionTransformPosition>();
    P.Class<UMaterialExpressionMaterialFuncLightVector>();
    P.Class<UMaterialExpressionMaterialFuncLightVector2D>();
    P.Class<UMaterialExpressionPOMUVDepthOffsets>();
    P.Class<UMaterialExpressionRopeUVDepthOffsets>();
    P.Class<ULightFunction>();
    P.Class<UMaterialInterface>();
    // The chain is built of these effects, each working on the scene colour left by the one before
    // it, so their order shapes the picture. UMaterialEffect is the kind that draws a material
    // over the whole screen.
    P.Class<UPostProcessEffect>();
    P.Class<UMaterialEffect>();
    P.Class<UPostProcessChain>();
    // World: actors, components, levels, streaming, ticking.
    P.Enum<ECollisionType>();
    P.Enum<ENetMode>();
    P.Enum<ENetRole>();
    P.Enum<EParticleSysParamType>();
    P.Enum<EPhysics>();
    P.Enum<ERootMotionMode>();
    P.Enum<ERootMotionRotationMode>();
    // Decides when in the frame an actor ticks relative to the asynchronous physics step: before,
    // during or after it.
    P.Enum<ETickingGroup>();
    P.Struct<FAudioComponentParam>();
    // One key of a vector curve: its time, its value and its tangents. FInterpCurveVector is the
    // array of such keys, and UInterpTrackMove in the Kismet group keeps its positions and
    // rotations in curves of that kind.
    P.Struct<FInterpCurvePointVector>();
    P.Struct<FInterpCurveVector>();
    P.Struct<FCollisionImpactData>();
    P.Struct<FCopyMapSettings>();
    P.Struct<FMassiveIAVCategorySettings>();
    P.Struct<FParticleSysParam>();
    P.Struct<FRigidBodyContactInfo>();
    P.Struct<FSkeletalMeshComponentStateRecord>();
    P.Struct<FSkelMeshSectionState>();
    P.Struct<FSkelMeshLODState>();
    P.Struct<FMeshParameterFade>();
    P.Struct<FMeshParameterValue>();
    P.Struct<FMeshComponentPersistentRecord>();
    P.Struct<FSkeletalMeshComponentPersistentRecord>();
    P.Struct<FSkeletalMeshActorPersistentRecord>();
    P.Struct<FInterpActorMeshRecord>();
    P.Struct<FWorldInfoPersistentRecord>();
    P.Struct<FStaticMeshComponentStateRecord>();
    P.Struct<FStreamingLevelInfoEntry>();
    P.Struct<FCinematicScriptEventPoint>();
    P.Struct<FVectorParameterValue>();
    P.Struct<FScalarParameterValue>();
    P.Struct<FPhongTesselationParam>();
    P.Struct<FStaticMeshFireTriangle>();
    P.Struct<FStaticMeshNamedPoint>();
    P.Struct<FSMBoundingBox>();
    P.Struct<FStaticMeshRenderData>();
    P.Struct<FStaticMeshLODElement>();
    P.Struct<FStaticMeshLODInfo>();
    P.Class<AActor>();
    P.Class<ADefaultPhysicsVolume>();
    P.Class<ALevelStreamingVolume>();
    P.Class<AZazeRevisitLevelStreamingVolume>();
    P.Class<ACinematicScriptEventPosition>();
    P.Class<UCinematicScriptEventPositionRenderingComponent>();
    P.Class<AInfo>();
    P.Class<AInterpActor>();
    P.Class<ADynamicSMActor>();
    P.Class<APhysicsVolume>();
    P.Class<ASkeletalMeshActor>();
    // This variant can be created and destroyed during play, unlike the placed ASkeletalMeshActor.
    // ASkeletalMeshActorMAT lets Matinee blend several animations through slot nodes.
    P.Class<ASkeletalMeshActorSpawnable>();
    P.Class<ASkeletalMeshActorMAT>();
    P.Class<AGameCrowdAgent>();
    P.Class<AGameCrowdAgentSkeletal>();
    P.Class<AStaticMeshActor>();
    P.Class<AVolume>();
    P.Class<ABlockingVolume>();
    P.Class<ATrigger>();
    P.Class<ATriggerVolume>();
    P.Class<AEmitter>();
    // One link from a spline actor to the next: the component with the curve and the actor it
    // leads to. ASplineActor keeps an array of these, so a path can fork.
    P.Struct<FSplineConnection>();
    P.Class<ASplineActor>();
    P.Class<AStaticEmitter>();
    P.Class<AEmitterCameraLensEffectBase>();
    // Navigation points: doors, ladders and lifts the AI's path objects stand on.
    P.Class<ANavigationPoint>();
    P.Class<ADoorMarker>();
    P.Class<ALadderVolume>();
    P.Class<ALadder>();
    P.Class<ALiftCenter>();
    P.Class<ALiftExit>();
    P.Class<UArrowComponent>();
    // Its StreamingLevels array lists the streamed levels. The console commands
    // DefaultLevelVisibility, AlwaysShowLevel and AlwaysHideLevel walk that array, skip null
    // entries and stop at the first one whose PackageName matches.
    P.Class<AWorldInfo>();
    P.Class<UActorComponent>();
    P.Class<UAkComponent>();
    P.Class<UAudioComponent>();
    P.Class<USplineComponent>();
    P.Class<UDrawSphereComponent>();
    P.Class<UDrawLightRadiusComponent>();
    P.Class<UBrushComponent>();
    P.Class<UCylinderComponent>();
    P.Class<USpriteComponent>();
    // Renders the scene from its own viewpoint into a render target texture, the
    // UTextureRenderTarget2D registered later in this group.
    P.Class<USceneCapture2DComponent>();
    P.Class<ASceneCapture2DActor>();
    P.Class<UDirectionalLightComponent>();
    P.Class<UDynamicLightEnvironmentComponent>();
    P.Class<ULevel>();
    // Its VisibilityOverride is set from the console: 0 leaves the engine's decision alone, 1
    // forces the level loaded and visible, 2 forces it hidden. With 2 the streaming hook does not
    // touch the loaded flag: if the engine asks for loaded TRUE and visible TRUE, the result is
    // loaded TRUE and visible FALSE, so the level still takes memory.
    P.Class<ULevelStreaming>();
    P.Class<ULevelStreamingAlwaysLoaded>();
    P.Class<ULevelStreamingDistance>();
    P.Class<ULevelStreamingKismet>();
    P.Class<ULevelStreamingPersistent>();
    P.Class<ULightComponent>();
    P.Class<ULightEnvironmentComponent>();
    P.Class<ALight>();
    P.Class<UMapInfo>();
    P.Class<UModel>();
    P.Class<UMeshComponent>();
    P.Class<UStaticMeshSocket>();
    P.Struct<FSocketTransformRecord>();
    // A particle system is nested: the system holds emitters, an emitter holds LOD levels, and a
    // LOD level holds the modules that spawn and update particles. Those objects are shared by the
    // components playing the system; the running state belongs to UParticleSystemComponent.
    P.Class<UParticleSystem>();
    P.Class<UParticleSystemComponent>();
    P.Class<UParticleModule>();
    P.Class<UParticleModuleRequired>();
    P.Class<UParticleModuleSpawn>();
    P.Class<UParticleModuleSpawnBase>();
    P.Class<UParticleModuleTypeDataBase>();
    P.Class<UParticleLODLevel>();
    P.Class<UParticleEmitter>();
    P.Class<UPhysicalMaterial>();
    // The shared description of a mesh's bodies and joints; UPhysicsAssetInstance is what one
    // component simulates. URB_BodySetup with URB_BodyInstance and URB_ConstraintSetup with
    // URB_ConstraintInstance split the same way, so editing a setup reaches each mesh that uses
    // the asset.
    P.Class<UPhysicsAsset>();
    P.Class<UPhysicsAssetInstance>();
    // Box, sphere and capsule are the simple shapes of a collision body. FKAggregateGeom gathers
    // them in arrays, and a URB_BodySetup holds one such aggregate.
    P.Struct<FKBoxElem>();
    P.Struct<FKSphereElem>();
    P.Struct<FKSphylElem>();
    P.Struct<FKAggregateGeom>();
    P.Class<URB_BodySetup>();
    // The limit on one linear axis of a joint; URB_ConstraintSetup has one each for X, Y and Z.
    P.Struct<FLinearDOFSetup>();
    P.Class<URB_ConstraintSetup>();
    P.Class<URB_BodyInstance>();
    P.Class<URB_ConstraintInstance>();
    // An extension point: UPhysicalMaterial refers to an object of this class, from which a game
    // derives its own to add data to a surface.
    P.Class<UPhysicalMaterialPropertyBase>();
    P.Class<UPointLightComponent>();
    P.Class<APointLight>();
    P.Class<APointLightMovable>();
    P.Class<APointLightToggleable>();
    P.Class<UPrimitiveComponent>();
    P.Class<USkeletalMesh>();
    P.Struct<FMeshBoneDescription>();
    P.Class<USkeletalMeshComponent>();
    // A named point relative to a bone, to which other components are attached. It is stored with
    // the mesh, so components showing the same mesh share it.
    P.Class<USkeletalMeshSocket>();
    P.Class<USoundCue>();
    P.Class<USpotLightComponent>();
    P.Class<USkyLightComponent>();
    P.Class<UStaticMesh>();
    P.Class<UStaticMeshComponent>();
    P.Class<ULineBatchComponent>();
    P.Class<UStringAsset>();
    P.Struct<FCurveKey>();
    P.Class<UCurve>();
    // Float distributions, constant and curve.
    P.Class<UDistributionFloat>();
    // Gives the same value whatever time is passed in, where UDistributionFloatConstantCurve
    // evaluates its keys at that time. Callers go through UDistributionFloat and need not know
    // which one they hold.
    P.Class<UDistributionFloatConstant>();
    P.Class<UDistributionFloatConstantCurve>();
    // Exists to hold references to other objects, so that the garbage collector sees them as in
    // use.
    P.Class<UObjectReferencer>();
    P.Class<UTexture>();
    P.Class<UTexture2D>();
    // The UI previews' render target.
    P.Class<UTextureRenderTarget2D>();
    P.Class<UWorld>();
    // Pawns: pawns, controllers, game info, HUD, camera, input.
    P.Enum<EInitialOscillatorOffset>();
    // The shape of the blend from one view target to the next, linear or eased.
    // FViewTargetTransitionParams carries this choice together with the blend time.
    P.Enum<EViewTargetBlendFunction>();
    P.Struct<FCameraAnimKey>();
    // The settings structs from here to FGloamPostProcessBloomParams pair by name with asset
    // classes near the end of the table, such as this one with UGloamPostProcessAssetCloak. There
    // are eighteen pairs; FGloamPostProcessTintSet and FGloamPostProcessPanGroup belong to none.
    // When adding an effect, look at both runs.
    P.Struct<FGloamPostProcessCloakParams>();
    P.Struct<FGloamPostProcessCloakChaseParams>();
    P.Struct<FGloamPostProcessCloakDamageParams>();
    P.Struct<FGloamPostProcessEyeParams>();
    P.Struct<FGloamPostProcessEyeFadeDistanceParams>();
    P.Struct<FGloamPostProcessBlindParams>();
    P.Struct<FGloamPostProcessWindParams>();
    P.Struct<FGloamPostProcessFogParams>();
    P.Struct<FGloamPostProcessTintSet>();
    P.Struct<FGloamPostProcessColorCorrectionParams>();
    P.Struct<FGloamPostProcessDOFParams>();
    P.Struct<FGloamPostProcessDOFSimpleParams>();
    P.Struct<FGloamPostProcessLensParams>();
    P.Struct<FGloamPostProcessMotionBlurParams>();
    P.Struct<FGloamPostProcessMotionBlurFakeParams>();
    P.Struct<FGloamPostProcessRadialblurParams>();
    P.Struct<FGloamPostProcessProxyLightParams>();
    P.Struct<FGloamPostProcessPanGroup>();
    P.Struct<FGloamPostProcessPanParams>();
    P.Struct<FGloamPostProcessBloomParams>();
    P.Struct<FPostProcessSettings>();
    P.Struct<FCameraCacheEntry>();
    P.Struct<FCameraShakeInstance>();
    // One oscillating value: amplitude, frequency and initial offset. FROscillator joins three of
    // them for rotation and FVOscillator three for location. UCameraShake uses both, plus a single
    // one for the field of view, and EInitialOscillatorOffset chooses a random or a zero start.
    P.Struct<FFOscillator>();
    P.Struct<FKeyBind>();
    P.Struct<FROscillator>();
    // A point of view: location, rotation and field of view. FTViewTarget joins it to the actor
    // being viewed, and ACamera blends between two of those during a transition.
    P.Struct<FTPOV>();
    P.Struct<FTViewTarget>();
    P.Struct<FVOscillator>();
    P.Struct<FViewTargetTransitionParams>();
    P.Class<AAIController>();
    P.Class<AAutoTestManager>();
    P.Class<ACamera>();
    P.Class<ACameraActor>();
    P.Class<AController>();
    P.Class<AGameInfo>();
    P.Class<AGamePlayerController>();
    P.Class<AHUD>();
    P.Class<APawn>();
    P.Class<AGamePawn>();
    P.Class<APlayerController>();
    P.Class<APlayerStart>();
    P.Class<APlayerReplicationInfo>();
    P.Class<ATeamInfo>();
    P.Class<UCameraAnim>();
    P.Class<UCameraAnimInst>();
    // ACamera passes its computed view through its modifiers in turn, each working on what the one
    // before left. UCameraModifier_CameraShake is the one that plays UCameraShake objects, with an
    // FCameraShakeInstance for each shake in progress.
    P.Class<UCameraModifier>();
    P.Class<UCameraModifier_CameraShake>();
    P.Class<UCameraShake>();
    P.Struct<FWaveformSample>();
    // A rumble pattern made of FWaveformSample entries, each with strengths for the two motors and
    // a duration.
    P.Class<UForceFeedbackWaveform>();
    P.Class<UForceFeedbackManager>();
    P.Class<UCanvas>();
    P.Class<UCheatManager>();
    P.Class<ULocalPlayer>();
    P.Class<UPlayer>();
    P.Class<UPlayerInput>();
    P.Class<UGamePlayerInput>();
    // Kismet: level scripting.
    P.Enum<EInterpTrackMoveFrame>();
    P.Struct<FInterpMoveKey>();
    P.Struct<FAnimControlTrackKey>();
    P.Class<UInterpTrackAnimControl>();
    // Matinee splits a track in two: the track holds the keys in the shared UInterpData, while the
    // Inst object holds the state of one running USeqAct_Interp. Groups split the same way into
    // UInterpGroup and UInterpGroupInst. State that changes during play belongs in the Inst class,
    // otherwise two actions using the same data would disturb each other.
    P.Class<UInterpTrackInstAnimControl>();
    P.Struct<FInterpActionKey>();
    P.Class<UInterpTrackAction>();
    P.Class<UInterpTrackFloatBase>();
    P.Class<UInterpTrackFloatParticleParam>();
    P.Class<UInterpTrackInstFloatParticleParam>();
    P.Class<UInterpGroupAI>();
    P.Class<USeqAct_PrepareMapChange>();
    P.Struct<FDirectorTrackCut>();
    // Switches the view between groups: each FDirectorTrackCut names a target group and the time
    // of the cut.
    P.Class<UInterpTrackDirector>();
    P.Class<UInterpGroupDirector>();
    P.Class<UInterpGroupInstAI>();
    P.Class<UInterpTrackInstAction>();
    P.Class<UInterpAction>();
    P.Class<UInterpData>();
    P.Class<UInterpGroup>();
    P.Class<UInterpGroupInst>();
    P.Class<UInterpTrack>();
    P.Class<UInterpTrackInst>();
    P.Class<UInterpTrackInstMove>();
    P.Class<UInterpTrackMove>();
    P.Class<USeqAct_Interp>();
    P.Struct<FActivateOp>();
    // The wiring between sequence ops. An output link holds FSeqOpOutputInputLink entries, each
    // naming an op and the index of the input to fire. Since inputs are addressed by position,
    // reordering the inputs of an op class would send existing links to the wrong one.
    P.Struct<FSeqOpInputLink>();
    P.Struct<FSeqOpOutputInputLink>();
    P.Struct<FSeqOpActivationLink>();
    P.Struct<FSeqOpActivationRecord>();
    P.Struct<FSeqOpOutputLink>();
    P.Struct<FSeqVarLink>();
    P.Struct<FSeqOpEventLink>();
    // One placed copy of a UPrefab in a level. It remembers which actor was made from which object
    // of the prefab, so that the copy can be updated later.
    P.Class<APrefabInstance>();
    P.Class<UPrefab>();
    P.Class<UPrefabSequence>();
    P.Class<USeqAct_AttachToEvent>();
    P.Class<USeqAct_ConsoleCommand>();
    P.Class<USeqAct_Delay>();
    // The way out of a nested sequence: activating it fires an output of the sequence's own op in
    // the parent. USeqEvent_SequenceActivated is the way in.
    P.Class<USeqAct_FinishSequence>();
    // An action that stays active over several ticks until it reports that it is done.
    // USeqAct_Delay and USeqAct_Interp build on it.
    P.Class<USeqAct_Latent>();
    P.Class<USeqAct_LevelTickability>();
    P.Class<USeqAct_Log>();
    P.Class<USeqAct_Toggle>();
    P.Class<USeqAct_ChangeCollision>();
    P.Class<USeqEvent_Touch>();
    P.Class<USeqEvent_SequenceActivated>();
    P.Class<USeqEvent_LevelLoaded>();
    // Fired by event name instead of by a wire, so renaming the event on one side alone breaks the
    // connection without an error from the compiler.
    P.Class<USeqEvent_RemoteEvent>();
    P.Class<USeqVar_Bool>();
    // Stands inside a nested sequence for a variable linked from outside. USeqVar_Named finds its
    // variable by name instead.
    P.Class<USeqVar_External>();
    P.Class<USeqVar_Float>();
    P.Class<USeqVar_Int>();
    P.Class<USeqVar_Named>();
    P.Class<USeqVar_Object>();
    P.Class<USeqVar_ObjectList>();
    P.Class<USeqVar_Player>();
    P.Class<USeqVar_String>();
    P.Class<USeqVar_Vector>();
    P.Class<USequence>();
    P.Class<USequenceAction>();
    P.Class<USequenceCondition>();
    P.Class<USequenceEvent>();
    P.Class<USequenceObject>();
    P.Class<USequenceOp>();
    P.Class<USequenceVariable>();
    // Engine: the engine object, viewport client, console, the test map's figure.
    P.Class<ABuiltInFigurePawn>();
    P.Class<UFactory>();
    P.Class<UActorFactory>();
    P.Class<UActorFactorySkeletalMesh>();
    // The AI actor factory and the target point level scripts send AI to.
    P.Class<UActorFactoryAI>();
    P.Class<ATargetPoint>();
    P.Class<UClient>();
    P.Class<UConsole>();
    P.Class<UDemoRecConnection>();
    P.Class<UDemoRecDriver>();
    // The hooks that ListenToConsoleCommands fills, such as OnExecStatCommand and OnInitExecChain,
    // are reached through the class and need no engine object. InstallPortChanges can therefore
    // fill them before this line registers the class.
    P.Class<UEngine>();
    P.Class<UGFxObject>();
    // Plays one Flash movie through Scaleform GFx. A UGFxObject wraps a value inside such a movie,
    // so that code and scripts can read and set it.
    P.Class<UGFxMoviePlayer>();
    P.Struct<FGFxFrameLabelDefinition>();
    P.Struct<FGFxSymbolDefinition>();
    P.Class<UGFxMovieDefinition>();
    P.Class<UCookedUserData>();
    P.Class<UGameEngine>();
    P.Class<UGameViewportClient>();
    P.Class<UGameplayEventsWriter>();
    P.Struct<FGameplayPlayerInformation>();
    P.Struct<FGameplayTeamInformation>();
    // The viewport client offers input to its interactions in order until one takes it. UConsole
    // and UUIInteraction are interactions, so their place in that order decides who sees a key
    // first.
    P.Class<UInteraction>();
    P.Class<UUIInteraction>();
    // Metric appenders.
    P.Class<UBufferedMetricAppender>();
    P.Class<UDebugMetricAppender>();
    P.Class<UJSONDeviceMetricAppender>();
    P.Class<UJSONMetricAppenderBase>();
    P.Class<UJSONSocketMetricAppender>();
    P.Class<UNimbrelMetricAppender>();
    // The game's animation nodes and notifies.
    P.Struct<FAnimBlendTriangle>();
    P.Class<UAnimNode2DParametricBlend>();
    P.Class<UAnimNodeBlendPerDynamicBone>();
    P.Class<UAnimNodePermanentBlend>();
    P.Class<UAnimNodeRangePermanentBlend>();
    P.Class<UAnimNodeScalePlayRate>();
    P.Class<UAnimNodeSlotSequence>();
    P.Class<UAnimNodeSubTree>();
    P.Class<UAnimNotify_AnimationEvent>();
    P.Class<UAnimNotify_OnAnimEndEvent>();
    P.Class<UAnimNotify_OnAnimInterruptedEvent>();
    P.Class<UAnimNotify_OnAnimLoopEndEvent>();
    P.Class<UAnimNotify_OnAnimPlayEvent>();
    P.Class<UAnimNotify_OnEarlyAnimEndEvent>();
    P.Class<UAnimationInputBlackboardDesc>();
    // Sound: the engine's audio device, the game's, and the sound assets.
    P.Class<UAkAudioDevice>();
    P.Class<UGloamAudioOccluder>();
    P.Class<UGloamGroupedSoundEmitterBase>();
    P.Class<UGloamAudioDevice>();
    P.Class<UAkBaseSoundObject>();
    P.Class<UAkEvent>();
    P.Class<UAnimNotify_AkEvent>();
    P.Class<UAkDialogueEvent>();
    P.Class<UAkIR>();
    P.Class<UGloamDialogueManagerInterface>();
    P.Class<UAkExternalSourceBank>();
    P.Class<UAkExternalSource>();
    // A Wwise sound bank. An event posted before the bank with its data is loaded cannot be heard.
    P.Class<UAkBank>();
    P.Class<UGloamAudioBankLevel>();
    // The same split as the Matinee tracks in the Kismet group: the keys are here, the running
    // state in UInterpTrackInstAkEvent.
    P.Class<UInterpTrackAkEvent>();
    P.Class<UInterpTrackInstAkEvent>();
    // Movement guidance.
    P.Class<UGuidanceMaterial>();
    P.Class<UGuidanceData>();
    P.Struct<FGuidanceNodeShape>();
    P.Struct<FGuidanceEdgeShape>();
    P.Struct<FGuidanceSurfaceShape>();
    // Levels.
    P.Struct<FLevelInfoEntry>();
    P.Class<ULevelInfo>();
    // Persistency and the platform.
    P.Struct<FLevelStreamingPriorityEntry>();
    P.Class<ULevelStreamingPriority>();
    P.Class<UGlobalVariableManager>();
    P.Class<UGlobalVariable>();
    P.Class<UPersistency>();
    // The skeletal meshes' force-control stack.
    P.Class<UShroudAsset>();
    P.Struct<FShroudClothEntry>();
    P.Struct<FFaceFXAnimEntry>();
    // A set of facial animations that is mounted on a UFaceFXAsset when needed, so they need not
    // be stored in the asset itself.
    P.Class<UFaceFXAnimSet>();
    P.Class<UFaceFXAsset>();
    P.Class<UAnimNotify_SwitchShroudConf>();
    P.Enum<EZudidBodyMode>();
    P.Struct<FZudidJointParams>();
    P.Struct<FZudidDrivePair>();
    P.Struct<FZudidBodyOverride>();
    P.Struct<FZudidStackEntry>();
    P.Class<UZudidStack>();
    P.Class<UZudidState>();
    // The platform's services.
    P.Class<UPlatformManager>();
    P.Class<UPlatformManagerUIInterface>();
    P.Class<UPlatformSave>();
    P.Class<UPlatformProfileSettings>();
    // The game's tick.
    P.Class<USmartObjectTickManagerInterface>();
    // World systems added for the game.
    P.Class<UAsyncLoadingInterface>();
    P.Class<UAsyncLoadingObject>();
    P.Class<UTimeDilationManager>();
    P.Class<UGloamDebugGameComponent>();
    // The post-process assets.
    P.Class<UGloamPostProcessAsset>();
    // Of the twenty classes from here to UGloamPostProcessAssetBloom, this one and
    // UGloamPostProcessAssetSSAO have no params struct of the same name in the table; the other
    // eighteen do.
    P.Class<UGloamPostProcessAssetAll>();
    P.Class<UGloamPostProcessAssetBlind>();
    P.Class<UGloamPostProcessAssetColorCorrection>();
    P.Class<UGloamPostProcessAssetCloak>();
    P.Class<UGloamPostProcessAssetCloakChase>();
    P.Class<UGloamPostProcessAssetCloakDamage>();
    P.Class<UGloamPostProcessAssetDOF>();
    P.Class<UGloamPostProcessAssetDOFSimple>();
    P.Class<UGloamPostProcessAssetLens>();
    P.Class<UGloamPostProcessAssetEye>();
    P.Class<UGloamPostProcessAssetEyeFadeDistance>();
    P.Class<UGloamPostProcessAssetMotionBlurFake>();
    P.Class<UGloamPostProcessAssetMotionBlur>();
    P.Class<UGloamPostProcessAssetRadialblur>();
    P.Class<UGloamPostProcessAssetWind>();
    P.Class<UGloamPostProcessAssetFog>();
    P.Class<UGloamPostProcessAssetProxyLight>();
    P.Class<UGloamPostProcessAssetSSAO>();
    P.Class<UGloamPostProcessAssetPan>();
    P.Class<UGloamPostProcessAssetBloom>();
    // Collision queries and LOD policies.
    P.Struct<FLODPolicyRule>();
    P.Struct<FLODPolicyLevel>();
    P.Class<ULODPolicy>();
    // Answers CheckMaterialUsage itself only for DECALMATERIAL_DirectUsage in direct mode. The
    // same usage in another mode, or another usage in direct mode, gets the base class's answer.
    P.Class<UDecalMaterial>();
    P.Class<UAIPawnCollection>();
    P.Class<ARainVolume>();
    P.Class<UTraceCollisionMeshUsage>();
    P.Class<UPhysicReactionBehavior>();
    // The game's level scripting: functions, revisit switches.
    P.Class<UFunctionInstance>();
    P.Class<UFunctionSequence>();
    P.Class<USeqAct_ExitFunction>();
    P.Class<USeqCond_SwitchSoftRevisit>();
    P.Class<USeqCond_SwitchZazeRevisit>();
    // Prefab functions.
    P.Class<APrefabFunctionDummyActor>();
    P.Class<UPrefabFunction>();
    P.Class<UPrefabFunctionSequence>();
    // Image reflections: the engine's classes and the game's material functions and rooms.
    P.Class<UImageBasedReflectionComponent>();
    P.Class<UImageReflectionShadowPlaneComponent>();
    // By the time these classes are registered, InstallPortChanges has already put the image
    // reflection gate in place through InitEngineExtensions.
    P.Class<AImageReflection>();
    P.Class<AImageReflectionSceneCapture>();
    P.Class<AImageReflectionShadowPlane>();
    P.Class<AImageReflectionMaterialFunction>();
    P.Class<AImageReflectionRoom>();
    P.Class<UImageBasedReflectionMatFunctionComponent>();
    P.Class<UImageReflectionRoomComponent>();
    // Light scattering.
    P.Class<AGloamLightScattering>();
    // This light and the two after it mirror APointLight, APointLightMovable and
    // APointLightToggleable of the World group. In the engine's own set a movable light can change
    // place during play, while a toggleable one stays put and changes only brightness and colour.
    P.Class<APointLightLS>();
    P.Class<APointLightLSMovable>();
    P.Class<APointLightLSToggleable>();
  });
  // Its node kinds and the sequence events' shared notifies, which are objects of the package.
  RegisterEngineAnimationAdditions();
}
