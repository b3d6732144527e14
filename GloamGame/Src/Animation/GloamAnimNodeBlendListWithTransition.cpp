/*
 * A blend list that can play a transition clip between two of its children. Its last child slot is
 * reserved for a transition list node, whose entries say which clip fits which pair; compiling
 * checks that slot and clears it if something else stands there. SetActiveChild either goes
 * straight to the requested child or plays a transition first, keeping the request as PendingChild
 * with TransitionState 1. TickNode watches the playing clip and moves on to the pending child at
 * the blend-out point. Each change of state is copied to the tree's outputs by Publish.
 */
#include "GloamAnimNodeBlendListWithTransition.h"

#include "GloamAnimMath.h"
#include "UnAnimBlackboard.h"
#include "UnAnimTree.h"

namespace {

UBOOL IsSequenceNode(FAnimTreeInstance& Tree, INT Node) {
  return Node != INDEX_NONE && Tree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence);
}

// Negative and too large indices all become GLOAMANIM_NoChild, so a byte never wraps round to some
// other child. In a transition entry that value matches any child.
BYTE ToChildByte(INT Child) { return Child < 0 || Child >= GLOAMANIM_NoChild ? GLOAMANIM_NoChild : (BYTE)Child; }

}  // namespace

// ---- the transition list ----

void FGloamAnimNode_TransitionListHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                       FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_TransitionList& List =
      *CastChecked<UGloamAnimNode_TransitionList>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeBlendListHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamTransitionListConst& Record = C(Const);
  Record.Transitions.Empty();
  // Entry order must be kept: the index of an entry is also the index of the transition list's
  // child that plays it, and FindTransition takes the first match.
  for (const FGloamTransitionListElement& Element : List.Transitions) {
    FGloamTransitionListEntry Entry;
    Entry.FromChild = ToChildByte(Element.FromChild);
    Entry.ToChild = ToChildByte(Element.ToChild);
    Entry.BlendInTime = Element.BlendInTime;
    Entry.BlendOutTime = Element.BlendOutTime;
    Record.Transitions.AddItem(Entry);
  }
}

// The first fitting entry wins, so specific pairs have to stand before wildcards: with "any to 2"
// at index 0 and "1 to 2" at index 1, going from 1 to 2 returns 0. GLOAMANIM_NoChild as From or To
// is refused at once and does not match even a wildcard entry.
INT FGloamAnimNode_TransitionListHandler::FindTransition(const FAnimNodeConst& Const, INT From, INT To) {
  if (From < 0 || From >= GLOAMANIM_NoChild || To < 0 || To >= GLOAMANIM_NoChild) return INDEX_NONE;
  const TArray<FGloamTransitionListEntry>& Entries = C(Const).Transitions;
  for (INT Index = 0; Index < Entries.Num(); ++Index) {
    const FGloamTransitionListEntry& Entry = Entries[Index];
    if ((Entry.FromChild == From || Entry.FromChild == GLOAMANIM_NoChild) &&
        (Entry.ToChild == To || Entry.ToChild == GLOAMANIM_NoChild)) {
      return Index;
    }
  }
  return INDEX_NONE;
}

const FGloamTransitionListEntry* FGloamAnimNode_TransitionListHandler::GetEntry(const FAnimNodeConst& Const, INT Index) {
  const TArray<FGloamTransitionListEntry>& Entries = C(Const).Transitions;
  return Index >= 0 && Index < Entries.Num() ? &Entries[Index] : nullptr;
}

// ---- the blend list with transition ----

void FGloamAnimNode_BlendListWithTransitionHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                                FAnimNodeConst& Const,
                                                                FAnimNodeInstance& InstanceTemplate) const {
  // The order matters: the first call clears bHasTransitionList, the second sets it in the const
  // record from the last child, and only then can the template copy it.
  CompileListSettings(Editor, Tree, Const, InstanceTemplate);
  ValidateChildren(Tree, Const);
  I(InstanceTemplate).bHasTransitionList = C(Const).bHasTransitionList;
}

void FGloamAnimNode_BlendListWithTransitionHandler::CompileListSettings(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                                        FAnimNodeConst& Const,
                                                                        FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_BlendListWithTransition& Blend =
      *CastChecked<UGloamAnimNode_BlendListWithTransition>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeBlendListHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamBlendListWithTransitionConst& Record = C(Const);
  Record.TransitionSwitchBlendTime = Blend.TransitionSwitchBlendTime;
  Record.bAllowTransitionSwitch = Blend.bAllowTransitionSwitch;
  Record.CurrentChild = Blend.CurrentChild;
  Record.PendingChild = Blend.PendingChild;
  Record.TransitionState = Blend.TransitionState;
  FGloamBlendListWithTransitionInstance& Template = I(InstanceTemplate);
  Template.CurrentChild = ToChildByte(Blend.CurrentChild);
  Template.PendingChild = ToChildByte(Blend.PendingChild);
  // Any non-zero setting becomes 1, because the code tests the state for exactly 0 or 1.
  Template.TransitionState = Blend.TransitionState ? 1 : 0;
  Template.bAllowTransitionSwitch = Blend.bAllowTransitionSwitch;
  Record.bHasTransitionList = FALSE;
  Template.bHasTransitionList = FALSE;
}

void FGloamAnimNode_BlendListWithTransitionHandler::ValidateChildren(FAnimTreeTemplate& Tree, FAnimNodeConst& Const) {
  FGloamBlendListWithTransitionConst& Record = C(Const);
  Record.bHasTransitionList = FALSE;
  if (Const.NumChildren <= 0 || !Const.Children) return;
  // The pointer difference gives the position of the first child link in the tree's array. If the
  // children start at link 10 and there are 4, the last slot is link 13. Going through the array
  // gives a link that can be changed.
  const INT LinkIndex = (INT)(Const.Children - Tree.Links.GetData()) + Const.NumChildren - 1;
  if (LinkIndex < 0 || LinkIndex >= Tree.Links.Num()) return;
  FAnimChildLink& Last = Tree.Links[LinkIndex];
  const UBOOL bList = Last.Node != INDEX_NONE && Last.Node < Tree.Num() && Tree.Nodes[Last.Node].Handler &&
                      Tree.Nodes[Last.Node].Handler->IsNodeOfType(GLOAMANIMNODE_TransitionList);
  if (bList) {
    Record.bHasTransitionList = TRUE;
  } else {
    // That slot is for transitions only: whatever else stands there never plays.
    Last.Node = INDEX_NONE;
  }
}

// The flag is set only after ValidateChildren has confirmed the type of the last child, which is
// what lets callers treat the returned node's const data as a transition list.
INT FGloamAnimNode_BlendListWithTransitionHandler::GetTransitionList(const FAnimNodeConst& Const,
                                                                     const FAnimNodeInstance& Instance) {
  if (!I(Instance).bHasTransitionList || Const.NumChildren <= 0) return INDEX_NONE;
  return Const.Children[Const.NumChildren - 1].Node;
}

void FGloamAnimNode_BlendListWithTransitionHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                 FAnimNodeInstance& Instance) const {
  FAnimNodeBlendListHandler::InitInstance(Tree, Const, Instance);
  FGloamBlendListWithTransitionInstance& List = I(Instance);
  List.bAllowTransitionSwitch = C(Const).bAllowTransitionSwitch;
  List.bHasTransitionList = C(Const).bHasTransitionList;
}

void FGloamAnimNode_BlendListWithTransitionHandler::BindNodeState(FName, FAnimTreeInstance& Tree,
                                                                  const FAnimNodeConst& Const,
                                                                  FAnimNodeInstance& Instance) const {
  FGloamBlendListWithTransitionInstance& List = I(Instance);
  // Cleared first, so that a node which returns early below does not keep an offset from an
  // earlier binding.
  List.StateOffset = INDEX_NONE;
  if (!(Instance.Flags & ANIMNODEF_PublishesState) || !Const.mInputKey) return;
  FGloamBlendListStateEntry Initial;
  Initial.Flags = (INT)(Instance.Flags & ANIMPUBLISH_Relevant);
  Initial.TransitionState = List.TransitionState;
  List.StateOffset = Tree.GetOutputs().FindOrAdd(Const.mInputKey, (INT)sizeof(Initial), &Initial);
  Instance.PublishedOffset = List.StateOffset;
}

// Only the child indices and the state are written; Flags keeps what the entry already holds. Code
// that changes these members has to call this afterwards, or readers of the outputs see the old
// state.
void FGloamAnimNode_BlendListWithTransitionHandler::Publish(FAnimTreeInstance& Tree, FAnimNodeInstance& Instance) const {
  FGloamBlendListWithTransitionInstance& List = I(Instance);
  FGloamBlendListStateEntry* Entry = Tree.GetOutputs().Get<FGloamBlendListStateEntry>(List.StateOffset);
  if (!Entry) return;
  Entry->CurrentChild = List.CurrentChild;
  Entry->PendingChild = List.PendingChild;
  Entry->TransitionState = List.TransitionState;
}

// The state is cleared before the starting child is set. With CurrentChild at GLOAMANIM_NoChild,
// FindTransition finds nothing, so the first child appears without a transition. If the active
// index is the transition slot itself, nothing is requested and the cleared state is just
// published.
void FGloamAnimNode_BlendListWithTransitionHandler::OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                           FAnimNodeInstance& Instance) const {
  FAnimNodeBlendListHandler::OnInit(Tree, Const, Instance);
  FGloamBlendListWithTransitionInstance& List = I(Instance);
  List.CurrentChild = GLOAMANIM_NoChild;
  List.PendingChild = GLOAMANIM_NoChild;
  List.TransitionState = 0;
  if (List.ActiveChildIndex != Const.NumChildren - 1) {
    SetActiveChild(Tree, Const, Instance, List.ActiveChildIndex, 0.f);
  } else {
    Publish(Tree, Instance);
  }
}

// Writing the index beforehand makes the engine's switch see no change, so it sets up the blend
// but leaves the child's playback position alone. An index outside the children is passed on
// without this step.
void FGloamAnimNode_BlendListWithTransitionHandler::SwitchWithoutRestart(FAnimTreeInstance& Tree,
                                                                         const FAnimNodeConst& Const,
                                                                         FAnimNodeInstance& Instance, INT ChildIndex,
                                                                         FLOAT BlendTime) const {
  // The engine restarts a child only when the switch changes the active index.
  if (ChildIndex >= 0 && ChildIndex < Const.NumChildren) I(Instance).ActiveChildIndex = ChildIndex;
  FAnimNodeBlendListHandler::SetActiveChild(Tree, Const, Instance, ChildIndex, BlendTime);
}

void FGloamAnimNode_BlendListWithTransitionHandler::SetActiveChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                   FAnimNodeInstance& Instance, INT ChildIndex,
                                                                   FLOAT BlendTime) const {
  FGloamBlendListWithTransitionInstance& List = I(Instance);
  const INT N = Const.NumChildren;
  const INT TransitionList = GetTransitionList(Const, Instance);
  // Request is what the engine's list will activate. It is redirected to the last slot when a
  // transition is to play, while the child that was asked for waits in PendingChild. Without a
  // transition list, or for an index outside the regular children, it passes through unchanged.
  INT Request = ChildIndex;
  if (TransitionList != INDEX_NONE && Request >= 0 && Request < N - 1) {
    const FAnimNodeConst& ListConst = Tree.GetConst(TransitionList);
    if (List.TransitionState == 1) {
      // A running transition already leads to PendingChild, so a follow-up is searched from there
      // and not from CurrentChild. On the way from 0 to 1, a request for 2 looks for a "1 to 2"
      // entry.
      const INT Switch = FGloamAnimNode_TransitionListHandler::FindTransition(ListConst, List.PendingChild, Request);
      if (Request != List.PendingChild && Switch != INDEX_NONE && List.bAllowTransitionSwitch) {
        // The follow-up clip blends in inside the transition list, as this node stays on its last
        // slot. CurrentChild becomes 1 and PendingChild 2 in that example, and TransitionState
        // remains 1.
        FAnimNodeBlendListHandler::SetActiveChildOf(Tree, TransitionList, Switch, C(Const).TransitionSwitchBlendTime);
        List.CurrentChild = List.PendingChild;
        List.PendingChild = ToChildByte(Request);
        Request = N - 1;
      } else {
        // Without a usable follow-up the transition ends and the request is played directly.
        // TickNode finishes a transition through this branch too, since it requests the pending
        // child itself.
        List.CurrentChild = ToChildByte(Request);
        List.PendingChild = GLOAMANIM_NoChild;
        List.TransitionState = 0;
      }
    } else if (Instance.Flags & ANIMNODEF_NoBlend) {
      // With blending off no transition is played, but CurrentChild is still recorded so that a
      // later search starts from the right child.
      List.CurrentChild = ToChildByte(Request);
      List.PendingChild = GLOAMANIM_NoChild;
    } else {
      const INT Found = FGloamAnimNode_TransitionListHandler::FindTransition(ListConst, List.CurrentChild, Request);
      // There can be more entries than child nodes, so Found is checked against both the child
      // count and an empty link. What finally plays must be a sequence, because TickNode asks it
      // whether it is still playing and would end anything else on its next run.
      const INT Played = Found != INDEX_NONE && Found < ListConst.NumChildren && ListConst.Children[Found].Node != INDEX_NONE
                             ? FindPlayedNode(Tree, ListConst.Children[Found].Node)
                             : INDEX_NONE;
      if (!IsSequenceNode(Tree, Played)) {
        List.CurrentChild = ToChildByte(Request);
        List.PendingChild = GLOAMANIM_NoChild;
      } else {
        // The entry's own blend-in time replaces the caller's. The lookup cannot return null here,
        // since Found came from the same array.
        BlendTime = FGloamAnimNode_TransitionListHandler::GetEntry(ListConst, Found)->BlendInTime;
        List.PendingChild = ToChildByte(Request);
        List.TransitionState = 1;
        // The clip is selected without a blend inside the transition list; the blend-in happens in
        // this node, as it moves to its last slot.
        FAnimNodeBlendListHandler::SetActiveChildOf(Tree, TransitionList, Found, 0.f);
        Request = N - 1;
      }
    }
  }
  // TickNode sets bNoRestart around its own request only, so requests from elsewhere take the
  // engine's normal path.
  if (List.bNoRestart) {
    SwitchWithoutRestart(Tree, Const, Instance, Request, BlendTime);
  } else {
    FAnimNodeBlendListHandler::SetActiveChild(Tree, Const, Instance, Request, BlendTime);
  }
  Publish(Tree, Instance);
}

// Lets a running transition continue until its blend-out point, then requests the pending child
// before the normal tick. The state has to be settled first, because the engine's tick works with
// whichever child is active by then.
void FGloamAnimNode_BlendListWithTransitionHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                             const FAnimNodeConst& Const,
                                                             FAnimNodeInstance& Instance) const {
  FGloamBlendListWithTransitionInstance& List = I(Instance);
  const INT TransitionList = GetTransitionList(Const, Instance);
  if (TransitionList != INDEX_NONE && List.CurrentChild != GLOAMANIM_NoChild && List.TransitionState == 1) {
    const FAnimNodeConst& ListConst = Tree.GetConst(TransitionList);
    const INT Playing = static_cast<const FAnimBlendListInstance&>(Tree.GetInstance(TransitionList)).ActiveChildIndex;
    const INT PlayingNode =
        Playing >= 0 && Playing < ListConst.NumChildren ? ListConst.Children[Playing].Node : INDEX_NONE;
    FLOAT TimeLeft = 0.f;
    if (PlayingNode != INDEX_NONE) {
      // Fresh weights, no time passing, to find what the transition plays now.
      FAnimNodeBlendListHandler::TickNode(0.f, Tree, Const, Instance);
      const INT Played = FindPlayedNode(Tree, PlayingNode);
      TimeLeft = Tree.GetHandler(PlayingNode).GetTimeLeft(Tree.GetConst(PlayingNode), Tree.GetInstance(PlayingNode));
      const FGloamTransitionListEntry* Entry = FGloamAnimNode_TransitionListHandler::GetEntry(ListConst, Playing);
      const FLOAT BlendOut = Entry ? Entry->BlendOutTime : 0.f;
      const UBOOL bPlaying =
          IsSequenceNode(Tree, Played) &&
          static_cast<const FAnimSequenceInstance&>(Tree.GetInstance(Played)).bPlaying;
      // The clip goes on only while more than the blend-out time is left and it is still playing.
      // With a blend-out of 0.2, 0.5 left continues, while 0.15 left starts the switch and blends
      // over that 0.15. A stopped clip ends the transition however much time remains.
      if (BlendOut < TimeLeft && bPlaying) {
        FAnimNodeBlendListHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
        return;
      }
    }
    // The transition reached its blend-out point: on to the requested child over what is left.
    const INT Pending = List.PendingChild;
    // The flag keeps the pending child from being started over by this switch, and must be cleared
    // straight after so that later requests restart children as usual.
    List.bNoRestart = TRUE;
    SetActiveChild(Tree, Const, Instance, Pending == GLOAMANIM_NoChild ? INDEX_NONE : Pending, TimeLeft);
    List.bNoRestart = FALSE;
  }
  // The tick above passed no time, so DeltaSeconds is counted once here, with the new child
  // already chosen.
  FAnimNodeBlendListHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}
