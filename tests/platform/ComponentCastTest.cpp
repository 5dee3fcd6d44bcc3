// ComponentCast remembers, per concrete class, what dynamic_cast answered. The classes below put
// the asked-for type at different places inside the object (first base, second base after a
// member-heavy one, a class further down), and every object must get exactly dynamic_cast's answer,
// the first time and every time after, whichever order the classes are asked about.
#include <vector>

#include "EngineFixture.h"
#include "platform/ComponentCast.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

struct IHandler {
    virtual ~IHandler() = default;
    virtual int Which() const = 0;
};
struct IOther {
    virtual ~IOther() = default;
    double pad[3] = {};
};

struct Plain : Behaviour {};
struct Handles : Behaviour, IHandler {
    int Which() const override { return 1; }
};
struct HandlesAfterAnother : Behaviour, IOther, IHandler {
    int Which() const override { return 2; }
};
struct Deeper : Handles {
    int Which() const override { return 3; }
};
struct NotABehaviour : Component, IHandler {
    int Which() const override { return 4; }
};

class ComponentCastTest : public testing_support::EngineTest {};

TEST_F(ComponentCastTest, GivesDynamicCastsAnswerForEveryObjectOfEveryClass) {
    std::vector<Component*> all;
    for (int round = 0; round < 3; ++round) {
        GameObject* go = GameObject::Create("o");
        // A different order each round, so each class is asked about first in some round.
        if (round == 1) all.push_back(go->AddComponent<Deeper>());
        all.push_back(go->AddComponent<HandlesAfterAnother>());
        all.push_back(go->AddComponent<Plain>());
        all.push_back(go->AddComponent<NotABehaviour>());
        all.push_back(go->AddComponent<Handles>());
        if (round != 1) all.push_back(go->AddComponent<Deeper>());
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (Component* c : all) {
            EXPECT_EQ(ComponentCast<IHandler>(c), dynamic_cast<IHandler*>(c));
            EXPECT_EQ(ComponentCast<IOther>(c), dynamic_cast<IOther*>(c));
            EXPECT_EQ(ComponentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
            EXPECT_EQ(ComponentCast<Handles>(c), dynamic_cast<Handles*>(c));
            EXPECT_EQ(ComponentCast<Component>(c), c);
            if (IHandler* h = ComponentCast<IHandler>(c)) {
                EXPECT_EQ(h->Which(), dynamic_cast<IHandler*>(c)->Which());
            }
        }
    }
    EXPECT_EQ(ComponentCast<IHandler>(nullptr), nullptr);
}

TEST_F(ComponentCastTest, GetComponentFindsTheFirstMatchThroughIt) {
    GameObject* go = GameObject::Create("o");
    go->AddComponent<Plain>();
    auto* second = go->AddComponent<HandlesAfterAnother>();
    go->AddComponent<Handles>();
    EXPECT_EQ(go->GetComponent<IHandler>(), static_cast<IHandler*>(second));
    EXPECT_EQ(go->GetComponent<IHandler>()->Which(), 2);
    std::vector<IHandler*> found;
    go->GetComponentsInChildren(found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->Which(), 1);
}

}  // namespace
