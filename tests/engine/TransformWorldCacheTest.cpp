// A transform keeps its last world matrix. Its fields are written directly everywhere, so after
// any such write (to it or to an ancestor), a reparenting or a destroyed parent, the world matrix
// and position must be the very bits a fresh computation gives (signed zeros included).
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "EngineTest.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

using namespace engine;
using namespace enginetest;

namespace {

// The world matrix worked out from scratch, the way it always was.
glm::mat4 Fresh(const Transform* t) {
    glm::mat4 m = glm::translate(glm::mat4(1.f), t->localPosition);
    if (t->localEulerAngles.z != 0.f)
        m = glm::rotate(m, glm::radians(t->localEulerAngles.z), Vector3(0, 0, 1));
    if (t->localEulerAngles.y != 0.f)
        m = glm::rotate(m, glm::radians(t->localEulerAngles.y), Vector3(0, 1, 0));
    if (t->localEulerAngles.x != 0.f)
        m = glm::rotate(m, glm::radians(t->localEulerAngles.x), Vector3(1, 0, 0));
    m = glm::scale(m, t->localScale);
    return t->parent() ? Fresh(t->parent()) * m : m;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Chain {
    Transform *root, *mid, *leaf, *other;
};

TEST_F(WorldTest, TheWorldMatrixFollowsEveryDirectWriteBitForBit) {
    const struct {
        const char* what;
        std::function<void(Chain&)> edit;
    } cases[] = {
        {"root moved", [](Chain& c) { c.root->localPosition.x += 1.5f; }},
        {"middle turned", [](Chain& c) { c.mid->localEulerAngles.z = 30.f; }},
        {"middle scaled", [](Chain& c) { c.mid->localScale = Vector3(2.f, 0.5f, 1.f); }},
        {"leaf moved", [](Chain& c) { c.leaf->localPosition = Vector3(-3.f, 4.f, 0.f); }},
        {"negative zero", [](Chain& c) { c.root->localPosition = Vector3(-0.f, 0.f, -0.f); }},
        {"positive zero again", [](Chain& c) { c.root->localPosition = Vector3(0.f, 0.f, 0.f); }},
        {"root turned about x", [](Chain& c) { c.root->localEulerAngles.x = 12.f; }},
        {"leaf moved to another parent", [](Chain& c) { c.leaf->SetParent(c.other, false); }},
        {"the other parent moved", [](Chain& c) { c.other->localPosition.y = 7.25f; }},
        {"leaf back under the middle", [](Chain& c) { c.leaf->SetParent(c.mid, true); }},
        {"middle made a root", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
    };
    Chain c{};
    c.root = world->CreateGameObject("root")->transform;
    c.mid = world->CreateGameObject("mid", c.root)->transform;
    c.leaf = world->CreateGameObject("leaf", c.mid)->transform;
    c.other = world->CreateGameObject("other")->transform;
    c.root->localPosition = Vector3(0.25f, -1.f, 0.f);
    c.mid->localPosition = Vector3(1.f, 2.f, 0.f);
    c.leaf->localPosition = Vector3(0.5f, 0.5f, 0.f);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Asked once before the write, so a stale matrix would be there to be returned.
        (void)c.leaf->localToWorldMatrix();
        k.edit(c);
        for (const Transform* t : {c.root, c.mid, c.leaf, c.other}) {
            EXPECT_TRUE(SameBits(t->localToWorldMatrix(), Fresh(t))) << t->gameObject->name;
            const Vector3 p = t->parent() ? Vector3(Fresh(t->parent()) * glm::vec4(t->localPosition, 1.f))
                                          : t->localPosition;
            EXPECT_TRUE(SameBits(t->position(), p)) << t->gameObject->name;
        }
    }
}

TEST_F(WorldTest, AChildOfADestroyedParentIsPlacedFromItsNewParent) {
    Transform* a = world->CreateGameObject("a")->transform;
    a->localPosition = Vector3(10.f, 0.f, 0.f);
    Transform* b = world->CreateGameObject("b")->transform;
    Transform* child = world->CreateGameObject("child", a)->transform;
    (void)child->position();
    child->SetParent(b, false);
    Destroy(a->gameObject);
    Step();
    // A new object may take the old parent's memory: its matrix must not be mistaken for a's.
    Transform* c = world->CreateGameObject("c")->transform;
    c->localPosition = Vector3(10.f, 0.f, 0.f);
    (void)c->localToWorldMatrix();
    b->localPosition = Vector3(-2.f, 0.f, 0.f);
    EXPECT_TRUE(SameBits(child->position(), Vector3(-2.f, 0.f, 0.f)));
    EXPECT_TRUE(SameBits(child->localToWorldMatrix(), Fresh(child)));
}

}  // namespace
