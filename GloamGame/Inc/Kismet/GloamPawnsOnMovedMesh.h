// Pawns standing on a mesh that moves re-evaluate their base.
#pragma once

class UPrimitiveComponent;

// Every game pawn whose main collision overlaps the mesh's bounds grown by 1 unit, and that does
// not ride on the mesh's owner, hears of its base changing.
void NotifyPawnsOnMovedMesh(UPrimitiveComponent* _Mesh);
