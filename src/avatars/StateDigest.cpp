/*
 * Writes the state of a run as text and condenses that text into a short hash. StateDigestText
 * puts the save document first, then a line per character, and StateDigest hashes exactly those
 * bytes. Any change to the wording, order or number format therefore changes the digest, and
 * earlier digests no longer compare.
 */
#include "avatars/StateDigest.h"

#include <charconv>
#include <cstdint>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/PlayerManager.h"
#include "data/SaveManager.h"
#include "platform/PlayerPrefs.h"
#include "platform/Transform.h"

namespace {

void Number(std::string& out, float v) {
    // The shortest form of a float fits easily in 32 characters, so the conversion cannot run out
    // of room.
    char buf[32];
    // The shortest text that reads back as this very float: equal texts, equal bits.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void Vec(std::string& out, const glm::vec3& v) {
    out += '(';
    Number(out, v.x);
    out += ',';
    Number(out, v.y);
    out += ',';
    Number(out, v.z);
    out += ')';
}

void Character(std::string& out, const Avatar& a) {
    out += "avatar ";
    out += std::to_string(a.avatarID);
    out += " type=" + std::to_string(static_cast<int>(a.avatarType));
    out += " pool=" + a.poolID;
    out += " figure=" + a.figureID;
    out += " at=";
    const engine::Transform* t = a.transform();
    Vec(out, t->position());
    const glm::quat q = t->rotation();
    out += " facing=";
    Vec(out, {q.x, q.y, q.z});
    // The fourth component follows the bracket, so an unturned character reads "facing=(0,0,0)1".
    Number(out, q.w);
    out += " state=" + std::to_string(static_cast<int>(a.actionState));
    out += " anim=" + a.currentAction();
    if (const auto* npc = dynamic_cast<const NPC*>(&a)) {
        out += npc->isAIMove() ? " ai" : " points";
        out += " work=" + std::to_string(npc->workingInAction());
        out += " line=";
        // A walker without a line reads "none", which keeps it apart from one whose line has no
        // points left.
        if (npc->hasLine())
            for (const glm::vec3& p : npc->line()) Vec(out, p);
        else
            out += "none";
    }
    out += '\n';
}

}  // namespace

std::string StateDigestText() {
    std::string out = "save ";
    out += engine::PlayerPrefs::GetString(SaveManager::kSaveKey);
    out += '\n';
    if (const PlayerManager* player = PlayerManager::GetInstance()) Character(out, *player);
    for (const auto& [id, ref] : AvatarManager::GetInstance()->m_Avatars())
        if (const Avatar* a = ref.get()) Character(out, *a);
    return out;
}

std::string StateDigest() {
    const std::string text = StateDigestText();
    std::uint64_t h = 1469598103934665603ULL;
    // Taken as unsigned, so bytes from 0x80 up do not spread sign bits over the upper half of the
    // hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    static const char* kHex = "0123456789abcdef";
    std::string out = "fnv1a64:";
    // Highest digit first with leading zeros kept: 0x1f gives fourteen zeros and then "1f".
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(h >> shift) & 0xf];
    return out;
}
