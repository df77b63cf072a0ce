// The program takes nothing from its command line or its environment: a run with arguments, or
// in a locale whose numbers are written otherwise, gives the same outcome as one with neither.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"
#include "target.hpp"
#include "transcript.hpp"

namespace paros_test {

namespace {

// German groups digits in threes with a full stop: read in that locale, "1.000" would be a
// thousand, and a thousand would be written "1.000". In the classic locale the full stop ends
// the first number, 1, and fails the second read.
constexpr std::string_view grouped_input = "1.000\n2000 4 6 8 10 12 14 16 18\n";
constexpr std::string_view grouping_locale = "de_DE.UTF-8";

struct Surroundings {
    const char* name;
    std::vector<std::string> arguments;
    std::string variable; // set to the grouping locale, if any
};

void PrintTo(const Surroundings& surroundings, std::ostream* os)
{
    *os << surroundings.name;
}

const Surroundings surroundings[] = {
    {"help_option", {"--help"}, ""},  {"dash", {"-"}, ""},
    {"file_name", {"numbers"}, ""}, // a file of other numbers, in the fixture's folder
    {"LC_ALL", {}, "LC_ALL"},         {"LANG", {}, "LANG"},
    {"LC_NUMERIC", {}, "LC_NUMERIC"},
};

class ArgumentsAndEnvironment : public testing::TestWithParam<Surroundings> {
protected:
    // A folder of its own, with the grouping locale made in it and a file of other numbers, so
    // that the machine's own locales stay as they are.
    static void SetUpTestSuite()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "paros-environment.XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            return;
        fixture = folder;
        std::ofstream(fixture / "numbers") << "2 4 6 8 10 12 14 16 18 20\n";
        const Outcome made =
            run({"localedef", "--quiet", "-i", "de_DE", "-f", "UTF-8", (fixture / grouping_locale).string()}, "");
        if (made.status == exited(0))
            locale_made = true;
        else
            why_no_locale = "localedef could not make " + std::string(grouping_locale) + ": " + made.err;
    }

    static void TearDownTestSuite()
    {
        if (!fixture.empty())
            std::filesystem::remove_all(fixture);
    }

    // The program run with the locale variables as a user of this system might have them, and
    // `variable`, if any, set to the grouping locale, which its own LOCPATH finds. Some UTF-8
    // locale stays in force, so that wine can name a path of any letters.
    static Command in_environment(const std::string& variable)
    {
        Command command = {"env", "-u", "LC_ALL", "-u", "LC_NUMERIC", "LANG=C.UTF-8"};
        if (!variable.empty()) {
            command.push_back("LOCPATH=" + fixture.string());
            command.push_back(variable + "=" + std::string(grouping_locale));
        }
        command.insert(command.end(), target().command.begin(), target().command.end());
        return command;
    }

    static inline std::filesystem::path fixture;
    static inline bool locale_made = false;
    static inline std::string why_no_locale = "no folder could be made for the locale";
};

TEST_P(ArgumentsAndEnvironment, ChangeNothing)
{
    const Surroundings& given = GetParam();
    if (!given.variable.empty() && !locale_made)
        GTEST_SKIP() << why_no_locale;
    ASSERT_FALSE(fixture.empty()) << why_no_locale;

    const Outcome neither = run(in_environment(""), grouped_input);
    ASSERT_EQ(neither, expected("", invalid(2)));

    Command command = in_environment(given.variable);
    std::transform(
        given.arguments.begin(), given.arguments.end(), std::back_inserter(command),
        [](const std::string& argument) { return argument == "numbers" ? (fixture / argument).string() : argument; });
    EXPECT_EQ(run(command, grouped_input), neither);
}

INSTANTIATE_TEST_SUITE_P(Given, ArgumentsAndEnvironment, testing::ValuesIn(surroundings),
                         [](const testing::TestParamInfo<Surroundings>& param) { return param.param.name; });

} // namespace

} // namespace paros_test
