#include "LoadingControlsMap.h"

#include "ActionKeysCache.h"
#include "GFxFullScreenMovie.h"
#include "GFxMovie.h"
#include "UnArray.h"
#include "UnStringConv.h"
#include "WindowDriverFlags.h"

const TCHAR* const ControlsMapLabelSection = TEXT("5767f1e0-adb7-4c4f-be16-d5bed3ae2e61_txt");

namespace {

// The pieces of the text between the separators, empty ones dropped.
TArray<FString> SplitDroppingEmpty(const FString& _Text, const TCHAR* _Separator) {
  TArray<FString> Out;
  const FString Separator(_Separator);
  FString Rest = _Text;
  for (;;) {
    const INT At = Rest.InStr(*Separator);
    const FString Piece = At < 0 ? Rest : Rest.Left(At);
    if (!Piece.IsEmpty()) Out.AddItem(Piece);
    if (At < 0) break;
    Rest = Rest.Mid(At + Separator.Len());
  }
  return Out;
}

FString TrimSpaces(const FString& _Text) {
  FString Out = _Text;
  Out.Trim();
  Out.TrimTrailing();
  return Out;
}

}  // namespace

FString GetControlsMapFieldName(const FString& _Piece) {
  const FString Piece = TrimSpaces(_Piece);
  TArray<FString> Parts = SplitDroppingEmpty(Piece, TEXT("&&"));
  if (Parts.Num() == 2) {
    // The left stick of a combination is the move every action needs: the other control names it.
    // The input layer calls it "LeftStick"; the pictures of older movies "LEFT_JOYSTICK".
    for (INT Index = 1; Index >= 0; --Index) {
      Parts[Index] = TrimSpaces(Parts[Index]);
      if (Parts[Index].Equals(TEXT("LEFT_JOYSTICK")) || Parts[Index].Equals(TEXT("LeftStick"))) Parts.Remove(Index);
    }
    if (Parts.Num() == 1) return Parts[0];
  }
  return Piece;
}

void InitControlScheme(FGFxMovie& _Movie) {
  FGFxDisplayObject* Holder = _Movie.GetVariable(L"root1.controlsHolder_mc");
  if (!Holder) return;
  // The picture is the pad's whatever the input in use.
  FGFxDisplayObject* Map = Holder->AttachMovie(L"Controls_XBOX", L"controlsMap_mc", -1);
  if (!Map) return;
  Map->Invoke(L"resetAllTextFields");
  for (const FActionKeysEntry& Row : FActionKeysCache::GetEntries()) {
    const FString& Binding = GUsingKeyboardMouse ? Row.mKeyboardText : Row.mGamePadText;
    for (const FString& Piece : SplitDroppingEmpty(Binding, TEXT("||"))) {
      const FString Control = GetControlsMapFieldName(Piece);
      if (Control.IsEmpty()) continue;
      FGFxDisplayObject* Field = Map->GetChild(appToWide(Control));
      if (!Field) continue;
      const std::wstring Label = appToWide(TranslateMovieText(Row.mAction, ControlsMapLabelSection, FullScreenMovieTranslatePackage));
      const std::wstring Current = Field->GetText();
      Field->SetText(Current.empty() ? Label : Current + L" / " + Label);
      Field->SetVisible(true);
    }
  }
}

void ListenToLoadingControlsMap() {
  FGFxFullScreenMovieExternalInterface::OnInitControlScheme.AddPermanent([](FGFxMovie& _Movie) { InitControlScheme(_Movie); });
}
