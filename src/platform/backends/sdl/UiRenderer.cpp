/*
 * Turns the UI kit's draw lists into textured triangles and paints them in one batch per frame.
 * Shapes, labels and the stick all end in Push, which appends to a shared vertex array and cuts it
 * into commands wherever the texture or the clip changes, so the order of calls is the order of
 * painting. EndBatch uploads that array once and replays the commands. Render runs the whole
 * frame: collect the lists, prefetch their pictures, batch, flush, then age the text cache. Init
 * has to succeed before anything is drawn.
 */
#include "platform/backends/sdl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Joystick.h"
#include "platform/Log.h"
#include "platform/backends/sdl/GlApi.h"
#include "platform/backends/sdl/GlShader.h"
#include "platform/ui/UIRender.h"

namespace engine {
namespace {

// Maps pixels to clip space with y still pointing up, so no flip is needed: on a 1280 wide screen
// x = 0 becomes -1, 640 becomes 0 and 1280 becomes 1.
const char* kVs = R"(#version 330 core
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One multiplication serves every shape: the white texture leaves the plain vertex colour, and
// white glyphs take on the label's colour.
const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

constexpr float kPi = 3.14159265358979f;
// Segments per quarter circle: enough for a small corner, more for a big disc so its edge reads round.
int ArcSegments(float radius) { return std::clamp(static_cast<int>(radius / 4.0f), 6, 24); }

// The text measure the UI kit calls; it reaches the one live renderer.
TextCache* g_MeasureCache = nullptr;

// The UI kit takes a plain function, which has no renderer to hand, so the cache is reached
// through the global; without one the approximate measure answers.
glm::vec2 MeasureHook(const TextMeasureRequest& r) {
    if (!g_MeasureCache) return TextMetrics::ApproximateMeasure(r);
    return g_MeasureCache->Measure(r.text, r.fontSize, r.font, r.bold, r.italic);
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

UiRenderer::~UiRenderer() {
    // Unhooks the measure only if it still points at this renderer's cache; a hook that a later
    // renderer installed stays in place.
    if (g_MeasureCache == &m_Text) {
        g_MeasureCache = nullptr;
        TextMetrics::SetTextMeasure(nullptr);
    }
    // The GL entry points are pointers, null until they are loaded; without them no GL object can
    // have been made here.
    if (!gl::DeleteProgram) return;
    if (m_Program) gl::DeleteProgram(m_Program);
    if (m_Vbo) gl::DeleteBuffers(1, &m_Vbo);
    if (m_Vao) gl::DeleteVertexArrays(1, &m_Vao);
}

bool UiRenderer::Init(SpriteTextures* sprites, std::string* error) {
    m_SpriteTextures = sprites;
    m_Program = CompileProgram(kVs, kFs, {"aPos", "aUv", "aColor"}, error);
    if (!m_Program) return false;
    m_uScreen = gl::GetUniformLocation(m_Program, "uScreen");
    m_uTex = gl::GetUniformLocation(m_Program, "uTex");
    gl::GenVertexArrays(1, &m_Vao);
    gl::GenBuffers(1, &m_Vbo);
    gl::BindVertexArray(m_Vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // Strides and offsets follow the layout of Vertex, so a change to that struct has to be
    // matched here. The vertex array object remembers these settings, and EndBatch only has to
    // bind it.
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl::EnableVertexAttribArray(2);
    // GL_TRUE normalizes the bytes, so 255 reaches the shader as 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    gl::BindVertexArray(0);
    m_White = sprites->white();

    std::string why;
    // Text is optional: the hook is installed only once the fonts work, and a failure still lets
    // Init return true.
    if (m_Text.Init(&why)) {
        g_MeasureCache = &m_Text;
        TextMetrics::SetTextMeasure(&MeasureHook);
    } else {
        Log::Warning("Text: " + why + "; labels are not drawn");
    }
    return true;
}

unsigned UiRenderer::SpriteTexture(const std::string& name, const std::array<glm::vec2, 4>& corners) {
    // Corners: bottom-left, top-left, top-right, bottom-right, in pixels.
    const glm::vec2 size(glm::length(corners[3] - corners[0]), glm::length(corners[1] - corners[0]));
    // Edge lengths, not the bounding box, give the size, so a rotated 100x50 rectangle still asks
    // for a 100x50 picture.
    return m_SpriteTextures->Get(name, size);
}

void UiRenderer::BeginBatch(int width, int height) {
    // A minimized window may report 0; at least 1 keeps the shader from dividing by zero.
    m_Width = std::max(1, width);
    m_Height = std::max(1, height);
    m_Vertices.clear();
    m_Commands.clear();
}

void UiRenderer::Push(const Vertex& v, unsigned texture) {
    // Untextured shapes use the white texture, so they need no shader of their own and can share a
    // command with each other.
    if (!texture) texture = m_White;
    const int at = static_cast<int>(m_Vertices.size());
    // A run of vertices with equal state becomes one draw call: two quads with texture 5 and then
    // one with 7 give the commands (first 0, count 12) and (first 12, count 6). The clip rectangle
    // matters only while clipping is on.
    if (m_Commands.empty() || m_Commands.back().texture != texture || m_Commands.back().clipped != m_Clipped ||
        (m_Clipped && !(m_Commands.back().clip == m_Clip)))
        m_Commands.push_back({texture, at, 0, m_Clipped, m_Clip});
    m_Vertices.push_back(v);
    ++m_Commands.back().count;
}

void UiRenderer::Quad(const glm::vec2 c[4], const glm::vec4& color, unsigned texture, bool flipV) {
    const std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    // Normally the bottom corners sample v = 0; flipV gives them v = 1, for images stored top row
    // first.
    const float v0 = flipV ? 1.0f : 0.0f, v1 = flipV ? 0.0f : 1.0f;
    const Vertex q[4] = {{c[0].x, c[0].y, 0, v0, r, g, b, a},
                         {c[1].x, c[1].y, 0, v1, r, g, b, a},
                         {c[2].x, c[2].y, 1, v1, r, g, b, a},
                         {c[3].x, c[3].y, 1, v0, r, g, b, a}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six vertices
    // because there is no index buffer.
    for (int k : {0, 1, 2, 0, 2, 3}) Push(q[k], texture);
}

void UiRenderer::RoundedQuad(const glm::vec2 c[4], float radius, const glm::vec4& color, unsigned texture) {
    const glm::vec2 u = c[3] - c[0], v = c[1] - c[0];
    const float w = glm::length(u), h = glm::length(v);
    // A radius over half the shorter side would make the arcs overlap: 30 on a 100x20 bar becomes
    // 10, which gives it half-round ends.
    const float rad = std::min({radius, w * 0.5f, h * 0.5f});
    // Leaving here for an empty side also protects the divisions by w and h below.
    if (rad <= 0.5f || w <= 0 || h <= 0) {
        Quad(c, color, texture);
        return;
    }
    // Unit vectors along the rectangle's own edges, so the rounding follows a rotated rectangle.
    const glm::vec2 uh = u / w, vh = v / h;
    const std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    // Takes a point as pixels along the two edges and derives the texture coordinates from the
    // same fractions, so the picture is cut by the corners, not bent around them.
    auto at = [&](float s, float t) {
        const glm::vec2 p = c[0] + uh * s + vh * t;
        return Vertex{p.x, p.y, s / w, t / h, r, g, b, a};
    };
    // A fan from the centre round the outline: four quarter circles joined by the straight sides.
    const glm::vec2 centres[4] = {{rad, rad}, {w - rad, rad}, {w - rad, h - rad}, {rad, h - rad}};
    const int segments = ArcSegments(rad);
    std::vector<Vertex>& ring = m_Ring;  // kept from call to call: no allocation once warmed up
    ring.clear();
    for (int k = 0; k < 4; ++k) {
        // Each arc covers a quarter turn counterclockwise: k = 0 runs from left to down, k = 1
        // from down to right, and so on round the outline.
        const float start = kPi + k * kPi / 2;  // bottom-left arc starts pointing left
        // Both ends are included, so a radius of 40 gives 10 segments and 11 points per corner, 44
        // points and 44 triangles in all.
        for (int i = 0; i <= segments; ++i) {
            const float ang = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segments);
            ring.push_back(at(centres[k].x + rad * std::cos(ang), centres[k].y + rad * std::sin(ang)));
        }
    }
    const Vertex mid = at(w * 0.5f, h * 0.5f);
    for (size_t i = 0; i < ring.size(); ++i) {
        Push(mid, texture);
        Push(ring[i], texture);
        // The modulo joins the last point to the first and closes the outline.
        Push(ring[(i + 1) % ring.size()], texture);
    }
}

// The vertices are taken three at a time, so their count has to be a multiple of three; a leftover
// would shift the triangles that follow in the same command.
void UiRenderer::Triangles(const std::vector<Vertex>& vertices, unsigned texture) {
    for (const Vertex& v : vertices) Push(v, texture);
}

void UiRenderer::Label(const std::string& text, glm::vec2 lowerLeft, int pixelSize, const glm::vec4& color,
                       bool bold, bool italic, const std::string& font) {
    const TextTexture& t = m_Text.Get(text, pixelSize, font, bold, italic);
    // Empty text has no texture, and Push would turn the 0 into a white box.
    if (!t.texture) return;
    // Whole pixels keep the glyphs sharp.
    const float x = std::round(lowerLeft.x), y = std::round(lowerLeft.y);
    const glm::vec2 c[4] = {{x, y}, {x, y + t.height}, {x + t.width, y + t.height}, {x + t.width, y}};
    Quad(c, color, t.texture, true);  // the glyph image's first row is its top
}

void UiRenderer::DrawItem(const UIDrawItem& item) {
    // Push reads the clip from these members, so they are set before any shape is emitted and
    // switched off again below; the stick, drawn after the items, is therefore unclipped.
    m_Clipped = item.clipped;
    m_Clip = item.clipRect;
    switch (item.shape) {
        case UIShape::text:
            for (const TextPiece& p : item.text)
                Label(p.text, p.position, p.fontSize, p.color, p.bold, p.italic, item.font);
            break;
        case UIShape::rounded:
            RoundedQuad(item.corners.data(), item.cornerRadius, item.color, SpriteTexture(item.sprite, item.corners));
            break;
        case UIShape::rect:
        case UIShape::filled:
        case UIShape::mesh: {
            const unsigned tex = SpriteTexture(item.sprite, item.corners);
            if (item.vertices.empty() || item.indices.empty()) {
                // Only a plain rectangle falls back to its four corners; a filled image or a mesh
                // without geometry, such as a fill of zero, draws nothing.
                if (item.shape == UIShape::rect) Quad(item.corners.data(), item.color, tex);
                break;
            }
            const int n = static_cast<int>(item.vertices.size());
            for (int idx : item.indices) {
                if (idx < 0 || idx >= n) continue;  // a bad index in a custom mesh draws nothing there
                const UIVertex& s = item.vertices[static_cast<size_t>(idx)];
                // Vertices bring their own colours, so the item's colour is not applied here.
                Push({s.position.x, s.position.y, s.uv0.x, s.uv0.y, s.color.r, s.color.g, s.color.b, s.color.a}, tex);
            }
            break;
        }
    }
    m_Clipped = false;
    // Counts items, not draw calls, including those that produced no vertices.
    ++m_Drawn;
}

void UiRenderer::EndBatch() {
    if (m_Vertices.empty()) return;
    // Painting order alone decides what covers what, and culling is off so that mirrored shapes
    // still show.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Enable(GL_BLEND);
    // Colour blends by source alpha, while alpha accumulates as coverage: half-transparent over
    // opaque gives 0.5 + 1 * 0.5 = 1, so the target stays opaque.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Viewport(0, 0, m_Width, m_Height);
    gl::UseProgram(m_Program);
    gl::Uniform2f(m_uScreen, static_cast<float>(m_Width), static_cast<float>(m_Height));
    gl::Uniform1i(m_uTex, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(m_Vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    const size_t bytes = m_Vertices.size() * sizeof(Vertex);
    if (bytes > m_Capacity) {
        // Growing at least twofold keeps reallocations rare: with room for 1000 bytes and 1200
        // needed, 2000 are reserved. The null pointer only allocates; the upload follows.
        m_Capacity = std::max(bytes, m_Capacity * 2);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Capacity), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_Vertices.data());
    // Mirrors the GL scissor switch, which was turned off above, so it is touched only when a
    // command differs from the one before.
    bool scissor = false;
    for (const Command& c : m_Commands) {
        if (c.clipped != scissor) {
            if (c.clipped) gl::Enable(GL_SCISSOR_TEST);
            else gl::Disable(GL_SCISSOR_TEST);
            scissor = c.clipped;
        }
        if (c.clipped) {
            // Whole pixels that the clip covers at least half of, as the rasterizer decides for edges.
            const int x0 = static_cast<int>(std::lround(c.clip.x)), y0 = static_cast<int>(std::lround(c.clip.y));
            const int x1 = static_cast<int>(std::lround(c.clip.x + c.clip.width));
            const int y1 = static_cast<int>(std::lround(c.clip.y + c.clip.height));
            // Rounding the edges rather than the width makes neighbouring clips meet: x 10.4 and
            // width 20.2 give 10 to 31, so 21 pixels. GL rejects negative sizes, hence the floor
            // of 0.
            gl::Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        }
        gl::BindTexture(GL_TEXTURE_2D, c.texture);
        gl::DrawArrays(GL_TRIANGLES, c.first, c.count);
    }
    if (scissor) gl::Disable(GL_SCISSOR_TEST);
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    m_Vertices.clear();
    m_Commands.clear();
}

void UiRenderer::Render(int width, int height) {
    m_Drawn = 0;
    CollectUIDrawLists(m_Lists, m_ListScratch);
    // New pictures of this frame are rasterized together, on several threads, before drawing.
    m_Wants.clear();
    for (const UICanvasDrawList& list : m_Lists)
        for (const UIDrawItem& item : list.items)
            if (!item.sprite.empty() && item.shape != UIShape::text)
                m_Wants.push_back({&item.sprite, glm::vec2(glm::length(item.corners[3] - item.corners[0]),
                                                           glm::length(item.corners[1] - item.corners[0]))});
    // The wants point at names inside m_Lists, which must not change before this call. Their sizes
    // are worked out as in SpriteTexture, so the pictures prepared are those DrawItem asks for.
    m_SpriteTextures->Prefetch(m_Wants);
    BeginBatch(width, height);
    for (const UICanvasDrawList& list : m_Lists)
        for (const UIDrawItem& item : list.items) DrawItem(item);
    // Comes after the lists, so the stick lies on top of them, yet still goes into the same batch.
    DrawJoystick();
    EndBatch();
    // Comes after EndBatch because ageing may delete textures, and pending commands hold only
    // their names.
    m_Text.EndFrame();
}

}  // namespace engine

namespace engine {

void UiRenderer::DrawJoystick() {
    // One stick at most, looked up again now and then rather than every frame.
    if (!m_Joystick && --m_JoystickSearch <= 0) {
        m_Joystick = GameObject::FindObjectOfType<Joystick>();
        // The counter starts at 0, so the first call searches at once; after a miss the next
        // search comes on the 30th call.
        m_JoystickSearch = 30;
    }
    Joystick* j = m_Joystick.get();
    if (!j || !j->isActiveAndEnabled() || !j->visible()) return;
    // Fills the corners in the order Quad expects, starting at the bottom left.
    auto square = [](glm::vec2 c, float r, glm::vec2 out[4]) {
        out[0] = c + glm::vec2(-r, -r);
        out[1] = c + glm::vec2(-r, r);
        out[2] = c + glm::vec2(r, r);
        out[3] = c + glm::vec2(r, -r);
    };
    glm::vec2 q[4];
    square(j->centre(), j->radius, q);
    Quad(q, {0.1f, 0.1f, 0.1f, 0.25f}, SpriteTexture("circle"));
    Quad(q, {1, 1, 1, 0.7f}, SpriteTexture("ring"));
    // With a radius of 100 the knob's square reaches 45 pixels each way from its centre.
    square(j->knob(), j->radius * 0.45f, q);
    Quad(q, {1, 1, 1, 0.85f}, SpriteTexture("circle"));
    ++m_Drawn;
}

}  // namespace engine
