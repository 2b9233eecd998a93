#pragma once
// A block for board tests until the real kinds exist: counts its hits and answers as told.
#include <string>

#include "board/ContentAssistant.h"
#include "engine/GameObject.h"
#include "pieces/IBlock.h"

namespace Korvane {

class TestBlock : public IBlock {
  public:
    bool containsChip = false;
    bool crushableByNeighbour = true;
    int hits = 0;
    int forcedHits = 0;
    bool initialized = false;

    void BlockCrush(bool force) override {
        ++hits;
        forcedHits += force ? 1 : 0;
    }
    bool CanBeCrushedByNearSlot() override { return crushableByNeighbour; }
    void Initialize() override { initialized = true; }
    bool CanItContainChip() override { return containsChip; }
    bool CanRemoveBy() override { return true; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string&, int) override {}

    // Registers the templates "TestBlock" (holds no piece) and "TestBag" (holds its piece).
    static void Register() {
        ContentAssistant* content = ContentAssistant::main;
        if (!content) return;
        for (bool holds : {false, true}) {
            ContentAssistant::ContentAssistantItem item;
            item.item.name = holds ? "TestBag" : "TestBlock";
            item.item.build = [holds] {
                engine::GameObject* go = engine::GameObject::Create(holds ? "TestBag" : "TestBlock");
                go->AddComponent<TestBlock>()->containsChip = holds;
                return go;
            };
            content->cItems.push_back(item);
        }
        content->Initialize();
    }
};

}  // namespace Korvane
