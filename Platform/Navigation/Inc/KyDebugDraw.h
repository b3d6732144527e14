// The kit's debug drawing: every view draws through one interface that the user may install
// (lines, arrows, texts, markers in kit space); with none installed the views draw nothing.
#pragma once

#include "KyCore.h"
#include "KyDatabase.h"

namespace Ky {

class World;

class DebugDrawInterface {
public:
  virtual ~DebugDrawInterface() = default;
  virtual void Line(const Vec3& From, const Vec3& To, const Color& InColor) = 0;
  virtual void Arrow(const Vec3& From, const Vec3& To, const Color& InColor, float HeadSize, const Vec3& Up) = 0;
  virtual void Text(const Vec3& Position, const char* InText, const Color& InColor) = 0;
  virtual void Marker(const Vec3& Position, float SizeX, float SizeY, const Color& InColor) = 0;
};

void SetDebugDrawInterface(DebugDrawInterface* Interface);
DebugDrawInterface* GetDebugDrawInterface();

// Draws polygon graphs: one database's, or every database's of a world.
class GraphDrawer {
public:
  void DrawGraph(const Database& InDatabase) const;
  void DrawAllGraphs(World& InWorld) const;
};

// A database's connectivity: each component in a colour of its own.
void DrawConnectivity(const Database& InDatabase);
// A marker at a position in a colour given as one number (its low byte the red channel).
void DrawMarker(const Vec3& Position, int ColorValue);

}  // namespace Ky
