// The game's info object of an animation sequence (what its root-motion extraction keeps), and the
// factory the engine makes it through when a sequence asks for one.
#pragma once

#include "UnMath.h"
#include "UnFactory.h"
#include "UnMap.h"
#include "UnObject.h"

class UAnimSequence;

// A point of a sequence's motion the game marks: its value, its id and its transform.
struct FGloamSequenceMarker {
  FLOAT mValue = 0.f;
  BYTE mId = 0;
  FQuat mRotation = FQuat(0.f, 0.f, 0.f, 1.f);
  FVector mTranslation;
};
DECLARE_STRUCT(FGloamSequenceMarker)

// One sequence's entry: its reference transform, its displacement and its markers.
struct FGloamSequenceAnimEntry {
  FQuat mReferenceRotation = FQuat(0.f, 0.f, 0.f, 1.f);
  FVector mReferenceTranslation;
  FVector mDisplacement;
  TArray<FGloamSequenceMarker> mMarkers;
};
DECLARE_STRUCT(FGloamSequenceAnimEntry)

class UGloamSequenceAnimInfo : public UObject {
  DECLARE_CLASS(UGloamSequenceAnimInfo, UObject, 0, GloamGame)

public:
  // The entries of an animation set's sequences, by sequence name.
  TMap<FName, FGloamSequenceAnimEntry> mEntries;

  // The sequence it describes (its outer).
  UAnimSequence* GetSequence() const;
};

class UGloamSequenceAnimInfoFactory : public UFactory {
  DECLARE_CLASS(UGloamSequenceAnimInfoFactory, UFactory, 0, GloamGame)

public:
  UGloamSequenceAnimInfoFactory();
};
