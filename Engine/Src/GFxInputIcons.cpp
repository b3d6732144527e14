/*
 * Loads the images that the localized input tags point to, roots them and registers each under its
 * path. A tag without a usable path, or whose texture does not load, is skipped and not counted.
 */
#include "GFxInputIcons.h"

#include "GFxFileOpener.h"
#include "UnArray.h"
#include "UnLocalize.h"
#include "UnPackage.h"
#include "UnStringConv.h"
#include "UnTexture.h"

FString GetInputTagImagePath(const FString& _Value) {
  const FString Prefix(TEXT("img://"));
  const INT At = _Value.InStr(*Prefix);
  if (At < 0) return FString();
  const FString Rest = _Value.Mid(At + Prefix.Len());
  const INT Quote = Rest.InStr(TEXT("'"));
  return Quote < 0 ? FString() : Rest.Left(Quote);
}

INT PreloadInputIcons() {
  TArray<FString> Keys;
  TArray<FString> Values;
  if (!LocalizeSection(TEXT("INPUT_TAG_PATH:PCNG"), TEXT("GFxUI"), Keys, Values)) return 0;
  INT Registered = 0;
  for (const FString& Value : Values) {
    const FString Path = GetInputTagImagePath(Value);
    if (Path.IsEmpty()) continue;
    UTexture* Texture = LoadObject<UTexture>(nullptr, *Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
    if (!Texture) continue;
    // The map keeps its textures for the whole run.
    Texture->AddToRoot();
    FGFxFileOpener::Get().RegisterImage(appToWide(Path), Texture);
    ++Registered;
  }
  return Registered;
}
