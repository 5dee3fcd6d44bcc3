/*
 * Handlers called from animations, each acting at once on a sound, a popup or an object in the
 * scene. The running temperature is the one value kept between calls; the rest pass names or
 * indexes on to the sound and menu managers. A missing text, image, parent or menu manager makes
 * the call do nothing visible.
 */
#include "dentist/AnimEvents.h"

#include <cmath>
#include <cstdio>

#include "dentist/LevelManager.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace DentistGame {

void AnimEvents::PlayButtonClickSound(bool play) {
    if (play) OrchidSoundManager::PlaySound("ButtonClick");
}

void AnimEvents::PlaySound(const std::string& name) { OrchidSoundManager::PlaySound(name); }

std::string AnimEvents::ThermometerText(double value) {
    // Ties go to the even tenth: 36.25 gives 362.5, then 362, shown as "36.2".
    const double tenths = std::nearbyint(value * 10.0);  // the default rounding: halves to even
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

void AnimEvents::AddValueToThemometer() {
    thermometerValue += 0.2;
    // The display runs one step ahead of the stored value: from 36.0 the first call stores 36.2
    // and shows "36.4".
    if (engine::Text* t = thermometerText.get()) t->set_text(ThermometerText(thermometerValue + 0.2));
}

void AnimEvents::SetOrderInLayer() {
    engine::Transform* p = transform()->parent();
    if (!p) return;
    auto* c = p->gameObject()->GetComponent<engine::Canvas>();
    // Added only when the parent has none, so repeated calls reuse one canvas.
    if (!c) c = p->gameObject()->AddComponent<engine::Canvas>();
    c->set_overrideSorting(true);
    c->sortingOrder = 2;
}

void AnimEvents::OpenPopup(int index) {
    OrchidMenuManager* menus = LevelManager::Menus();
    // A negative index must be refused before the cast, which would turn it into a huge one.
    if (!menus || index < 0 || index >= static_cast<int>(menus->disabledObjects.size())) return;
    menus->ShowPopUpMenu(menus->disabledObjects[static_cast<std::size_t>(index)].get());
}

void AnimEvents::SetImageToBeTransparent() {
    if (engine::Image* i = objectImage.get()) i->set_sprite(transparentSprite);
}

void AnimEvents::PlayBurgijaSound() { OrchidSoundManager::PlaySound("BlanketSound"); }
// Stops by name, so it must match the name the play call uses.
void AnimEvents::StopBurgijaSound() { OrchidSoundManager::StopSound("BlanketSound"); }
void AnimEvents::PlayVadjenjeZuba() { OrchidSoundManager::PlaySound("ThermometerSound"); }

}  // namespace DentistGame
