// A smart-object property event writes the changed value through properties of its own, one per
// kind of level-script variable: a link to a variable of class Prefix_Kind uses KindData.
#include "GloamSeqEvt_SOPropertyEventReceiver.h"

#include "UnClass.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"

namespace {

// The class name's pieces between underscores, empty ones dropped.
TArray<FString> SplitVariableClassName(const FString& _Name) {
  TArray<FString> Pieces;
  FString Piece;
  for (const TCHAR* Char = *_Name; *Char; ++Char) {
    if (*Char != TEXT('_')) {
      Piece += FString::Chr(*Char);
      continue;
    }
    if (Piece.Len() > 0) Pieces.AddItem(Piece);
    Piece = FString();
  }
  if (Piece.Len() > 0) Pieces.AddItem(Piece);
  return Pieces;
}

}  // namespace

void UGloamSeqEvt_SOPropertyEventReceiver::BindVariableLinks() {
  for (FSeqVarLink& Link : VariableLinks) {
    if (Link.PropertyName.IsNone() || Link.LinkedVariables.Num() == 0 || !Link.LinkedVariables(0)) continue;
    if (Link.CachedProperty) continue;
    const TArray<FString> Pieces = SplitVariableClassName(Link.LinkedVariables(0)->GetClass()->GetName());
    if (Pieces.Num() != 2) continue;
    Link.CachedProperty = FindField<UProperty>(GetClass(), FName(*(Pieces(1) + TEXT("Data"))));
  }
}
