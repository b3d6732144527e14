/*
 * Changes how the targets of a level script are drawn, through numbered parameters on their mesh
 * components and through shadow switches. The highlight and parameter actions walk an actor's
 * meshes, set the values and then queue a reattach for each mesh. The focus highlight action sets
 * nothing on a mesh itself: it writes entries into mParams and lets its base class apply them. The
 * shadow action covers every primitive component and updates those whose switches really changed.
 */
#include "GloamSeqAct_PrimitiveParams.h"

#include "GloamPawn_NPC.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_STRUCT(FGloamPrimitiveParamEntry, GloamGame) {
  PROPERTY(mIndex, CPF_Edit);
  PROPERTY(mValue, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_SetHighlight) {
  CONFIG(Engine);
  PROPERTY(mHighlightColor, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_SetPrimitiveParam) {
  CONFIG(Engine);
  PROPERTY(mParams, CPF_Edit);
  PROPERTY(mBlendTime, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_ChangeFocusHighlight) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamSeqAct_ActorShadow) {
  CONFIG(Engine);
  PROPERTY_BOOL(bSetCastShadow, CPF_Edit);
  PROPERTY_BOOL(bCastShadow, CPF_Edit);
  PROPERTY_BOOL(bSetSecondShadowFlag, CPF_Edit);
  PROPERTY_BOOL(bSecondShadowFlag, CPF_Edit);
}

namespace {

// The highlight's colour parameters (R, G, B, A) and its visibility.
constexpr INT HighlightColorParam = 8;
// This is also the alpha slot: 8 + 3 is 11, so the alpha written by UGloamSeqAct_SetHighlight
// lands in the parameter that the focus action sets to 0 or 1.
constexpr INT HighlightVisibilityParam = 11;
const FLinearColor FocusHighlightColor(0.6f, 0.01f, 0.01f, 1.f);

// Accepts a null actor and does nothing with it, so callers can pass in the result of a failed
// cast.
template <class TVisit> void ForEachMeshComponent(AActor* _Actor, TVisit&& _Visit) {
  if (!_Actor) return;
  for (UActorComponent* Component : _Actor->Components) {
    if (auto* Mesh = Cast<UMeshComponent>(Component)) _Visit(Mesh);
  }
}

}  // namespace

// No settings give the kinds' colours here: every kind shows none.
FLinearColor GetHighlightColor(BYTE /*_Kind*/) { return FLinearColor(0.f, 0.f, 0.f, 0.f); }

FLOAT GetHighlightBlendTime() { return 0.f; }

void SetMeshParameter(AActor* _Actor, INT _Index, FLOAT _Value, FLOAT _BlendTime) {
  ForEachMeshComponent(_Actor, [&](UMeshComponent* _Mesh) {
    _Mesh->SetGameParameter(_Index, _Value, _BlendTime);
    _Mesh->BeginDeferredReattach();
  });
}

// == Highlight =====================================================================================

UGloamSeqAct_SetHighlight::UGloamSeqAct_SetHighlight() {
  InputLinks(0).LinkDesc = TEXT("On");
  AddInputLink(TEXT("Off"));
}

void UGloamSeqAct_SetHighlight::Activated() {
  Super::Activated();
  // Only the first input is looked at: an activation without an impulse there counts as Off.
  const UBOOL bOn = InputLinks(0).bHasImpulse;
  for (UObject* Target : Targets) {
    auto* NPC = Cast<AGloamPawn_NPC>(Target);
    if (!NPC) continue;
    if (bOn) NPC->mHighlightFlags |= AGloamPawn_NPC::NPCHIGHLIGHT_Highlighted;
    else NPC->mHighlightFlags &= ~AGloamPawn_NPC::NPCHIGHLIGHT_Highlighted;
    // Off writes the kind's colour, which GetHighlightColor gives as four zeros, so parameter 11
    // goes to 0 along with the colour.
    const FLinearColor Color = bOn ? mHighlightColor : GetHighlightColor(NPC->mHighlightKind);
    const FLOAT Blend = GetHighlightBlendTime();
    ForEachMeshComponent(NPC, [&](UMeshComponent* _Mesh) {
      _Mesh->SetGameParameter(HighlightColorParam, Color.R, Blend);
      _Mesh->SetGameParameter(HighlightColorParam + 1, Color.G, Blend);
      _Mesh->SetGameParameter(HighlightColorParam + 2, Color.B, Blend);
      _Mesh->SetGameParameter(HighlightColorParam + 3, Color.A, Blend);
      _Mesh->BeginDeferredReattach();
    });
  }
}

// == Primitive parameters ==========================================================================

void UGloamSeqAct_SetPrimitiveParam::Activated() {
  Super::Activated();
  for (UObject* Target : Targets) {
    ForEachMeshComponent(Cast<AActor>(Target), [&](UMeshComponent* _Mesh) {
      // An index byte past the table (a level's data holds any) sets nothing.
      for (const FGloamPrimitiveParamEntry& Entry : mParams) {
        // Entries are set in list order, so of two with the same index the later one is written
        // last. The focus action relies on this when it appends its entries.
        if (Entry.mIndex < UPrimitiveComponent::NumGameParameters) _Mesh->SetGameParameter(Entry.mIndex, Entry.mValue, mBlendTime);
      }
      // Queued once per mesh, after the whole list has been set.
      _Mesh->BeginDeferredReattach();
    });
  }
}

// Activated reads these inputs by position, so their order here must not change: 0 is the focus
// colour, 1 black, 2 hide.
UGloamSeqAct_ChangeFocusHighlight::UGloamSeqAct_ChangeFocusHighlight() {
  InputLinks(0).LinkDesc = TEXT("Focus colour");
  AddInputLink(TEXT("Black"));
  AddInputLink(TEXT("Hide"));
}

void UGloamSeqAct_ChangeFocusHighlight::Activated() {
  // Its four entries from before go: the newest four decided alone anyway, and the list stays
  // bounded however often it fires.
  if (mFocusEntriesAt >= 0 && mFocusEntriesAt + NumFocusEntries <= mParams.Num()) mParams.Remove(mFocusEntriesAt, NumFocusEntries);
  // The index is checked first, so an action with fewer than three inputs counts as not hiding.
  const UBOOL bHide = InputLinks.IsValidIndex(2) && InputLinks(2).bHasImpulse;
  // Black and Hide both give zeros and differ in the visibility alone, which is 1 for Black and 0
  // for Hide.
  const FLinearColor Color = InputLinks(0).bHasImpulse ? FocusHighlightColor : FLinearColor(0.f, 0.f, 0.f, 0.f);
  // Remembers where the new entries start, so that the next activation can remove exactly this
  // run. With two entries set by hand it is 2, and entries 2 to 5 go next time. The number of Add
  // calls below must stay equal to NumFocusEntries.
  mFocusEntriesAt = mParams.Num();
  auto Add = [&](INT _Index, FLOAT _Value) {
    FGloamPrimitiveParamEntry Entry;
    Entry.mIndex = (BYTE)_Index;
    Entry.mValue = _Value;
    mParams.AddItem(Entry);
  };
  Add(HighlightVisibilityParam, bHide ? 0.f : 1.f);
  Add(HighlightColorParam, Color.R);
  Add(HighlightColorParam + 1, Color.G);
  Add(HighlightColorParam + 2, Color.B);
  // Comes last because the base class applies mParams as it stands; called earlier, it would miss
  // the new entries.
  Super::Activated();
}

// == Shadows =======================================================================================

void UGloamSeqAct_ActorShadow::Activated() {
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  for (UObject* Object : Objects) {
    auto* Actor = Cast<AActor>(Object);
    if (!Actor) continue;
    for (UActorComponent* Component : Actor->Components) {
      auto* Primitive = Cast<UPrimitiveComponent>(Component);
      if (!Primitive) continue;
      UBOOL bChanged = FALSE;
      // A switch is touched only when its bSet flag asks for it, and an equal value is skipped to
      // spare the component a needless update.
      if (bSetCastShadow && Primitive->CastShadow != bCastShadow) {
        Primitive->CastShadow = bCastShadow;
        bChanged = TRUE;
      }
      if (bSetSecondShadowFlag && Primitive->bCastDynamicShadow != bSecondShadowFlag) {
        Primitive->bCastDynamicShadow = bSecondShadowFlag;
        bChanged = TRUE;
      }
      // The renderer sees shadow switches when the component attaches.
      if (bChanged) Primitive->ForceUpdate(FALSE);
    }
  }
  Super::Activated();
}
