// Room boundary volumes: a box placed across a passage between two areas, which its component
// turns into one "Boundary" path object per navigation database, so that the navigation layer
// knows the passage as an explicit crossing from one side of the box to the other.
#pragma once

#include "KyPathObjects.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnMath.h"
#include "UnString.h"
#include "UnVolume.h"

class AActor;

// The kind name of the description.
extern const char* const GloamBoundaryPathObjectKind;

// One database's crossing of a boundary volume (navigation space): a two-way link between its two
// ends, as wide as the box to each side, crossed straight on.
class GloamBoundaryPathObject : public Ky::PathObject {
public:
  // _DatabaseName is the family whose database it joins, _DatabaseValue that family's setting.
  GloamBoundaryPathObject(const FString& _DatabaseName, FLOAT _DatabaseValue, const FVector& _Start,
                          const FVector& _End, FLOAT _Height, FLOAT _Width, AActor* _Owner, UBOOL _bTwoWay, INT _Id);
  ~GloamBoundaryPathObject() override;
  GloamBoundaryPathObject(const GloamBoundaryPathObject&) = delete;
  GloamBoundaryPathObject& operator=(const GloamBoundaryPathObject&) = delete;

  // Adds it to the navigation world's path objects; FALSE when the world refuses it.
  UBOOL Register(Ky::World& _World);
  void Unregister();

  INT GetId() const { return mInfo.Id; }
  AActor* GetOwnerActor() const { return mOwner; }

private:
  Ky::PathObjectInfo mInfo;
  Ky::PathObjectConnection mConnection;
  Ky::PathObjectControl mControl;
  AActor* mOwner;
};

// Makes and owns the volume's path objects while it is attached.
class UGloamRoomBoundaryVolumeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamRoomBoundaryVolumeComponent, UActorComponent, 0, GloamGame)

public:
  // Owned; one per navigation database for each attachment.
  NOT_REFLECTED TArray<GloamBoundaryPathObject*> mPathObjects;

  void BeginDestroy() override;

protected:
  void Detach() override;
  void Attach() override;

private:
  void DestroyPathObjects();
};

class AGloamRoomBoundaryVolume : public AVolume {
  DECLARE_CLASS(AGloamRoomBoundaryVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  UGloamRoomBoundaryVolumeComponent* mBoundaryComponent = nullptr;

  AGloamRoomBoundaryVolume();
  void PostBeginPlay() override;
};
