/*
 * Adapts three engine nodes: a slot that balances its source against its channels, a blend that
 * can keep hidden children ticking, and a tree root that takes part of its name from the smart
 * object owning the mesh. The slot relies on a fixed child layout, with the source at 0, an
 * additive sequence at 1 and channels from 2 on, which is enforced at compile time and assumed by
 * the weight and channel code. The tick overrides work on the weights in the instance, one after
 * the base tick and the other before it.
 */
#include "GloamAnimNodeSlot.h"

#include "GloamAnimMath.h"
#include "GloamSmartObject.h"
#include "UnAnimTree.h"
#include "UnComponent.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// Accepts a link only if it points to an existing node that has a handler, so an unlinked or out
// of range child simply counts as the wrong type.
UBOOL LinkIsOfType(FAnimTreeTemplate& Tree, const FAnimChildLink& Link, INT TypeId) {
  return Link.Node != INDEX_NONE && Link.Node < Tree.Num() && Tree.Nodes[Link.Node].Handler &&
         Tree.Nodes[Link.Node].Handler->IsNodeOfType(TypeId);
}

// Child must be below NumChildren, as it is not checked here. The type test is what makes the cast
// valid; a null result means there is no sequence to work on.
FAnimSequenceInstance* ChildSequence(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, INT Child) {
  const INT Node = Const.Children[Child].Node;
  if (Node == INDEX_NONE || !Tree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) return nullptr;
  return &static_cast<FAnimSequenceInstance&>(Tree.GetInstance(Node));
}

}  // namespace

// ---- the slot with additive ----

void FGloamAnimNodeSlotWithAdditiveHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                        FAnimNodeConst& Const,
                                                        FAnimNodeInstance& InstanceTemplate) const {
  CastChecked<UGloamAnimNodeSlotWithAdditive>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeSlotHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  // Runs after the base compile, which has to come first for the links to be there to inspect.
  ValidateChildren(Tree, Const);
}

void FGloamAnimNodeSlotWithAdditiveHandler::ValidateChildren(FAnimTreeTemplate& Tree, FAnimNodeConst& Const) {
  for (INT Child = 1; Child < Const.NumChildren; ++Child) {
    FAnimChildLink* Link = ChildLink(Tree, Const, Child);
    if (!Link) continue;
    // A child of the wrong type is unlinked but keeps its index, so the channels behind it do not
    // shift. Child 0 may be of any type and is not looked at.
    if (!LinkIsOfType(Tree, *Link, Child == 1 ? ANIMNODE_Sequence : ANIMNODE_SlotSequence)) Link->Node = INDEX_NONE;
  }
}

void FGloamAnimNodeSlotWithAdditiveHandler::UpdateSourceWeight(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                               FAnimNodeInstance& Instance) {
  if (Const.NumChildren < 1) return;
  FLOAT Custom = 0.f;
  for (INT Child = 2; Child < Const.NumChildren; ++Child) {
    // Additive channels take nothing from the source, because they are layered on top of it.
    if (!Const.Children[Child].bAdditive) Custom += Instance.Children[Child].Weight;
  }
  // Channels at 0.3 and 0.2 leave the source 0.5 and give child 1 the other 0.5. Channels at 0.8
  // and 0.6 add up to 1.4, so the source stops at 0 instead of going negative, and child 1 gets 1.
  const FLOAT Source = Custom > 1.f ? 0.f : 1.f - Custom;
  Instance.Children[0].Weight = Source;
  if (Const.NumChildren < 2) return;
  Instance.Children[1].Weight = 1.f - Source;
  // The additive sequence runs only while it has weight, so it stands still when the source has
  // the full share.
  if (FAnimSequenceInstance* Additive = ChildSequence(Tree, Const, 1)) Additive->bPlaying = Instance.Children[1].Weight > 0.f;
}

void FGloamAnimNodeSlotWithAdditiveHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                     const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FAnimNodeSlotHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  // Works from the channel weights as the base tick left them, and replaces its weights for
  // children 0 and 1.
  UpdateSourceWeight(Tree, Const, Instance);
}

INT FGloamAnimNodeSlotWithAdditiveHandler::FindChannelForAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                              const FAnimNodeInstance& Instance,
                                                              const UAnimSequence* Anim, UBOOL bNoReuse) {
  // Picks a channel in three steps: one already playing this animation with visible weight, unless
  // bNoReuse forbids it, then the first idle one, then the lightest. It changes nothing itself.
  // Fewer than three children means there are no channels.
  if (Const.NumChildren < 3) return INDEX_NONE;
  if (!bNoReuse && Anim) {
    for (INT Child = 2; Child < Const.NumChildren; ++Child) {
      const FAnimSequenceInstance* Channel = ChildSequence(Tree, Const, Child);
      if (Channel && Channel->Sequence == Anim && Channel->bPlaying &&
          Instance.Children[Child].Weight > ANIM_RELEVANCE_THRESHOLD) {
        return Child;
      }
    }
  }
  INT Best = 2;
  for (INT Child = 2; Child < Const.NumChildren; ++Child) {
    const FLOAT Weight = Instance.Children[Child].Weight;
    if (Weight <= ANIM_RELEVANCE_THRESHOLD) return Child;
    // With channels 2, 3 and 4 at 0.9, 0.4 and 0.6 the result is 3. The strict comparison gives a
    // tie to the lower index.
    if (Weight < Instance.Children[Best].Weight) Best = Child;
  }
  return Best;
}

// ---- tick children ----

void FGloamAnimNode_TickChildrenHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                     FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_TickChildren& Node =
      *CastChecked<UGloamAnimNode_TickChildren>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamTickChildrenConst& Record = C(Const);
  // The hidden children go on from where they are.
  Record.bRestartChildren = FALSE;
  // An empty variable name is stored as NAME_None.
  Record.TickAll = TGloamAnimVarSetting<DWORD>{Node.VariableName.Len() ? FName(*Node.VariableName) : FName(NAME_None), 0u};
  FGloamTickChildrenInstance& Template = I(InstanceTemplate);
  Template.TickAll.Compile(Record.TickAll);
  Template.bTickAll = FALSE;
}

void FGloamAnimNode_TickChildrenHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                      FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  FGloamTickChildrenInstance& Node = I(Instance);
  TGloamAnimVarSetting<DWORD> Setting = C(Const).TickAll;
  // The instance's current flag becomes the default of a local copy of the setting, so the shared
  // compiled record stays unchanged.
  Setting.Default = Node.bTickAll ? 1u : 0u;
  Node.TickAll.Bind(Tree, Const, Setting);
  for (INT Child = 1; Child < Const.NumChildren; ++Child) Instance.Children[Child].Weight = 0.f;
}

void FGloamAnimNode_TickChildrenHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                  const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FGloamTickChildrenInstance& Node = I(Instance);
  // Weights are rewritten only when the switch flips. The variable is a DWORD, so both sides are
  // reduced to true or false first; a change from 1 to 2 is no flip.
  if (Node.TickAll.Read(Tree) && (Node.TickAll.Value != 0) != (Node.bTickAll != 0) && Const.NumChildren > 0) {
    Node.bTickAll = Node.TickAll.Value != 0;
    const INT N = Const.NumChildren;
    for (INT Child = 1; Child < N; ++Child) Instance.Children[Child].Weight = Node.bTickAll ? GLOAMANIM_TickChildWeight : 0.f;
    // Child 0 gives up exactly what the others receive, so the weights still add up to 1: with
    // four children it keeps 1 minus three small weights.
    Instance.Children[0].Weight = Node.bTickAll ? 1.f - (FLOAT)(N - 1) * GLOAMANIM_TickChildWeight : 1.f;
  }
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

// ---- the tree root named from its owner ----

FString FGloamAnimTreeExtendNameFromOwnerHandler::NormalizeNamePath(const FString& Text) {
  FString Path = Text.Replace(TEXT("\\"), TEXT("/"));
  // One pass is not enough, since a replacement can create a new match: "a///b" becomes "a//b" and
  // only then "a/b". Each change shortens the text, so the loop ends. "a\.\b" comes out as
  // "/a/b/".
  for (UBOOL bChanged = TRUE; bChanged;) {
    const FString Before = Path;
    Path = Path.Replace(TEXT("./"), TEXT("/")).Replace(TEXT("//"), TEXT("/"));
    bChanged = Path != Before;
  }
  // Both ends are looked at before either is added: an empty text becomes "//", which is none.
  const UBOOL bLead = Path.StartsWith(TEXT("/"));
  const UBOOL bTrail = Path.EndsWith(TEXT("/"));
  if (!bLead) Path = FString(TEXT("/")) + Path;
  if (!bTrail) Path += TEXT("/");
  return Path == TEXT("//") ? FString() : Path;
}

FName FGloamAnimTreeExtendNameFromOwnerHandler::ExtendRootName(FName RootName, FName Supplied) {
  if (Supplied.IsNone()) return RootName;
  const FString Path = NormalizeNamePath(Supplied.ToString());
  if (RootName.IsNone()) return FName(*Path);
  // No separator is needed, because the path brings its own leading slash: "Root" with "door\open"
  // gives "Root/door/open/".
  return FName(*(RootName.ToString() + Path));
}

void FGloamAnimTreeExtendNameFromOwnerHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                            FAnimNodeInstance& Instance) const {
  FAnimTreeHandler::InitInstance(Tree, Const, Instance);
  FGloamTreeExtendNameInstance& Root = I(Instance);
  // Starts from the compiled name each time, so initialising again does not append the path twice.
  // This plain name stays when the mesh's owner is not a smart object.
  Root.mRootName = Const.NodeName;
  USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Tree.GetMeshComponent());
  AGloamSmartObject* SmartObject = Mesh ? Cast<AGloamSmartObject>(Mesh->GetOwner()) : nullptr;
  if (!SmartObject) return;
  Root.mRootName = ExtendRootName(Const.NodeName, SmartObject->GetMeshAnimTreeName(Mesh->SkeletalMesh));
}
