/*
 * Turns marked-up UI text into HTML in which action names and button prompts replace their
 * markers. The movie loader calls Translate, which hands the text to TranslateText; that splits it
 * at dollar signs and sends button markers through TranslateButton. Button texts come from the
 * action key cache on the rendering thread and from the live managers elsewhere, and follow the
 * global device flag. InstallActionsTextTranslator puts the translator in place only if
 * localization enables it.
 */
#include "ActionsTextTranslator.h"

#include "HUD/GloamUIHUD.h"
#include "ActionKeysCache.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUIText.h"
#include "RenderingThread.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnLocalize.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

#include <string>

namespace {

const TCHAR* const ActionsMarker = TEXT("$$Actions$$");
const TCHAR* const MouseButtonMarker = TEXT("$$MouseButton$$");
const TCHAR* const ActionPrefix = TEXT("Action.");
const TCHAR* const ButtonPrefix = TEXT("Button.");
const TCHAR* const UIPackage = TEXT("GFxUI");
const TCHAR* const ActionNamesPackage = TEXT("Tst_Global_UI");
const TCHAR* const ActionNamesSection = TEXT("0baaffc6-f16d-4ff7-8419-abade31fa614_txt");
const TCHAR* const ButtonTagSection = TEXT("INPUT_TAG_PATH:PCNG");
const TCHAR* const KeyEnds = TEXT(" .,:;!?");

// Every piece between the delimiters, empty ones included; none for an empty text.
TArray<FString> SplitKeepingEmpty(const FString& _Text, const TCHAR* _Delimiter) {
  TArray<FString> Pieces;
  if (_Text.IsEmpty()) return Pieces;
  const std::string& All = _Text.GetStdString();
  const std::string_view Delimiter(_Delimiter);
  size_t Start = 0;
  // "A&&B" gives "A" and "B"; "A&&" gives "A" and an empty piece, because the rest after the last
  // delimiter is added even when nothing is left.
  for (;;) {
    const size_t At = All.find(Delimiter, Start);
    if (At == std::string::npos) break;
    Pieces.AddItem(FString(std::string_view(All).substr(Start, At - Start)));
    Start = At + Delimiter.size();
  }
  Pieces.AddItem(FString(std::string_view(All).substr(Start)));
  return Pieces;
}

// The binding text of an action: the cache on the rendering thread, else the live managers; the
// input configuration's description when neither has one.
FString GetBindingText(const FString& _Action) {
  FString Text;
  if (IsInRenderingThread()) {
    // Variant 1 holds the text fetched with TRUE, the same form the live managers are asked for
    // below, so both threads show the same wording.
    Text = FActionKeysCache::Find(_Action, 1);
  } else if (!_Action.IsEmpty() && _Action.LenChars() <= FName::MaxNameLength) {
    // The player's manager goes first; the front end's serves when there is no player manager.
    UGloamActionMapManager* Manager = GetPlayerActionMapManager();
    if (!Manager) Manager = GetFrontEndActionMapManager();
    if (Manager) Manager->GetActionBindingText(Text, FName(*_Action), TRUE, FALSE);
  }
  if (Text.IsEmpty() && GConfig && !_Action.IsEmpty()) {
    GConfig->GetString(TEXT("GloamGame.ActionsDescription"), *_Action, Text, GInputIni);
  }
  return Text;
}

// The "hold" wording around a button's text.
FString GetHoldFormat(UBOOL& _bOutFound) {
  _bOutFound = FALSE;
  if (IsInRenderingThread()) {
    // The HUD's translation reads the UI table; this thread reads the table itself.
    _bOutFound = TRUE;
    return Localize(GLOAM_UI_TEXT_SECTION, TEXT("ContextualAction_Hold"), GLOAM_UI_TEXT_PACKAGE);
  }
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  AGloamUIHUD* HUD = Game && Game->UIComponentManager ? Game->UIComponentManager->GetHUD() : nullptr;
  // The flag tells a missing HUD from an empty wording, and the caller then shows the button
  // without any hold text.
  if (!HUD) return FString();
  _bOutFound = TRUE;
  return HUD->Translate(FString(TEXT("ContextualAction_Hold")));
}

}  // namespace

// Replaces the first %s with the argument and turns %% into a single percent sign: "Hold %s, 50%%"
// with "A" gives "Hold A, 50%". A second %s, any other percent pair and a lone percent sign at the
// end are copied as they stand. The argument goes to the output without being scanned, so percent
// signs inside it survive.
FString SubstituteTextArgument(const FString& _Text, const FString& _Argument) {
  const std::string& In = _Text.GetStdString();
  std::string Out;
  Out.reserve(In.size() + _Argument.Len());
  bool bSubstituted = false;
  for (size_t At = 0; At < In.size(); ++At) {
    if (In[At] == '%' && At + 1 < In.size()) {
      if (In[At + 1] == '%') {
        Out += '%';
        ++At;
        continue;
      }
      if (In[At + 1] == 's' && !bSubstituted) {
        Out += _Argument.GetStdString();
        bSubstituted = true;
        ++At;
        continue;
      }
    }
    Out += In[At];
  }
  return FString(std::move(Out));
}

FActionsTextTranslator::FActionsTextTranslator() : FGFxTranslator(0) {
  // Read once here and reused for each button picture, so a later change to the entry needs a new
  // translator.
  mButtonFormat = Localize(TEXT("INPUT_BTN_FORMAT"), TEXT("formatHD"), UIPackage, nullptr, TRUE);
}

void FActionsTextTranslator::Translate(FGFxTranslateInfo& _Info) {
  FString Result;
  UBOOL bHtml = FALSE;
  // Leaving without a result tells the movie that this text has no translation, so it keeps its
  // own.
  if (!TranslateText(appFromWide(_Info.GetKey()), Result, bHtml)) return;
  const std::wstring Wide = appToWide(Result);
  _Info.SetResult(Wide.c_str(), bHtml ? GFXTRANSLATE_ResultHtml : 0u);
}

// Builds the HTML for one button key, which may end in a one-digit selector: "Jump[1]" shows only
// the second part of Jump's binding, "Jump" shows them all. A selector past the last part gives an
// empty text, and TranslateText then leaves the marker visible.
FString FActionsTextTranslator::TranslateButton(const FString& _Key) const {
  FString Key = _Key;
  INT Selected = INDEX_NONE;  // all parts
  const INT Open = Key.InStr(TEXT("["));
  if (Open != INDEX_NONE) {
    const INT Close = Key.InStr(TEXT("]"), FALSE, FALSE, Open + 1);
    if (Close != INDEX_NONE) {
      const FString Selector = Key.Mid(Open + 1, Close - Open - 1);
      // Anything but a single digit leaves all parts selected, though the bracket is still cut
      // from the key.
      if (Selector.Len() == 1 && Selector[0] >= '0' && Selector[0] <= '9') Selected = Selector[0] - '0';
      Key = Key.Left(Open);
    }
  }

  const UBOOL bKeyboard = GUsingKeyboardMouse != 0;
  const FString Binding = GetBindingText(Key);
  // On the keyboard a double slash takes precedence: "W//Up" becomes two parts joined by "/", and
  // any "&&" inside them is not split. Otherwise "A&&B" becomes two parts joined by "+".
  const bool bSlashes = bKeyboard && Binding.InStr(TEXT("//")) != INDEX_NONE;
  const TArray<FString> Parts = SplitKeepingEmpty(Binding, bSlashes ? TEXT("//") : TEXT("&&"));
  const TCHAR* const Joiner = bSlashes ? TEXT("/") : TEXT("+");
  const bool bAll = Selected == INDEX_NONE;

  FString Replacement;
  for (INT Index = 0; Index < Parts.Num(); ++Index) {
    if (!bAll && Index != Selected) continue;
    FString Part = Parts(Index);
    Part.Trim();
    Part.TrimTrailing();
    const INT TagOpen = Part.InStr(TEXT("["));
    // A part may carry a tag in brackets: "A[hold]" has the name "A" and the tag "hold". The name
    // alone is looked up.
    const FString Name = TagOpen == INDEX_NONE ? Part : Part.Left(TagOpen);
    FString Tag;
    if (TagOpen != INDEX_NONE) {
      const INT TagClose = Part.InStr(TEXT("]"));
      // This also fails when the closing bracket is missing, as INDEX_NONE is below any position;
      // the tag then stays empty.
      if (TagClose > TagOpen) Tag = Part.Mid(TagOpen + 1, TagClose - TagOpen - 1);
    }

    FString Display;
    const FString Picture = Name.IsEmpty() ? FString() : Localize(ButtonTagSection, *Name, UIPackage, nullptr, TRUE);
    if (!Picture.IsEmpty()) {
      // The picture entry is itself a format, and the button format read at construction fills its
      // %s.
      Display = SubstituteTextArgument(Picture, mButtonFormat);
    } else if (bKeyboard) {
      // A key without a picture is shown by name in brackets. On a gamepad such a part has no
      // display text.
      Display = FString(TEXT("<font color=\"#9AD4E7\"><b>[")) + Name + TEXT("]</b></font>");
    }

    UBOOL bHoldFound = FALSE;
    // GetHoldFormat sets bHoldFound while this line runs, so the test below must come after it.
    // The tag is matched in any letter case.
    const FString HoldFormat =
        Tag.InStr(TEXT("hold"), FALSE, TRUE) != INDEX_NONE ? GetHoldFormat(bHoldFound) : FString();
    if (bHoldFound) {
      Replacement += SubstituteTextArgument(HoldFormat, Display);
    } else if (!Display.IsEmpty()) {
      Replacement += Display;
    }
    if (bAll && Index + 1 < Parts.Num()) Replacement += Joiner;
  }
  return Replacement;
}

// Returns TRUE when the text starts with a known marker, even if no token could be replaced;
// _bOutHtml tells whether the result must be read as HTML. For "$$Actions$$Press $Button.Jump$
// now" the tokens are "Press ", "Button.Jump" and " now", and only the second is looked up.
UBOOL FActionsTextTranslator::TranslateText(const FString& _Source, FString& _OutResult, UBOOL& _bOutHtml) const {
  UBOOL bTranslated = FALSE;
  _bOutHtml = FALSE;
  FString Remaining = _Source;
  if (_Source.StartsWith(ActionsMarker)) {
    Remaining = _Source.Mid(appStrlen(ActionsMarker));
    FString Output;
    UBOOL bReplaced = FALSE;
    for (const FString& Token : SplitKeepingEmpty(Remaining, TEXT("$"))) {
      const bool bAction = Token.StartsWith(ActionPrefix);
      const bool bButton = !bAction && Token.StartsWith(ButtonPrefix);
      if (!bAction && !bButton) {
        Output += Token;
        continue;
      }
      // Both prefixes are seven characters long, so the length of one serves for either. Changing
      // one of them means measuring each separately.
      const FString Body = Token.Mid(appStrlen(ActionPrefix));
      // The key ends at the first space or punctuation mark: "Jump, then" gives the key "Jump" and
      // the suffix ", then". Brackets are not in the set, so a part selector stays with the key.
      const size_t End = Body.GetStdString().find_first_of(KeyEnds);
      const INT KeyLen = End == std::string::npos ? Body.Len() : (INT)End;
      const FString Key = Body.Left(KeyLen);
      const FString Suffix = Body.Mid(KeyLen);

      FString Replacement =
          bAction ? Localize(ActionNamesSection, *Key, ActionNamesPackage) : TranslateButton(Key);
      // The suffix is added only to a replacement that exists; otherwise the test below would take
      // a lone suffix for a found entry.
      if (!Replacement.IsEmpty() && !Key.IsEmpty()) Replacement += Suffix;
      if (!Replacement.IsEmpty() && !Replacement.StartsWith(TEXT("?"))) {
        Output += Replacement;
        bReplaced = TRUE;
      } else {
        // The marker stays in the text, so that a missing entry shows.
        Output += (bAction ? TEXT("$Action.") : TEXT("$Button.")) + Body;
      }
    }
    _OutResult = Output;
    _bOutHtml = bReplaced;
    bTranslated = TRUE;
  }
  // Without the actions marker Remaining is still the whole source, so this marker works on its
  // own. The text behind it is passed on unchanged as HTML.
  if (Remaining.StartsWith(MouseButtonMarker)) {
    _OutResult = Remaining.Mid(appStrlen(MouseButtonMarker));
    _bOutHtml = TRUE;
    bTranslated = TRUE;
  }
  return bTranslated;
}

UBOOL InstallActionsTextTranslator() {
  // The lookup is optional, so a package without the entry leaves the translator uninstalled.
  if (!Localize(TEXT("Translation"), TEXT("Enable"), UIPackage, nullptr, TRUE).StartsWith(TEXT("1"))) return FALSE;
  auto* Translator = new FActionsTextTranslator;
  GetGFxLoader().SetTranslator(Translator);
  Translator->Release();  // the loader holds it from here on
  return TRUE;
}
