#pragma once
// A coloured rectangle, optionally showing a sprite (by name), optionally with rounded corners, and
// optionally filled only in part: a bar that drains along x or y, or a clock-like radial wipe.
//
// Fill origins: horizontal 0 = left, 1 = right; vertical 0 = bottom, 1 = top; radial 0 = bottom,
// 1 = right, 2 = top, 3 = left. A radial fill sweeps from its origin clockwise (or counter-clockwise)
// around the centre; the mesh is a fan over the part that is filled, with uvs that map the whole
// rectangle, so a sprite stays in place while it is wiped.
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { simple, filled };
    enum class FillMethod { horizontal, vertical, radial360 };

    // Empty: none, a plain colour. A picture's name ("dentist/tooth_good", see SpriteArt.h) is
    // drawn from its SVG file at the size the rectangle has on screen.
    const std::string& sprite() const { return m_Sprite; }
    void set_sprite(std::string name);
    // Sizes the rectangle to the picture's own size (its SVG's width and height, in canvas units);
    // false, changing nothing, when the sprite is not a picture or its file is missing or malformed.
    bool SetNativeSize();
    Type type() const { return m_Type; }
    void set_type(Type t);
    FillMethod fillMethod() const { return m_FillMethod; }
    void set_fillMethod(FillMethod m);
    int fillOrigin() const { return m_FillOrigin; }
    void set_fillOrigin(int origin);
    float fillAmount() const { return m_FillAmount; }
    void set_fillAmount(float amount);  // clamped to 0..1
    bool fillClockwise() const { return m_FillClockwise; }
    void set_fillClockwise(bool clockwise);
    // Corner radius in canvas units; the renderer rounds the rectangle's corners (0: square).
    float cornerRadius() const { return m_CornerRadius; }
    void set_cornerRadius(float r);
    // Keep a picture's proportions inside the rectangle: drawn as large as fits, centred.
    bool preserveAspect = false;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string m_Sprite;
    Type m_Type = Type::simple;
    FillMethod m_FillMethod = FillMethod::horizontal;
    int m_FillOrigin = 0;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    float m_CornerRadius = 0.0f;
};

}  // namespace engine
