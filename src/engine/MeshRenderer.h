#pragma once
// Draws the mesh of its object, which for us means the skeletal animation on the same object:
// the back end reads that animation's current pose by name. It carries the sorting data pieces
// set when they move between layers.
#include "engine/Color.h"
#include "engine/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  public:
    Color color = Color::white();  // tint over the whole mesh
};

}  // namespace engine
