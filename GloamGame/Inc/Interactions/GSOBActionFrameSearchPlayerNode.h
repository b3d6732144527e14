// The frame search: the hero runs his hand over a flat part of a smart object (a picture frame, a
// bookcase, a panel) to find hidden switches by feel and pulls each one he finds. The start finds
// the object's guidance surface near it, builds a 2-D frame on it and lays out the targets; each
// tick moves the hand (free inside the frame, or along its edges), gives proximity feedback and
// pulls a target under the hand on "InteractPullSwitch". "mIsTriggered" becomes true once every
// target is pulled. The hand's motion is in GSOBActionFrameSearchHandMotion.cpp.
#pragma once

#include "Pawn/Gloam3CEvent.h"
#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOFrameSearchFrame.h"

class FNativePackageContents;
class UGSOConfigDataFrameSearch;
class UGSOConfigDataFrameSearchInstance;
class UGSOGameplaySettingsFrameSearch;
struct FFrameSearchSetting;

// The guidance flag of the surfaces a frame search runs on, and how far around the object it looks.
inline constexpr DWORD FRAMESEARCH_SurfaceFlag = 0x40;
inline constexpr FLOAT FRAMESEARCH_SurfaceRadius = 200.f;
// The camera shake kind of the proximity feedback, and the hand-speed game parameter.
inline constexpr INT FRAMESEARCH_FeedbackShakeKind = 8;
inline constexpr DWORD FRAMESEARCH_HandSpeedRTPC = 0xA130F473;
// Random draws a layout may take per target before it gives up (data no draw can satisfy).
inline constexpr INT FRAMESEARCH_MaxDrawsPerTarget = 10000;

// Told to the hero's 3C machine once a search found every target; the payload is whether it was a
// slot search (target mode other than 0).
class FFrameSearchCompletedEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FFrameSearchCompletedEvent, Gloam3CEvent)
  DWORD mFlags = 1;
  UBOOL mbSlot = FALSE;
};

class UGSOBActionFrameSearchPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionFrameSearchPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_FrameSearch; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) override;
  // The stick moves the hand, not the view.
  UBOOL AllowsFreeLook() const override { return FALSE; }
  // Until "mIsTriggered" is found true.
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override;

  FFrameSearchFrame* FindSearchFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  // The frame's configuration, its template and settings object, and the setting record it names
  // (an all-zero record when none matches).
  static UGSOConfigDataFrameSearchInstance* GetConfiguration(const FFrameSearchFrame& _Frame);
  static UGSOConfigDataFrameSearch* GetTemplate(const FFrameSearchFrame& _Frame);
  static const FFrameSearchSetting& GetSetting(const FFrameSearchFrame& _Frame);

  // -- The frame and its targets ------------------------------------------------------------
  // The axes from the surface's centre and normal and the reference point (the object's action
  // socket, else the hero's location); the origin is left alone.
  void BuildFrameBasis(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FFrameSearchFrame& _Frame,
                       const FVector& _Centre, const FVector& _Normal) const;
  static FVector WorldToFrame(const FFrameSearchFrame& _Frame, const FVector& _World);
  static UBOOL IsHandOnTarget(const FFrameSearchFrame& _Frame);
  // Appends ratio targets and scales drawn from the seeded generator; FALSE when the draws ran out
  // (a spacing or edge set no draw can meet).
  static UBOOL GenerateRandomTargets(const FFrameSearchFrame& _Frame, TArray<FVector2D>& _Ratios, TArray<FLOAT>& _RadiusScales,
                                     TArray<FLOAT>& _FeedbackScales);
  static void BuildTargets(FFrameSearchFrame& _Frame, const TArray<FVector2D>& _Ratios, const TArray<FLOAT>& _RadiusScales,
                           const TArray<FLOAT>& _FeedbackScales);
  void UpdateSearchFeedback(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame, FLOAT _DeltaTime) const;
  void UpdateBodyExtension(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame) const;

  // -- The hand's motion (GSOBActionFrameSearchHandMotion.cpp) ------------------------------
  static void BuildEdges(FFrameSearchFrame& _Frame);
  static const FFrameSearchEdge* FindEdge(const FFrameSearchFrame& _Frame, INT _Id);
  static const FFrameSearchCorner* FindCorner(const FFrameSearchFrame& _Frame, INT _Id);
  static UBOOL IsEdgeDisabled(const FFrameSearchFrame& _Frame, INT _Edge);
  static INT GetEdgeId(const FFrameSearchFrame& _Frame);
  void SetEdgeId(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame, INT _Edge) const;
  void ChooseFirstEdge(FFrameSearchFrame& _Frame) const;
  void BeginSlide(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame) const;
  void MoveHand(FFrameSearchFrame& _Frame, FLOAT _DeltaTime) const;
  UBOOL BeginCornerTurn(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame) const;
  void UpdateHandWorldPosition(FFrameSearchFrame& _Frame, FLOAT _DeltaTime) const;
  static FVector2D ProjectOnEdge(const FFrameSearchFrame& _Frame, const FVector2D& _Point, INT _Edge);
  static FVector2D ClampToFrame(const FFrameSearchFrame& _Frame, const FVector2D& _Point);
  static INT FindCornerAhead(const FFrameSearchFrame& _Frame, const FVector2D& _Point);
  static UBOOL IsCornerTurnBlocked(const FFrameSearchFrame& _Frame, INT _Corner);

private:
  void SearchStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FFrameSearchFrame& _Frame, FLOAT _DeltaTime);
  void ReportSuccess(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FFrameSearchFrame& _Frame) const;
};

void RegisterSmartObjectFrameSearchNatives(FNativePackageContents& P);
