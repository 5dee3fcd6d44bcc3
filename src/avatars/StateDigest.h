#pragma once
// Where a run ended, as one value: two runs that end in the same place give the same digest, and
// a replay that parts from its recording shows it by giving another.
//
// The digest hashes the save document exactly as stored (the preferences entry "G.save") and,
// for every character (the player first, then the others by id), its id, type, look (its own
// template and its figure), position and facing to the bit, and its errand: what it is doing
// (action state, animation), whether it walks by the path mover or along points, the points it
// still has to walk, and the action spot it works at.
#include <string>

// "fnv1a64:" and 16 lowercase hex digits.
std::string StateDigest();
// The text the digest is taken over, one line per part: for finding where two runs part.
std::string StateDigestText();
