#pragma once
// Draws the 3D world through every enabled camera: the mesh renderers' primitives, flat shaded
// under one directional light with a soft ambient, opaque ones first and then the see-through
// ones back to front, the world's flat sprites, and the particles of every emitter as round camera-facing quads.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class SpriteRenderer;
class SpriteTextures;

struct SceneLight {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));  // the way the light travels
    float ambientBelow = 0.42f;  // ambient on faces turned down ...
    float ambientAbove = 0.58f;  // ... and up, so walls and floors read apart even in shade
    float diffuse = 0.5f;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    // Needs a current GL 3.3 context with loaded entry points.
    bool Init(SpriteTextures* sprites, std::string* error);
    // The whole world into the current framebuffer of `width` x `height` pixels. Without any
    // camera the frame is cleared to the default background.
    void Render(int width, int height);

    SceneLight& light() { return m_Light; }
    // What the last Render drew (tests, benchmarks).
    int drawnMeshes() const { return m_DrawnMeshes; }
    int drawnParticles() const { return m_DrawnParticles; }
    int drawnSprites() const { return m_DrawnSprites; }

private:
    struct Item {
        glm::mat4 model;
        glm::vec4 color;
        int primitive;
        float depth;
    };
    void RenderCamera(const Camera& cam);
    void DrawItem(const Item& item, float viewDet);
    void DrawSprites(const glm::mat4& view, const glm::mat4& viewProj);
    void UploadStream(const std::vector<float>& floats);
    void DrawParticles(const Camera& cam, const glm::mat4& viewProj);

    SceneLight m_Light;
    unsigned m_MeshProgram = 0, m_ParticleProgram = 0;
    int m_uViewProj = -1, m_uModel = -1, m_uNormal = -1, m_uColor = -1, m_uLightDir = -1, m_uAmbient = -1,
        m_uDiffuse = -1;
    int m_uParticleViewProj = -1;
    unsigned m_SpriteProgram = 0;
    int m_uSpriteViewProj = -1, m_uSpriteTex = -1;
    SpriteTextures* m_Sprites = nullptr;
    struct SpriteItem {
        const SpriteRenderer* sprite;
        glm::mat4 model;
        float depth;
    };
    struct SpriteRun {
        unsigned texture;
        int first, count;
    };
    std::vector<SpriteItem> m_SpriteItems;
    std::vector<SpriteRun> m_SpriteRuns;
    unsigned m_Vao[5] = {}, m_Vbo[5] = {};
    int m_VertexCount[5] = {};
    unsigned m_ParticleVao = 0, m_ParticleVbo = 0;
    std::size_t m_ParticleCapacity = 0;
    std::vector<Item> m_Opaque, m_Blended;
    std::vector<float> m_ParticleVerts;
    int m_DrawnMeshes = 0, m_DrawnParticles = 0, m_DrawnSprites = 0;
};

}  // namespace engine
