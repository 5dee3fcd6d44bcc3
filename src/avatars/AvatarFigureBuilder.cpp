/*
 * Makes the templates for characters' bodies out of primitive meshes. RegisterTemplates gathers
 * the figure ids named in the settings and registers a builder for each; when that builder runs,
 * LookFor supplies colours, sizes and style, and Build assembles a tree of joints and pieces with
 * an animator on the root. Joints are the nodes the animator moves, pieces the meshes hanging from
 * them. The settings have to be filled before RegisterTemplates is called, since it takes its ids
 * from them.
 */
#include "avatars/AvatarFigureBuilder.h"

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "avatars/AvatarFigure.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ObjectPool.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"

using engine::AnimatedProperty;
using engine::AnimatorChannel;
using engine::AnimatorState;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Primitive;
using engine::Transform;

namespace {

glm::vec4 Opaque(const glm::vec3& c) { return {c, 1.0f}; }

// Only the place is set here. Size goes on the pieces, so stretching one mesh never distorts what
// else hangs from the joint, and a turn of the joint pivots about its own origin.
GameObject* Joint(const char* name, Transform* parent, const glm::vec3& at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    return go;
}

// A mesh piece centred at `at` in its joint, `size` across.
GameObject* Piece(const char* name, Transform* parent, Primitive p, const glm::vec3& at, const glm::vec3& size,
                  const glm::vec4& colour) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    // The cylinder and capsule are 2 tall at scale 1.
    const bool tall = p == Primitive::Cylinder || p == Primitive::Capsule;
    // A neck 0.1 tall gets a y scale of 0.05, and 2 x 0.05 gives the 0.1 again.
    go->transform()->set_localScale(tall ? glm::vec3(size.x, size.y * 0.5f, size.z) : size);
    go->AddComponent<MeshRenderer>(p, colour);
    return go;
}

// The offset is the pose and the amplitude the swing around it, so a channel given no amplitude
// holds still, like the arms in "laydown".
AnimatorChannel Channel(GameObject* target, AnimatedProperty p, glm::vec3 offset, glm::vec3 amplitude = {},
                        float cycles = 1.0f, float phase = 0.0f) {
    return AnimatorChannel::Wave(target, p, offset, amplitude, cycles, phase);
}

AnimatorState State(const char* name, float length, std::vector<AnimatorChannel> channels) {
    AnimatorState s;
    s.name = name;
    s.length = length;
    // States repeat, "drink" and "work" included, so whoever asks for an animation must also ask
    // for the one that follows it.
    s.loop = true;
    s.channels = std::move(channels);
    return s;
}

// 32-bit FNV-1a: an id gives the same number in every run and on every platform, which std::hash
// does not promise. Reading the bytes as unsigned keeps those above 127 from turning negative
// where char is signed.
std::uint32_t Hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

AvatarFigureProperty AvatarFigureBuilder::LookFor(std::string_view figureID) {
    if (const AvatarFigureProperty* look = GameSettings::GetInstance().GetAvatarFigureProperty(figureID)) return *look;
    static const glm::vec3 tops[] = {{0.85f, 0.35f, 0.3f}, {0.3f, 0.55f, 0.85f}, {0.95f, 0.75f, 0.25f},
                                     {0.55f, 0.4f, 0.75f}, {0.4f, 0.7f, 0.4f}};
    static const glm::vec3 skins[] = {{0.96f, 0.8f, 0.66f}, {0.78f, 0.57f, 0.42f}, {0.55f, 0.38f, 0.26f}};
    static const char* hairs[] = {"short", "long", "bun", "bald"};
    // The divisions peel separate choices off one hash, 5 x 3 x 4 = 60 combinations: h = 137 gives
    // top 137 % 5 = 2, skin 27 % 3 = 0 and hair 9 % 4 = 1, "long". Reordering or resizing a table
    // changes the look of ids without a settings record.
    const std::uint32_t h = Hash(figureID);
    // What is not set below, such as height and width, stays at the defaults of
    // AvatarFigureProperty.
    AvatarFigureProperty look;
    look.id = std::string(figureID);
    look.top = tops[h % 5];
    look.skin = skins[(h / 5) % 3];
    look.hairStyle = hairs[(h / 15) % 4];
    look.outfit = figureID.find("doctor") != std::string_view::npos ? "coat" : "casual";
    return look;
}

GameObject* AvatarFigureBuilder::Build(const AvatarFigureProperty& look, Transform* parent) {
    // Height stretches trunk and limbs, while the head pieces have fixed sizes: at 1 the top of
    // the face is at 0.9 + 0.68 + 0.43 = 2.01, at 1.2 it is at about 2.33, both before the root's
    // scale.
    const float hgt = look.height;
    const float w = look.width;
    const glm::vec4 skin = Opaque(look.skin);
    const glm::vec4 hair = Opaque(look.hair);
    const bool coat = look.outfit == "coat";
    const bool scrubs = look.outfit == "scrubs";
    const glm::vec4 top = Opaque(look.top);
    const glm::vec4 bottom = Opaque(look.bottom);
    const glm::vec4 white(0.97f, 0.97f, 0.95f, 1.0f);
    const glm::vec4 shoe(0.15f, 0.13f, 0.12f, 1.0f);
    const glm::vec4 eye(0.08f, 0.08f, 0.1f, 1.0f);
    const glm::vec4 sleeve = coat ? white : top;

    GameObject* root = GameObject::Create(look.id.empty() ? std::string("Figure") : look.id, parent);
    // Hips: the legs hang from here to the floor.
    const float hip = 0.9f * hgt;
    // At height 1 the soles lie at 0.9 - 0.86 - 0.04 = 0, on the floor. Changing the hip height or
    // the leg offsets alone would leave the figure floating or sunk.
    GameObject* body = Joint("Body", root->transform(), {0.0f, hip, 0.0f});
    Transform* b = body->transform();

    Piece("Torso", b, Primitive::Box, {0.0f, 0.33f * hgt, 0.0f}, {0.5f * w, 0.62f * hgt, 0.3f}, top);
    if (coat) {
        // The white coat hangs open below the waist and shows the shirt in a strip at the front.
        Piece("Coat", b, Primitive::Box, {0.0f, 0.2f * hgt, -0.01f}, {0.56f * w, 0.9f * hgt, 0.33f}, white);
        // The depths are layered: the coat's front is at z = -0.01 + 0.165 = 0.155, the shirt
        // strip reaches 0.17 and the badge 0.18. Moved back behind 0.155, either would vanish
        // inside the coat.
        Piece("Shirt", b, Primitive::Box, {0.0f, 0.45f * hgt, 0.16f}, {0.16f * w, 0.36f * hgt, 0.02f}, top);
        Piece("Badge", b, Primitive::Box, {0.14f * w, 0.5f * hgt, 0.17f}, {0.08f, 0.05f, 0.02f},
              glm::vec4(0.85f, 0.2f, 0.2f, 1.0f));
    } else if (scrubs) {
        Piece("Collar", b, Primitive::Box, {0.0f, 0.6f * hgt, 0.14f}, {0.22f * w, 0.08f, 0.03f}, bottom);
    }

    GameObject* head = Joint("Head", b, {0.0f, 0.68f * hgt, 0.0f});
    Transform* hd = head->transform();
    Piece("Neck", hd, Primitive::Cylinder, {0.0f, 0.04f, 0.0f}, {0.14f, 0.1f, 0.14f}, skin);
    Piece("Face", hd, Primitive::Sphere, {0.0f, 0.24f, 0.0f}, {0.36f, 0.38f, 0.36f}, skin);
    // Eyes on the +Z side show which way the character faces.
    Piece("EyeL", hd, Primitive::Box, {-0.07f, 0.27f, 0.17f}, {0.05f, 0.06f, 0.02f}, eye);
    Piece("EyeR", hd, Primitive::Box, {0.07f, 0.27f, 0.17f}, {0.05f, 0.06f, 0.02f}, eye);
    // A style without a branch here adds no piece, and that is how "bald" from LookFor gets its
    // bare head. "cap" comes only from a settings record, as LookFor does not pick it by itself.
    if (look.hairStyle == "short") {
        Piece("Hair", hd, Primitive::Sphere, {0.0f, 0.32f, -0.03f}, {0.38f, 0.26f, 0.36f}, hair);
    } else if (look.hairStyle == "long") {
        Piece("Hair", hd, Primitive::Sphere, {0.0f, 0.32f, -0.03f}, {0.39f, 0.27f, 0.37f}, hair);
        Piece("HairBack", hd, Primitive::Box, {0.0f, 0.14f, -0.12f}, {0.36f, 0.36f, 0.12f}, hair);
    } else if (look.hairStyle == "bun") {
        Piece("Hair", hd, Primitive::Sphere, {0.0f, 0.32f, -0.03f}, {0.38f, 0.25f, 0.36f}, hair);
        Piece("Bun", hd, Primitive::Sphere, {0.0f, 0.45f, -0.1f}, {0.16f, 0.16f, 0.16f}, hair);
    } else if (look.hairStyle == "cap") {
        // With scrubs the cap takes the colour of the trousers; with other outfits it takes the
        // hair colour.
        const glm::vec4 cap = scrubs ? bottom : hair;
        Piece("Cap", hd, Primitive::Cylinder, {0.0f, 0.38f, 0.0f}, {0.38f, 0.14f, 0.38f}, cap);
        Piece("Brim", hd, Primitive::Box, {0.0f, 0.33f, 0.17f}, {0.3f, 0.03f, 0.14f}, cap);
    }

    // Arms hang from the shoulders; a rotation about x swings them (negative: forward).
    const float shoulder = 0.6f * hgt;
    const float armX = 0.31f * w;
    GameObject* armL = Joint("ArmL", b, {-armX, shoulder, 0.0f});
    GameObject* armR = Joint("ArmR", b, {armX, shoulder, 0.0f});
    // The pieces sit below the joint's origin, so turning the joint swings the whole arm from the
    // shoulder, hand included.
    for (GameObject* arm : {armL, armR}) {
        Piece("Sleeve", arm->transform(), Primitive::Box, {0.0f, -0.26f * hgt, 0.0f}, {0.13f, 0.56f * hgt, 0.14f},
              sleeve);
        Piece("Hand", arm->transform(), Primitive::Sphere, {0.0f, -0.57f * hgt, 0.0f}, glm::vec3(0.13f), skin);
    }
    GameObject* legL = Joint("LegL", b, {-0.12f * w, 0.0f, 0.0f});
    GameObject* legR = Joint("LegR", b, {0.12f * w, 0.0f, 0.0f});
    for (GameObject* leg : {legL, legR}) {
        Piece("Leg", leg->transform(), Primitive::Box, {0.0f, -0.42f * hgt, 0.0f}, {0.18f * w, 0.82f * hgt, 0.2f},
              bottom);
        Piece("Shoe", leg->transform(), Primitive::Box, {0.0f, -0.86f * hgt, 0.05f}, {0.18f * w, 0.08f, 0.3f}, shoe);
    }

    auto* animator = root->AddComponent<engine::Animator>();
    // Nothing in play reads a figure's joints: they are posed for the picture alone.
    animator->set_pictureOnly(true);
    using P = AnimatedProperty;
    // Channel offsets count from the pose built above, so a zero offset leaves the body at hip
    // height. That is why "laydown" uses 0.2 - hip: at height 1 it is -0.7, which brings the hips
    // from 0.9 down to 0.2.
    const glm::vec3 none(0.0f);
    const glm::vec3 held(-80.0f, 0.0f, 0.0f);  // arms out in front
    animator->AddState(State("idle", 2.4f,
                             {Channel(body, P::localPosition, none, {0.0f, 0.015f, 0.0f}),
                              Channel(armL, P::localEulerAngles, none, {3.0f, 0.0f, 2.0f}),
                              Channel(armR, P::localEulerAngles, none, {3.0f, 0.0f, -2.0f}, 1.0f, 0.5f)}));
    // Each arm shares its phase with the opposite leg, and the two legs differ by 0.5, so they
    // swing against each other. The body bobs twice per 0.7 s loop, once for each step.
    animator->AddState(State("walk", 0.7f,
                             {Channel(legL, P::localEulerAngles, none, {32.0f, 0.0f, 0.0f}),
                              Channel(legR, P::localEulerAngles, none, {32.0f, 0.0f, 0.0f}, 1.0f, 0.5f),
                              Channel(armL, P::localEulerAngles, none, {26.0f, 0.0f, 0.0f}, 1.0f, 0.5f),
                              Channel(armR, P::localEulerAngles, none, {26.0f, 0.0f, 0.0f}),
                              Channel(body, P::localPosition, none, {0.0f, 0.04f, 0.0f}, 2.0f, 0.25f)}));
    // Both arms move in the same phase, between -84 and -76 degrees, so the hands stay level with
    // each other under a load while the legs keep walking.
    animator->AddState(State("carry", 0.7f,
                             {Channel(legL, P::localEulerAngles, none, {28.0f, 0.0f, 0.0f}),
                              Channel(legR, P::localEulerAngles, none, {28.0f, 0.0f, 0.0f}, 1.0f, 0.5f),
                              Channel(armL, P::localEulerAngles, held, {4.0f, 0.0f, 0.0f}, 2.0f),
                              Channel(armR, P::localEulerAngles, held, {4.0f, 0.0f, 0.0f}, 2.0f),
                              Channel(body, P::localPosition, none, {0.0f, 0.03f, 0.0f}, 2.0f, 0.25f)}));
    // Uses the same held pose as "carry", so the arms stay out in front when a loaded character
    // stops.
    animator->AddState(State("carryIdle", 2.0f,
                             {Channel(armL, P::localEulerAngles, held, {2.0f, 0.0f, 0.0f}),
                              Channel(armR, P::localEulerAngles, held, {2.0f, 0.0f, 0.0f}),
                              Channel(body, P::localPosition, none, {0.0f, 0.012f, 0.0f})}));
    animator->AddState(State("work", 0.6f,
                             {Channel(armL, P::localEulerAngles, {-60.0f, 0.0f, 0.0f}, {22.0f, 0.0f, 0.0f}),
                              Channel(armR, P::localEulerAngles, {-60.0f, 0.0f, 0.0f}, {22.0f, 0.0f, 0.0f}, 1.0f, 0.5f),
                              Channel(body, P::localEulerAngles, {8.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 2.0f)}));
    animator->AddState(State("drink", 1.6f,
                             {Channel(armR, P::localEulerAngles, {-150.0f, 0.0f, 12.0f}, {8.0f, 0.0f, 0.0f}),
                              Channel(head, P::localEulerAngles, {-18.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f})}));
    // On the back, hips a little above the place it lies on, legs toward +z.
    animator->AddState(State("laydown", 3.0f,
                             {Channel(body, P::localEulerAngles, {-90.0f, 0.0f, 0.0f}),
                              Channel(body, P::localPosition, {0.0f, 0.2f - hip, 0.0f}, {0.0f, 0.01f, 0.0f}),
                              Channel(armL, P::localEulerAngles, {0.0f, 0.0f, -8.0f}),
                              Channel(armR, P::localEulerAngles, {0.0f, 0.0f, 8.0f})}));
    // Characters change animation by firing a trigger named like the state, so each name in
    // AvatarAnimation needs a state of exactly that spelling above.
    animator->AddTriggerForEveryState();
    animator->set_defaultState("idle");

    auto* figure = root->AddComponent<AvatarFigure>();
    figure->animator = animator;
    // The same scale that AvatarFigure::Init sets, so the template already has its size in play.
    root->transform()->set_localScale(glm::vec3(AvatarFigure::kScale));
    return root;
}

void AvatarFigureBuilder::RegisterTemplates() {
    const GameSettings& settings = GameSettings::GetInstance();
    // An id may be gathered more than once, for example from a doctor set and again from the
    // figure records. That does no harm, because the builder registered depends on the id alone.
    std::vector<std::string> ids;
    if (!settings.playerFigureID.empty()) ids.push_back(settings.playerFigureID);
    // Either set may be absent, hence the test before its figure ids are read.
    for (const auto* set : {&settings.m_CustomerProperty, &settings.m_DoctorProperty})
        if (*set)
            for (const std::string& id : (*set)->figureIDs)
                if (!id.empty()) ids.push_back(id);
    for (const AvatarFigureProperty& f : settings.avatarFigures) ids.push_back(f.id);
    for (const std::string& id : ids) {
        // A pool keeps the template it was given; replacing it under the pool would pull it away.
        if (const engine::Prefab* held = engine::Prefabs::Find(id); held && engine::ObjectPools::FindByTemplate(held))
            continue;
        // The id is captured by value because the builder outlives this list. The look is fetched
        // when the builder runs, so it follows the settings as they are at that moment.
        engine::Prefabs::Register(id, [id](Transform* parent) { return Build(LookFor(id), parent); });
    }
}
