// What describes a menu and its screens as data: the menu's and each screen's movie, the screens a
// menu opens first, a menu's screen transitions and the base of the screens' parameter objects.
#pragma once

#include "HUD/GloamUIHUD.h"
#include "GloamUIAnimation.h"
#include "UnGFxObjects.h"

// The screens a menu opens first: screen descriptions (each two object references, owned by the
// list), pushed in order once the menu's movie has loaded.
struct FGloamUIScreenDescription {
  UObject* ScreenClass = nullptr;
  UObject* ScreenData = nullptr;
};

class UGloamUIMenuInitInfo : public UObject {
  DECLARE_CLASS(UGloamUIMenuInitInfo, UObject, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamUIScreenDescription> Entries;
  void ClearEntries() { Entries.Empty(); }
  // The entries' references live as long as the entries.
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

class UGloamUIMenuScreenInfo;
class UGloamUIMenuTransitionSettings;
class UGloamTextureReference;

// A menu's own movie, with what the menu needs of its screens.
class UGloamUIMenuInfo : public UGFxMovieDefinition {
  DECLARE_CLASS(UGloamUIMenuInfo, UGFxMovieDefinition, CLASS_Config, GloamGame)

public:
  TArray<UGloamUIMenuScreenInfo*> ScreenInfos;
  INT MenuValue = 0;
  UGloamUIMenuTransitionSettings* TransitionSettings = nullptr;
  // Registered with the menu's movie player while the menu is open.
  TArray<UObject*> Images;

  // The first screen info whose name has the name's index (its number is not compared).
  UGloamUIMenuScreenInfo* FindScreenInfo(FName _ScreenName) const;
};

// A screen's own movie.
class UGloamUIMenuScreenInfo : public UGFxMovieDefinition {
  DECLARE_CLASS(UGloamUIMenuScreenInfo, UGFxMovieDefinition, CLASS_Config, GloamGame)

public:
  FName ScreenName;
};

// The base of every screen's parameters: the entry to select as the screen opens.
class UGloamUIMenuScreenData : public UObject {
  DECLARE_CLASS(UGloamUIMenuScreenData, UObject, CLASS_Config, GloamGame)

public:
  INT SelectedIndex = 0;
};
