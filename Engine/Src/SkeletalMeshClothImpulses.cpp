// What a skeletal mesh's cloth takes from the game: impulses from hits and the wind.
#include "UnShroudAsset.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// Slots in ClothInstances can be null, so a non-empty array alone does not mean that cloth is
// running.
UBOOL HasRunningCloth(const USkeletalMeshComponent* Mesh) {
  for (const Shroud::FClothInstance* Instance : Mesh->ClothInstances) {
    if (Instance) return TRUE;
  }
  return FALSE;
}

// The running instances' assets (bRunning), or the mesh's cloth assets.
UBOOL HasCapability(const USkeletalMeshComponent* Mesh, std::uint32_t Bit, UBOOL bRunning) {
  if (bRunning) {
    for (const Shroud::FClothInstance* Instance : Mesh->ClothInstances) {
      if (Instance && Instance->Asset && (Instance->Asset->Capabilities & Bit)) return TRUE;
    }
    return FALSE;
  }
  const USkeletalMesh* Asset = Mesh->SkeletalMesh;
  if (!Asset) return FALSE;
  for (const FShroudClothEntry& Entry : Asset->ShroudEntries) {
    if (Entry.Asset && (Entry.Asset->Cloth.Capabilities & Bit)) return TRUE;
  }
  // The mesh-wide asset is the last resort, asked when no entry has the bit.
  return Asset->mShroudAsset && (Asset->mShroudAsset->Cloth.Capabilities & Bit);
}

// Visits the mesh itself, then the skeletal meshes attached directly to it; attachments of
// attachments are not reached. The const_cast lets the const queries share this walk with the
// functions that change cloth, so a visitor passed from a const query must not write to the mesh.
template <class F> void ForMeshAndAttached(const USkeletalMeshComponent* Mesh, F&& Visit) {
  Visit(const_cast<USkeletalMeshComponent*>(Mesh));
  for (const FSkelMeshAttachment& Attachment : Mesh->Attachments) {
    if (auto* Attached = Cast<USkeletalMeshComponent>(Attachment.Component)) Visit(Attached);
  }
}

UBOOL TakesImpulse(const USkeletalMeshComponent* Mesh, std::uint32_t Bit) {
  // The mesh itself must be running cloth before its attachments count. The functions that add
  // impulses have no such gate and reach the attachments either way.
  if (!HasRunningCloth(Mesh)) return FALSE;
  UBOOL bTakes = FALSE;
  // The walk cannot be stopped early, so the flag is only ever raised and one mesh that qualifies
  // is enough.
  ForMeshAndAttached(Mesh, [&](USkeletalMeshComponent* Each) {
    if (HasRunningCloth(Each) && HasCapability(Each, Bit, TRUE)) bTakes = TRUE;
  });
  return bTakes;
}

void ToFloats(const FVector& V, float Out[3]) {
  Out[0] = V.X;
  Out[1] = V.Y;
  Out[2] = V.Z;
}

}  // namespace

UBOOL USkeletalMeshComponent::ClothTakesRadialImpulse() const { return TakesImpulse(this, Shroud::ClothCap_RadialImpulse); }

UBOOL USkeletalMeshComponent::ClothTakesDirectionalImpulse() const {
  return TakesImpulse(this, Shroud::ClothCap_DirectionalImpulse);
}

// Asks the assets and not the running instances, unlike the impulse queries, so the answer can be
// TRUE before any cloth runs.
UBOOL USkeletalMeshComponent::ClothTakesWind() const {
  UBOOL bTakes = FALSE;
  ForMeshAndAttached(this, [&](USkeletalMeshComponent* Each) {
    if (HasCapability(Each, Shroud::ClothCap_Wind, FALSE)) bTakes = TRUE;
  });
  return bTakes;
}

void USkeletalMeshComponent::AddClothRadialImpulse(const FVector& Location, FLOAT Strength, FLOAT Radius) {
  float Where[3];
  ToFloats(Location, Where);
  // A radius of 0 reaches nothing: no falloff to divide by it.
  const FLOAT Falloff = Radius != 0.f ? 10.f / (Radius * Radius) : 0.f;
  ForMeshAndAttached(this, [&](USkeletalMeshComponent* Each) {
    for (Shroud::FClothInstance* Instance : Each->ClothInstances) {
      if (!Instance || !Instance->Asset || !(Instance->Asset->Capabilities & Shroud::ClothCap_RadialImpulse)) continue;
      // Strength is scaled by 100 and falloff shrinks with the square of the radius: strength 2
      // and radius 100 are passed as 200, 100 and 10 / 10000 = 0.001.
      Instance->AddRadialImpulse(Where, 100.f * Strength, Radius, Falloff);
    }
  });
}

void USkeletalMeshComponent::AddClothDirectionalImpulse(const FVector& Location, const FVector& Direction, FLOAT Strength,
                                                        FLOAT Radius) {
  float Where[3], Along[3];
  ToFloats(Location, Where);
  ToFloats(Direction, Along);
  ForMeshAndAttached(this, [&](USkeletalMeshComponent* Each) {
    for (Shroud::FClothInstance* Instance : Each->ClothInstances) {
      if (!Instance || !Instance->Asset || !(Instance->Asset->Capabilities & Shroud::ClothCap_DirectionalImpulse)) {
        continue;
      }
      // The scale here is 200, so strength 2 is passed as 400. The direction goes through at the
      // length the caller gave it, and no falloff is passed.
      Instance->AddDirectionalImpulse(Where, Along, 200.f * Strength, Radius);
    }
  });
}

void USkeletalMeshComponent::SetClothWindVelocity(const FVector& Wind) {
  float Values[3];
  ToFloats(Wind, Values);
  ForMeshAndAttached(this, [&](USkeletalMeshComponent* Each) {
    if (!HasRunningCloth(Each) && !Each->SkeletalMesh) return;
    const UBOOL bHasCloth = Each->SkeletalMesh && (Each->SkeletalMesh->ShroudEntries.Num() > 0 || Each->SkeletalMesh->mShroudAsset);
    if (!bHasCloth) return;
    // Kept on the component as well as handed to the instances, so the value is recorded even
    // while no cloth is running. The wind capability is not tested: each instance of a mesh with
    // cloth assets gets the velocity.
    Each->ClothWindVelocity = Wind;
    for (Shroud::FClothInstance* Instance : Each->ClothInstances) {
      if (Instance) Instance->SetWindVelocity(Values);
    }
  });
}
