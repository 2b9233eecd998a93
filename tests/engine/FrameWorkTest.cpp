// What a frame visits once it only looks at components with work: Start and Update order when
// hooks switch other components on and off mid-pass, lists that shed destroyed components, and
// lookups through the remembered casts (also where the component is not the first base).
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"

using namespace engine;
using namespace enginetest;

namespace {

struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
// The component is the second base: a cast must move the pointer.
class Mixed : public Tagged, public Component {};
class Derived : public Host {};

TEST_F(WorldTest, AHookSwitchingOthersOnOrOffMidPassIsSeenOnlyAheadOfThePass) {
    std::vector<std::string> log;
    std::vector<Host*> h;
    for (const char* n : {"a", "b", "c", "d"}) {
        h.push_back(MakeHost(n));
        h.back()->onUpdate = [&log, n](Host&) { log.push_back(std::string("U") + n); };
        h.back()->onStart = [&log, n](Host&) { log.push_back(std::string("S") + n); };
    }
    Step();  // all start and update once
    log.clear();
    h[0]->SetEnabled(false);
    h[3]->SetEnabled(false);
    // b turns a (behind it) and d (ahead of it) back on: only d updates in this pass.
    h[1]->onUpdate = [&](Host&) {
        log.push_back("Ub");
        h[0]->SetEnabled(true);
        h[3]->SetEnabled(true);
    };
    // c switches off an object ahead of it (once).
    Host* e = MakeHost("e");
    e->onStart = [&](Host&) { log.push_back("Se"); };
    e->onUpdate = [&](Host&) { log.push_back("Ue"); };
    h[2]->onUpdate = [&](Host& self) {
        log.push_back("Uc");
        e->gameObject->SetActive(false);
        self.onUpdate = [&log](Host&) { log.push_back("Uc"); };
    };
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Se", "Ub", "Uc", "Ud"}));
    log.clear();
    e->gameObject->SetActive(true);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Ua", "Ub", "Uc", "Ud", "Ue"}));
}

TEST_F(WorldTest, ComponentsWaitingOnInactiveObjectsStartInCreationOrderWhenSwitchedOn) {
    std::vector<std::string> log;
    GameObject* off = world->CreateGameObject("off");
    off->SetActive(false);
    std::vector<Host*> waiting;
    for (const char* n : {"x", "y"}) {
        waiting.push_back(MakeHost(n, off->transform));
        waiting.back()->onStart = [&log, n](Host&) { log.push_back(std::string("S") + n); };
    }
    Host* on = MakeHost("on");
    on->onStart = [&](Host&) { log.push_back("Son"); };
    Step(3);
    EXPECT_EQ(log, std::vector<std::string>{"Son"});
    off->SetActive(true);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Son", "Sx", "Sy"}));
}

TEST_F(WorldTest, UpdatesKeepTheirOrderAfterManyComponentsAreDestroyed) {
    std::vector<int> order;
    std::vector<Host*> hosts;
    for (int i = 0; i < 600; ++i) {
        hosts.push_back(MakeHost("h" + std::to_string(i)));
        hosts.back()->onUpdate = [&order, i](Host&) { order.push_back(i); };
    }
    Step();
    for (int i = 0; i < 600; ++i)
        if (i % 5 != 0) Destroy(hosts[i]->gameObject);
    // Destroyed during the frame: the ones still due later in the pass do not run.
    const Ref<GameObject> tenth(hosts[10]->gameObject);
    hosts[0]->onUpdate = [&order, tenth](Host&) {
        order.push_back(0);
        if (GameObject* g = tenth.get()) DestroyImmediate(g);
    };
    Step();  // destruction at the end of this frame
    order.clear();
    Step(2);
    std::vector<int> want;
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 600; i += 5)
            if (i != 10) want.push_back(i);
    EXPECT_EQ(order, want);
    // New components go after the survivors.
    Host* late = MakeHost("late");
    late->onUpdate = [&](Host&) { order.push_back(-1); };
    order.clear();
    Step(2);
    ASSERT_EQ(order.size(), want.size() + 2);
    EXPECT_EQ(order[want.size() / 2], -1);
    EXPECT_EQ(order.back(), -1);
}

TEST_F(WorldTest, LookupsFindBasesDerivedAndCrossCastComponentsRepeatedly) {
    GameObject* go = world->CreateGameObject("go");
    Host* plain = go->AddComponent<Host>();
    Mixed* mixed = go->AddComponent<Mixed>();
    Derived* derived = world->CreateGameObject("child", go->transform)->AddComponent<Derived>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<Host>(), plain);
        EXPECT_EQ(go->GetComponent<Mixed>(), mixed);
        Tagged* t = go->GetComponent<Tagged>();
        ASSERT_EQ(t, static_cast<Tagged*>(mixed));
        EXPECT_EQ(t->tag, 7);
        EXPECT_EQ(go->GetComponent<Derived>(), nullptr);
        EXPECT_EQ(go->GetComponentInChildren<Derived>(), derived);
        EXPECT_EQ(go->GetComponentsInChildren<Host>(), (std::vector<Host*>{plain, derived}));
        EXPECT_EQ(derived->gameObject->GetComponentInParent<Mixed>(), mixed);
    }
    Destroy(plain);  // waiting for destruction: no longer found
    EXPECT_EQ(go->GetComponent<Host>(), nullptr);
}

TEST_F(WorldTest, RectanglesFollowChangesWithoutBeingRead) {
    Screen::SetResolution(400, 800);
    GameObject* root = world->CreateGameObject("canvas");
    root->AddComponent<Canvas>();
    GameObject* panel = world->CreateGameObject("panel", root->transform);
    RectTransform* prt = RectTransform::Ensure(panel);
    prt->anchorMin = Vector2(0.f);
    prt->anchorMax = Vector2(1.f);
    prt->sizeDelta = Vector2(0.f);
    GameObject* item = world->CreateGameObject("item", panel->transform);
    RectTransform* irt = RectTransform::Ensure(item);
    irt->anchorMin = irt->anchorMax = Vector2(1.f, 0.f);  // lower-right corner of the panel
    irt->SetAnchoredPosition(Vector2(-10.f, 10.f));
    Step();
    const auto x = [&] { return item->transform->localPosition.x; };
    const auto y = [&] { return item->transform->localPosition.y; };
    EXPECT_FLOAT_EQ(x(), 190.f);
    EXPECT_FLOAT_EQ(y(), -390.f);
    // Each change reaches the item by the next frame, none of them read through the item.
    prt->sizeDelta = Vector2(-100.f, 0.f);
    Step();
    EXPECT_FLOAT_EQ(x(), 140.f);
    Screen::SetResolution(600, 800);
    Step();
    EXPECT_FLOAT_EQ(x(), 240.f);
    prt->anchorMax = Vector2(0.5f, 1.f);
    Step();
    EXPECT_FLOAT_EQ(x(), 90.f);
    panel->SetActive(false);
    prt->anchorMax = Vector2(1.f);
    Step();
    EXPECT_FLOAT_EQ(x(), 90.f);  // an inactive tree waits
    panel->SetActive(true);
    Step();
    EXPECT_FLOAT_EQ(x(), 240.f);
    EXPECT_EQ(irt->anchoredPosition(), Vector2(-10.f, 10.f));
}

}  // namespace
