#pragma once
// Scenario helpers for the special pieces: a quiet board (no generators, no ready matches, a
// score goal out of reach), pieces turned into specials where a test wants them, layers and
// blocks that record the hits they take, and a watch over which pieces a blast reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/ColorBomb.h"
#include "pieces/CrossBomb.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Ladybird.h"
#include "pieces/SimpleBomb.h"
#include "pieces/UltraColorBomb.h"
#include "session/Mix.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

namespace Korvane::testing {

// A layer under a piece that counts its hits and the frames they came in.
class RecordingLayer : public IBiscuit {
  public:
    bool glass = false;
    std::vector<long> hitFrames;
    void Crush() override { hitFrames.push_back(engine::Time::frameCount); }
    int GetLevels() override { return level; }
    void SetSortingLayer(const std::string&, int) override {}
    void Initialize() override {}
    bool IsGlass() const override { return glass; }
};

// An obstacle filling a cell (no piece inside) that never breaks and records each hit.
class RecordingBlock : public IBlock {
  public:
    struct Hit {
        long frame;
        bool force;
    };
    std::vector<Hit> hits;
    void BlockCrush(bool force) override { hits.push_back({engine::Time::frameCount, force}); }
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override {}
    bool CanItContainChip() override { return false; }
    bool CanRemoveBy() override { return true; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string&, int) override {}
};

using Layers = std::map<std::pair<int, int>, RecordingLayer*>;
using Cells = std::set<std::pair<int, int>>;

// Cells whose layer was hit in the given frame.
inline Cells HitIn(const Layers& layers, long frame) {
    Cells out;
    for (const auto& [c, l] : layers)
        if (std::find(l->hitFrames.begin(), l->hitFrames.end(), frame) != l->hitFrames.end()) out.insert(c);
    return out;
}

// First frame any layer was hit in; -1 when none was.
inline long FirstHit(const Layers& layers) {
    long first = -1;
    for (const auto& [c, l] : layers)
        for (long f : l->hitFrames)
            if (first < 0 || f < first) first = f;
    return first;
}

// First frame the layer of a cell was hit in; -1 when never.
inline long FirstHitAt(const Layers& layers, int x, int y) {
    auto it = layers.find({x, y});
    if (it == layers.end() || it->second->hitFrames.empty()) return -1;
    return it->second->hitFrames.front();
}

class SpecialTest : public GameTest {
  protected:
    SpecialTest() { BoardAndSessionOnly(); }
    static Slot* Cell(int x, int y) { return Slot::GetSlot(x, y); }
    static Chip* At(int x, int y) {
        Slot* s = Cell(x, y);
        return s ? s->chip.get() : nullptr;
    }

    // Replaces the piece of a cell with a special piece of that kind (keeping its colour, or the
    // given one) and moves the event count on, so it is no longer protected by its birth.
    static Chip* Make(int x, int y, const std::string& kind, int color = -2) {
        Chip* c = FieldAssistant::main->AddPowerup({x, y}, kind);
        EXPECT_NE(c, nullptr) << kind << " at " << x << "," << y;
        if (c && color != -2) c->id = color;
        SessionAssistant::main->EventCounter();
        return c;
    }

    static RecordingLayer* AddLayer(int x, int y, bool glass = false) {
        Slot* s = Cell(x, y);
        engine::GameObject* go = engine::GameObject::Create("TestLayer", s->transform());
        RecordingLayer* l = go->AddComponent<RecordingLayer>();
        l->glass = glass;
        l->slot = s;
        s->biscuit = l;
        return l;
    }

    // Takes the cell's piece away and puts the block in its place.
    static RecordingBlock* AddBlock(int x, int y) {
        Slot* s = Cell(x, y);
        if (Chip* c = s->chip) {
            c->ParentRemove();
            engine::DestroyImmediate(c->gameObject);
        }
        engine::GameObject* go = engine::GameObject::Create("TestBlock", s->transform());
        RecordingBlock* b = go->AddComponent<RecordingBlock>();
        b->slot = s;
        s->block = b;
        return b;
    }

    // Removes a cell's piece at once, leaving the cell empty.
    static void Clear(int x, int y) {
        if (Chip* c = At(x, y)) {
            c->ParentRemove();
            engine::DestroyImmediate(c->gameObject);
        }
    }

    // A layer that records its hits on every cell of the board, by coordinate.
    static Layers LayersEverywhere() {
        Layers out;
        for (const auto& [c, s] : Slot::all) out[{c.x, c.y}] = AddLayer(c.x, c.y);
        return out;
    }

    // Makes "Biscuit" build recording layers, for levels whose cells name biscuits.
    void RecordingBiscuits() {
        game.content->content["Biscuit"] =
            ContentAssistant::Template{"Biscuit", [] {
                                           engine::GameObject* go = engine::GameObject::Create("Biscuit");
                                           go->AddComponent<RecordingLayer>();
                                           return go;
                                       }};
    }

    // The mix of two neighbouring pieces as the session runs it once the moved piece has landed on
    // the other: the count moves on for the finished swap, then the session mixes them.
    static void MixPieces(Chip* moved, Chip* other) {
        ASSERT_TRUE(moved && other);
        ASSERT_TRUE(Mix::ContainsThisMix(moved->chipType, other->chipType))
            << moved->chipType << " + " << other->chipType << " is no mix";
        moved->transform()->SetPosition(other->transform()->position());
        SessionAssistant::main->EventCounter();
        SessionAssistant::main->MixChips(moved, other);
    }

    // Every piece of the board as it stands now, by cell; Reached() tells which of them have since
    // begun their destruction (or are gone).
    class Watch {
      public:
        Watch() {
            for (const auto& [c, s] : Slot::all)
                if (Chip* p = s->chip) pieces[{c.x, c.y}] = p;
        }
        std::vector<int2> Reached() const {
            std::vector<int2> out;
            for (const auto& [c, p] : pieces)
                if (!p || p->destroying) out.push_back({c.first, c.second});
            return out;
        }
        bool Hit(int x, int y) const {
            auto it = pieces.find({x, y});
            return it != pieces.end() && (!it->second || it->second->destroying);
        }
        Chip* Piece(int x, int y) const {
            auto it = pieces.find({x, y});
            return it == pieces.end() ? nullptr : it->second.get();
        }

      private:
        std::map<std::pair<int, int>, engine::Ref<Chip>> pieces;
    };

    // Steps until pred holds; the number of frames stepped, or -1 after maxFrames.
    template <class Pred>
    int StepUntil(Pred pred, int maxFrames = 600) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (pred()) return i;
        }
        return -1;
    }

    // After the board settles: nothing busy, nothing reserved, no piece left between cells.
    static void ExpectQuietBoard() {
        EXPECT_TRUE(Chip::busyList.empty()) << Chip::busyList.size() << " pieces busy";
        EXPECT_TRUE(Ladybird::targetStack.empty()) << Ladybird::targetStack.size() << " cells reserved";
        EXPECT_FALSE(SessionAssistant::main->isOnAntifreeze);
        for (const auto& [c, s] : Slot::all)
            if (Chip* p = s->chip) {
                const auto& lp = p->transform()->localPosition;
                EXPECT_TRUE(lp.x == 0.f && lp.y == 0.f) << "piece of " << c.ToString() << " not at rest";
                EXPECT_FALSE(p->destroying) << "piece of " << c.ToString() << " half destroyed";
            }
    }
};

}  // namespace Korvane::testing
