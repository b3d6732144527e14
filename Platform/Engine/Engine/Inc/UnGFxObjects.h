// The engine's face of the UI kit's movies (GFxMovie.h): a movie player object runs one movie, and
// each display object of it that script or game code holds is a UGFxObject. The kit object is the
// movie's; a UGFxObject only names it, so it reads as invalid once its movie is gone.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

#include <memory>

class FGFxDisplayObject;
class FGFxMovie;
class UGFxMoviePlayer;

// An ActionScript value as the engine hands it to the kit. Type codes are the kit's
// (EGFxValueType): 2 number, 3 integer, 4 string, 5 boolean.
struct FASValue {
  BYTE Type = 0;
  UBOOL b = FALSE;
  FLOAT n = 0.f;
  INT i = 0;
  FString s;
};

// What a clip's display information holds: its position, turn (degrees) and scales (percent).
struct FGFxDisplayInfo {
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT Rotation = 0.f;
  FLOAT XScale = 100.f;
  FLOAT YScale = 100.f;
};

class UGFxObject : public UObject {
  DECLARE_CLASS(UGFxObject, UObject, CLASS_Transient, Engine)

public:
  UGFxMoviePlayer* mMoviePlayer = nullptr;
  NOT_REFLECTED FGFxDisplayObject* mValue = nullptr;

  UBOOL IsValid() const { return mValue != nullptr; }
  FGFxDisplayObject* GetValue() const { return mValue; }

  // Members; each does nothing on an invalid object, and reads 0, false or empty text there.
  void SetFloat(const FString& Member, FLOAT Value);
  void SetString(const FString& Member, const FString& Value);
  void SetBool(const FString& Member, UBOOL bValue);
  // A reference to another object of the movie; null sets the kit's null.
  void SetObject(const FString& Member, UGFxObject* Value);
  FLOAT GetFloat(const FString& Member) const;
  FString GetString(const FString& Member) const;
  UBOOL GetBool(const FString& Member) const;
  // A child display object by instance name; null when it has none.
  UGFxObject* GetObject(const FString& Member);

  // Display state: the x position, visibility and text of a clip or text field.
  FLOAT GetDisplayX() const;
  void SetDisplayX(FLOAT X);
  FLOAT GetDisplayY() const;
  // Both coordinates, in movie units.
  void SetPosition(FLOAT X, FLOAT Y);
  // The display info's scale, in percent (100 is the clip's own size).
  FLOAT GetXScale() const;
  FLOAT GetYScale() const;
  void SetScale(FLOAT XScale, FLOAT YScale);
  UBOOL GetVisible() const;
  void SetVisible(UBOOL bVisible);
  FString GetText() const;
  void SetText(const FString& Text);

  // Timeline and children as HUD widgets use them: the clip goes to a frame label and plays; a
  // child clip of the library symbol under an instance name (one already of that name is kept, so
  // wrappers handed out for it stay valid); null on an invalid object.
  void GotoAndPlay(const FString& Label);
  FString GetCurrentLabel() const;
  UGFxObject* AttachMovie(const FString& Symbol, const FString& InstanceName);
  // The clip's children go; wrappers of them (or of anything below them) read as invalid.
  void RemoveChildren();

  // A child wrapped as an object of the class (a UGFxObject class; the plain one otherwise).
  UGFxObject* GetObject(const FString& Member, UClass* ObjectType);
  // A new empty clip of that instance name on top of the children (replacing one of the name).
  UGFxObject* CreateEmptyMovieClip(const FString& InstanceName, UClass* ObjectType = nullptr);
  // The child of that name goes, its wrappers (and those below it) read as invalid; FALSE when
  // there is none.
  UBOOL RemoveChild(const FString& InstanceName);
  FGFxDisplayInfo GetDisplayInfo() const;
  void SetDisplayInfo(const FGFxDisplayInfo& Info);
  // Opacity, 0 to 1 (1 until set), and depth.
  FLOAT GetAlpha() const;
  void SetAlpha(FLOAT Alpha);
  // Between this clip's space and the stage's (the kit's "localToGlobal" and "globalToLocal").
  void LocalToGlobal(FLOAT& X, FLOAT& Y) const;
  void GlobalToLocal(FLOAT& X, FLOAT& Y) const;
  // The kit's "hitTestPoint" of a stage point.
  UBOOL HitTestPoint(FLOAT X, FLOAT Y) const;

private:
  // Wrappers of the object and what lies below it read as invalid (it is about to go).
  void InvalidateBelow(FGFxDisplayObject* Object, UBOOL bSelf);
};

// A movie file as content: the clips its timeline holds, as dotted instance paths below its root
// ("Map", "Map.West", ...), made in list order when the movie is loaded. A loader asked for
// "/ package/<Package>/<Name>.gfx" loads the definition <Package>.<Name>.
class UGFxMovieDefinition : public UObject {
  DECLARE_CLASS(UGFxMovieDefinition, UObject, 0, Engine)

public:
  TArray<FString> Clips;

  // The definition an address names; null when there is none.
  static UGFxMovieDefinition* FindByAddress(const FString& Address);
  // Makes the clips below the object.
  void Build(UGFxObject* Root) const;
};

class UGFxMoviePlayer : public UObject {
  DECLARE_CLASS(UGFxMoviePlayer, UObject, CLASS_Transient, Engine)

public:
  FString mMoviePath;
  // The wrappers handed out, one per kit object, kept from collection with the player.
  TArray<UGFxObject*> mObjects;

  UGFxMoviePlayer();
  ~UGFxMoviePlayer() override;
  // The listeners of pending loads stay.
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // Loads the movie (a fresh, empty stage the movie's content then fills); FALSE for an empty path.
  UBOOL Start(const FString& MoviePath);
  // Drops the movie; every UGFxObject of it becomes invalid.
  void Close();
  FGFxMovie* GetMovie() const { return mMovie.get(); }

  // A variable of the movie by dotted path ("infocast_mc.messageTxt_mc"); null when there is none.
  UGFxObject* GetVariableObject(const FString& Path);
  // A new ActionScript object of the class; null without a movie.
  UGFxObject* CreateObject(const FString& ASClass, UClass* ObjectType = nullptr, const TArray<FString>* Args = nullptr);
  // The one wrapper of a kit object of this movie.
  UGFxObject* Wrap(FGFxDisplayObject* Value, UClass* ObjectType = nullptr);

  // A loader clip loads a movie file into its child "content": the load completes at the movie's
  // next AdvanceLoads, which then calls the listener's function of that name (no parameters).
  // An address no definition answers never completes. A new load of the loader replaces its
  // pending one.
  void LoadMovieInto(UGFxObject* Loader, const FString& Address, UObject* Listener, FName Function);
  // The loader's movie goes (its "content" child), and a load it waits for is dropped.
  void UnloadMovieFrom(UGFxObject* Loader);
  void AdvanceLoads();
  INT NumPendingLoads() const { return mPendingLoads.Num(); }

private:
  struct FPendingLoad {
    UGFxObject* Loader = nullptr;
    FString Address;
    UObject* Listener = nullptr;
    FName Function;
  };
  NOT_REFLECTED TArray<FPendingLoad> mPendingLoads;
  NOT_REFLECTED std::unique_ptr<FGFxMovie> mMovie;
};
