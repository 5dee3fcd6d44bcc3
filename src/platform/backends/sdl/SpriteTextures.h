#pragma once
// Textures for sprites by name. No art ships with the game, so a sprite is drawn as its colour
// (a white texture), except the shapes made here: "circle" (a disc with a soft edge) and "ring"
// (its outline). Shared by the world's sprites and the interface.
#include <string>
#include <unordered_map>

namespace engine {

class SpriteTextures {
public:
    SpriteTextures() = default;
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    // Needs a current GL context.
    void Init();
    unsigned white() const { return m_White; }
    // The texture for a sprite name (white for an empty or unknown name), made on first use.
    unsigned Get(const std::string& name);

private:
    unsigned m_White = 0;
    std::unordered_map<std::string, unsigned> m_Made;
};

}  // namespace engine
