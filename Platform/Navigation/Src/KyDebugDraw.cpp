/*
 * Draws navigation data as lines and markers through one installed DebugDrawInterface.
 * SetDebugDrawInterface stores the pointer, and each drawing function loads it once into a local,
 * returning at once when it is null, so drawing costs little while nothing is installed. Graphs,
 * connected components, single markers and path objects all go out this way.
 */
#include "KyDebugDraw.h"

#include <atomic>

#include "KyPathObjects.h"
#include "KyWorld.h"

namespace Ky {

namespace {
// Not owned: nothing here deletes it. The atomic covers the pointer alone, so an interface must
// outlive any drawing call that has already loaded it.
std::atomic<DebugDrawInterface*> Installed{nullptr};

Color ComponentColor(int Component) {
  // A fixed palette: neighbouring components differ.
  static const Color Palette[] = {{230, 25, 75, 255}, {60, 180, 75, 255}, {255, 225, 25, 255}, {0, 130, 200, 255},
                                  {245, 130, 48, 255}, {145, 30, 180, 255}, {70, 240, 240, 255}, {240, 50, 230, 255}};
  // The unsigned cast keeps the index in range for negative numbers too: -1 becomes 4294967295 and
  // picks entry 7. Component 8 shares its colour with component 0.
  return Palette[unsigned(Component) % (sizeof(Palette) / sizeof(Palette[0]))];
}
}  // namespace

void SetDebugDrawInterface(DebugDrawInterface* Interface) { Installed = Interface; }
DebugDrawInterface* GetDebugDrawInterface() { return Installed.load(); }

void GraphDrawer::DrawGraph(const Database& InDatabase) const {
  DebugDrawInterface* Draw = GetDebugDrawInterface();
  if (!Draw) return;
  InDatabase.ForEachPoly([&](PolyRef Poly) {
    const Vec3 Center = InDatabase.GetPolyCenter(Poly);
    std::vector<PolyRef> Neighbours;
    InDatabase.GetNeighbours(Poly, Neighbours);
    for (PolyRef Neighbour : Neighbours) {
      // A link listed from both its ends is drawn once, from the lower reference.
      if (Neighbour > Poly) Draw->Line(Center, InDatabase.GetPolyCenter(Neighbour), Color{0, 200, 255, 255});
    }
  });
}

void GraphDrawer::DrawAllGraphs(World& InWorld) const {
  DatabaseManager& Databases = InWorld.GetDatabaseManager();
  for (int Index = 0; Index < Databases.GetDatabaseCount(); ++Index) DrawGraph(*Databases.GetDatabase(Index));
}

void DrawConnectivity(const Database& InDatabase) {
  DebugDrawInterface* Draw = GetDebugDrawInterface();
  if (!Draw || !InDatabase.KeepsConnectivity()) return;
  InDatabase.ForEachPoly([&](PolyRef Poly) {
    Draw->Marker(InDatabase.GetPolyCenter(Poly), 0.2f, 0.2f, ComponentColor(InDatabase.GetComponent(Poly)));
  });
}

void DrawMarker(const Vec3& Position, int ColorValue) {
  DebugDrawInterface* Draw = GetDebugDrawInterface();
  if (!Draw) return;
  // Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is ignored
  // and alpha is fixed.
  const unsigned Value = unsigned(ColorValue);
  Draw->Marker(Position, 0.25f, 0.25f,
               Color{(unsigned char)(Value & 0xFF), (unsigned char)((Value >> 8) & 0xFF), (unsigned char)((Value >> 16) & 0xFF), 255});
}

void PathObjectService::Draw() const {
  DebugDrawInterface* Draw = GetDebugDrawInterface();
  if (!Draw) return;
  for (const PathObject* Each : PathObjects) Each->DrawDebug(*Draw);
}

}  // namespace Ky
