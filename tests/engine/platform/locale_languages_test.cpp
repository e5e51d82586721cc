// The desktop's language from the POSIX locale variables, in their order of precedence.

#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>
#include <map>

using namespace engine;

TEST(LocaleLanguages, TheFirstSetVariableNamesItAndTheCLocaleNamesNone) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        // Stands in for the process environment; a variable missing from the map is unset, which
        // differs from one set to an empty string.
        Env env;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "en_GB.UTF-8"}}, {"en_GB.UTF-8"}},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, {"zh_CN.UTF-8"}},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "fr_FR"}}, {"fr_FR"}},
        {{{"LC_ALL", ""}, {"LANG", "de_DE"}}, {"de_DE"}}, // empty counts as unset
        {{{"LC_ALL", "C"}, {"LANG", "en_US"}}, {}},       // C names no language
        {{{"LANG", "POSIX"}}, {}},
        {{{"LANG", "C.UTF-8"}}, {}},
    };
    for (const Case& c : cases) {
        // Returns null for a missing name, as getenv does, so the real environment cannot sway a
        // case. The pointer refers into c.env, which outlives the call.
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [name, value] : c.env)
            shown += name + "=" + value + " ";
        // With all three variables set, only LC_ALL's fr_FR is expected: the values are not
        // merged, and an encoding suffix such as .UTF-8 stays on.
        EXPECT_EQ(localeLanguages(env), c.expected) << shown;
    }
}
