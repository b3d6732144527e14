// The handlers of the engine's node kinds.
#include "UnAnimNodeHandlers.h"

#include "UnMathBase.h"

#include <cmath>

namespace {

// A weight exactly at the threshold counts as irrelevant. The tick steps and the pose recording
// share this test, so a child drops out of both at the same weight.
inline UBOOL IsRelevantWeight(FLOAT Weight) { return Weight > ANIM_RELEVANCE_THRESHOLD; }

// Whether a node plays mirrored: an odd number of mirroring nodes above it (along its first
// parents, the way the tree reached it first).
UBOOL PlaysMirrored(const FAnimTreeInstance& Tree, INT Node) {
  UBOOL bMirrored = FALSE;
  // Each pass moves to the parent before testing it, so the starting node's own kind does not
  // count. Bounding the walk by the node count ends it even if the parent links formed a cycle.
  for (INT Depth = 0; Depth < Tree.NumNodes(); ++Depth) {
    const FAnimNodeConst& Const = Tree.GetConst(Node);
    if (Const.NumParents == 0) break;
    Node = Const.Parents[0];
    // The type test has to come before the cast, because only a mirror node's record has the flag.
    // A disabled mirror leaves the result alone, and two enabled ones cancel out to FALSE.
    if (Tree.GetConst(Node).TypeId == ANIMNODE_Mirror &&
        static_cast<const FAnimMirrorConst&>(Tree.GetConst(Node)).bEnableMirroring) {
      bMirrored = !bMirrored;
    }
  }
  return bMirrored;
}

// Kept in static storage because RecordPose hands its address to the pose program, so the pointer
// stays valid however late the program reads it.
const FBoneTransform IdentityAtom;

}  // namespace

// ---- kind 4: the blend base ----

void FAnimNodeBlendBaseHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                            FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeBlendBase& Blend = *CastChecked<UAnimNodeBlendBase>(const_cast<UAnimNode*>(&Editor));
  FAnimBlendBaseConst& Record = static_cast<FAnimBlendBaseConst&>(Const);
  // An out-of-range blend type falls back to linear here, so the stored byte is a known curve for
  // RemapWeight and ComputeBlendWeights.
  Record.BlendType = Blend.BlendType < ABT_MAX ? Blend.BlendType : (BYTE)ABT_Linear;
  // The record holds a signed byte, so the index is clamped first; 200 would otherwise wrap to a
  // negative number. In RecordPose, -1 lets all children supply root motion.
  Record.mRootMotionSourceChild = (SBYTE)Clamp(Blend.mRootMotionSourceChild, -1, 127);
  Record.bRestartChildren = Blend.bRestartChildren;
  Record.mExportEntries = Blend.mExportEntries;
}

// Bends a child weight along the chosen curve. Every curve keeps 0, 0.5 and 1 in place and is
// symmetric, so the remapped values of W and 1 - W add up to 1. Cubic turns 0.25 into 0.1875 -
// 0.03125 = 0.15625.
FLOAT FAnimNodeBlendBaseHandler::RemapWeight(BYTE BlendType, FLOAT W) {
  FLOAT Result;
  switch (BlendType) {
    case ABT_Cubic:
      Result = 3.f * W * W - 2.f * W * W * W;
      break;
    case ABT_Sinusoidal:
      Result = (std::sin(W * PI - HALF_PI) + 1.f) * 0.5f;
      break;
    case ABT_EaseInOutExponent2:
    case ABT_EaseInOutExponent3:
    case ABT_EaseInOutExponent4:
    case ABT_EaseInOutExponent5: {
      // The exponent is the enum value minus one, so renumbering the ABT constants changes the
      // curves. With exponent 2, a weight of 0.25 gives 0.5 * 0.5 * 0.5 = 0.125 and 0.75 gives
      // 0.875.
      const FLOAT Exponent = (FLOAT)(BlendType - 1);
      Result = W < 0.5f ? 0.5f * std::pow(2.f * W, Exponent) : 1.f - 0.5f * std::pow(2.f * (1.f - W), Exponent);
      break;
    }
    default:
      Result = W;
      break;
  }
  // Callers pass weights unclamped, so this keeps the result in 0 to 1: a linear 1.2 becomes 1.
  return Clamp(Result, 0.f, 1.f);
}

// Derives BlendWeight from Weight for the children that make up the base pose, leaving Weight
// itself untouched. Additive children are skipped because they are layered on top at their own
// strength and must not take a share of the sum; RecordPose sets theirs.
void FAnimNodeBlendBaseHandler::ComputeBlendWeights(const FAnimNodeConst& Const, FAnimNodeInstance& Instance) {
  const BYTE BlendType = static_cast<const FAnimBlendBaseConst&>(Const).BlendType;
  FLOAT Sum = 0.f;
  for (INT i = 0; i < Const.NumChildren; ++i) {
    if (Const.Children[i].bAdditive) continue;
    FAnimChildEntry& Child = Instance.Children[i];
    Child.BlendWeight = IsRelevantWeight(Child.Weight) ? RemapWeight(BlendType, Child.Weight) : 0.f;
    Sum += Child.BlendWeight;
  }
  // A curve can break the total once three or more children share it. Cubic weights of 0.5, 0.25
  // and 0.25 become 0.5, 0.156 and 0.156, a sum of 0.8125, and dividing gives 0.615, 0.192 and
  // 0.192. Linear weights are left as they came, and the first sum test avoids dividing by almost
  // nothing.
  if (BlendType != ABT_Linear && Sum > ANIM_RELEVANCE_THRESHOLD && Abs(Sum - 1.f) > ANIM_RELEVANCE_THRESHOLD) {
    for (INT i = 0; i < Const.NumChildren; ++i) {
      if (!Const.Children[i].bAdditive && IsRelevantWeight(Instance.Children[i].Weight)) {
        Instance.Children[i].BlendWeight /= Sum;
      }
    }
  }
}

// Adds the raw weights, not the curved ones, and leaves additive children out because they are no
// part of the base blend.
FLOAT FAnimNodeBlendBaseHandler::GetChildWeightSum(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) {
  FLOAT Sum = 0.f;
  for (INT i = 0; i < Const.NumChildren; ++i) {
    if (!Const.Children[i].bAdditive) Sum += Instance.Children[i].Weight;
  }
  return Sum;
}

// Resets BlendWeight to the plain weight, or to zero while the node is forced to zero. Weight is
// left intact, so the blend returns once the flag is gone. A frozen tree keeps its last values.
void FAnimNodeBlendBaseHandler::ZeroWeightStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                               FAnimNodeInstance& Instance) const {
  if (Tree.GetAnimUpdateFlags() & ANIMUPDATE_Frozen) return;
  const UBOOL bForceZero = (Instance.Flags & ANIMNODEF_ForceZeroWeights) != 0;
  for (INT i = 0; i < Const.NumChildren; ++i) {
    Instance.Children[i].BlendWeight = bForceZero ? 0.f : Instance.Children[i].Weight;
  }
}

void FAnimNodeBlendBaseHandler::RelevanceStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                              FAnimNodeInstance& Instance) const {
  // Freezing stops the weights from flowing down, but the hand-down of the just-became-relevant
  // flag below still runs, so that event is not lost while the tree is frozen.
  if ((Instance.Flags & ANIMNODEF_Relevant) && !(Tree.GetAnimUpdateFlags() & ANIMUPDATE_Frozen)) {
    for (INT i = 0; i < Const.NumChildren; ++i) {
      // Empty child slots are skipped because AccumulateChildWeight looks up the child's instance
      // without checking the index.
      if (Const.Children[i].Node != INDEX_NONE) AccumulateChildWeight(Tree, Const, Instance, i);
    }
  }
  if (Instance.Flags & ANIMNODEF_JustBecameRelevant) RelevantChildrenStep(Tree, Const, Instance);
}

void FAnimNodeBlendBaseHandler::FlagStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                         FAnimNodeInstance& Instance) const {
  if (!(Instance.Flags & ANIMNODEF_Relevant) || (Tree.GetAnimUpdateFlags() & ANIMUPDATE_Frozen)) return;
  const UBOOL bRestart = static_cast<const FAnimBlendBaseConst&>(Const).bRestartChildren &&
                         (Instance.Flags & ANIMNODEF_JustBecameRelevant);
  for (INT i = 0; i < Const.NumChildren; ++i) {
    const INT Child = Const.Children[i].Node;
    if (Child == INDEX_NONE || !IsRelevantWeight(Instance.Children[i].Weight)) continue;
    FAnimNodeInstance& ChildInstance = Tree.GetInstance(Child);
    // The bit is copied rather than added, so clearing it on the parent clears it on the child
    // too. For a child with several relevant parents, the last one to run this step decides.
    ChildInstance.Flags = (ChildInstance.Flags & ~ANIMNODEF_NoBlend) | (Instance.Flags & ANIMNODEF_NoBlend);
    // Restarts a child whose weight counts although its BlendWeight is still at or below the
    // threshold, which is the state ZeroWeightStep leaves when it forces zeros.
    if (bRestart && Instance.Children[i].BlendWeight <= ANIM_RELEVANCE_THRESHOLD) {
      ChildInstance.Flags |= ANIMNODEF_JustBecameRelevant;
    }
  }
}

void FAnimNodeBlendBaseHandler::TickWithInputs(FLOAT DeltaSeconds, FLOAT NodeWeight, FAnimTreeInstance& Tree,
                                               const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FAnimNodeHandler::TickWithInputs(DeltaSeconds, NodeWeight, Tree, Const, Instance);
  // Marked after the base class step, so weights changed by that step are already in place when
  // the heaviest child is picked.
  MarkHeaviestChild(Tree, Const, Instance);
}

void FAnimNodeBlendBaseHandler::OnCeaseRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                FAnimNodeInstance& Instance) const {
  // AccumulateChildWeight runs only while the node is relevant, so without this reset the entries
  // would keep the totals of the last relevant tick.
  for (INT i = 0; i < Const.NumChildren; ++i) Instance.Children[i].TotalWeight = 0.f;
  FAnimNodeHandler::OnCeaseRelevant(Tree, Const, Instance);
}

void FAnimNodeBlendBaseHandler::MarkHeaviestChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                  FAnimNodeInstance& Instance) const {
  // The mark is made only on request, and this method sets the flag without clearing it. With no
  // heaviest child to be found, nothing is marked.
  if (!(Instance.Flags & ANIMNODEF_MarksHeaviestChild)) return;
  const INT Heaviest = GetHeaviestChild(Const, Instance);
  if (Heaviest != INDEX_NONE) Tree.GetInstance(Const.Children[Heaviest].Node).Flags |= ANIMNODEF_HeaviestChild;
}

// Passes the event down one level: each child with a relevant weight gets the flag and deals with
// it in its own step. The node then drops its own flag, so one event is delivered once.
void FAnimNodeBlendBaseHandler::RelevantChildrenStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                     FAnimNodeInstance& Instance) const {
  for (INT i = 0; i < Const.NumChildren; ++i) {
    const INT Child = Const.Children[i].Node;
    if (Child != INDEX_NONE && IsRelevantWeight(Instance.Children[i].Weight)) {
      Tree.GetInstance(Child).Flags |= ANIMNODEF_JustBecameRelevant;
    }
  }
  Instance.Flags &= ~ANIMNODEF_JustBecameRelevant;
}

void FAnimNodeBlendBaseHandler::AccumulateChildWeight(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                      FAnimNodeInstance& Instance, INT ChildIndex) const {
  FAnimChildEntry& Entry = Instance.Children[ChildIndex];
  // Weights multiply down the tree: a node at 0.5 overall with a child link of 0.4 gives that link
  // 0.2.
  Entry.TotalWeight = Instance.NodeTotalWeight * Entry.Weight;
  FAnimNodeInstance& Child = Tree.GetInstance(Const.Children[ChildIndex].Node);
  // Added rather than assigned because a node can hang under several parents, and its total is the
  // sum over those links.
  Child.TotalWeightAccumulator += Entry.TotalWeight;
  // The test uses the link's own weight, not the product, so a child at full weight is marked even
  // when its parent is very faint.
  if (IsRelevantWeight(Entry.Weight)) Child.Flags |= ANIMNODEF_MarkedByParent;
}

void FAnimNodeBlendBaseHandler::ExportList(const FAnimNodeConst& Const, TArray<FAnimNodeExportEntry>& Out) const {
  Out.Append(static_cast<const FAnimBlendBaseConst&>(Const).mExportEntries);
}

void FAnimNodeBlendBaseHandler::EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree,
                                                 const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                                 UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>& OutCurveKeys) const {
  RecordPose(Program, Tree, Const, Instance, bOutHasRootMotion, OutCurveKeys);
}

UBOOL FAnimNodeBlendBaseHandler::ReuseCachedPose(PoseProgram& Program, FAnimTreeInstance& Tree,
                                                 FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                                                 TArray<FAnimCurveKey>& OutCurveKeys) const {
  // The tag matches only if CachePoseForParents stored this node's pose under the current pose
  // tag. On a mismatch nothing has been recorded yet, and the caller must record the pose itself.
  if (Instance.mPoseCacheTag != Tree.GetPoseTag()) return FALSE;
  Program.CacheFetch(CacheKey(Instance));
  // Fetched under the same condition as it was stored; a fetch without a matching store would ask
  // for a root entry that this recording does not have.
  if (Instance.mCachedHasRootMotion) Program.RootCacheFetch(CacheKey(Instance));
  OutCurveKeys.Append(Instance.mCachedCurveKeys);
  bOutHasRootMotion = Instance.mCachedHasRootMotion;
  return TRUE;
}

void FAnimNodeBlendBaseHandler::CachePoseForParents(PoseProgram& Program, FAnimTreeInstance& Tree,
                                                    const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                                    UBOOL bHasRootMotion,
                                                    const TArray<FAnimCurveKey>& CurveKeys) const {
  // Counts the links that will ask for this pose. The first parent uses the pose just recorded and
  // the others fetch it, so three relevant links store it for two fetches. With one link or none,
  // nobody asks again and nothing is stored.
  const INT Links = Tree.CountRelevantParentLinks(Const.NodeIndex);
  if (Links <= 1) return;
  Program.CacheStore(CacheKey(Instance), Links - 1);
  if (bHasRootMotion) Program.RootCacheStore(CacheKey(Instance), Links - 1);
  Instance.mCachedCurveKeys = CurveKeys;
  Instance.mCachedHasRootMotion = bHasRootMotion;
  // This tag is what makes ReuseCachedPose accept the cached data, so it has to change together
  // with the curve keys and the root flag above.
  Instance.mPoseCacheTag = Tree.GetPoseTag();
}

// Records the pose in two layers. The base children are blended and normalised first, then the
// additive children are added in child order. The caller learns from bOutHasRootMotion whether a
// root transform goes with the pose.
void FAnimNodeBlendBaseHandler::RecordPose(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                           FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                                           TArray<FAnimCurveKey>& OutCurveKeys) const {
  // Has to come before anything is recorded: a second parent would otherwise record the whole
  // subtree again beside the cached pose.
  if (ReuseCachedPose(Program, Tree, Instance, bOutHasRootMotion, OutCurveKeys)) return;
  bOutHasRootMotion = FALSE;
  if (Const.NumChildren == 0) {
    // Returns before the caching step, so a childless node under several parents pushes the
    // reference pose afresh for each of them.
    Program.PushRefPose();
    return;
  }
  const FAnimBlendBaseConst& Record = static_cast<const FAnimBlendBaseConst&>(Const);
  FAnimChildEntry* Children = Instance.Children;
  auto IsRelevant = [&](INT i) { return IsRelevantWeight(Children[i].Weight); };
  auto RecordChild = [&](INT i) {
    // Children record into lists of their own.
    TArray<FAnimCurveKey> ChildCurveKeys;
    // Cleared first so that a result from an earlier recording cannot be taken for root motion if
    // the child reports none.
    Children[i].bHasRootMotion = FALSE;
    Tree.RecordNode(Const.Children[i].Node, Program, Children[i].bHasRootMotion, ChildCurveKeys);
  };

  INT NumRelevant = 0;
  INT LastRelevant = INDEX_NONE;
  INT LastAdditive = INDEX_NONE;
  // Finds how many base children count and where the last of each sort sits. The loops below stop
  // at those indices, and a sort that is absent leaves INDEX_NONE, so its loop does not run.
  for (INT i = 0; i < Const.NumChildren; ++i) {
    if (!IsRelevant(i)) continue;
    if (Const.Children[i].bAdditive) {
      LastAdditive = i;
    } else {
      ++NumRelevant;
      LastRelevant = i;
    }
  }

  // A lone base child is taken whole, whatever its weight: at 0.3 with no rival it still supplies
  // the full pose. Neither the curve nor the root motion source setting is consulted here.
  if (NumRelevant == 1) {
    RecordChild(LastRelevant);
    bOutHasRootMotion = Children[LastRelevant].bHasRootMotion;
  } else {
    // Must run before the loop, which reads the curved weights both for the pose commands and for
    // the root motion sum.
    ComputeBlendWeights(Const, Instance);
    UBOOL bFirst = TRUE;
    FLOAT RootMotionSum = 0.f;
    INT FirstRooted = INDEX_NONE;
    INT LastRooted = INDEX_NONE;
    for (INT i = 0; i <= LastRelevant; ++i) {
      if (!IsRelevant(i) || Const.Children[i].bAdditive) continue;
      RecordChild(i);
      if (Children[i].bHasRootMotion) {
        RootMotionSum += Children[i].BlendWeight;
        if (FirstRooted == INDEX_NONE) FirstRooted = i;
        LastRooted = i;
      }
      // The first pose is scaled in place to start the sum, and each later one is added to it.
      // Accumulating the first would have no sum to join.
      if (bFirst) {
        Program.Scale(Children[i].BlendWeight);
      } else {
        Program.Accumulate(Children[i].BlendWeight);
      }
      bFirst = FALSE;
    }
    if (bFirst) {
      // No child carries the base pose: the node's pose is the reference pose, left as it is.
      Program.PushRefPose();
    } else {
      // A weighted sum of unit rotations is in general not of unit length, so the blend is
      // normalised once, after its last child.
      Program.Normalize();
    }
    if (LastRooted != INDEX_NONE) {
      UBOOL bFirstMet = TRUE;
      // The children pushed their root transforms in rising order, leaving the last one on top, so
      // the weights must be handed out from last to first to meet the right transforms.
      for (INT i = LastRooted; i >= FirstRooted; --i) {
        if (!IsRelevant(i) || Const.Children[i].bAdditive || !Children[i].bHasRootMotion) continue;
        const UBOOL bSource = Record.mRootMotionSourceChild == -1 || Record.mRootMotionSourceChild == i;
        // The weight is a share among the children with root motion, so those without it do not
        // slow the owner. Blend weights of 0.5 and 0.3 with root motion beside 0.2 without it give
        // 0.5 / 0.8 = 0.625 and 0.375. A child that is not the source still gets a command, with
        // weight 0, so that its pushed transform is used up.
        const FLOAT Weight = bSource && RootMotionSum > 0.f ? Children[i].BlendWeight / RootMotionSum : 0.f;
        if (bFirstMet) {
          Program.RootScale(Weight);
        } else {
          Program.RootAccumulate(Weight);
        }
        bFirstMet = FALSE;
      }
      Program.RootNormalize();
      bOutHasRootMotion = TRUE;
    }
  }

  // Additive children come after the base blend is finished, since they add to the final pose
  // rather than compete for a share of it.
  for (INT i = 0; i <= LastAdditive; ++i) {
    if (!Const.Children[i].bAdditive) continue;
    FAnimChildEntry& Child = Children[i];
    // Curved but not divided by a sum, so two additive children at weight 1 both apply in full.
    // The value is written even for faint or empty children up to the last relevant one, so no old
    // weight lingers there.
    Child.BlendWeight = IsRelevant(i) ? RemapWeight(Record.BlendType, Child.Weight) : 0.f;
    if (!IsRelevant(i) || Const.Children[i].Node == INDEX_NONE) continue;
    RecordChild(i);
    Program.AddScaled(Child.BlendWeight);
    if (Child.bHasRootMotion) {
      const UBOOL bSource = Record.mRootMotionSourceChild == -1 || Record.mRootMotionSourceChild == i;
      // If the base pose brought no root motion, the accumulate below needs a neutral transform to
      // work with, so the identity is pushed and the node reports root motion from here on.
      if (!bOutHasRootMotion) {
        bOutHasRootMotion = TRUE;
        Program.RootPush(&IdentityAtom);
      }
      Program.RootAccumulate(bSource ? Child.BlendWeight : 0.f);
      Program.RootNormalize();
    }
  }

  // Stored last so that the other parents fetch the pose with its additive layers included.
  CachePoseForParents(Program, Tree, Const, Instance, bOutHasRootMotion, OutCurveKeys);
}

// ---- kind 3: the two-way blend ----

void FAnimNodeBlendHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                        FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeBlend& Blend = *CastChecked<UAnimNodeBlend>(const_cast<UAnimNode*>(&Editor));
  FAnimBlendConst& Record = C(Const);
  Record.Child2Weight = Clamp(Blend.Child2Weight, 0.f, 1.f);
  Record.Child2WeightTarget = Clamp(Blend.Child2WeightTarget, 0.f, 1.f);
  Record.BlendTimeToGo = Max(Blend.BlendTimeToGo, 0.f);
  // The starting state is seeded from the clamped record, so an instance begins with a weight in 0
  // to 1 and carries on with any blend that was set up in the editor.
  FAnimBlendInstance& Start = I(InstanceTemplate);
  Start.Child2Weight = Record.Child2Weight;
  Start.Child2WeightTarget = Record.Child2WeightTarget;
  Start.BlendTimeToGo = Record.BlendTimeToGo;
}

void FAnimNodeBlendHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                     FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  FAnimBlendInstance& Blend = I(Instance);
  if (Blend.BlendTimeToGo > 0.f) {
    // The last step lands exactly on the target, and a tick longer than the time left cannot
    // overshoot.
    if (DeltaSeconds >= Blend.BlendTimeToGo) {
      Blend.Child2Weight = Blend.Child2WeightTarget;
      Blend.BlendTimeToGo = 0.f;
    } else {
      // Moving by the tick's share of the remaining time gives a constant speed. From 0 to 1 over
      // 0.4 seconds with ticks of 0.1, the steps are 1 * 0.1 / 0.4 = 0.25 and then 0.75 * 0.1 /
      // 0.3 = 0.25. The time left must be reduced after this line, not before.
      Blend.Child2Weight += (Blend.Child2WeightTarget - Blend.Child2Weight) * DeltaSeconds / Blend.BlendTimeToGo;
      Blend.BlendTimeToGo -= DeltaSeconds;
    }
  }
  // The two weights sum to 1. Children past the second are not written here.
  if (Const.NumChildren >= 2) {
    Instance.Children[0].Weight = 1.f - Blend.Child2Weight;
    Instance.Children[1].Weight = Blend.Child2Weight;
  }
}

// Does nothing for a missing node or one of another kind, and that type check is what makes the
// cast below valid. The target is clamped, and BlendTime is the full duration however far the
// weight has to travel.
void FAnimNodeBlendHandler::SetBlendTarget(FAnimTreeInstance& Tree, INT Node, FLOAT Target, FLOAT BlendTime) {
  if (Node == INDEX_NONE || !Tree.GetHandler(Node).IsNodeOfType(ANIMNODE_Blend)) return;
  FAnimBlendInstance& Blend = static_cast<FAnimBlendInstance&>(Tree.GetInstance(Node));
  Blend.Child2WeightTarget = Clamp(Target, 0.f, 1.f);
  const FLOAT Time = (Blend.Flags & ANIMNODEF_NoBlend) ? 0.f : Max(BlendTime, 0.f);
  if (Time <= 0.f) {
    // The jump changes the node's own blend value at once; the child weights follow when TickNode
    // next runs.
    Blend.Child2Weight = Blend.Child2WeightTarget;
    Blend.BlendTimeToGo = 0.f;
  } else {
    Blend.BlendTimeToGo = Time;
  }
}

// ---- kind 6: the blend list ----

void FAnimNodeBlendListHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                            FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeBlendList& List = *CastChecked<UAnimNodeBlendList>(const_cast<UAnimNode*>(&Editor));
  // Copied as set in the editor; InitInstance brings it into range.
  C(Const).ActiveChildIndex = List.ActiveChildIndex;
  C(Const).bPlayActiveChild = List.bPlayActiveChild;
}

void FAnimNodeBlendListHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                             FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  FAnimBlendListInstance& List = I(Instance);
  List.BlendTimeToGo = 0.f;
  // An index past the end picks the last child, so 5 with three children becomes 2. A node without
  // children gets INDEX_NONE, which makes TickNode stop early. The loop below then gives the
  // active child the whole weight.
  List.ActiveChildIndex = Const.NumChildren > 0 ? Clamp(C(Const).ActiveChildIndex, 0, Const.NumChildren - 1) : INDEX_NONE;
  for (INT i = 0; i < Const.NumChildren; ++i) Instance.Children[i].Weight = i == List.ActiveChildIndex ? 1.f : 0.f;
}

void FAnimNodeBlendListHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                         FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  FAnimBlendListInstance& List = I(Instance);
  // The list describes this tick alone, so it is emptied before the early return; otherwise
  // children gained earlier would be restarted again.
  List.GainedChildren.Reset();
  if (List.ActiveChildIndex == INDEX_NONE) return;
  // Also true when no blend is running, since the time left is then 0. The weights are then set
  // straight to their targets and the division below is avoided.
  const UBOOL bDone = List.BlendTimeToGo <= DeltaSeconds;
  const FLOAT Step = bDone ? 1.f : DeltaSeconds / List.BlendTimeToGo;
  for (INT i = 0; i < Const.NumChildren; ++i) {
    FLOAT& Weight = Instance.Children[i].Weight;
    const FLOAT Before = Weight;
    const FLOAT Target = i == List.ActiveChildIndex ? 1.f : 0.f;
    // Every weight covers the same fraction of its own distance, so a sum of 1 stays 1, even when
    // a blend is redirected midway. With 0.2 seconds left and a tick of 0.05, weights 1, 0, 0
    // heading for the second child become 0.75, 0.25, 0.
    Weight = bDone ? Target : Weight + (Target - Weight) * Step;
    // Catches the tick in which a child crosses the threshold upwards; a child that was already
    // visible is not listed.
    if (!IsRelevantWeight(Before) && IsRelevantWeight(Weight)) List.GainedChildren.AddItem(i);
  }
  List.BlendTimeToGo = bDone ? 0.f : List.BlendTimeToGo - DeltaSeconds;
  UpdateChildRelevance(Tree, Const, Instance);
}

void FAnimNodeBlendListHandler::UpdateChildRelevance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                     FAnimNodeInstance& Instance) const {
  if (!C(Const).bPlayActiveChild) return;
  for (INT Child : I(Instance).GainedChildren) RestartChild(Tree, Const, Child);
}

void FAnimNodeBlendListHandler::RestartChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, INT ChildIndex) {
  const INT Child = Const.Children[ChildIndex].Node;
  if (Child == INDEX_NONE) return;
  // Calls the child's handler directly instead of raising a flag, so the restart takes effect
  // during this call.
  Tree.GetHandler(Child).OnBecomeRelevant(Tree, Tree.GetConst(Child), Tree.GetInstance(Child));
}

void FAnimNodeBlendListHandler::SetActiveChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                               FAnimNodeInstance& Instance, INT ChildIndex, FLOAT BlendTime) const {
  // An invalid index is ignored and the present blend goes on undisturbed.
  if (ChildIndex < 0 || ChildIndex >= Const.NumChildren) return;
  FAnimBlendListInstance& List = I(Instance);
  const UBOOL bSwitch = ChildIndex != List.ActiveChildIndex;
  List.ActiveChildIndex = ChildIndex;
  const FLOAT Present = Clamp(Instance.Children[ChildIndex].Weight, 0.f, 1.f);
  // The time shrinks by the weight the child already has. Asking for 0.4 seconds while it stands
  // at 0.75 leaves 0.1, so switching back in mid-blend does not take the full duration.
  const FLOAT Time = (Instance.Flags & ANIMNODEF_NoBlend) ? 0.f : Max(BlendTime, 0.f) * (1.f - Present);
  List.BlendTimeToGo = Time;
  if (Time <= 0.f) {
    // With no time to blend, the weights are set here, so they are right even before the next
    // tick.
    for (INT i = 0; i < Const.NumChildren; ++i) Instance.Children[i].Weight = i == ChildIndex ? 1.f : 0.f;
  }
  // Asking again for the active child does not restart it. After an instant switch this is the
  // only restart, because the weight is already at 1 and the next tick sees no crossing.
  if (bSwitch && C(Const).bPlayActiveChild) RestartChild(Tree, Const, ChildIndex);
}

// Entry point for callers that hold just a node index. The index and the node kind are checked
// first, since the handler is then cast to the blend list type.
void FAnimNodeBlendListHandler::SetActiveChildOf(FAnimTreeInstance& Tree, INT Node, INT ChildIndex, FLOAT BlendTime) {
  if (Node == INDEX_NONE || Node >= Tree.NumNodes() || !Tree.GetHandler(Node).IsNodeOfType(ANIMNODE_BlendList)) return;
  static_cast<const FAnimNodeBlendListHandler&>(Tree.GetHandler(Node))
      .SetActiveChild(Tree, Tree.GetConst(Node), Tree.GetInstance(Node), ChildIndex, BlendTime);
}

// ---- kind 7: the per-bone blend ----

void FAnimNodeBlendPerBoneHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                               FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeBlendPerBone& Blend = *CastChecked<UAnimNodeBlendPerBone>(const_cast<UAnimNode*>(&Editor));
  // Stored as names because bone indices depend on the skeleton; InitInstance looks them up.
  C(Const).BranchStartBoneName = Blend.BranchStartBoneName;
  C(Const).bForceLocalSpaceBlend = Blend.bForceLocalSpaceBlend;
}

// Gives weight 1 to the branch bones and everything below them and 0 to the rest, then lists the
// bones needed to blend in mesh space. For bones 0, 1, 2, 3 with parents none, 0, 1, 1 and branch
// bone 2, the weights are 0, 0, 1, 0 and the list is 0, 1, 2.
void FAnimNodeBlendPerBoneHandler::BuildBoneMask(const FAnimSkeleton& Skeleton, const TArray<INT>& BranchBones,
                                                 UBOOL bLocalSpace, TArray<FLOAT>& OutWeights,
                                                 TArray<BYTE>& OutMeshSpaceBones) {
  const INT NumBones = Skeleton.Num();
  OutWeights.Init(0.f, NumBones);
  for (INT b = 0; b < NumBones; ++b) {
    if (BranchBones.ContainsItem(b)) {
      OutWeights[b] = 1.f;
    } else if (b > 0) {
      // Copies the parent's finished weight, which works only if parents come before their
      // children in the skeleton.
      OutWeights[b] = OutWeights[Skeleton.Parents[b]];
    }
  }
  OutMeshSpaceBones.Reset();
  // An empty list stands for a blend in local space.
  if (bLocalSpace) return;
  TArray<BYTE> Needed;
  Needed.Init(0, NumBones);
  UBOOL bAny = FALSE;
  for (INT b = 1; b < NumBones; ++b) {
    // Only the edges of the mask matter here, where a bone and its parent have different weights.
    // In a stretch of equal weights no bone is marked.
    if (OutWeights[b] != OutWeights[Skeleton.Parents[b]]) {
      Needed[b] = 1;
      bAny = TRUE;
    }
  }
  // The root has no parent to compare with, so it counts as an edge when it is itself inside the
  // branch.
  if (NumBones > 0 && OutWeights[0] != 0.f) {
    Needed[0] = 1;
    bAny = TRUE;
  }
  if (!bAny) return;
  // The list holds the root and every listed bone's parent.
  for (INT b = NumBones - 1; b > 0; --b) {
    // Going from the last bone to the first carries the mark up the whole chain: bone 2 marks its
    // parent 1, and 1 then marks 0. The other direction would stop after one parent.
    if (Needed[b]) Needed[Skeleton.Parents[b]] = 1;
  }
  Needed[0] = 1;
  // Collected in rising order, so that each parent stands before its children in the list.
  for (INT b = 0; b < NumBones; ++b) {
    if (Needed[b]) OutMeshSpaceBones.AddItem((BYTE)b);
  }
}

void FAnimNodeBlendPerBoneHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                FAnimNodeInstance& Instance) const {
  FAnimNodeBlendHandler::InitInstance(Tree, Const, Instance);
  const FAnimSkeleton* Skeleton = Tree.GetSkeleton();
  if (!Skeleton) return;
  TArray<INT> Branches;
  for (FName Name : C(Const).BranchStartBoneName) {
    const INT Bone = Skeleton->FindBone(Name);
    // Names the skeleton does not have are passed over. If none is found, the mask is zero
    // throughout and the mesh-space list is empty.
    if (Bone != INDEX_NONE) Branches.AddItem(Bone);
  }
  BuildBoneMask(*Skeleton, Branches, C(Const).bForceLocalSpaceBlend, I(Instance).BoneWeights,
                I(Instance).MeshSpaceBones);
}

void FAnimNodeBlendPerBoneHandler::EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree,
                                                    const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                                    UBOOL& bOutHasRootMotion,
                                                    TArray<FAnimCurveKey>& OutCurveKeys) const {
  const FAnimBlendPerBoneInstance& Blend = I(Instance);
  // Without a second child or a mask there is nothing to blend per bone, so the node acts as a
  // plain two-way blend.
  if (Const.NumChildren < 2 || Blend.BoneWeights.Num() == 0) {
    FAnimNodeBlendHandler::EmitPoseCommands(Program, Tree, Const, Instance, bOutHasRootMotion, OutCurveKeys);
    return;
  }
  TArray<FAnimCurveKey> Ignored;
  UBOOL bSourceRoot = FALSE;
  // The first child goes first because it is the base that the mask lets the second one override.
  Tree.RecordNode(Const.Children[0].Node, Program, bSourceRoot, Ignored);
  bOutHasRootMotion = bSourceRoot;
  // While the second child is too faint to count, the first child's pose stands as the result and
  // the second is not recorded.
  if (!IsRelevantWeight(Blend.Child2Weight)) return;
  UBOOL bTargetRoot = FALSE;
  Tree.RecordNode(Const.Children[1].Node, Program, bTargetRoot, Ignored);
  // The root moves as the first child says.
  if (bTargetRoot) Program.RootPop();
  Program.BlendPerBone(Blend.BoneWeights.GetData(), Blend.MeshSpaceBones.GetData(), (BYTE)Blend.MeshSpaceBones.Num(),
                       Blend.Child2Weight);
}

// ---- kind 9: mirroring ----

void FAnimNodeMirrorHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                         FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  C(Const).bEnableMirroring = CastChecked<UAnimNodeMirror>(const_cast<UAnimNode*>(&Editor))->bEnableMirroring;
}

void FAnimNodeMirrorHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                      FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  // A mirror node passes its child through, so the child always gets the node's whole weight.
  if (Const.NumChildren >= 1) Instance.Children[0].Weight = 1.f;
}

void FAnimNodeMirrorHandler::EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree,
                                              const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                              UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>& OutCurveKeys) const {
  // A disabled mirror behaves like an ordinary blend node, including the pose cache for several
  // parents.
  if (!C(Const).bEnableMirroring || Const.NumChildren == 0) {
    FAnimNodeBlendBaseHandler::EmitPoseCommands(Program, Tree, Const, Instance, bOutHasRootMotion, OutCurveKeys);
    return;
  }
  TArray<FAnimCurveKey> ChildCurveKeys;
  bOutHasRootMotion = FALSE;
  // This path does not go through RecordPose, so the mirrored pose is not cached here: each parent
  // that records this node records the child and the mirroring again.
  Tree.RecordNode(Const.Children[0].Node, Program, bOutHasRootMotion, ChildCurveKeys);
  Program.Mirror();
  // The root transform is mirrored along with the pose, or the owner would move to the unmirrored
  // side. The command is left out when the child recorded none.
  if (bOutHasRootMotion) Program.RootMirror();
}

// ---- kind 14: sequences ----

void FAnimNodeSequenceHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                           FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeSequence& Node = *CastChecked<UAnimNodeSequence>(const_cast<UAnimNode*>(&Editor));
  FAnimSequenceConst& Record = C(Const);
  Record.AnimSeqName = Node.AnimSeqName;
  Record.Rate = Node.Rate;
  Record.bPlaying = Node.bPlaying;
  Record.bLooping = Node.bLooping;
  Record.bCauseActorAnimPlay = Node.bCauseActorAnimPlay;
  Record.bCauseActorAnimEnd = Node.bCauseActorAnimEnd;
  Record.bResetOnBecomeRelevant = Node.bResetOnBecomeRelevant;
  Record.CurrentTime = Node.CurrentTime;
  Record.NotifyWeightThreshold = Node.NotifyWeightThreshold;
  Record.EarlyAnimEndTime = Node.EarlyAnimEndTime;
  // These values are repeated in the instance because playback changes them, while the record
  // keeps the authored ones.
  FAnimSequenceInstance& Start = I(InstanceTemplate);
  Start.CurrentTime = Node.CurrentTime;
  Start.Rate = Node.Rate;
  Start.bPlaying = Node.bPlaying;
  Start.bLooping = Node.bLooping;
}

void FAnimNodeSequenceHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                            FAnimNodeInstance& Instance) const {
  FAnimNodeHandler::InitInstance(Tree, Const, Instance);
  FAnimSequenceInstance& Play = I(Instance);
  // The linkup is filled by the same lookup and maps bones to this sequence's tracks, so the two
  // must be replaced together.
  Play.Sequence = Tree.FindAnimSequence(C(Const).AnimSeqName, &Play.Linkup);
  const UAnimSet* Set = Play.Sequence ? Play.Sequence->GetAnimSet() : nullptr;
  Play.bRotationOnly = Set && Set->bAnimRotationOnly;
  Play.Pose = Tree.GetNodePoseBuffer(Const.NodeIndex);
  // The authored start time can lie beyond the end, and the length is known only after the lookup.
  if (Play.Sequence) Play.CurrentTime = Clamp(Play.CurrentTime, 0.f, Play.Sequence->SequenceLength);
}

void FAnimNodeSequenceHandler::CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                                                 const FAnimNodeInstance& Instance) const {
  FAnimNodeHandler::CollectReferences(Out, Const, Instance);
  // A missing sequence is a normal state, so it is tested first and no null is added from here.
  if (I(Instance).Sequence) Out.AddItem(I(Instance).Sequence);
}

void FAnimNodeSequenceHandler::FireEvent(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                         const FAnimSequenceInstance& Instance, EAnimEventKind Kind) const {
  FAnimNotifyEventRecord Record;
  Record.Kind = Kind;
  Record.MeshComponent = Tree.GetMeshComponent();
  Record.EventName = C(Const).AnimSeqName;
  Record.Values[0] = Const.NodeIndex;
  // Loops is read as the event fires; TickPlayback raises it before sending a loop end, so the
  // number includes the loop just finished.
  Record.Values[1] = Instance.Loops;
  Record.Sequence = Instance.Sequence;
  DispatchSequenceEvent(Record);
}

void FAnimNodeSequenceHandler::FireNotifies(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                            const FAnimSequenceInstance& Instance, FLOAT From, FLOAT To) const {
  // Sequences below the weight threshold stay silent. The caller must have checked that a sequence
  // is set, since the loop reads it directly.
  if (Instance.NodeTotalWeight < C(Const).NotifyWeightThreshold) return;
  for (const FAnimNotifyEvent& Event : Instance.Sequence->Notifies) {
    if (!Event.Notify) continue;
    // The range leaves out From and takes in To, so neighbouring steps do not fire the same notify
    // twice. One at 0.5 fires in the step from 0.4 to 0.5 and not in the one from 0.5 to 0.6.
    const UBOOL bStarts = Event.Time > From && Event.Time <= To;
    const FLOAT EndTime = Event.Time + Event.Duration;
    // The end is tested apart from the start, so a long notify can end many ticks after it began.
    // Without a duration there is no end event.
    const UBOOL bEnds = Event.Duration > 0.f && EndTime > From && EndTime <= To;
    if (!bStarts && !bEnds) continue;
    FAnimNotifyEventRecord Record;
    Record.Kind = ANIMEVENT_Notify;
    Record.MeshComponent = Tree.GetMeshComponent();
    Record.Notify = Event.Notify;
    Record.EventName = Event.Comment;
    Record.Values[0] = Const.NodeIndex;
    Record.Values[1] = Instance.Loops;
    Record.Sequence = Instance.Sequence;
    Record.PlayRate = Instance.Rate;
    // After a loop the range starts at -1 so that it takes in time 0; receivers are given 0
    // instead.
    Record.PreviousTime = Max(From, 0.f);
    Record.CurrentTime = To;
    if (PlaysMirrored(Tree, Const.NodeIndex)) Record.Flags |= ANIMNOTIFYF_Mirrored;
    // A notify shorter than the step starts and ends in it, in that order.
    if (bStarts) Event.Notify->Notify(Record);
    if (bEnds) Event.Notify->NotifyEnd(Record, EndTime);
  }
}

namespace {

// Whether the sequence moves its owner: it has root keys, and the skeleton's root reads their track.
UBOOL PlaysRootMotion(const FAnimSequenceInstance& Play) {
  // RootSegment samples track 0, so the root bone has to be mapped to exactly that track; a
  // missing sequence, linkup or block also rules root motion out.
  return Play.Sequence && Play.Linkup && Play.Sequence->RootKeys.Num() && Play.Sequence->Blocks.Num() &&
         Play.Linkup->BoneToTrack.Num() && Play.Linkup->BoneToTrack[0] == 0;
}

// The root's motion from time A to time B, in its frame at A.
UBOOL RootSegment(UAnimSequence& Sequence, FLOAT A, FLOAT B, FBoneTransform& Out) {
  FBoneAtom AtA, AtB;
  // If either end cannot be sampled, the function fails and Out keeps its old value.
  if (!Sequence.SampleTrack(0, A, FBoneAtom(), AtA) || !Sequence.SampleTrack(0, B, FBoneAtom(), AtB)) return FALSE;
  const FQuat Back = AtA.Rotation.Inverse();
  Out = FBoneAtom();
  Out.Rotation = Back * AtB.Rotation;
  // Turns the movement into the frame the root had at A. If the root's X axis then pointed along Y
  // and it moved 10 along Y, the result is 10 along X, which can be applied whichever way the
  // owner faces.
  Out.Translation = Back.RotateVector(AtB.Translation - AtA.Translation);
  return TRUE;
}

// The root's motion of one tick from From to To; a loop passed on the way adds the segment up to
// the end it went through.
void MeasureRootMotion(FAnimSequenceInstance& Play, FLOAT From, FLOAT To, UBOOL bWrapped, UBOOL bForward) {
  UAnimSequence& Sequence = *Play.Sequence;
  const FLOAT Length = Sequence.SequenceLength;
  FBoneTransform First, Second;
  if (!bWrapped) {
    Play.bRootMotion = RootSegment(Sequence, From, To, Play.RootMotion);
    return;
  }
  // With a length of 2, playing forward from 1.9 to 0.1 measures 1.9 to 2 and then 0 to 0.1.
  // Playing backward from 0.1 to 1.9 measures 0.1 to 0 and then 2 to 1.9.
  const FLOAT Exit = bForward ? Length : 0.f, Entry = bForward ? 0.f : Length;
  // Both parts are needed. On failure bRootMotion stays FALSE, as TickNode set it before playback.
  if (!RootSegment(Sequence, From, Exit, First) || !RootSegment(Sequence, Entry, To, Second)) return;
  Play.RootMotion = FBoneAtom();
  // The second part was measured in the frame reached at the end of the first, so it is turned by
  // the first rotation before being added.
  Play.RootMotion.Translation = First.Translation + First.Rotation.RotateVector(Second.Translation);
  Play.RootMotion.Rotation = First.Rotation * Second.Rotation;
  Play.bRootMotion = TRUE;
}

}  // namespace

void FAnimNodeSequenceHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                        FAnimNodeInstance& Instance) const {
  FAnimSequenceInstance& Play = I(Instance);
  // Cleared at the start so that the early returns below do not leave the last tick's motion to be
  // applied again.
  Play.bRootMotion = FALSE;
  Play.RootMotion = FBoneAtom();
  // The time and loop count are saved first because TickPlayback changes both.
  const FLOAT Before = Play.CurrentTime;
  const INT LoopsBefore = Play.Loops;
  TickPlayback(DeltaSeconds, Tree, Const, Play);
  if (!PlaysRootMotion(Play) || !(Play.Flags & ANIMNODEF_Relevant)) return;
  // The loop count reveals a wrap that the time alone can hide, as when a step of one full length
  // ends where it began.
  const UBOOL bWrapped = Play.Loops != LoopsBefore;
  // A sequence that stood still still reports root motion, with no movement in it, so it holds the
  // owner in place rather than dropping out of the root blend.
  if (Play.CurrentTime == Before && !bWrapped) {
    Play.bRootMotion = TRUE;
    return;
  }
  // The direction is taken from the same product that TickPlayback uses for its step; the two have
  // to stay in line.
  MeasureRootMotion(Play, Before, Play.CurrentTime, bWrapped,
                    DeltaSeconds * Play.Rate * Play.Sequence->RateScale * Play.PlayRateFactor >= 0.f);
}

void FAnimNodeSequenceHandler::TickPlayback(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                            FAnimSequenceInstance& Play) const {
  // Handled before the returns below, so the flag is used up even when the sequence is stopped or
  // missing.
  if (Play.Flags & ANIMNODEF_JustBecameRelevant) {
    if (C(Const).bResetOnBecomeRelevant) {
      Play.CurrentTime = 0.f;
      Play.bEarlyEndFired = FALSE;
    }
    Play.Flags &= ~ANIMNODEF_JustBecameRelevant;
  }
  if (!(Play.Flags & ANIMNODEF_Relevant) || !Play.bPlaying || !Play.Sequence) return;
  const FLOAT Length = Play.Sequence->SequenceLength;
  // A sequence without length cannot advance, and the loop arithmetic below divides by the length.
  if (Length <= 0.f) return;
  const FLOAT Step = DeltaSeconds * Play.Rate * Play.Sequence->RateScale * Play.PlayRateFactor;
  FLOAT Time = Play.CurrentTime + Step;
  // Fires what lies between the old time and the new one, stopping at the end of the sequence; the
  // part after a loop is fired separately. Only forward steps fire notifies.
  if (Step > 0.f) FireNotifies(Tree, Const, Play, Play.CurrentTime, Min(Time, Length));
  if (Time >= Length || Time < 0.f) {
    if (Play.bLooping) {
      // Brings the time back into the sequence from either side. With a length of 2, 5.5 becomes
      // 5.5 - 4 = 1.5 and -0.5 becomes -0.5 + 2 = 1.5. Landing exactly on the end becomes 0.
      Time -= Length * std::floor(Time / Length);
      ++Play.Loops;
      // Starting at -1 includes a notify placed at time 0, which a start of 0 would exclude.
      if (Step > 0.f) FireNotifies(Tree, Const, Play, -1.f, Time);
      Play.CurrentTime = Time;
      if (C(Const).bCauseActorAnimEnd) FireEvent(Tree, Const, Play, ANIMEVENT_LoopEnd);
      return;
    }
    Play.CurrentTime = Clamp(Time, 0.f, Length);
    // Playback is stopped before the event goes out, so a receiver that starts the node again from
    // the event is not overruled afterwards.
    Play.bPlaying = FALSE;
    if (C(Const).bCauseActorAnimEnd) FireEvent(Tree, Const, Play, ANIMEVENT_End);
    return;
  }
  Play.CurrentTime = Time;
  // With a length of 2 and an early end time of 0.25, this fires on the first tick that reaches
  // 1.75, once per run. A step that goes straight past the end has already returned above and
  // sends the normal end only.
  if (C(Const).bCauseActorAnimEnd && C(Const).EarlyAnimEndTime > 0.f && !Play.bLooping && !Play.bEarlyEndFired &&
      Length - Time <= C(Const).EarlyAnimEndTime) {
    Play.bEarlyEndFired = TRUE;
    FireEvent(Tree, Const, Play, ANIMEVENT_EarlyEnd);
  }
}

void FAnimNodeSequenceHandler::EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree,
                                                const FAnimNodeConst&, FAnimNodeInstance& Instance,
                                                UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>&) const {
  FAnimSequenceInstance& Play = I(Instance);
  bOutHasRootMotion = FALSE;
  UAnimSequence* Sequence = Play.Sequence;
  const UBOOL bRootMotion = PlaysRootMotion(Play);
  if (!Sequence || !Play.Pose || !Play.Linkup || Sequence->NumFrames <= 0) {
    Program.PushRefPose();
    return;
  }
  // Sampled once a frame, however many parents push it.
  if (Play.SampledTag == Tree.GetPoseTag()) {
    // A second parent shares the buffer of the first sampling, so no further sample job is queued.
    Program.PushPose(Play.Pose);
    if (bRootMotion) {
      Program.RootPush(&Play.RootMotion);
      bOutHasRootMotion = TRUE;
    }
    return;
  }
  const FLOAT Length = Sequence->SequenceLength;
  const INT LastFrame = Sequence->NumFrames - 1;
  // Spreads the keys evenly over the length. With 31 frames, a length of 1 and a time of 0.55, the
  // position is 30 * 0.55 = 16.5: keys 16 and 17, half way between them. At the very end both keys
  // are the last frame.
  const FLOAT Position = Length > 0.f ? (FLOAT)LastFrame * Clamp(Play.CurrentTime, 0.f, Length) / Length : 0.f;
  const INT KeyA = Min((INT)Position, LastFrame);
  const INT KeyB = Min(KeyA + 1, LastFrame);
  UBOOL bDecodeQueued = FALSE;
  const FAnimSequenceBlock* BlockA = Sequence->RequestBlock(KeyA, Tree.GetRecordingList(), bDecodeQueued);
  const FAnimSequenceBlock* BlockB = Sequence->RequestBlock(KeyB, Tree.GetRecordingList(), bDecodeQueued);
  // Both requests report into one flag, so the tree is told once even if both blocks had to be
  // queued.
  if (bDecodeQueued) Tree.DecodeQueued();
  // Until both blocks are at hand the reference pose stands in. The sampled tag is not set, so
  // another parent asking for this node tries the blocks again.
  if (!BlockA || !BlockB) {
    Program.PushRefPose();
    return;
  }
  const FAnimSkeleton& Skeleton = *Tree.GetSkeleton();
  FSequenceSampleSetup Setup;
  Setup.mBoneToTrack = Play.Linkup->BoneToTrack.GetData();
  if (bRootMotion) {
    // The root's motion goes to the owner, so its bone keeps the reference place.
    Play.RootLockedBoneToTrack = Play.Linkup->BoneToTrack;
    // Done on the node's own copy because PlaysRootMotion looks for track 0 in the linkup itself;
    // writing -1 there would switch root motion off from then on. The copy lives in the instance,
    // so the pointer in the job stays valid after this method returns.
    Play.RootLockedBoneToTrack[0] = -1;
    Setup.mBoneToTrack = Play.RootLockedBoneToTrack.GetData();
  }
  Setup.mFlagsA = Play.Linkup->UseTranslation.GetData();
  Setup.mFlagsB = Play.Linkup->ForceMeshTranslation.GetData();
  Setup.mRefPose = Skeleton.RefPose.GetData();
  Setup.mNumBones = Skeleton.Num();
  Setup.mBones = Tree.GetRequiredBones().GetData();
  Setup.mNumListedBones = Tree.GetRequiredBones().Num();
  Setup.mBlockA = BlockA->Decoded.GetData();
  Setup.mBlockASize = BlockA->Decoded.Num();
  Setup.mBlockB = BlockB->Decoded.GetData();
  Setup.mBlockBSize = BlockB->Decoded.Num();
  Setup.mKeyA = KeyA;
  Setup.mKeyB = KeyB;
  Setup.mAlpha = Position - (FLOAT)KeyA;
  Setup.mAdditive = Sequence->bIsAdditive;
  Setup.mRotationOnly = Play.bRotationOnly;
  Setup.mNumKeys = Sequence->NumFrames;
  Setup.mOutPose = Play.Pose;
  Tree.AddSampleJob(Setup);
  // Set only once the job is queued, because from here on other parents push the buffer without
  // sampling.
  Play.SampledTag = Tree.GetPoseTag();
  Program.PushPose(Play.Pose);
  if (bRootMotion) {
    Program.RootPush(&Play.RootMotion);
    bOutHasRootMotion = TRUE;
  }
}

// Restarts playback from StartTime with a fresh loop count. If the node has yet to handle having
// become relevant and is set to reset then, the next tick puts the time back to 0.
void FAnimNodeSequenceHandler::PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                        FAnimNodeInstance& Instance, UBOOL bLoop, FLOAT Rate, FLOAT StartTime) const {
  FAnimSequenceInstance& Play = I(Instance);
  Play.bPlaying = TRUE;
  Play.bLooping = bLoop;
  Play.Rate = Rate;
  // Without a sequence there is no length to clamp to, so the time is kept as given.
  Play.CurrentTime = Play.Sequence ? Clamp(StartTime, 0.f, Play.Sequence->SequenceLength) : StartTime;
  Play.bEarlyEndFired = FALSE;
  Play.Loops = 0;
  if (C(Const).bCauseActorAnimPlay) FireEvent(Tree, Const, Play, ANIMEVENT_Play);
}

void FAnimNodeSequenceHandler::StopAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                        FAnimNodeInstance& Instance) const {
  FAnimSequenceInstance& Play = I(Instance);
  // A node that is not playing sends nothing, so a sequence that ran to its end is not also
  // reported as interrupted.
  if (!Play.bPlaying) return;
  Play.bPlaying = FALSE;
  if (C(Const).bCauseActorAnimEnd) FireEvent(Tree, Const, Play, ANIMEVENT_Interrupted);
}

FLOAT FAnimNodeSequenceHandler::GetTimeLeft(const FAnimNodeConst&, const FAnimNodeInstance& Instance) const {
  const FAnimSequenceInstance& Play = I(Instance);
  if (!Play.Sequence) return 0.f;
  // Gives real seconds, from the node's rate and the sequence's own scale. A length of 2 at time
  // 0.5 and rate 1.5 has (2 - 0.5) / 1.5 = 1 second left. A rate of 0 returns 0 instead of
  // dividing.
  const FLOAT Rate = Abs(Play.Rate * Play.Sequence->RateScale);
  return Rate > 0.f ? (Play.Sequence->SequenceLength - Play.CurrentTime) / Rate : 0.f;
}

FLOAT FAnimNodeSequenceHandler::GetAnimPlaybackLength(const FAnimNodeConst&, const FAnimNodeInstance& Instance) const {
  const FAnimSequenceInstance& Play = I(Instance);
  if (!Play.Sequence) return 0.f;
  const FLOAT Rate = Abs(Play.Rate * Play.Sequence->RateScale);
  // The whole length in real seconds at the present rate, wherever playback stands: a length of 2
  // at rate 2 lasts 1 second.
  return Rate > 0.f ? Play.Sequence->SequenceLength / Rate : 0.f;
}

INT FAnimNodeSequenceHandler::GetActiveChildNode(const FAnimNodeConst& Const, const FAnimNodeInstance&) const {
  // A sequence has no children to choose from, so it names itself as the active node.
  return Const.NodeIndex;
}

// ---- kind 18: the tree ----

void FAnimTreeHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  // The root hands its whole weight to its first child, so that child starts with the tree's full
  // weight.
  if (Const.NumChildren >= 1) Instance.Children[0].Weight = 1.f;
}

void RegisterEngineAnimNodeHandlers() {
  // The registry is given plain pointers, so the handlers are static and outlive this call. One
  // object serves all nodes of its kind, which is why the methods are const and keep their state
  // in the node instance.
  static const FAnimNodeBaseHandler Base;
  static const FAnimNodeBlendBaseHandler BlendBase;
  static const FAnimNodeBlendHandler Blend;
  static const FAnimNodeBlendListHandler BlendList;
  static const FAnimNodeBlendPerBoneHandler PerBone;
  static const FAnimNodeMirrorHandler Mirror;
  static const FAnimNodeSequenceHandler Sequence;
  static const FAnimNodeSlotHandler Slot;
  static const FAnimTreeHandler Tree;
  for (const FAnimNodeHandler* Handler : std::initializer_list<const FAnimNodeHandler*>{
           &Base, &BlendBase, &Blend, &BlendList, &PerBone, &Mirror, &Sequence, &Slot, &Tree}) {
    RegisterAnimNodeHandler(Handler->GetNodeTypeId(), Handler);
  }
}
