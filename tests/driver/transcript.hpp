// Every text that the program writes, each written out once here: the prompts and the heading
// on standard output, the messages on standard error. Also the worked example that several
// tests feed it, and the whole outcome of a run.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process.hpp"

namespace paros_test {

// `text` with each line feed written as CR LF, as a Windows stream in text mode writes it, and
// as a terminal shows what a program writes.
inline std::string crlf_line_ends(std::string_view text)
{
    std::string written;
    for (const char c : text) {
        if (c == '\n')
            written += '\r';
        written += c;
    }
    return written;
}

// The k-th number, as the prompts and the messages name it.
inline std::string number_name(int k)
{
    return "j(" + std::to_string(k) + ")";
}

// The prompt for the k-th number.
inline std::string prompt(int k)
{
    return number_name(k) + " =";
}

// The prompts for the first `count` numbers, when the input is not echoed.
inline std::string first_prompts(int count)
{
    std::string written;
    for (int k = 1; k <= count; ++k)
        written += prompt(k);
    return written;
}

// All ten prompts, with no line break between them when the input is not echoed.
inline const std::string prompts = first_prompts(10);
inline const std::string heading = "a H halmaz elemei:";
// Every run writes the prompts and the heading before the listing.
inline const std::string dialogue = prompts + heading;

// The first read that failed, as a test names it: its kind and the number it was for.
struct Failure {
    enum class Kind { none, input_ended, invalid, unreadable, no_memory };
    Kind kind = Kind::none;
    int k = 0;

    friend bool operator==(const Failure&, const Failure&) = default;
};

inline constexpr Failure no_failure{};
inline constexpr Failure unreadable{Failure::Kind::unreadable};
constexpr Failure input_ended_before(int k)
{
    return {Failure::Kind::input_ended, k};
}
constexpr Failure invalid(int k)
{
    return {Failure::Kind::invalid, k};
}
constexpr Failure no_memory_for(int k)
{
    return {Failure::Kind::no_memory, k};
}

// The message for `failure` on standard error, with line feeds; none for no failure.
inline std::string message(Failure failure)
{
    switch (failure.kind) {
    case Failure::Kind::none: return "";
    case Failure::Kind::input_ended: return "\nhiba: a bemenet veget ert a " + number_name(failure.k) + " elott\n";
    case Failure::Kind::invalid: return "\nhiba: " + number_name(failure.k) + " nem ervenyes egesz szam\n";
    case Failure::Kind::unreadable: return "\nhiba: a bemenet nem olvashato\n";
    case Failure::Kind::no_memory: return "\nhiba: nincs eleg memoria a " + number_name(failure.k) + " olvasasahoz\n";
    }
    throw std::invalid_argument("no such kind of failure");
}

// The message when standard output could not be written, after any message for a read.
inline const std::string unwritable = "\nhiba: a kimenet nem irhato\n";

// A whole run that lists `listing` after the prompts and the heading, and that ends with
// `failure`. With `windows`, standard error ends its lines as Windows text mode does.
inline Outcome whole_run(std::string_view listing, Failure failure, bool windows)
{
    const std::string err = message(failure);
    return {dialogue + std::string(listing), windows ? crlf_line_ends(err) : err,
            exited(failure == no_failure ? 0 : 1)};
}

// Every text above once, each after a name of its own, without the line breaks around a message,
// and with 1 for the number that a prompt or a message names: what the docs are checked against.
inline std::vector<std::pair<std::string, std::string>> every_text()
{
    std::vector<std::pair<std::string, std::string>> texts = {
        {"prompt", prompt(1)},
        {"heading", heading},
        {"input_ended", message(input_ended_before(1))},
        {"invalid", message(invalid(1))},
        {"unreadable", message(unreadable)},
        {"no_memory", message(no_memory_for(1))},
        {"unwritable", unwritable},
    };
    for (auto& [name, text] : texts)
        std::erase(text, '\n');
    return texts;
}

// One number a line, each line ended by a line feed.
inline constexpr std::string_view worked_example = "4\n7\n-2\n0\n13\n8\n8\n5\n10\n3\n";
inline constexpr std::string_view worked_listing = "4,-2,0,8,8,10,";

} // namespace paros_test
