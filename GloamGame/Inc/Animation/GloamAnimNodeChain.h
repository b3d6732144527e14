// The animation chain: plays its children one after another, each a set number of times at a
// rate drawn from its range, blending into the next a little before the current one ends.
#pragma once

#include "GloamAnimNodeHandlers.h"

struct FGloamAnimChainConst : FAnimBlendListConst {
  // One per child.
  TArray<FGloamAnimChainEntry> Entries;
};

struct FGloamAnimChainInstance : FAnimBlendListInstance {
  // GLOAMANIM_NoChild: none.
  BYTE CurrentElement = 255;
  INT RemainingLoops = 0;
  // The tree the instance lives in: the time queries reach the children through it.
  FAnimTreeInstance* Tree = nullptr;
};

class FGloamAnimNode_AnimChainHandler
    : public TAnimNodeHandler<FGloamAnimChainConst, FGloamAnimChainInstance, FAnimNodeBlendListHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_AnimChain; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendList; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, UBOOL bLoop,
                FLOAT Rate, FLOAT StartTime) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  // The chain starts its elements itself: the list's restart of children that gain weight is off.
  void UpdateChildRelevance(FAnimTreeInstance&, const FAnimNodeConst&, FAnimNodeInstance&) const override {}
  FLOAT GetTimeLeft(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const override;
  FLOAT GetAnimPlaybackLength(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const override;

  // Starts element Index (a fresh one takes its loop count).
  void StartElement(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, INT Index,
                    UBOOL bFresh) const;
  // Moves on to the next element (or plays the current one again), blending over TimeLeft.
  void Advance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, FLOAT TimeLeft) const;

  // A rate from the entry's range; a rate too small to play is 1.
  static FLOAT DrawRate(const FGloamAnimChainEntry& Entry);

private:
  void StartFromFirst(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  // The engine's switch, without its restart of the child.
  void Switch(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, INT Child,
              FLOAT BlendTime) const;
};
