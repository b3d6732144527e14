// What the hero can act on, decided every frame: the NPC or body target, the best corner, the
// interesting pick-ups and the interaction targets (the smart-object hotspots the player could use
// now, at most one per input action, told to their smart objects). Every query looks through a
// cone built from the game camera and one settings object per kind of target.
#pragma once

#include "Targeting/GloamTargetingGeometry.h"
#include "Targeting/GloamTargetingTypes.h"
#include "Targeting/GloamTraversalTargets.h"
#include "UnArray.h"
#include "UnComponent.h"

class AGloamPawn_Hero;
class AGloamPawn_NPC;
class AGloamPlayerController;
class UGloamAimConeSettings;
class UGloamCornerReachSettings;
class UGloamCornerTargetingSettings;
class UGloamDragTargetingSettings;
class UGloamInterestTargetingSettings;
class UGloamRopeExitTargetingSettings;
class UGloamRopeTargetingSettings;
class UGloamSOTargetingSettings;
struct FCollisionQueryHit;

// Bits of UGloamTargetingComponent::mTargetingFlags.
inline constexpr DWORD TARGETINGFLAG_AimedSurfaceAccepted = 1u << 0;
inline constexpr DWORD TARGETINGFLAG_HasTarget = 1u << 1;
inline constexpr DWORD TARGETINGFLAG_InteractionEnabled = 1u << 2;
inline constexpr DWORD TARGETINGFLAG_AimedLineOnly = 1u << 6;
// The bow's shots may start the arrow camera.
inline constexpr DWORD TARGETINGFLAG_ArrowCamera = 1u << 7;

// The debug switches of the aim assist (category "Targeting").
extern UBOOL GGloamEnableAimAssist;
extern UBOOL GGloamDebugNewAimAssist;
// The visibility lines the targeting traced since the start (a measure for tuning and benchmarks).
extern INT GGloamTargetingVisibilityLines;

struct FGloamInteractionTarget {
  FName mActionName;
  FGloam3CActionData mData;
};

// A candidate's score and its index in the candidate list.
struct FGloamTargetScore {
  FLOAT mScore = 0.f;
  INT mIndex = 0;
};

// Where a rope or rope-exit query looks from, and how far.
struct FGloamTraversalTargetQuery {
  FVector mOrigin;
  FLOAT mLength = 0.f;
};

class UGloamTargetingComponent : public UActorComponent {
  DECLARE_CLASS(UGloamTargetingComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  UGloamSOTargetingSettings* mAimTargetingSettings = nullptr;
  UGloamDragTargetingSettings* mDragTargetingSettings = nullptr;
  UGloamSOTargetingSettings* mSOTargetingSettings = nullptr;
  UGloamCornerTargetingSettings* mCornerTargetingSettings = nullptr;
  UGloamCornerTargetingSettings* mCrouchedCornerTargetingSettings = nullptr;
  UGloamInterestTargetingSettings* mInterestTargetingSettings = nullptr;
  UGloamRopeTargetingSettings* mRopeTargetingSettings = nullptr;
  UGloamRopeExitTargetingSettings* mRopeExitTargetingSettings = nullptr;
  UGloamCornerReachSettings* mCornerReachSettings = nullptr;
  NOT_REFLECTED TArray<FGloamInteractionTarget> mInteractionTargets;
  NOT_REFLECTED FGloam3CActionData mAimedTarget;
  NOT_REFLECTED FGloam3CActionData mNPCTarget;
  NOT_REFLECTED FGloamTraversalTargetRecord mCornerTarget;
  AActor* mDragBody = nullptr;
  AActor* mNPCTargetActor = nullptr;
  NOT_REFLECTED TArray<FGloam3CActionData> mHotspotCandidates;
  NOT_REFLECTED TArray<FGloam3CActionData> mInterestTargets;
  FLOAT mNPCTargetScore = 0.f;
  AGloamPlayerController* mController = nullptr;
  AGloamPawn_Hero* mHero = nullptr;
  DWORD mTargetingFlags = TARGETINGFLAG_InteractionEnabled;

  // -- Engine -----------------------------------------------------------------------------------
  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // -- The frame --------------------------------------------------------------------------------
  virtual void UpdateTargets();
  // The kinds of target whose queries live beside this component; each keeps what it has.
  // The NPC to take down or lock on to (the result), and the body to drag.
  AActor* UpdateNPCTarget(AActor* _Previous, AActor*& _OutDragBody, const FTargetingCone& _Cone,
                          const UGloamDragTargetingSettings* _Settings);
  // The pick-ups in view, each told when it enters or leaves the set.
  void UpdateInterestTargets(const FTargetingCone& _Cone);
  // The marksman's aim-assist strength from the guidance's primary candidates near the aim ray.
  virtual void UpdateAimAssist(FLOAT _DeltaTime);
  // The bow's target for the marksman's aim cone (GloamBowAim.cpp): the previous one kept, the
  // search run while interaction targeting is on, and the smart objects told of a change only.
  virtual void UpdateAimedTarget(const UGloamAimConeSettings* _ConeSettings);
  // What the aiming line reaches: the marksman's hit flag and point, flag bits 0 and 1, the record.
  void FindAimedTarget(FGloam3CActionData& _Out, const FTargetingCone& _Cone, const UGloamSOTargetingSettings* _Settings);
  // The bow aims: its component is active.
  virtual UBOOL IsHeroAiming() const;
  // The NPC a dodge faces: the frame's NPC target while it still stands (the selection settings
  // are the dodge's); null when there is none.
  virtual AActor* SelectDodgeTarget(const UObject* _SelectionSettings);

  // -- Corners, ropes, rope exits and hotspot points ----------------------------------------------
  // Every acceptable corner into the scratch array, the best into _Best (none while locked to one).
  void UpdateCornerTarget(TArray<FGloamTraversalTargetRecord>& _Scratch, FGloamTraversalTargetRecord& _Best,
                          const FTargetingCone& _Cone, const UGloamCornerTargetingSettings* _Settings, UBOOL _bDebug);
  // The acceptable rope points and rope-exit points, best score first.
  void FindRopeTargets(TArray<FGloamTraversalTargetRecord>& _Out, const FGloamTraversalTargetQuery& _Query,
                       const FTargetingCone& _Cone, const UGloamRopeTargetingSettings* _Settings, UBOOL _bDebug) const;
  void FindRopeExitTargets(TArray<FGloamTraversalTargetRecord>& _Out, const FGloamTraversalTargetQuery& _Query,
                           const FTargetingCone& _Cone, const UGloamRopeExitTargetingSettings* _Settings,
                           UBOOL _bDebug) const;
  // The nearest visible point-flagged hotspot of a smart object in the settings' cone within the
  // distance: its overlap hit.
  UBOOL FindHotspotPointTarget(FCollisionQueryHit& _OutHit, FLOAT _Distance, const UGloamAimConeSettings* _Settings) const;

  // -- Shared measures --------------------------------------------------------------------------
  // Whether the line hits anything but the ignored actors.
  static UBOOL IsLineBlocked(const FVector& _Start, const FVector& _End, const TArray<const AActor*>& _Ignored);
  // FALSE without a game camera.
  UBOOL BuildTargetingCone(const UGloamAimConeSettings* _Settings, UBOOL _bAimView, FTargetingCone& _OutCone) const;
  // Whether the line from the cone to the target's aim point is clear; _OutVisible is set when
  // only the crouched hero's second line from the eye was.
  UBOOL CheckTargetVisibility(const FTargetingCone& _Cone, const FGloam3CActionData& _Target,
                              BYTE& _OutVisible) const;
  static UBOOL TestHotspotVerticalArc(const FGloamTargetingHotspot& _Hotspot, const FTargetingCone& _Cone);
  // Scores every record (highest first in _OutScores; equal scores keep the records' order).
  static void ScoreTargetCandidates(const TArray<FGloam3CActionData>& _Records, const FGloam3CActionData* _Previous,
                                    FLOAT _CosSquaredHalfAngle, FLOAT _Range, FLOAT _StickyBonus,
                                    FLOAT _DistanceWeight, FLOAT _AngleWeight, TArray<FGloamTargetScore>& _OutScores);
  // The index of the best record; 0 without scoring when the weights sum below 0.0001; -1 for none.
  static INT PickBestTargetCandidate(const TArray<FGloam3CActionData>& _Records, const FGloam3CActionData* _Previous,
                                     FLOAT _CosSquaredHalfAngle, FLOAT _Range, FLOAT _StickyBonus,
                                     FLOAT _DistanceWeight, FLOAT _AngleWeight);

  // -- Interaction targets ----------------------------------------------------------------------
  // The smart objects near enough to the point to be looked at (their components' bounds within
  // the range).
  virtual void GetSmartObjectCandidates(const FVector& _Point, FLOAT _Range,
                                        TArray<TScriptInterface<IGloamSmartObjectInterface>>& _OutCandidates) const;
  void GatherHotspotCandidates(TArray<FGloam3CActionData>& _OutList, const FTargetingCone& _Cone, const FVector& _Point,
                               const UGloamSOTargetingSettings* _Settings) const;
  void ChooseInteractionTargets(const TArray<FGloam3CActionData>& _Candidates,
                                const TArray<FGloamInteractionTarget>& _Previous,
                                TArray<FGloamInteractionTarget>& _OutChosen, const FTargetingCone& _Cone,
                                const UGloamSOTargetingSettings* _Settings) const;
  // Set: the right hand.
  UBOOL ChooseHandForTarget(const FGloam3CActionData& _Record) const;
  void UpdateInteractionTargets(const FTargetingCone& _Cone, UBOOL _bAiming);

  // The NPC most in front of the hero within the settings' range and cone; none when no NPC is.
  UBOOL FindFacedNPC(AGloamPawn_NPC*& _OutNPC, const UGloamSOTargetingSettings* _Settings) const;

  // -- Results ----------------------------------------------------------------------------------
  UBOOL FindInteractionTarget(FName _ActionName, FGloam3CActionData& _OutRecord) const;
  UBOOL GetAimedTarget(FGloam3CActionData& _OutRecord) const;
  UBOOL GetCornerTarget(FGloamTraversalTargetRecord& _OutRecord) const;
  void ClearAimedTarget();
  // The NPC target, else the drag body, else the corner; -FLT_MAX with every output null.
  FLOAT GetBestBodyTarget(const FGloam3CActionData*& _OutNPC, const FGloamTraversalTargetRecord*& _OutCorner,
                          AActor*& _OutBody) const;
  void ResetTargets();
};
