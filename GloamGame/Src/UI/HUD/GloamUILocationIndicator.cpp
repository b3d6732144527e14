/*
 * Shows the name of an entered place as an animated sub-movie of the HUD. Volumes report entering
 * and leaving; one is current and at most one waits until the running clip's outro has finished.
 * UpdateLocation decides whether the current volume is shown, loads or unloads the movie and
 * writes the texts. As the clip can arrive after the request, OnContentLoaded runs UpdateLocation
 * again with force. The path of the last accepted volume goes through the save, and
 * OnLevelRestored finds the volume again from it.
 */
#include "HUD/GloamUILocationIndicator.h"

#include "Gameplay/GloamLocationIndicatorVolume.h"
#include "GloamUIHelpers.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUILocationIndicator) {
  CONFIG(UI);
  PROPERTY(LocationClip, CPF_Transient);
  PROPERTY(CurrentVolume, CPF_Transient);
  PROPERTY(PendingVolume, CPF_Transient);
  PROPERTY(ShownLocations, CPF_Transient);
  PROPERTY(LastLocation, CPF_Transient);
  PROPERTY(SavedVolumePath, CPF_Transient);
  PROPERTY(LocationNameA, CPF_Transient);
  PROPERTY(LocationNameB, CPF_Transient);
  PROPERTY(LocationNameC, CPF_Transient);
  PROPERTY(LocationNameD, CPF_Transient);
  // OnContentLoaded binds this function by its name, so a rename has to change both places.
  NATIVE(OnOutroFinished);
}

namespace {

FName LocationMovieName() { return FName(TEXT("Location_mc")); }

UBOOL ShowsLocationNames() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform && (Platform->GetProfileSettingsData().HudFlagsB & PROFILE_LocationNames);
}

}  // namespace

FName UGloamUILocationIndicator::MakeLocationKey(const AGloamLocationIndicatorVolume* _Volume) {
  if (!_Volume) return NAME_None;
  const FString Key = _Volume->mLocationKey.ToString() + _Volume->mLocationId.ToString() +
                      _Volume->mSubLocationKey.ToString() + _Volume->mSubLocationId.ToString();
  return Key.IsEmpty() ? NAME_None : FName(*Key);
}

void UGloamUILocationIndicator::OnVolumeEntered(AGloamLocationIndicatorVolume* _Volume) {
  if (!_Volume || _Volume == CurrentVolume) return;
  if (!CurrentVolume && !PendingVolume) {
    CurrentVolume = _Volume;
    UpdateLocation(FALSE);
    return;
  }
  // A later arrival replaces the one that waits: with A current, entering B and then C leaves C to
  // follow A.
  PendingVolume = _Volume;
}

void UGloamUILocationIndicator::OnVolumeLeft(AGloamLocationIndicatorVolume* _Volume) {
  if (_Volume && _Volume == CurrentVolume) CurrentVolume = nullptr;
}

void UGloamUILocationIndicator::ForgetVolume(AGloamLocationIndicatorVolume* _Volume) {
  OnVolumeLeft(_Volume);
  // A volume that goes away leaves no dangling wait behind.
  if (_Volume && _Volume == PendingVolume) PendingVolume = nullptr;
}

void UGloamUILocationIndicator::OnOutroFinished() { OnLocationOutroFinished(); }

void UGloamUILocationIndicator::OnLocationOutroFinished() {
  // With nothing waiting, CurrentVolume becomes null and UpdateLocation unloads the movie.
  CurrentVolume = PendingVolume;
  PendingVolume = nullptr;
  UpdateLocation(FALSE);
}

void UGloamUILocationIndicator::UpdateLocation(UBOOL _bForce) {
  FName Key = NAME_None;
  if (CurrentVolume) {
    Key = MakeLocationKey(CurrentVolume);
    if (Key == LastLocation && !_bForce) {
      // Clearing CurrentVolume is how a volume is refused: the null check below then unloads the
      // movie and leaves LastLocation as it was.
      CurrentVolume = nullptr;
    } else if (!CurrentVolume->mbAlwaysShown && !_bForce) {
      if (ShownLocations.ContainsItem(Key)) CurrentVolume = nullptr;
      else if (LocationClip) ShownLocations.AddItem(Key);
    }
  }
  if (!CurrentVolume) {
    UnloadSubMovieByName(LocationMovieName());
    return;
  }
  if (ShowsLocationNames()) {
    LoadSubMovieByName(LocationMovieName());
    if (LocationClip) {
      SetGFxTextFieldText(LocationClip->GetObject(TEXT("MainText_mc")), CurrentVolume->mLocationText);
      SetGFxTextFieldText(LocationClip->GetObject(TEXT("SubText_mc")), CurrentVolume->mSubLocationText);
      LocationClip->GotoAndPlayI(1);
    }
  }
  // Stored even when the profile option hides the names, so the repeat check and the saved path
  // still follow the volumes.
  LastLocation = Key;
  SavedVolumePath = CurrentVolume->GetPathName();
  LocationNameA = CurrentVolume->mLocationId.ToString();
  LocationNameB = CurrentVolume->mLocationKey.ToString();
  LocationNameC = LocationNameA;
  LocationNameD = CurrentVolume->mSubLocationKey.ToString();
}

UBOOL UGloamUILocationIndicator::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != LocationMovieName()) return FALSE;
  LocationClip = _Content ? _Content->GetObject(TEXT("LocationIndicator_mc")) : nullptr;
  if (LocationClip) {
    LocationClip->SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnOutroFinished")));
    LocationClip->GotoAndStopI(1);
  }
  // LocationClip has to be set before this, since texts go only to an existing clip. Force is
  // needed because the call that requested the movie may already have stored this key in
  // LastLocation, and the repeat check would then drop the volume.
  UpdateLocation(TRUE);
  return TRUE;
}

void UGloamUILocationIndicator::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName == LocationMovieName()) LocationClip = nullptr;
}

void UGloamUILocationIndicator::OnShow() {
  if (VisibilityState == UIVISIBILITY_Hidden && LocationClip) LocationClip->SetVisible(TRUE);
  VisibilityState = UIVISIBILITY_Shown;
}

void UGloamUILocationIndicator::OnHide() {
  if (VisibilityState == UIVISIBILITY_Shown && LocationClip) LocationClip->SetVisible(FALSE);
  VisibilityState = UIVISIBILITY_Hidden;
}

void UGloamUILocationIndicator::SaveState(FArchive& _Ar) {
  Super::SaveState(_Ar);
  _Ar << SavedVolumePath;
}

void UGloamUILocationIndicator::LoadState(FArchive& _Ar) {
  Super::LoadState(_Ar);
  _Ar << SavedVolumePath;
}

// Relies on LoadState having filled the path. If no volume is found under it, CurrentVolume is
// null and the movie is unloaded.
void UGloamUILocationIndicator::OnLevelRestored() {
  if (SavedVolumePath.IsEmpty()) return;
  CurrentVolume = Cast<AGloamLocationIndicatorVolume>(
      StaticFindObject(AGloamLocationIndicatorVolume::StaticClass(), ANY_PACKAGE, *SavedVolumePath));
  UpdateLocation(TRUE);
}
