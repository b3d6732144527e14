// The front end's two challenge screens: the map list, and for the confirmed map the type list,
// which shows the player's best score of each (map, type) pair as the selection moves and starts
// the challenge of the confirmed type. Maps and types are the challenge manager's catalogue.
#pragma once

#include "Menus/GloamUIListScreen.h"
#include "UnArray.h"

struct FChallengeCatalogueEntry;
struct FGloamLeaderboardRequestCell;
class UGloamUIMenuScreenData;

class UGloamUIMainChallengeModeMapScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIMainChallengeModeMapScreen, UGloamUIListDisplayerScreen, CLASS_Config, GloamGame)

public:
  UBOOL IsContainerScreen() const override { return TRUE; }
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void ClearMovieObjects() override;
  // Pushes the type screen of the map onto the screen's owner.
  void OnListItemClick(UGFxObject* _Event) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL FillDisplayerData() override;
};

class UGloamUIMainChallengeModeTypeScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIMainChallengeModeTypeScreen, UGloamUIListDisplayerScreen, CLASS_Config, GloamGame)

public:
  enum : INT { bValid = 0x1, bAnswered = 0x2 };
  struct FTypeScore {
    INT Score = 0;
    INT ScoreFlags = 0;
  };

  // The running score request's cell (null: none); its answer frees it.
  NOT_REFLECTED FGloamLeaderboardRequestCell* ScoreRequest = nullptr;
  NOT_REFLECTED TArray<FTypeScore> TypeScores;
  INT PendingScoreIndex = -1;
  // Its first integer is the map's index in the catalogue.
  UGloamUIMenuScreenData* MapScreenData = nullptr;

  UBOOL IsContainerScreen() const override { return TRUE; }
  void SetScreenData(UObject* _ScreenData) override;
  void OnUnloaded() override;
  void BindClips() override;
  void ClearMovieObjects() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void OnListItemClick(UGFxObject* _Event) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL FillDisplayerData() override;
  void BeginDestroy() override;

  // The chosen map's catalogue index; -1 without screen data.
  INT GetMapIndex() const;
  // The challenge of the type on the chosen map, started through the main menu; nothing when the
  // pair has no configuration or its level names no map.
  void StartChallenge(INT _TypeIndex);
  // Asks the best score of the type's board; an earlier request's answer is dropped.
  void RequestTypeScore(INT _TypeIndex, INT _LeaderboardId);
  // (cell, found, board, score, data text)
  static void OnTypeScoreReceived(void* _Cell, UBOOL _bFound, INT _LeaderboardId, INT _Score, const ANSICHAR* _Text);

private:
  void CutScoreRequest();
};

// The catalogue of the challenge manager's defaults (empty lists without one).
const TArray<FChallengeCatalogueEntry>& GetChallengeCatalogueMaps();
const TArray<FChallengeCatalogueEntry>& GetChallengeCatalogueTypes();
