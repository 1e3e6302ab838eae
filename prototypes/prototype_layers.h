// The physics layers of the prototype scenes, named in assets/prototypes/physics_layers.json.
#pragma once

namespace proto::Layers {

/// String pieces and hair segments: they meet the ground only.
int String();
/// Beads: the ground, each other and the strings' connection volumes.
int Bead();
/// The volume of a string piece a bead snaps onto ("ConnectionTrigger").
int ConnectionTrigger();
/// The hair's racer, which walks through its own hair.
int Racer();

/// Names the layers and sets the matrix from the prototypes' layer file; false (logged) when
/// the file is missing or bad.
bool Load();

}  // namespace proto::Layers
