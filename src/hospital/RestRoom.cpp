// The rest room, its water machines and the machines' bars.
#include "hospital/RestRoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "avatars/WaitLine.h"
#include "data/GameSettings.h"
#include "framework/Pool.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using engine::Ease;
using engine::GameObject;
using engine::Tweens;

namespace {

constexpr glm::vec3 kBucketAngles{0.0f, -90.0f, 0.0f};
constexpr float kBucketScale = CarryBuketLogic::kCarriedScale;

const RestroomData& Data() { return GameSettings::GetInstance().restroomData; }

// The turn to a machine when a customer gets there, and when someone starts at it.
constexpr float kArriveTurnTime = 0.25f;
constexpr float kStartTurnTime = 0.15f;

// Ends the tweens on the avatar's transform first: the arrival turn and the start turn can follow
// each other closely, and two at once would pull the rotation both ways.
void TurnTo(Avatar* avatar, const glm::vec3& euler, float time) {
    engine::Transform* t = avatar->transform();
    Tweens::Kill(t);
    Tweens::Rotate(t, euler, time);
}

}  // namespace

// --- the bar ---

RestRoom_Progress* RestRoom_Progress::Build(engine::Transform* parent, const glm::vec3& localPosition) {
    auto* bar = BuildOn<RestRoom_Progress>(parent, localPosition);
    // A red plate with an empty container on it: the machine needs a bucket.
    engine::GameObject* bg = engine::CreateUIObject("EmptyBG", bar->m_Layer);
    engine::RectTransform::Of(bg)->set_sizeDelta(kSize + glm::vec2(8.0f));
    auto* plate = bg->AddComponent<engine::Image>();
    plate->set_color({0.78f, 0.22f, 0.2f, 0.95f});
    plate->set_cornerRadius(10.0f);
    plate->set_raycastTarget(false);
    auto part = [&](const char* name, const glm::vec2& size, const glm::vec3& at, const glm::vec4& colour) {
        engine::GameObject* go = engine::CreateUIObject(name, bg->transform());
        engine::RectTransform::Of(go)->set_sizeDelta(size);
        go->transform()->set_localPosition(at);
        auto* image = go->AddComponent<engine::Image>();
        image->set_color(colour);
        image->set_cornerRadius(4.0f);
        image->set_raycastTarget(false);
    };
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const glm::vec4 inside{0.55f, 0.12f, 0.12f, 1.0f};
    part("Bucket", {34.0f, 28.0f}, {0.0f, -2.0f, 0.0f}, white);
    part("Hollow", {24.0f, 20.0f}, {0.0f, 2.0f, 0.0f}, inside);
    part("Handle", {22.0f, 5.0f}, {0.0f, 15.0f, 0.0f}, white);
    bar->m_EmptyBG = bg->transform();
    // Done after m_EmptyBG is wired, so the red plate starts hidden.
    bar->set_isEmpty(false);
    return bar;
}

// The two looks are swapped by scale, so both objects stay active. Turning empty also clears the
// fill, text and value, so no old progress shows through; turning back leaves the progress to
// whoever shows the bar next.
void RestRoom_Progress::set_isEmpty(bool value) {
    m_IsEmpty = value;
    if (m_EmptyBG) m_EmptyBG->set_localScale(glm::vec3(value ? 1.0f : 0.0f));
    if (m_CommonBG) m_CommonBG->set_localScale(glm::vec3(value ? 0.0f : 1.0f));
    if (!value) return;
    if (m_ProgressIMG) m_ProgressIMG->set_fillAmount(0.0f);
    if (m_ProgressText) m_ProgressText->set_text("");
    m_ProgressValue = 0.0f;
}

// --- the room ---

void RestRoom::Awake() {
    s_Instance = this;
    ModelRoom::Awake();
}

void RestRoom::OnDestroy() {
    // Clears the shared pointer only if it still names this room, so a room that woke later stays
    // registered.
    if (s_Instance == this) s_Instance = nullptr;
    ModelRoom::OnDestroy();
}

const std::vector<RestRoom_Action*>& RestRoom::actions() const {
    // The dynamic_cast results are kept and rebuilt only when the list of actions differs from the
    // one they were taken from. The reference returned is to that cache, so a later change of
    // m_RoomActions alters its contents at the next call.
    if (m_MachinesAmong != m_RoomActions) {
        m_MachinesAmong = m_RoomActions;
        m_Machines.clear();
        for (ModelRoomAction* a : m_RoomActions)
            if (auto* machine = dynamic_cast<RestRoom_Action*>(a)) m_Machines.push_back(machine);
    }
    return m_Machines;
}

// Asks for uses left, not for a free machine: a customer may be sent here while every machine is
// occupied, because the wait line still has a place.
bool RestRoom::isReady() const {
    if (!roomData.unlock || !m_WaitLine || m_WaitLine->isFull()) return false;
    for (ModelRoomAction* a : m_RoomActions)
        if (auto* machine = dynamic_cast<RestRoom_Action*>(a); machine && machine->bucketUseTimes() > 0) return true;
    return false;
}

Restroom_NPC* RestRoom::porter() const { return dynamic_cast<Restroom_NPC*>(m_Npc); }

void RestRoom::Load() {
    // FromJson appends to m_Loaded, so records from an earlier load have to go first. While the
    // flag is false, WriteRecord writes m_Loaded and not the machines.
    m_Loaded.clear();
    m_MachinesRestored = false;
    ModelRoom::Load();
}

void RestRoom::Init() {
    m_MachinesRestored = false;
    ModelRoom::Init();
    // Restoring has to follow the machines' own Init, which empties them. Machines beyond the end
    // of the record stay empty, and only after this loop may a save read the machines themselves.
    const std::vector<RestRoom_Action*>& machines = actions();
    for (std::size_t i = 0; i < machines.size() && i < m_Loaded.size(); ++i)
        machines[i]->Restore(m_Loaded[i].useTimes, m_Loaded[i].supply);
    m_MachinesRestored = true;
}

void RestRoom::UpdateRoomUnlock() {
    ModelRoom::UpdateRoomUnlock();
    if (!m_StoreRoom) return;
    if (roomData.unlock) m_StoreRoom->SetUnlock();
    else m_StoreRoom->SetLock();
}

void RestRoom::SpawnNPC() {
    ModelRoom::SpawnNPC();
    // The porter needs both links, and they are set anew with each spawn. Nothing is done when the
    // NPC is absent or of another class.
    if (Restroom_NPC* p = porter()) {
        p->storeRoom = m_StoreRoom;
        p->mainRoom = this;
    }
}

void RestRoom::SetNpcToAction() {
    Restroom_NPC* p = porter();
    // Wakes a porter that has no step yet. One that is already on an errand or in the middle of an
    // action keeps its step, so calling this again does not interrupt it.
    if (p && p->step == Restroom_NPC::Step::nil && p->actionState != AvatarActionState::action) p->step = Restroom_NPC::Step::idle;
}

// Measures how long machines stay without water while a porter is there to refill them. Each
// machine has its own clock, which goes back to 0 when it has uses again or there is no porter;
// m_DryLongest holds the longest stretch over all machines.
void RestRoom::WatchDryMachines(float deltaTime) {
    const std::vector<RestRoom_Action*>& machines = actions();
    m_DrySeconds.resize(machines.size(), 0.0f);
    const bool porterWorks = porter() != nullptr;
    for (std::size_t i = 0; i < machines.size(); ++i) {
        if (!porterWorks || machines[i]->bucketUseTimes() > 0) {
            m_DrySeconds[i] = 0.0f;
            continue;
        }
        m_DrySeconds[i] += deltaTime;
        if (m_DrySeconds[i] <= m_DryLongest) continue;
        // The counter is written only when the record reaches another whole second: going from 4.9
        // to 5.1 sets it to 5, going on to 5.4 writes nothing.
        const bool nextSecond = static_cast<int>(m_DrySeconds[i]) != static_cast<int>(m_DryLongest);
        m_DryLongest = m_DrySeconds[i];
        if (nextSecond) engine::Counters::Set("restroom_dry_longest", static_cast<std::int64_t>(m_DryLongest));
    }
}

void RestRoom::DoUpdate(float deltaTime) {
    ModelRoom::DoUpdate(deltaTime);
    WatchDryMachines(deltaTime);
    if (!m_WaitLine) return;
    // Hands out at most one customer per ready machine in an update. SetCustomer makes the machine
    // unready at once, so the next customer in line goes to a later machine or waits.
    for (RestRoom_Action* machine : actions()) {
        if (m_WaitLine->isEmpty()) break;
        if (!machine->isReady()) continue;
        Avatar* customer = m_WaitLine->Popout();
        if (!customer) break;
        machine->SetCustomer(customer);
        // The record counts who waits: one fewer now.
        Save();
    }
}

void RestRoom::FromJson(const engine::json::Value& json) {
    ModelRoom::FromJson(json);
    const engine::json::Value* list = engine::json::Find(json, "machines");
    // A record from before the machines were kept has none: they start empty.
    if (!list) return;
    if (!list->is_array()) {
        m_RecordProblems.push_back("machines is no list");
        return;
    }
    // The limits come from the machines in the scene and the current settings, so a record made
    // under larger limits is cut down to fit and the difference is reported as a problem.
    const std::vector<RestRoom_Action*>& machines = actions();
    const int most = Data().bucketUseTimes;
    if (list->size() > machines.size())
        m_RecordProblems.push_back(engine::Format("machines holds {0} machines, the room has {1}", list->size(), machines.size()));
    for (std::size_t i = 0; i < list->size() && i < machines.size(); ++i) {
        const engine::json::Value& m = (*list)[i];
        MachineRecord record;
        const auto useTimes = m.is_object() ? engine::json::GetInt(m, "useTimes") : std::nullopt;
        const auto supply = m.is_object() ? engine::json::GetInt(m, "supply") : std::nullopt;
        if (!useTimes || !supply) {
            m_RecordProblems.push_back(engine::Format("machines[{0}] is not two whole numbers (useTimes, supply)", i));
        } else {
            const int places = machines[i]->supplyPlaces();
            // The inner max keeps the clamp's upper bound from falling below its lower one if the
            // setting is negative.
            record.useTimes = std::clamp(*useTimes, 0, std::max(most, 0));
            record.supply = std::clamp(*supply, 0, places);
            if (record.useTimes != *useTimes || record.supply != *supply)
                m_RecordProblems.push_back(engine::Format("machines[{0}] holds {1} uses and {2} spare buckets, outside 0..{3} and 0..{4}",
                                                          i, *useTimes, *supply, most, places));
        }
        // A damaged entry is added too, with the record's default values, because Init matches
        // records to machines by position: skipping entry 1 would give machine 1 the buckets of
        // machine 2.
        m_Loaded.push_back(record);
    }
}

void RestRoom::WriteRecord(std::string& out) const {
    ModelRoom::WriteRecord(out);
    // Relies on the base record ending in exactly one closing brace with nothing after it. Two
    // machines give ,"machines":[{"useTimes":3,"supply":1},{"useTimes":0,"supply":0}]} in its
    // place.
    out.pop_back();  // the record's closing brace: the machines go inside it
    out += ",\"machines\":[";
    bool first = true;
    auto machine = [&](int useTimes, int supply) {
        out += first ? "{\"useTimes\":" : ",{\"useTimes\":";
        first = false;
        // Room enough for the longest int, 11 characters with its sign, so to_chars cannot run out
        // of space here.
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, useTimes).ptr);
        out += ",\"supply\":";
        out.append(digits, std::to_chars(digits, digits + sizeof digits, supply).ptr);
        out += '}';
    };
    if (m_MachinesRestored) {
        for (const RestRoom_Action* m : actions()) machine(m->bucketUseTimes(), m->supplyCount());
    } else {
        // Not yet put on the machines: what was read stays as it was.
        for (const MachineRecord& m : m_Loaded) machine(m.useTimes, m.supply);
    }
    out += "]}";
}

// --- a machine ---

int RestRoom_Action::MaxUseTimes() const { return Data().bucketUseTimes; }

// Uses "at least", so a machine holding more than a lowered setting allows still counts as full.
bool RestRoom_Action::isFull() const { return m_BucketUseTimes >= MaxUseTimes(); }

// Free for the next in line: a customer on the way already reserves the machine, and a player or
// porter standing at it blocks it too.
bool RestRoom_Action::isReady() const { return !m_Customer && m_BucketUseTimes > 0 && !m_ActionAvatar; }

RestRoom_Progress* RestRoom_Action::bar() const { return dynamic_cast<RestRoom_Progress*>(m_Progress); }

// Starts the machine empty, with its index as its place in the dry order, so machines that are dry
// from the start are ranked by position. Buckets from an earlier run go back to the pool before
// the counts are reset.
void RestRoom_Action::Init(ModelRoom* room, int index) {
    ModelRoomAction::Init(room, index);
    ClearBuckets();
    m_BucketUseTimes = 0;
    m_DryOrder = index;
    m_Customer = nullptr;
    m_ActionAvatar = nullptr;
}

void RestRoom_Action::OnDestroy() { ClearBuckets(); }

void RestRoom_Action::ClearBuckets() {
    // The entries are references that read null once their object is gone, so those are skipped.
    // Tweens are ended before a bucket returns to the pool, or they would go on moving it for its
    // next user.
    for (auto& ref : m_Buckets)
        if (GameObject* go = ref.get()) {
            Tweens::Kill(go->transform());
            Pool::Remove(go);
        }
    m_Buckets.clear();
}

void RestRoom_Action::SetCustomer(Avatar* customer) {
    m_Customer = customer;
    auto* npc = dynamic_cast<NPC*>(customer);
    if (!npc) return;
    npc->onArrive().AddListener([this, npc] {
        npc->onArrive().RemoveAllListeners();
        TurnTo(npc, m_ActionNPCAngle, kArriveTurnTime);
    });
    // Starts the walk after the listener is in place, so the arrival cannot be missed. A customer
    // that is no NPC is recorded but not moved.
    npc->MoveToByAI(targetPosition());
}

// The first to step in gets the machine; the others are noted once each in m_InArean.
void RestRoom_Action::EnterByAvatar(Avatar* avatar) {
    if (!avatar) return;
    if (!m_ActionAvatar) TakeOver(avatar);
    else if (avatar != m_ActionAvatar && std::find(m_InArean.begin(), m_InArean.end(), avatar) == m_InArean.end())
        m_InArean.push_back(avatar);
}

void RestRoom_Action::ExitByAvatar(Avatar* avatar) { RemoveActionAvatar(avatar); }

// Covers two different uses. Someone able to carry buckets needs at least one bucket and a place
// for it, on the machine or among the spares; a customer needs to be the one sent here and to find
// water. All but the player must also be idle, so nobody starts while still walking.
bool RestRoom_Action::CheckCanDoAction() {
    if (!m_ActionAvatar) return false;
    if (auto* carrier = dynamic_cast<ICarryBuket*>(m_ActionAvatar)) {
        if (carrier->bucketNum() <= 0) return false;
        if (isFull() && supplyCount() >= supplyPlaces()) return false;
        return IsPlayer(m_ActionAvatar) || m_ActionAvatar->actionState == AvatarActionState::idle;
    }
    // Only the customer sent here drinks here: one walking past to another machine does not.
    if (m_ActionAvatar != m_Customer.get()) return false;
    if (m_BucketUseTimes <= 0) return false;
    return m_ActionAvatar->actionState == AvatarActionState::idle;
}

void RestRoom_Action::ChangeStepToRunning() {
    m_IsWaitToRun = false;
    m_RunStep = RunStep::running;
    if (m_Progress) m_Progress->InitData();
    Avatar* a = m_ActionAvatar;
    if (!a) return;
    const bool carrier = dynamic_cast<ICarryBuket*>(a) != nullptr;
    // The duration depends on who acts: the player uses the action's own time, a carrier its
    // avatar's time and a customer the setting for customers. The player is not turned, so control
    // over where they face stays with them.
    float time = 0.0f;
    if (IsPlayer(a)) {
        time = ActionTime();
    } else if (carrier) {
        time = a->actionTime();
        TurnTo(a, m_ActionNPCAngle, kStartTurnTime);
    } else {
        time = Data().customerActionTime;
        TurnTo(a, m_ActionNPCAngle, kStartTurnTime);
    }
    if (time <= 0.0f) return;
    if (carrier) a->FigureWork();
    else a->FigureDrink();
    LogRun(time);
    // Takes the red plate away before the progress is shown, since a porter usually starts at a
    // dry machine whose bar is in its empty look.
    if (RestRoom_Progress* b = bar()) b->set_isEmpty(false);
    if (m_Progress) m_Progress->Show(time, true);
}

// Ends a run in one of two ways. A carrier hands over buckets and may stay at the machine; a
// customer uses up one drink, pays and leaves. In both cases the machine's new state is saved
// before anything else follows from it.
void RestRoom_Action::OnProgressDone() {
    Avatar* a = m_ActionAvatar;
    if (auto* carrier = dynamic_cast<ICarryBuket*>(a)) {
        const int carried = carrier->bucketNum();
        if (carried > 0) {
            // GetBuckets answers what found no place. Carrying 3 with room for 2 gives left = 1,
            // so 2 are unloaded and counted as delivered.
            const int left = GetBuckets(carried);
            carrier->Unload(carried - left);
            engine::Counters::Add("buckets_delivered", carried - left);
            // The machines are part of the room's record, written at once like every change.
            if (m_Room) m_Room->Save();
        }
        if (auto* porter = dynamic_cast<Restroom_NPC*>(a)) porter->BackToIdle();
    } else if (a) {
        UseMachine();
        engine::Counters::Add("drinks");
        if (m_Room) m_Room->Save();
        const RoomDataProperty* row = m_Room ? m_Room->roomDataProperty() : nullptr;
        if (row) {
            float gain = 1.0f;
            const int level = m_Room->roomData.level;
            if (level >= 0 && level < static_cast<int>(row->roomLevelupData.size()))
                gain = row->roomLevelupData[static_cast<std::size_t>(level)].cashGainTimes;
            // The room's level raises the price but never lowers it, and fractions are dropped: a
            // cost of 15 at gain 1.5 brings 22.
            const int fee = static_cast<int>(std::floor(std::max(gain, 1.0f) * static_cast<float>(row->treatmentCost)));
            if (fee > 0) m_Room->GetCash(fee, m_Index);
        }
        // Frees the machine before the customer is sent off, and may pass it to someone waiting in
        // the area. That is why m_ActionAvatar is tested again below: if it is set, the stop step
        // must not be requested, as it would belong to the run just ended.
        RemoveActionAvatar(a);
        if (auto* npc = dynamic_cast<NPC*>(a)) AvatarManager::GetInstance()->LeaveHospital(npc);
        m_Customer = nullptr;
        // Someone who waited behind the customer (the player with buckets) starts afresh.
        if (m_ActionAvatar) {
            if (onComplete) onComplete(m_Index);
            return;
        }
    }
    m_RunStep = RunStep::waitToStop;
    if (onComplete) onComplete(m_Index);
}

void RestRoom_Action::ChangeStepToStop() {
    m_IsWaitToRun = false;
    m_RunStep = RunStep::stop;
    if (!m_Progress) return;
    m_Progress->ResetState();
    // A dry machine keeps its bar in view with the red plate as a call for a bucket; one with
    // water left hides it until the next run.
    if (m_BucketUseTimes <= 0) {
        if (RestRoom_Progress* b = bar()) b->set_isEmpty(true);
    } else {
        m_Progress->Hide();
    }
}

// Brings the bar in line with the water while no run does so: it appears on a dry machine and
// disappears once there are uses again. The second case waits until nobody stands at the machine,
// so a running progress is not hidden.
void RestRoom_Action::CheckProgressWhenLineIsEmpty() {
    if (!m_Progress) return;
    if (m_Progress->isHide() && m_BucketUseTimes <= 0) {
        m_Progress->InitData();
        m_Progress->Show();
        if (RestRoom_Progress* b = bar()) b->set_isEmpty(true);
    } else if (!m_Progress->isHide() && !m_ActionAvatar && m_BucketUseTimes > 0) {
        m_Progress->Hide();
    }
}

// --- buckets ---

int RestRoom_Action::GetBuckets(int num) {
    // Takes in up to `num` buckets and answers how many are left over. The machine comes first,
    // then the spare places. With 4 buckets, a machine below its maximum and 2 free places, one
    // goes in, 2 become spares and 1 is returned.
    if (num <= 0) return 0;
    if (!isFull()) {
        if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug("饮水机消耗一桶,剩余桶数量" + std::to_string(num - 1));
        // Set to the maximum, not added to. The count changes at once while the bucket's animation
        // is only for show, so a save right after this already holds the new value.
        m_BucketUseTimes = MaxUseTimes();
        if (GameObject* bucket = Pool::Spawn(CarryBuketLogic::kBucketID, CarryBuketLogic::kBucketPool, m_MachinePosition))
            SpawnBucketOnMachine(bucket);
        if (--num == 0) return 0;
    }
    const int free = supplyPlaces() - supplyCount();
    if (free <= 0) return num;
    const int placed = std::min(num, free);
    // The place is asked for again on each round because every bucket put down joins m_Buckets.
    // The growing delay makes the buckets pop up one after another.
    for (int n = 0; n < placed; ++n) PlaceSupplyBucket(supplyCount(), CarryBuketLogic::kPopStagger * static_cast<float>(n));
    if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug("填充补充区的桶，剩余桶数量：" + std::to_string(num - placed));
    return num - placed;
}

GameObject* RestRoom_Action::PlaceSupplyBucket(int place, float delay) {
    engine::Transform* at = place >= 0 && place < supplyPlaces() ? m_BucketPositions[static_cast<std::size_t>(place)] : nullptr;
    GameObject* go = Pool::Spawn(CarryBuketLogic::kBucketID, CarryBuketLogic::kBucketPool, at);
    if (!go) return nullptr;
    engine::Transform* t = go->transform();
    // A bucket from the pool may come with leftovers of its last use, so tweens, position, angles
    // and scale are all set afresh.
    Tweens::Kill(t);
    t->set_localPosition(glm::vec3(0.0f));
    t->set_localEulerAngles(kBucketAngles);
    // A negative delay means no animation: Restore uses it so that loaded buckets simply stand
    // there.
    if (delay < 0.0f) {
        t->set_localScale(glm::vec3(kBucketScale));
    } else {
        t->set_localScale(glm::vec3(0.0f));
        Tweens::Scale(t, kBucketScale, CarryBuketLogic::kPopTime).SetEase(Ease::outBounce).SetDelay(delay);
    }
    m_Buckets.emplace_back(go);
    return go;
}

void RestRoom_Action::UseMachine() {
    // Uses left on the machine end the matter here: 3 becomes 2 and nothing else changes. Only the
    // last use, 1 to 0, goes on to look for a spare bucket.
    if (--m_BucketUseTimes >= 1) return;
    // Spare buckets given back by someone else (their pool went) no longer count.
    std::erase_if(m_Buckets, [](const auto& b) { return !b; });
    if (m_Buckets.empty()) {
        if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("{0}区没有水桶了！", m_Index));
        m_BucketUseTimes = std::max(m_BucketUseTimes, 0);
        // The running count ranks machines by when they ran dry, so a lower value means a longer
        // wait.
        m_DryOrder = ++s_DryCount + 1000;  // after those dry from the start
        return;
    }
    // The oldest spare leaves the list at once, though its object still has to shrink away. From
    // here on it is no longer counted as a spare, and its place can be filled again.
    engine::ObjectRef<GameObject> first = m_Buckets.front();
    m_Buckets.erase(m_Buckets.begin());
    if (GameObject* go = first.get()) {
        engine::Transform* t = go->transform();
        Tweens::Kill(t);
        // The tween may outlast the machine or the bucket, so it holds references to test and not
        // bare pointers. A bucket whose machine is gone returns to the pool.
        const engine::ObjectRef<RestRoom_Action> self(this);
        Tweens::Scale(t, 0.0f, 0.25f).SetEase(Ease::inBack).OnComplete([self, first] {
            GameObject* bucket = first.get();
            if (!bucket) return;
            if (RestRoom_Action* machine = self.get()) machine->SpawnBucketOnMachine(bucket);
            else Pool::Remove(bucket);
        });
    }
    // Moves the remaining spares up by one, so that entry i stands on place i again.
    // PlaceSupplyBucket relies on this when it puts the next one at the end.
    for (std::size_t i = 0; i < m_Buckets.size(); ++i)
        if (GameObject* go = m_Buckets[i].get()) {
            go->transform()->SetParent(m_BucketPositions[i], false);
            go->transform()->set_localPosition(glm::vec3(0.0f));
        }
    m_BucketUseTimes = MaxUseTimes();
}

// Plays the bucket's whole show on the machine: it pops up, lifts off, shrinks and goes back to
// the pool. It is not kept in m_Buckets and changes no count, so the machine works the same if the
// show is cut short.
void RestRoom_Action::SpawnBucketOnMachine(GameObject* bucket) {
    engine::Transform* t = bucket->transform();
    if (m_MachinePosition && t->parent() != m_MachinePosition) t->SetParent(m_MachinePosition, false);
    t->set_localPosition(glm::vec3(0.0f));
    t->set_localEulerAngles(kBucketAngles);
    t->set_localScale(glm::vec3(0.0f));
    Tweens::Kill(t);
    const engine::ObjectRef<GameObject> ref(bucket);
    Tweens::Scale(t, kBucketScale, 0.25f).SetEase(Ease::outBounce).OnComplete([ref] {
        GameObject* go = ref.get();
        if (!go) return;
        engine::Transform* bt = go->transform();
        // Poured in: it lifts off and shrinks away.
        Tweens::LocalMoveY(bt, bt->localPosition().y + CarryBuketLogic::kFlyHeight, 0.25f)
            .SetEase(Ease::inBack)
            .SetDelay(0.5f)
            .OnComplete([ref] {
                // The bucket is given back by the lift, which starts 0.5 s after the pop and takes
                // 0.25 s. The reference is tested again because the object may have gone during
                // that time.
                if (GameObject* g = ref.get()) Pool::Remove(g);
            });
        Tweens::Scale(bt, 0.0f, CarryBuketLogic::kShrinkTime).SetEase(Ease::inBounce).SetDelay(0.6f);
    });
}

// Puts a loaded state on the machine without animation. Both numbers are clamped again, so the
// places are never overrun whatever the caller passes, and old buckets are cleared first so that a
// second call does not add to them.
void RestRoom_Action::Restore(int useTimes, int supply) {
    ClearBuckets();
    m_BucketUseTimes = std::clamp(useTimes, 0, std::max(MaxUseTimes(), 0));
    m_DryOrder = m_Index;
    const int count = std::clamp(supply, 0, supplyPlaces());
    for (int i = 0; i < count; ++i) PlaceSupplyBucket(i, -1.0f);
}
