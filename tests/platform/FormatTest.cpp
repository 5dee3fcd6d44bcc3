/*
 * Checks positional formatting against expected text: numbered placeholders, doubled braces, width
 * specifiers and the way booleans and floats print.
 */
#include <gtest/gtest.h>

#include "platform/Format.h"

namespace {

TEST(Format, PositionalPlaceholders) {
    struct Case { const char* pattern; std::string expected; };
    const Case cases[] = {
        {"[MessageSystem] 激活{0}事件,传递{1}个参数", "[MessageSystem] 激活a事件,传递2个参数"},
        {"{1}-{0}-{1}", "2-a-2"},
        {"no placeholders", "no placeholders"},
        {"{2} stays when out of range", "{2} stays when out of range"},
        {"{x} and {", "{x} and {"},
        {"{{0}} is {0}", "{0} is a"},
        {"{0:>4}|", "   a|"},
    };
    // Each pattern gets the same two arguments, "a" as {0} and 2 as {1}, so {2} is the first index
    // out of range.
    for (const auto& c : cases) EXPECT_EQ(engine::Format(c.pattern, "a", 2), c.expected) << c.pattern;
}

TEST(Format, ValuesPrintLikeTheGameLogs) {
    EXPECT_EQ(engine::Format("{0}", true), "True");
    EXPECT_EQ(engine::Format("{0}", false), "False");
    EXPECT_EQ(engine::Format("{0}", 0.5f), "0.5");
    EXPECT_EQ(engine::Format("{0}", 1.0f), "1");
}

}  // namespace
