/*
 * Draws the scene once for each active camera with a non-empty rectangle. Init has to succeed
 * first: it builds the programs and uploads the primitive meshes, which then stay unchanged.
 * Render sets up the viewport and clearing, and RenderCamera draws opaque meshes, sprites,
 * see-through meshes and particles in that order. Sprites and particles are rebuilt on the CPU for
 * every camera in the shared m_ParticleVerts and go through one stream buffer. The passes share GL
 * state, so the depth mask, culling and blending that one leaves behind matter to the next.
 */
#include "platform/backends/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/backends/sdl/GlApi.h"
#include "platform/backends/sdl/GlShader.h"
#include "platform/backends/sdl/PrimitiveMesh.h"
#include "platform/backends/sdl/SpriteTextures.h"

namespace engine {
namespace {

// uNormal is the inverse transpose of the model's 3x3 part, which keeps normals perpendicular to
// faces under uneven scale. `flat` loses nothing, as the three vertices of a triangle carry the
// same normal.
const char* kMeshVs = R"(#version 330 core
in vec3 aPos;
in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
flat out vec3 vNormal;
void main() {
    vNormal = normalize(uNormal * aNormal);
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* kMeshFs = R"(#version 330 core
flat in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec2 uAmbient;
uniform float uDiffuse;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float ambient = mix(uAmbient.x, uAmbient.y, n.y * 0.5 + 0.5);
    float light = ambient + uDiffuse * max(dot(n, -uLightDir), 0.0);
    fragColor = vec4(min(uColor.rgb * light, vec3(1.0)), uColor.a);
}
)";

// Positions arrive in world space already, so there is no model matrix. aCorner is passed through
// untouched: -1 to 1 across a particle, 0 to 1 as texture coordinate across a sprite.
const char* kParticleVs = R"(#version 330 core
in vec3 aPos;
in vec4 aColor;
in vec2 aCorner;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Rounds the square quad: full alpha up to 0.6 from the centre, half at 0.8, none from 1.0 on. The
// quad's corners lie at about 1.41 and are discarded.
const char* kParticleFs = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, length(vCorner)));
    if (a < 0.01) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

const char* kSpriteFs = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vCorner) * vColor;
    if (c.a < 0.01) discard;
    fragColor = c;
}
)";

// The attribute offsets in Init and the vertex writers in DrawParticles and DrawSprites must
// change together with this.
constexpr int kParticleFloats = 9;  // position 3, colour 4, corner 2

float Det3(const glm::mat4& m) { return glm::determinant(glm::mat3(m)); }

}  // namespace

// Makes GL calls, so the context must still be current. After an Init that stopped early some
// names are still 0, which the GL delete calls for buffers and arrays ignore.
SceneRenderer::~SceneRenderer() {
    if (!gl::DeleteProgram) return;  // never initialised
    if (m_MeshProgram) gl::DeleteProgram(m_MeshProgram);
    if (m_ParticleProgram) gl::DeleteProgram(m_ParticleProgram);
    if (m_SpriteProgram) gl::DeleteProgram(m_SpriteProgram);
    gl::DeleteBuffers(5, m_Vbo);
    gl::DeleteVertexArrays(5, m_Vao);
    if (m_ParticleVbo) gl::DeleteBuffers(1, &m_ParticleVbo);
    if (m_ParticleVao) gl::DeleteVertexArrays(1, &m_ParticleVao);
}

bool SceneRenderer::Init(SpriteTextures* sprites, std::string* error) {
    // Kept but not owned. With null, sprites are drawn with texture 0 bound.
    m_Sprites = sprites;
    // The order of the names fixes locations 0 and 1, which the attribute pointers below rely on.
    // If a later step fails, programs already built stay in their members for the destructor.
    m_MeshProgram = CompileProgram(kMeshVs, kMeshFs, {"aPos", "aNormal"}, error);
    if (!m_MeshProgram) return false;
    m_ParticleProgram = CompileProgram(kParticleVs, kParticleFs, {"aPos", "aColor", "aCorner"}, error);
    if (!m_ParticleProgram) return false;
    m_uViewProj = gl::GetUniformLocation(m_MeshProgram, "uViewProj");
    m_uModel = gl::GetUniformLocation(m_MeshProgram, "uModel");
    m_uNormal = gl::GetUniformLocation(m_MeshProgram, "uNormal");
    m_uColor = gl::GetUniformLocation(m_MeshProgram, "uColor");
    m_uLightDir = gl::GetUniformLocation(m_MeshProgram, "uLightDir");
    m_uAmbient = gl::GetUniformLocation(m_MeshProgram, "uAmbient");
    m_uDiffuse = gl::GetUniformLocation(m_MeshProgram, "uDiffuse");
    m_uParticleViewProj = gl::GetUniformLocation(m_ParticleProgram, "uViewProj");
    // Sprites share the particles' vertex layout (position, colour, texture coordinate).
    m_SpriteProgram = CompileProgram(kParticleVs, kSpriteFs, {"aPos", "aColor", "aCorner"}, error);
    if (!m_SpriteProgram) return false;
    m_uSpriteViewProj = gl::GetUniformLocation(m_SpriteProgram, "uViewProj");
    m_uSpriteTex = gl::GetUniformLocation(m_SpriteProgram, "uTex");

    gl::GenVertexArrays(5, m_Vao);
    gl::GenBuffers(5, m_Vbo);
    const Primitive kinds[5] = {Primitive::Box, Primitive::Cylinder, Primitive::Capsule, Primitive::Plane,
                                Primitive::Sphere};
    for (Primitive p : kinds) {
        // The enum value is the slot in m_Vao, m_Vbo and m_VertexCount, so these values must stay
        // within 0 to 4.
        const int i = static_cast<int>(p);
        const std::vector<MeshVertex> verts = BuildPrimitiveMesh(p);
        m_VertexCount[i] = static_cast<int>(verts.size());
        gl::BindVertexArray(m_Vao[i]);
        gl::BindBuffer(GL_ARRAY_BUFFER, m_Vbo[i]);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                       GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        // The vertex array records the buffer bound at this moment, so drawing later needs only
        // the vertex array.
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    }

    gl::GenVertexArrays(1, &m_ParticleVao);
    gl::GenBuffers(1, &m_ParticleVbo);
    gl::BindVertexArray(m_ParticleVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_ParticleVbo);
    const GLsizei stride = kParticleFloats * sizeof(float);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl::EnableVertexAttribArray(1);
    // Colour follows 3 floats at byte 12, the corner follows 7 floats at byte 28, and the stride
    // is 36 bytes.
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    gl::BindVertexArray(0);
    return true;
}

void SceneRenderer::Render(int width, int height) {
    m_DrawnMeshes = 0;
    m_DrawnParticles = 0;
    m_DrawnSprites = 0;
    // Clearing obeys the scissor box and the depth mask, so both are reset before the first clear.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    bool cleared = false;
    for (const Camera* cam : Camera::allCameras()) {  // kept in depth order
        if (!cam->isActiveAndEnabled()) continue;
        const Rect r = cam->pixelRect();
        const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
        const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
        if (w <= 0 || h <= 0) continue;
        gl::Viewport(x, y, w, h);
        gl::Enable(GL_SCISSOR_TEST);
        // The viewport alone does not limit a clear; the scissor box keeps it inside this camera's
        // rectangle.
        gl::Scissor(x, y, w, h);
        gl::DepthMask(GL_TRUE);
        // The deepest camera paints the background; cameras drawn over it keep what is there.
        if (!cleared) {
            const glm::vec4& bg = cam->backgroundColor;
            gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            cleared = true;
        } else {
            // Fresh depth lets this camera's meshes show over whatever nearer depths an earlier
            // camera left.
            gl::Clear(GL_DEPTH_BUFFER_BIT);
        }
        RenderCamera(*cam);
        gl::Disable(GL_SCISSOR_TEST);
    }
    // Also reached when cameras exist but each is inactive or has an empty rectangle. The scissor
    // test is off here, so the whole frame is cleared.
    if (!cleared) {
        const Camera defaults;
        gl::ClearColor(defaults.backgroundColor.r, defaults.backgroundColor.g, defaults.backgroundColor.b, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    gl::Viewport(0, 0, width, height);
}

void SceneRenderer::RenderCamera(const Camera& cam) {
    const glm::mat4 view = cam.viewMatrix();
    const glm::mat4 viewProj = cam.projectionMatrix() * view;

    m_Opaque.clear();
    m_Blended.clear();
    for (const MeshRenderer* mr : MeshRenderer::All()) {
        if (!mr->isActiveAndEnabled() || mr->color.a <= 0.0f) continue;
        Item it;
        it.model = mr->transform()->localToWorldMatrix();
        it.color = mr->color;
        it.primitive = static_cast<int>(mr->primitive);
        // Column 3 is the object's origin, and the whole object is sorted by that one point. The
        // camera looks along -z in view space, so z = -5 gives depth 5.
        it.depth = -(view * it.model[3]).z;  // distance in front of the camera
        (mr->color.a >= 0.999f ? m_Opaque : m_Blended).push_back(it);
    }
    // Near to far for the opaque ones (the depth test then skips hidden pixels early), far to
    // near for the see-through ones so each blends over what is behind it.
    std::sort(m_Opaque.begin(), m_Opaque.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
    std::sort(m_Blended.begin(), m_Blended.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    gl::UseProgram(m_MeshProgram);
    gl::UniformMatrix4fv(m_uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The shader uses the direction as it comes, and light() lets callers set one of any length.
    // It must not be zero, as normalizing that gives NaN.
    const glm::vec3 l = glm::normalize(m_Light.direction);
    gl::Uniform3f(m_uLightDir, l.x, l.y, l.z);
    gl::Uniform2f(m_uAmbient, m_Light.ambientBelow, m_Light.ambientAbove);
    gl::Uniform1f(m_uDiffuse, m_Light.diffuse);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    const float viewDet = Det3(view);
    for (const Item& it : m_Opaque) DrawItem(it, viewDet);

    // Comes after the opaque meshes so that their depth hides the sprites behind them.
    DrawSprites(view, viewProj);
    if (!m_Blended.empty()) {
        // DrawSprites may have switched programs. Uniforms belong to their program, so the view
        // and light values set above still hold.
        gl::UseProgram(m_MeshProgram);
        gl::Enable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1,
        // where the colour factors would give 0.75.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through meshes are still tested against opaque depth but write none, so they cannot
        // cut one another out.
        gl::DepthMask(GL_FALSE);
        for (const Item& it : m_Blended) DrawItem(it, viewDet);
        gl::DepthMask(GL_TRUE);
    }
    gl::BindVertexArray(0);
    DrawParticles(cam, viewProj);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
}

void SceneRenderer::DrawItem(const Item& it, float viewDet) {
    const glm::mat3 m3(it.model);
    const float det = glm::determinant(m3);
    // The inverse below needs a determinant other than zero. It is a volume: a uniform scale of
    // 0.0001 already brings it down to about 1e-12.
    if (std::abs(det) < 1e-12f) return;  // scaled flat to nothing
    // A scale of (2, 1, 1) stretches normals by (0.5, 1, 1); the shader brings them back to unit
    // length.
    const glm::mat3 normal = glm::transpose(glm::inverse(m3));
    // The view mirrors the left-handed world, so outward faces reach the screen clockwise;
    // a mirroring scale on the object flips them back.
    gl::FrontFace(viewDet * det < 0 ? GL_CW : GL_CCW);
    gl::UniformMatrix4fv(m_uModel, 1, GL_FALSE, glm::value_ptr(it.model));
    gl::UniformMatrix3fv(m_uNormal, 1, GL_FALSE, glm::value_ptr(normal));
    gl::Uniform4f(m_uColor, it.color.r, it.color.g, it.color.b, it.color.a);
    gl::BindVertexArray(m_Vao[it.primitive]);
    gl::DrawArrays(GL_TRIANGLES, 0, m_VertexCount[it.primitive]);
    // Adds up over the cameras of a frame, so a mesh drawn by two of them counts twice.
    ++m_DrawnMeshes;
}

void SceneRenderer::DrawParticles(const Camera& cam, const glm::mat4& viewProj) {
    m_ParticleVerts.clear();
    // Quads are spanned by the camera's own axes, which is what turns them towards it.
    const glm::vec3 right = cam.transform()->right(), up = cam.transform()->up();
    int count = 0;
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const Particle& p : ps->particles()) {
            // Fade out over the last third of the life instead of popping.
            const float age = p.normalizedAge();
            // At age 0.83 this is 0.17 / 0.34 = 0.5. The max keeps an age beyond 1 from giving a
            // negative alpha.
            const float fade = age > 0.66f ? std::max(0.0f, (1.0f - age) / 0.34f) : 1.0f;
            const glm::vec4 c(p.color.r, p.color.g, p.color.b, p.color.a * fade);
            const glm::vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
            const glm::vec3 corners[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                                          p.position - rx + uy};
            const glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            // Two triangles sharing the 0-2 diagonal: 6 vertices, or 54 floats, per particle.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                const glm::vec3& q = corners[k];
                m_ParticleVerts.insert(m_ParticleVerts.end(), {q.x, q.y, q.z, c.r, c.g, c.b, c.a, uv[k].x, uv[k].y});
            }
            ++count;
        }
    }
    // Leaves before any GL state is touched, so UploadStream never gets an empty list from here.
    if (count == 0) return;
    UploadStream(m_ParticleVerts);
    gl::UseProgram(m_ParticleProgram);
    gl::UniformMatrix4fv(m_uParticleViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are not sorted, so written depth would let a near one blot out those drawn after
    // it.
    gl::DepthMask(GL_FALSE);
    gl::DrawArrays(GL_TRIANGLES, 0, count * 6);
    gl::DepthMask(GL_TRUE);
    gl::BindVertexArray(0);
    m_DrawnParticles = count;
}

}  // namespace engine

namespace engine {

// Replaces the start of the stream buffer and leaves m_ParticleVao bound, which the callers' draw
// calls depend on. A later upload overwrites this one, so each caller draws before the next
// upload.
void SceneRenderer::UploadStream(const std::vector<float>& floats) {
    gl::BindVertexArray(m_ParticleVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_ParticleVbo);
    const std::size_t bytes = floats.size() * sizeof(float);
    if (bytes > m_ParticleCapacity) {
        // Doubling keeps reallocations rare: from 1000 bytes a need of 1100 grows it to 2000, a
        // need of 2500 to exactly 2500.
        m_ParticleCapacity = std::max(bytes, m_ParticleCapacity * 2);
        // Allocates storage only; the copy follows below. The buffer name stays the same, so the
        // vertex array's pointers remain valid.
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_ParticleCapacity), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), floats.data());
}

void SceneRenderer::DrawSprites(const glm::mat4& view, const glm::mat4& viewProj) {
    m_SpriteItems.clear();
    for (const SpriteRenderer* sr : SpriteRenderer::All()) {
        if (!sr->isActiveAndEnabled() || sr->color.a <= 0.0f) continue;
        SpriteItem it;
        it.sprite = sr;
        it.model = sr->transform()->localToWorldMatrix();
        it.depth = -(view * it.model[3]).z;
        m_SpriteItems.push_back(it);
    }
    if (m_SpriteItems.empty()) return;
    // Sorting order first, as authored; within one order the farther ones first.
    std::sort(m_SpriteItems.begin(), m_SpriteItems.end(), [](const SpriteItem& a, const SpriteItem& b) {
        // Sorting order outranks distance, so a far sprite with a higher order is still drawn over
        // a near one.
        if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
        return a.depth > b.depth;
    });
    m_ParticleVerts.clear();
    m_SpriteRuns.clear();
    for (const SpriteItem& it : m_SpriteItems) {
        const SpriteRenderer& sr = *it.sprite;
        unsigned tex = 0;
        if (m_Sprites) {
            // The picture's size on screen, from two opposite corners seen through the camera.
            const glm::vec4 a = viewProj * it.model * glm::vec4(-sr.size * 0.5f, 0.0f, 1.0f);
            const glm::vec4 b = viewProj * it.model * glm::vec4(sr.size * 0.5f, 0.0f, 1.0f);
            glm::vec2 px(64.0f);
            // A corner at or behind the camera plane has no usable projection; the size then stays
            // at 64 x 64.
            if (a.w > 1e-4f && b.w > 1e-4f) {
                // Normalised coordinates span 2 units, so half the difference is a share of the
                // screen: -0.25 to 0.25 on a width of 1920 gives 0.25 * 1920 = 480 pixels.
                const glm::vec2 d = glm::abs(glm::vec2(b) / b.w - glm::vec2(a) / a.w) * 0.5f;
                px = d * glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
            }
            tex = m_Sprites->Get(sr.sprite, glm::min(px, glm::vec2(4096.0f)));
        }
        // Only neighbours with the same texture share a run, as regrouping would break the sorted
        // order. Textures A A B A give three runs, starting at vertices 0, 12 and 18.
        if (m_SpriteRuns.empty() || m_SpriteRuns.back().texture != tex)
            m_SpriteRuns.push_back({tex, static_cast<int>(m_ParticleVerts.size() / kParticleFloats), 0});
        const glm::vec2 h = sr.size * 0.5f;
        const glm::vec2 local[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            // Moved to world space here, so sprites with different transforms can share one draw
            // call.
            const glm::vec3 p(it.model * glm::vec4(local[k], 0.0f, 1.0f));
            m_ParticleVerts.insert(m_ParticleVerts.end(),
                                   {p.x, p.y, p.z, sr.color.r, sr.color.g, sr.color.b, sr.color.a, uv[k].x, uv[k].y});
        }
        m_SpriteRuns.back().count += 6;
    }
    UploadStream(m_ParticleVerts);
    gl::UseProgram(m_SpriteProgram);
    gl::UniformMatrix4fv(m_uSpriteViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // A sampler holds a texture unit's index, not a texture name; 0 matches the unit made active
    // next.
    gl::Uniform1i(m_uSpriteTex, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Disable(GL_CULL_FACE);  // seen from either side
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (const SpriteRun& r : m_SpriteRuns) {
        gl::BindTexture(GL_TEXTURE_2D, r.texture);
        gl::DrawArrays(GL_TRIANGLES, r.first, r.count);
    }
    gl::DepthMask(GL_TRUE);
    // The see-through meshes drawn next rely on culling being on.
    gl::Enable(GL_CULL_FACE);
    gl::BindVertexArray(0);
    m_DrawnSprites = static_cast<int>(m_SpriteItems.size());
}

}  // namespace engine
