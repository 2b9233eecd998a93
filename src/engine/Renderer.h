#pragma once
// Base of everything a back end draws in the world (sprites, lines, particles, world text).
// Holds the sorting data; the registry gives the back end its draw order.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    int sortingLayerID() const;
    void SetSortingLayerID(int id);
    // Position of the sorting layer in the draw order.
    int sortingLayerValue() const;

    // Every renderer of the world, in creation order.
    static const std::vector<Renderer*>& All();
    // Renderers that are enabled on active objects, back to front: by sorting layer, then sorting
    // order, then farther from the camera (larger z) first, then creation order.
    static std::vector<Renderer*> DrawList();
};

}  // namespace engine
