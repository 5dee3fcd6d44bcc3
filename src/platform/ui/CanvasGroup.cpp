/*
 * Folds the enabled groups from a transform up to its root into one alpha and two flags; with no
 * group found, the defaults stand.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace engine {

CanvasGroup::State CanvasGroup::Effective(const Transform* t) {
    State s;
    for (; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            if (c->destroyed()) continue;
            auto* g = ComponentCast<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            s.alpha *= g->alpha();
            s.interactable = s.interactable && g->interactable();
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
            stop = stop || g->ignoreParentGroups();
        }
        // Tested only after all of this object's components, so its other groups still count.
        if (stop) break;
    }
    return s;
}

}  // namespace engine
