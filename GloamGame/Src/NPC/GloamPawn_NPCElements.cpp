// The NPC in an element: what the element's settings make of a contact of its probes.
#include "GloamPawn_NPC.h"

#include "GloamElements.h"
#include "GloamHitReactionSystemInterface.h"

namespace {

// Bits of an element's settings flag word.
constexpr DWORD ELEMENTSETTING_DirectHit = 0x200;
constexpr DWORD ELEMENTSETTING_ClassA = 0x40;
constexpr DWORD ELEMENTSETTING_ClassB = 0x800;

}  // namespace

void AGloamPawn_NPC::OnElementProbeContact(const FGloamElementState& _Element) {
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!Manager) return;
  const FGloamHitTypeSource Settings = Manager->GetElementSettings(_Element);
  const DWORD Flags = Settings.Hits.Bits;
  FGloamHitDescription Hit;
  Hit.Source = this;
  Hit.HitLocation = Location;
  Hit.HitTypeSource = Settings;
  if (Flags & ELEMENTSETTING_DirectHit) {
    OnHitReceived(Hit);
    return;
  }
  if (Flags & ELEMENTSETTING_ClassA) mNPCFlags2 |= NPCFLAGS2_ElementClassA;
  else mNPCFlags2 &= ~NPCFLAGS2_ElementClassA;
  if (Flags & ELEMENTSETTING_ClassB) mNPCFlags2 |= NPCFLAGS2_ElementClassB;
  else mNPCFlags2 &= ~NPCFLAGS2_ElementClassB;
  if ((Flags & (ELEMENTSETTING_ClassA | ELEMENTSETTING_ClassB)) == 0) return;
  static const FName NAME_CloudElement(TEXT("Cloud_Element"));
  Hit.WeaponId = NAME_CloudElement;
  OnHitReceived(Hit);
}
