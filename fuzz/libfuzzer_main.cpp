// The libFuzzer entry of fuzz_<name>: the target registered as WARDWALK_FUZZ_NAME.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Body body = [] {
        const fuzz::Body b = fuzz::Find(WARDWALK_FUZZ_NAME);
        if (!b) fuzz::Abort("no fuzz target " WARDWALK_FUZZ_NAME);
        return b;
    }();
    return body(data, size);
}
