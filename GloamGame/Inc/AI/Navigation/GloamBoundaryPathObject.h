// A room boundary volume's crossing in one navigation database: a "Boundary" path object, a two-way
// link between the volume's two ends as wide as the volume to each side, crossed straight on.
#pragma once

#include "KyPathObjects.h"
#include "UnMath.h"
#include "UnString.h"

class AActor;

// The kind name of the description.
extern const char* const GloamBoundaryPathObjectKind;

class GloamBoundaryPathObject : public Ky::PathObject {
public:
  // _DatabaseName is the family whose database it joins, _DatabaseValue that family's setting;
  // _Start and _End in navigation space, _Width reaching to each side of the line between them.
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
