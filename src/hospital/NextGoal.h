#pragma once
// The next thing worth walking to, once the tutorial is over: the cheapest pay pad the player can
// pay in full now; when none, the nearest full money stack; when none is full, the nearest stack
// holding money. A pad whose rung waits for an event (a locked rung) is never the goal, nor a pad
// that is not on offer. The HUD's arrow points at it.
#include <vector>

#include <glm/glm.hpp>

class ModelRoom;

namespace engine {
class Transform;
}

namespace NextGoal {

struct Candidate {
    enum class Kind { pad, stack };
    Kind kind = Kind::pad;
    engine::Transform* at = nullptr;
    glm::vec3 position{0.0f};
    int price = 0;      // pad: still to pay
    bool open = true;   // pad: its rung is released
    int cash = 0;       // stack: what it holds
    bool full = false;  // stack: it shows all the bills it can
};

// The index of the goal among `candidates` for a player at `from` who can spend `spendable`;
// -1 for none. Equal prices go to the nearer pad.
int Choose(const std::vector<Candidate>& candidates, int spendable, const glm::vec3& from);

// Every pad on offer and every stack of an unlocked room that holds money, from the room
// registry, into `out` (cleared first); `rooms` is scratch space. Allocates nothing once both
// vectors have room.
void Gather(std::vector<Candidate>& out, std::vector<ModelRoom*>& rooms);

}  // namespace NextGoal
