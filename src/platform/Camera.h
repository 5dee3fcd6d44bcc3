#pragma once
// A perspective or orthographic camera on a scene object. The renderer draws through every
// enabled camera in depth order; the game converts between world and screen through it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

class Camera : public Behaviour {
public:
    float fieldOfView = 40.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 200.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    glm::vec4 backgroundColor{0.55f, 0.75f, 0.85f, 1.0f};
    Rect rect{0, 0, 1, 1};  // viewport in normalised coordinates

    // The enabled camera named "Main Camera", else the first enabled camera.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    Rect pixelRect() const;
    glm::mat4 viewMatrix() const;        // world -> camera space, mirrored to a right-handed view
    glm::mat4 projectionMatrix() const;  // for the pixel rect's aspect
    // Screen points are pixels with the origin at the bottom left; z is the distance from the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // A ray from the camera through a screen point: origin and unit direction.
    void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // The matrices are worked out again only when something they are made from has changed: the
    // camera's world pose for the view; the lens fields and the pixel rect's size for the
    // projection. The keys are compared bit for bit, so a kept matrix is the very one a fresh
    // computation would give (the goal arrow and the world-space bars project points every frame).
    struct ViewKey {
        float values[7];  // world position, world rotation
    };
    struct ProjectionKey {
        float values[6];  // field of view, near, far, orthographic size, pixel width, pixel height
        bool orthographic;
    };
    const glm::mat4& KeptView() const;
    const glm::mat4& KeptProjection() const;
    const glm::mat4& KeptInverseViewProjection() const;
    mutable bool m_HasView = false, m_HasProjection = false, m_HasInverse = false;
    mutable ViewKey m_ViewKey{};
    mutable ProjectionKey m_ProjectionKey{};
    mutable glm::mat4 m_View{1.0f}, m_Projection{1.0f}, m_InverseViewProjection{1.0f};
};

}  // namespace engine
