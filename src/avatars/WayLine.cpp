#include "avatars/WayLine.h"

#include <algorithm>
#include <string>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/IAvatarMove.h"
#include "avatars/WaitLineManager.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace {

Avatar* Live(int avatarID) {
    if (avatarID <= 0) return nullptr;
    return AvatarManager::GetInstance()->GetAvatar(avatarID);
}

}  // namespace

int WayLine::placeCount() const {
    if (!m_WaitLineManager) return 0;
    return static_cast<int>(m_WaitLineManager->line().size());
}

glm::vec3 WayLine::PointPosition(int index) const {
    const auto& line = m_WaitLineManager->line();
    engine::Transform* point = line[static_cast<std::size_t>(index)];
    return point ? point->position() : transform()->position();
}

int WayLine::FirstFree() const {
    // Places beyond the row (a queue not yet initialised) do not count.
    const int n = std::min(placeCount(), static_cast<int>(m_AvatarIDs.size()));
    for (int i = 0; i < n; ++i)
        if (m_AvatarIDs[static_cast<std::size_t>(i)] <= 0) return i;
    return -1;
}

int WayLine::IndexOf(int avatarID) const {
    if (avatarID <= 0) return -1;
    const int n = std::min(placeCount(), static_cast<int>(m_AvatarIDs.size()));
    for (int i = 0; i < n; ++i)
        if (m_AvatarIDs[static_cast<std::size_t>(i)] == avatarID) return i;
    return -1;
}

void WayLine::Init() { m_AvatarIDs.assign(static_cast<std::size_t>(placeCount()), 0); }

bool WayLine::isEmpty() const {
    if (m_AvatarIDs.empty() || m_AvatarIDs[0] <= 0) return true;
    Avatar* front = Live(m_AvatarIDs[0]);
    // A place held by a character that is gone has no one to serve.
    return !front || front->actionState != AvatarActionState::idle;
}

bool WayLine::isFull() const { return FirstFree() < 0; }

int WayLine::GetWaitNum() const {
    int n = 0;
    for (int id : m_AvatarIDs) {
        if (id <= 0) break;
        ++n;
    }
    return n;
}

Avatar* WayLine::GetFirstAvatar() {
    if (m_AvatarIDs.empty()) return nullptr;
    return Live(m_AvatarIDs[0]);
}

glm::vec3 WayLine::GetLastPosition() {
    const int n = placeCount();
    if (n == 0) return transform()->position();
    return PointPosition(n - 1);
}

const std::vector<glm::vec3>& WayLine::GetDestination(Avatar* avatar) {
    std::vector<glm::vec3>& path = m_Destination;
    path.clear();
    if (!avatar) return path;
    const int index = IndexOf(avatar->avatarID);
    if (index < 0) return path;
    path.reserve(static_cast<std::size_t>(placeCount() - index));
    for (int i = placeCount() - 1; i >= index; --i) path.push_back(PointPosition(i));
    return path;
}

void WayLine::Push(Avatar* avatar, bool wait) {
    if (!avatar) return;
    const int index = FirstFree();
    if (index < 0) return;
    m_AvatarIDs[static_cast<std::size_t>(index)] = avatar->avatarID;
    if (wait) return;
    if (auto* mover = dynamic_cast<IAvatarMove*>(avatar)) mover->MoveTo(GetDestination(avatar));
}

Avatar* WayLine::Popout() {
    if (m_AvatarIDs.empty() || m_AvatarIDs[0] <= 0) return nullptr;
    const int first = m_AvatarIDs[0];
    const int n = static_cast<int>(m_AvatarIDs.size());
    const int points = placeCount();
    // Every place moves one forward (old place k becomes k-1); shifting in place gives the same
    // row as building a fresh one, without an allocation.
    for (int k = 1; k < n; ++k) {
        const int id = m_AvatarIDs[static_cast<std::size_t>(k)];
        m_AvatarIDs[static_cast<std::size_t>(k - 1)] = id > 0 ? id : 0;
        if (id <= 0) continue;
        if (Avatar* moved = Live(id)) {
            auto* mover = dynamic_cast<IAvatarMove*>(moved);
            // One still crossing the hospital learns its place when it arrives.
            if (mover && !mover->isAIMove() && k - 1 < points) mover->MoveTo(PointPosition(k - 1));
        }
    }
    m_AvatarIDs[static_cast<std::size_t>(n - 1)] = 0;
    return Live(first);
}

void WayLine::AddAvatar(Avatar* avatar) {
    if (!avatar) return;
    const int index = FirstFree();
    if (index < 0) return;
    m_AvatarIDs[static_cast<std::size_t>(index)] = avatar->avatarID;
    engine::Transform* t = avatar->transform();
    t->set_position(PointPosition(index));
    if (index == 0) {
        t->set_localRotation(glm::quat(1, 0, 0, 0));
        return;
    }
    const auto& line = m_WaitLineManager->line();
    engine::Transform* point = line[static_cast<std::size_t>(index)];
    engine::Transform* ahead = line[static_cast<std::size_t>(index - 1)];
    if (!point || !ahead) return;
    point->LookAt(ahead->position());
    t->set_eulerAngles(glm::vec3(0, point->eulerAngles().y, 0));
}

void WayLine::Load(std::string_view saveID) {
    const std::optional<std::string> text = SaveManager::Load(saveID);
    if (!text || text->empty()) return;
    const std::optional<engine::json::Value> array = engine::json::Parse(*text);
    if (!array || !array->is_array()) {
        engine::Log::Error(engine::Format("{0}: the saved queue is no JSON array; it starts empty", saveID));
        return;
    }
    // Every other operation relies on the taken places being one unbroken run from the front, each
    // id in one place only; a stored row is brought to that shape rather than copied. Free places
    // (0) close up, and what cannot be a character's place (not a whole number, negative, a second
    // place of one id, more than the row has) is left out.
    std::fill(m_AvatarIDs.begin(), m_AvatarIDs.end(), 0);
    const auto begin = m_AvatarIDs.begin();
    std::size_t taken = 0;
    int leftOut = 0;
    bool sawFree = false, gap = false;
    for (const engine::json::Value& entry : *array) {
        const std::optional<int> id = engine::json::AsInt(entry);
        if (id && *id == 0) {
            sawFree = true;
            continue;
        }
        gap = gap || sawFree;
        const auto end = begin + static_cast<std::ptrdiff_t>(taken);
        if (!id || *id < 0 || taken >= m_AvatarIDs.size() || std::find(begin, end, *id) != end) {
            ++leftOut;
            continue;
        }
        m_AvatarIDs[taken++] = *id;
    }
    if (leftOut > 0 || gap)
        engine::Log::Error(engine::Format("{0}: the saved queue was damaged ({1} entries left out{2}); {3} places kept "
                                          "from the front",
                                          saveID, leftOut, gap ? ", gaps closed" : "", taken));
}

void WayLine::Save(std::string_view saveID) {
    if (!GameSettings::GetInstance().useSave) return;
    // The JSON array of ids ("[3,0,0]") printed into a kept buffer: a queue is saved whenever
    // someone joins or leaves it.
    std::string& text = m_SaveText;
    text.assign(1, '[');
    for (std::size_t i = 0; i < m_AvatarIDs.size(); ++i) {
        if (i > 0) text += ',';
        engine::json::AppendNumber(text, static_cast<long long>(m_AvatarIDs[i] > 0 ? m_AvatarIDs[i] : 0));
    }
    text += ']';
    SaveManager::Save(saveID, text);
}
