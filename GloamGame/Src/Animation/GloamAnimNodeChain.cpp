/*
 * Plays the children of a blend list one after another, each for its own number of loops and at a
 * speed drawn between its entry's limits. StartFromFirst, called by OnInit, OnBecomeRelevant and
 * PlayAnim, makes child 0 active and starts it. TickNode then watches the current child's time
 * left and calls Advance, which either replays that child or switches to the next one and starts
 * it. The per-child settings sit in the const record, while CurrentElement and RemainingLoops in
 * the instance hold the position. InitInstance has to store the tree before the two length queries
 * can return anything but zero.
 */
#include "GloamAnimNodeChain.h"

#include "UnAnimTree.h"
#include "UnRandom.h"

namespace {

// Falls back to a default-built entry when the index is outside the list, so callers need no range
// check of their own. The fallback is static because a reference to it is returned.
const FGloamAnimChainEntry& EntryOf(const FGloamAnimChainConst& Const, INT Index) {
  static const FGloamAnimChainEntry Once;
  return Index >= 0 && Index < Const.Entries.Num() ? Const.Entries[Index] : Once;
}

// Needs a real node index: callers test for INDEX_NONE first, since the index goes straight into
// the tree's lookups.
FLOAT ChildLength(FAnimTreeInstance& Tree, INT Node) {
  return Tree.GetHandler(Node).GetAnimPlaybackLength(Tree.GetConst(Node), Tree.GetInstance(Node));
}

// A sequence restarted as relevant plays again from its start.
void RestartAsRelevant(FAnimTreeInstance& Tree, INT Node) {
  const FAnimNodeHandler& Handler = Tree.GetHandler(Node);
  FAnimNodeInstance& Instance = Tree.GetInstance(Node);
  // Runs before the playback fields are written, so the values set below stand whatever this call
  // did to them.
  Handler.OnBecomeRelevant(Tree, Tree.GetConst(Node), Instance);
  // The cast below is valid for a sequence's instance alone; other node types stop after the
  // OnBecomeRelevant call.
  if (!Handler.IsNodeOfType(ANIMNODE_Sequence)) return;
  FAnimSequenceInstance& Play = static_cast<FAnimSequenceInstance&>(Instance);
  Play.CurrentTime = 0.f;
  Play.bPlaying = TRUE;
  Play.bEarlyEndFired = FALSE;
  Play.Loops = 0;
}

}  // namespace

void FGloamAnimNode_AnimChainHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                  FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_AnimChain& Chain = *CastChecked<UGloamAnimNode_AnimChain>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeBlendListHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamAnimChainConst& Record = C(Const);
  Record.Entries.Empty();
  for (INT Child = 0; Child < Const.NumChildren; ++Child) {
    // One entry per child, whatever the editor list holds: with four children and two entries the
    // last two get defaults, and surplus entries are dropped.
    Record.Entries.AddItem(Child < Chain.ChainEntries.Num() ? Chain.ChainEntries[Child] : FGloamAnimChainEntry());
  }
  FGloamAnimChainInstance& Template = I(InstanceTemplate);
  // 255 means that no element has started; Advance, TickNode and GetTimeLeft all test for it. A
  // real index therefore has to stay below 255 to fit the byte.
  Template.CurrentElement = 255;
  Template.RemainingLoops = 0;
}

FLOAT FGloamAnimNode_AnimChainHandler::DrawRate(const FGloamAnimChainEntry& Entry) {
  // Linear between the two limits: with 0.8 and 1.2, a draw of 0 gives 0.8 and a draw of 32767
  // gives 1.2.
  const FLOAT Rate = Entry.MinRate + (Entry.MaxRate - Entry.MinRate) * (FLOAT)appRand() / 32767.f;
  // A zero, tiny or negative rate would never bring the child to its end, so it becomes normal
  // speed.
  return Rate < 1e-4f ? 1.f : Rate;
}

void FGloamAnimNode_AnimChainHandler::Switch(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                             FAnimNodeInstance& Instance, INT Child, FLOAT BlendTime) const {
  // The engine restarts a child only when the switch changes the active index.
  if (Child >= 0 && Child < Const.NumChildren) I(Instance).ActiveChildIndex = Child;
  FAnimNodeBlendListHandler::SetActiveChild(Tree, Const, Instance, Child, BlendTime);
}

void FGloamAnimNode_AnimChainHandler::StartElement(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                   FAnimNodeInstance& Instance, INT Index, UBOOL bFresh) const {
  FGloamAnimChainInstance& Chain = I(Instance);
  const FGloamAnimChainEntry& Entry = EntryOf(C(Const), Index);
  Chain.CurrentElement = (BYTE)Index;
  // A replay keeps the count that is already running down; reloading it here would repeat the
  // element for ever.
  if (bFresh) Chain.RemainingLoops = Entry.LoopCount;
  // Reached by a fresh element whose count is zero: it is skipped without a blend. Advance and
  // StartElement call each other here, and the index grows each time, so the recursion ends at the
  // last child.
  if (Chain.RemainingLoops == 0) {
    Advance(Tree, Const, Instance, 0.f);
    return;
  }
  // The play about to start is taken off the count. A LoopCount of 3 leaves 2, then 1, then 0
  // while the third play runs. A negative count is left alone.
  if (Chain.RemainingLoops >= 1) --Chain.RemainingLoops;
  const INT Child = Const.Children[Index].Node;
  if (Child == INDEX_NONE) return;
  const FLOAT Rate = DrawRate(Entry);
  // Compares the limits as well as the rate, because a draw from a range can land on exactly 1.
  // Limits of 0 and 0 come out of DrawRate as 1 and take the plain restart.
  if (Rate != 1.f || Entry.MaxRate != Entry.MinRate) {
    Tree.GetHandler(Child).PlayAnim(Tree, Tree.GetConst(Child), Tree.GetInstance(Child), FALSE, Rate, 0.f);
  } else {
    RestartAsRelevant(Tree, Child);
  }
}

void FGloamAnimNode_AnimChainHandler::Advance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                              FAnimNodeInstance& Instance, FLOAT TimeLeft) const {
  FGloamAnimChainInstance& Chain = I(Instance);
  if (Const.NumChildren <= 0 || Chain.CurrentElement == 255) return;
  const INT Current = Chain.CurrentElement;
  // At least one loop left means the same child again; zero or a negative count moves on, so a
  // negative count plays once.
  const INT Next = Chain.RemainingLoops < 1 ? Current + 1 : Current;
  // Past the last child the last element stays.
  if (Next >= Const.NumChildren) return;
  const UBOOL bFresh = Next != Current;
  // Switching has to come before StartElement, which may itself skip ahead; in the other order
  // this call would make the skipped child active again.
  if (bFresh) Switch(Tree, Const, Instance, Next, TimeLeft);
  StartElement(Tree, Const, Instance, Next, bFresh);
}

void FGloamAnimNode_AnimChainHandler::StartFromFirst(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                     FAnimNodeInstance& Instance) const {
  if (Const.NumChildren <= 0) return;
  Switch(Tree, Const, Instance, 0, 0.f);
  StartElement(Tree, Const, Instance, 0, TRUE);
}

void FGloamAnimNode_AnimChainHandler::OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                             FAnimNodeInstance& Instance) const {
  StartFromFirst(Tree, Const, Instance);
  FAnimNodeBlendListHandler::OnInit(Tree, Const, Instance);
}

void FGloamAnimNode_AnimChainHandler::OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                       FAnimNodeInstance& Instance) const {
  StartFromFirst(Tree, Const, Instance);
  FAnimNodeBlendListHandler::OnBecomeRelevant(Tree, Const, Instance);
}

void FGloamAnimNode_AnimChainHandler::PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                               FAnimNodeInstance& Instance, UBOOL, FLOAT, FLOAT) const {
  // Child 0 is left out because StartFromFirst restarts it. The loop, rate and start time
  // arguments are ignored, as the entries decide how the children play.
  for (INT Child = 1; Child < Const.NumChildren; ++Child) {
    const INT Node = Const.Children[Child].Node;
    if (Node != INDEX_NONE) Tree.GetHandler(Node).StopAnim(Tree, Tree.GetConst(Node), Tree.GetInstance(Node));
  }
  StartFromFirst(Tree, Const, Instance);
}

void FGloamAnimNode_AnimChainHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                               const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FGloamAnimChainInstance& Chain = I(Instance);
  const INT Current = Chain.CurrentElement;
  // Something to go on to: the next child, or the current one again.
  const UBOOL bHasNext = Current != 255 && Current < Const.NumChildren &&
                         (Current + 1 < Const.NumChildren || Chain.RemainingLoops >= 1);
  const INT Child = bHasNext ? Const.Children[Current].Node : INDEX_NONE;
  if (Child != INDEX_NONE) {
    const FLOAT TimeLeft = Tree.GetHandler(Child).GetTimeLeft(Tree.GetConst(Child), Tree.GetInstance(Child));
    // An early blend waits for the last loop, so repeats of one child run to their full end. With
    // a BlendTime of 0.2 the switch comes once 0.2 seconds or less remain, and that remainder
    // becomes the blend time.
    const UBOOL bBlendOut = TimeLeft <= EntryOf(C(Const), Current).BlendTime && Chain.RemainingLoops <= 0 &&
                            !(Instance.Flags & ANIMNODEF_NoBlend);
    if (TimeLeft <= 0.f || bBlendOut) Advance(Tree, Const, Instance, TimeLeft);
  }
  FAnimNodeBlendListHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

void FGloamAnimNode_AnimChainHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                   FAnimNodeInstance& Instance) const {
  FAnimNodeBlendListHandler::InitInstance(Tree, Const, Instance);
  // GetTimeLeft and GetAnimPlaybackLength are not handed a tree, so they reach the children
  // through this pointer.
  I(Instance).Tree = &Tree;
}

FLOAT FGloamAnimNode_AnimChainHandler::GetTimeLeft(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const {
  const FGloamAnimChainInstance& Chain = I(Instance);
  if (!Chain.Tree || Chain.CurrentElement == 255 || Chain.CurrentElement >= Const.NumChildren) return 0.f;
  FAnimTreeInstance& Tree = *Chain.Tree;
  const FGloamAnimChainConst& Record = C(Const);
  FLOAT Total = 0.f;
  // Example: the current child has 0.4 seconds left, one loop to go and a length of 2, giving 2.4.
  // A BlendTime of 0.2 takes that to 2.2, and a next child of 1.5 seconds played twice brings the
  // total to 5.2.
  for (INT Index = Chain.CurrentElement; Index < Const.NumChildren; ++Index) {
    const INT Node = Const.Children[Index].Node;
    if (Node != INDEX_NONE) {
      if (Index == Chain.CurrentElement) {
        Total += Tree.GetHandler(Node).GetTimeLeft(Tree.GetConst(Node), Tree.GetInstance(Node));
        if (Chain.RemainingLoops >= 0) Total += ChildLength(Tree, Node) * (FLOAT)Chain.RemainingLoops;
      } else {
        const INT Loops = EntryOf(Record, Index).LoopCount;
        Total += ChildLength(Tree, Node) * (FLOAT)(Loops < 0 ? 1 : Loops);
      }
    }
    // The blend into a following element that plays overlaps the two.
    if (Index + 1 < Const.NumChildren && Const.Children[Index + 1].Node != INDEX_NONE) {
      Total -= EntryOf(Record, Index).BlendTime;
    }
  }
  return Total;
}

// Measures the whole chain from child 0 wherever playback stands. Blend overlaps are not taken off
// here, and a LoopCount of zero adds nothing.
FLOAT FGloamAnimNode_AnimChainHandler::GetAnimPlaybackLength(const FAnimNodeConst& Const,
                                                             const FAnimNodeInstance& Instance) const {
  const FGloamAnimChainInstance& Chain = I(Instance);
  if (!Chain.Tree) return 0.f;
  FLOAT Total = 0.f;
  for (INT Index = 0; Index < Const.NumChildren; ++Index) {
    const INT Node = Const.Children[Index].Node;
    if (Node == INDEX_NONE) continue;
    // A negative count plays once.
    const INT Loops = EntryOf(C(Const), Index).LoopCount;
    Total += ChildLength(*Chain.Tree, Node) * (FLOAT)(Loops < 0 ? 1 : Loops);
  }
  return Total;
}
