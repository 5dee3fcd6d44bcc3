// The pictures' size reader: any text gives either a size that is a positive finite number up to
// the limit, or a reason; the same text always gives the same answer.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "platform/SvgSize.h"

WARDWALK_FUZZ_TARGET(svg_size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    const auto got = engine::ReadSvgSize(text, &error);
    if (got) {
        for (float v : {got->x, got->y})
            if (!(std::isfinite(v) && v > 0.0f && v <= 100000.0f)) fuzz::Abort("a size out of range: " + std::to_string(v));
    } else if (error.empty()) {
        fuzz::Abort("refused without a reason");
    }
    const auto again = engine::ReadSvgSize(text);
    if (bool(again) != bool(got) || (got && *again != *got)) fuzz::Abort("two readings of one text disagree");
    return 0;
}
