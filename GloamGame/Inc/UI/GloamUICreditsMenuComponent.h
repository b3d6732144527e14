// The credits menu: a menu component of its own kind, opened by the level scripts, and the menu it
// opens, which plays its own opening and closing sounds; and the screen the credits roll on: text
// sections made one after another from the movie's "section<n>" symbols below the screen, scrolled
// up at the speed the player steps through, dropped once they have left the top.
#pragma once

#include "GloamUIComponentManager.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreen.h"

inline constexpr INT UIKIND_CreditsMenu = 38;

class UGloamUICreditsMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUICreditsMenuComponent, UGloamUIMenuLevelComponent, CLASS_Config, GloamGame)

public:
  UGloamUICreditsMenuComponent();
};

class UGloamUICreditsMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUICreditsMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  // Kinds 6 and 8 from the menu's own set's credits events, 7 and 9 from the shared set's; the
  // base's when the event is missing or for another kind.
  UAkEvent* GetMenuSound(INT _Kind) const override;
};

struct FGloamCreditsSection {
  UGFxObject* Clip = nullptr;
  // 0 until read from the clip's "height".
  FLOAT Height = 0.f;
};

class UGloamUICreditsMenuScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUICreditsMenuScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  // Oldest first.
  NOT_REFLECTED TArray<FGloamCreditsSection> mSections;
  INT mCreatedCount = 0;
  INT mSectionTotal = 0;
  FLOAT mScreenWidth = 0.f;
  FLOAT mScreenHeight = 0.f;
  // In the main menu the credits cannot be skipped.
  BITFIELD mbNonSkippable : 1 = 0;
  // Ended once: the fade and the way out run a single time.
  BITFIELD mbEnded : 1 = 0;
  // Pixels a second, and the one in use.
  TArray<FLOAT> mScrollSpeeds;
  INT mSpeedIndex = 0;

  UGloamUICreditsMenuScreen();

  void BindClips() override;
  void Update(FLOAT _DeltaTime) override;
  void ClearMovieObjects() override;

  // The next "section<n>" below the newest one (or below the screen); nothing when the movie has
  // no such symbol, though the count moves on.
  void CreateSection();
  // Every section fades out, then the screen goes (or, in the main menu, the menu completes it).
  void EndCredits();
  FLOAT GetSectionBottom(FGloamCreditsSection& _Section) const;
};
