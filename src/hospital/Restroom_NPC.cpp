// The rest room's porter, and the bucket that everyone carries.
//
// The porter's errand: idle at its place -> (a machine has run dry) -> the store's wait point ->
// the shelf once it is free (the shelf moves it on to inStoreRoomAction) -> a load -> the rest
// room's wait point -> an empty machine -> the delivery -> back to its place -> idle.
#include "avatars/AvatarTemplates.h"
#include "framework/Pool.h"
#include "hospital/RestRoom.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ObjectPool.h"
#include "platform/PathMover.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

// --- the bucket ---

void RestRoomBuckets::RegisterTemplate(engine::Scene home) {
    // Prefab, pool and template are each looked up before they are made, so a repeated call adds
    // nothing twice.
    const engine::Prefab* prefab = engine::Prefabs::Find(CarryBuketLogic::kBucketID);
    if (!prefab)
        prefab = engine::Prefabs::Register(CarryBuketLogic::kBucketID, [](engine::Transform* parent) {
            // A water jug: carried, stacked and stood about at twice this size.
            engine::GameObject* root = engine::GameObject::Create(CarryBuketLogic::kBucketID, parent);
            engine::GameObject* jug = engine::GameObject::Create("Jug", root->transform());
            jug->transform()->set_localPosition({0.0f, 0.2f, 0.0f});
            jug->transform()->set_localScale({0.22f, 0.2f, 0.22f});
            jug->AddComponent<engine::MeshRenderer>(engine::Primitive::Cylinder, glm::vec4(0.36f, 0.68f, 0.89f, 1.0f));
            engine::GameObject* neck = engine::GameObject::Create("Neck", root->transform());
            neck->transform()->set_localPosition({0.0f, 0.43f, 0.0f});
            neck->transform()->set_localScale({0.09f, 0.03f, 0.09f});
            neck->AddComponent<engine::MeshRenderer>(engine::Primitive::Cylinder, glm::vec4(0.2f, 0.42f, 0.75f, 1.0f));
            engine::GameObject* band = engine::GameObject::Create("Band", root->transform());
            band->transform()->set_localPosition({0.0f, 0.26f, 0.0f});
            // At 0.23 across against the jug's 0.22, the band stands just outside the jug's wall;
            // at the same width or less it would not show as a ring.
            band->transform()->set_localScale({0.23f, 0.02f, 0.23f});
            band->AddComponent<engine::MeshRenderer>(engine::Primitive::Cylinder, glm::vec4(0.92f, 0.96f, 1.0f, 1.0f));
            return root;
        });
    engine::ObjectPool* pool = engine::ObjectPools::Find(CarryBuketLogic::kBucketPool);
    if (!pool) pool = engine::ObjectPools::Create(CarryBuketLogic::kBucketPool, home);
    if (!pool || pool->HasTemplate(prefab)) return;
    engine::PoolTemplateSettings s;
    s.prefab = prefab;
    s.preloadAmount = 0;
    pool->AddTemplate(s);
}

// --- the porter ---

void Restroom_NPC::RegisterTemplate(engine::Scene home) {
    const engine::Prefab* prefab = engine::Prefabs::Find(kTemplate);
    if (!prefab)
        prefab = engine::Prefabs::Register(kTemplate, [](engine::Transform* parent) {
            engine::GameObject* root = engine::GameObject::Create(kTemplate, parent);
            auto* porter = root->AddComponent<Restroom_NPC>();
            AvatarTemplates::AddWalkerParts(root);
            // Buckets ride in the held-out hands, as the player's do.
            engine::GameObject* layer = engine::GameObject::Create("BucketLayer", root->transform());
            layer->transform()->set_localPosition({0.0f, 0.95f, 0.5f});
            // Set inside the builder, so each porter built points at its own layer and not at one
            // shared with other copies.
            porter->m_BucketLayer = layer->transform();
            return root;
        });
    AvatarTemplates::AddToPool(prefab, 0, home);
}

// A pooled porter may come back with the state of its last use, so load, step and rooms are all
// reset. Whoever spawns it must set storeRoom, mainRoom and step after this call; at Step::nil
// OnUpdate starts no errand. The layer is switched on again because DOHide may have left it off.
void Restroom_NPC::Init() {
    m_CarryBuketLogic.Clear();
    NPC::Init();
    m_IsArrived = true;
    if (m_BucketLayer) m_BucketLayer->gameObject()->SetActive(true);
    step = Step::nil;
    storeRoom = nullptr;
    mainRoom = nullptr;
}

void Restroom_NPC::Remove() {
    m_CarryBuketLogic.Clear();
    NPC::Remove();
}

void Restroom_NPC::OnDestroy() { m_CarryBuketLogic.Clear(); }

void Restroom_NPC::DOShow() {
    NPC::DOShow();
    if (m_BucketLayer && !m_BucketLayer->gameObject()->activeSelf()) m_BucketLayer->gameObject()->SetActive(true);
}

// Only the layer is switched off. The buckets stay in the carry logic, so bucketNum() and the
// errand's choices are the same out of sight.
void Restroom_NPC::DOHide() {
    NPC::DOHide();
    if (m_BucketLayer && m_BucketLayer->gameObject()->activeSelf()) m_BucketLayer->gameObject()->SetActive(false);
}

void Restroom_NPC::AIReachedDestination() {
    NPC::AIReachedDestination();
    // This flag opens the next stage: OnUpdate acts on a step, and the shelf accepts the porter,
    // only once it is set.
    m_IsArrived = true;
}

void Restroom_NPC::MoveToByAI(const glm::vec3& position) {
    // Cleared before the base call, so that an arrival reported from within that call would not be
    // overwritten.
    m_IsArrived = false;
    NPC::MoveToByAI(position);
}

void Restroom_NPC::MoveToByAI(const engine::Transform* target) {
    // With no target the porter stays put and m_IsArrived keeps its value. As the callers below
    // set the step first, a porter that had arrived goes straight on to the new step's handling at
    // its next update.
    if (target) MoveToByAI(target->position());
}

// Halts the walk but leaves m_IsArrived false, which is how ResumeMove knows that there is still a
// way to go.
void Restroom_NPC::PauseMove() {
    if (!m_Ai) return;
    m_Ai->set_isStopped(true);
    m_Ai->set_canSearch(false);
}

void Restroom_NPC::ResumeMove() {
    if (!m_Ai || m_IsArrived) return;
    m_Ai->set_isStopped(false);
    m_Ai->set_canSearch(true);
}

// There is no working pose of its own: at the shelf the porter stands idle, with or without a load
// in its hands.
void Restroom_NPC::FigureWork() { FigureIdle(); }

// The pose is chosen from the load at the moment of the call. Reload and Unload don't refresh it,
// so their caller has to, as the shelf does with FigureIdle.
void Restroom_NPC::FigureMove() { bucketNum() > 0 ? NPC::FigureCarry() : NPC::FigureMove(); }

void Restroom_NPC::FigureIdle() { bucketNum() > 0 ? NPC::FigureCarryIdle() : NPC::FigureIdle(); }

void Restroom_NPC::Reload() { m_CarryBuketLogic.Reload(m_BucketLayer ? m_BucketLayer : transform()); }

void Restroom_NPC::Unload(int num) { m_CarryBuketLogic.Unload(num); }

void Restroom_NPC::GotoStoreRoom() {
    step = Step::moveToStoreRoomWaitPoint;
    if (storeRoom) MoveToByAI(storeRoom->waitPoint);
}

// The shelf calls this when its action ends, which takes the porter out of inStoreRoomAction;
// OnUpdate has no case that would do so.
void Restroom_NPC::BackToMainRoom() {
    step = Step::moveToMainRoomWaitPoint;
    if (mainRoom) MoveToByAI(mainRoom->waitPoint);
}

void Restroom_NPC::BackToIdle() {
    step = Step::backToIdle;
    if (mainRoom) MoveToByAI(mainRoom->npcSpawnPoint());
}

void Restroom_NPC::MoveToMainRoomActionPoint() {
    // Of the dry machines nobody works at, the one that ran dry first: taking them in spot order,
    // a busy rest room would keep the last machine dry for good.
    RestRoom_Action* target = nullptr;
    // With two free dry machines of dry order 7 and 4, the second wins although it comes later in
    // spot order. On equal orders the strict comparison keeps the earlier spot. A machine with
    // someone at it is passed over, however long it has been dry.
    if (mainRoom)
        for (RestRoom_Action* machine : mainRoom->actions())
            if (machine->bucketUseTimes() <= 0 && !machine->actionAvatar() &&
                (!target || machine->dryOrder() < target->dryOrder()))
                target = machine;
    if (target) {
        step = Step::moveToMainRoomActionPoint;
        MoveToByAI(target->targetPosition());
        return;
    }
    // With no machine to serve, a porter at the wait point walks home with its load. One that is
    // already idle stays there and asks again at its next update; sending it home each time would
    // restart the walk over and over.
    if (step != Step::idle) BackToIdle();
}

void Restroom_NPC::OnUpdate(float deltaTime) {
    NPC::OnUpdate(deltaTime);
    // Steps are handled only at the end of a walk, so each case below may assume that the porter
    // stands where its last move led.
    if (!m_IsArrived) return;
    switch (step) {
        case Step::idle:
            // A load left over from an earlier errand is used first, without a trip to the store.
            // An empty-handed porter sets out as soon as one machine has no drinks left; which
            // machine it serves is decided only after the load is fetched.
            if (bucketNum() > 0) {
                MoveToMainRoomActionPoint();
            } else if (mainRoom) {
                for (RestRoom_Action* machine : mainRoom->actions())
                    if (machine->bucketUseTimes() < 1) {
                        GotoStoreRoom();
                        break;
                    }
            }
            break;
        case Step::moveToStoreRoomWaitPoint: {
            RestRoom_StoreAction* shelf = storeRoom ? storeRoom->action() : nullptr;
            // Asked again at each update, so the porter waits at the wait point while the player
            // or anyone else holds the shelf, and goes in once it is free.
            if (shelf && !shelf->actionAvatar()) {
                step = Step::moveToStoreRoomActionPoint;
                MoveToByAI(storeRoom->actionPosition());
            }
            break;
        }
        // The machine is chosen here and not on leaving the store, because the player may have
        // filled some in the meantime.
        case Step::moveToMainRoomWaitPoint: MoveToMainRoomActionPoint(); break;
        case Step::backToIdle: {
            // The step moves on before the turn begins; left at backToIdle, it would kill and
            // restart the turn at every update, and the turn would never end.
            step = Step::backToIdleAnimation;
            engine::Transform* t = transform();
            engine::Tweens::Kill(t);
            // The turn's callback may run after the porter is gone, so it holds a reference it can
            // test instead of a bare this. It also checks the step: if Init or a new errand has
            // changed it within the 0.25 seconds, the late callback must not force the porter back
            // to idle.
            const engine::ObjectRef<Restroom_NPC> self(this);
            engine::Tweens::Rotate(t, glm::vec3(0.0f, 180.0f, 0.0f), 0.25f).OnComplete([self] {
                if (Restroom_NPC* p = self.get(); p && p->step == Step::backToIdleAnimation) p->step = Step::idle;
            });
            break;
        }
        // The remaining steps wait for others: the shelf moves the porter on from
        // moveToStoreRoomActionPoint and inStoreRoomAction, and the turn's callback from
        // backToIdleAnimation.
        default: break;
    }
}
