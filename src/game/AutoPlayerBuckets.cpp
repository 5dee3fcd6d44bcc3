// The automatic player's bucket errand: what a person sees (a machine's empty look, the spare
// buckets beside it, the stack in the player's hands) decides where it walks; the shelf and the
// machines do the rest when it stands on them.
#include "avatars/PlayerManager.h"
#include "game/AutoPlayer.h"
#include "hospital/RestRoom.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace {

constexpr double kBucketPatience = 8.0;  // seconds on a spot where nothing changes hands
constexpr double kBucketRest = 5.0;      // seconds such a spot is left alone

bool CanTake(const RestRoom_Action& machine) {
    return !machine.isFull() || machine.supplyCount() < machine.supplyPlaces();
}

}  // namespace

bool AutoPlayer::Buckets(PlayerManager& player, glm::vec3& target) {
    RestRoom* rest = RestRoom::GetInstance();
    RestRoom_Store* store = rest ? rest->m_StoreRoom : nullptr;
    if (!rest || !store || !rest->roomData.unlock || !store->isUnlocked()) return false;
    const double now = engine::Time::timeAsDouble();
    const std::vector<RestRoom_Action*>& machines = rest->actions();
    const bool resting = now < m_BucketSpotRestUntil;

    engine::Behaviour* spot = nullptr;
    if (player.bucketNum() > 0) {
        // A dry machine first, then any that has room for a bucket.
        for (int pass = 0; pass < 2 && !spot; ++pass)
            for (RestRoom_Action* machine : machines) {
                if (resting && machine == m_RestingBucketSpot.get()) continue;
                if (pass == 0 ? machine->bucketUseTimes() <= 0 : CanTake(*machine)) {
                    spot = machine;
                    break;
                }
            }
    } else if (!rest->porter()) {
        bool dry = false;
        for (const RestRoom_Action* machine : machines) dry = dry || machine->bucketUseTimes() <= 0;
        RestRoom_StoreAction* shelf = store->action();
        if (dry && shelf && !(resting && shelf == m_RestingBucketSpot.get())) spot = shelf;
    }
    if (!spot) {
        m_BucketSpot = nullptr;
        return false;
    }

    // Standing there while nothing changes hands (someone else is served first, the shelf was
    // stepped on mid-way): after a while the spot is left alone and another one tried.
    const glm::vec3 at = spot->transform()->position();
    const glm::vec3 p = player.transform()->position();
    const bool on = glm::length(glm::vec2(at.x - p.x, at.z - p.z)) < 0.6f;
    if (spot != m_BucketSpot.get() || !on || player.bucketNum() != m_BucketsWhenOn) {
        m_BucketSpot = spot;
        m_OnBucketSpotSince = on ? now : -1;
        m_BucketsWhenOn = player.bucketNum();
    } else if (m_OnBucketSpotSince < 0) {
        m_OnBucketSpotSince = now;
    } else if (now - m_OnBucketSpotSince > kBucketPatience) {
        m_RestingBucketSpot = spot;
        m_BucketSpotRestUntil = now + kBucketRest;
        m_BucketSpot = nullptr;
        return false;
    }
    m_Errand = "buckets";
    target = glm::vec3(at.x, 0.0f, at.z);
    return true;
}
