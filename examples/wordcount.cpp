// wordcount - how often each word of standard input occurs: an
// InPlaceSummation of the words read by a StreamEnumerator into a std::map,
// written by a Writing, one `word count` line each, in the words' byte order.
//
//   $ printf 'to be or\nnot to be\n' | wordcount
//   be 2
//   not 1
//   or 1
//   to 2
//
// A word is a run of characters between blanks (spaces, tabs, line ends).
// A failed read or write is reported on standard error in one line, and the
// program exits with status 1.
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "inplacesummation.hpp"
#include "rangeenumerator.hpp"
#include "streamenumerator.hpp"
#include "writing.hpp"

namespace {

using Counts = std::map<std::string, long long>;
using Count = std::pair<const std::string, long long>;

/// How often each word occurs, counted in place.
class WordCount : public InPlaceSummation<std::string, Counts> {
protected:
    void add(Counts& counts, const std::string& e) const override { ++counts[e]; }
};

/// A word and its count as one line.
class CountLines : public Writing<Count, std::string> {
public:
    using Writing<Count, std::string>::Writing;

protected:
    /// The line made in one piece: `e.first + ' ' + ...` would copy the
    /// word and then copy it again to make room for the rest.
    std::string func(const Count& e) const override
    {
        const std::string count = std::to_string(e.second);
        std::string line;
        line.reserve(e.first.size() + 1 + count.size());
        line += e.first;
        line += ' ';
        line += count;
        return line;
    }
};

int run()
{
    // Standard input stays synchronised with C stdio: the enumerator tells
    // its failed read from its end.
    StreamEnumerator<std::string> words(std::cin);
    WordCount counting;
    counting.addEnumerator(&words);
    counting.run();
    RangeEnumerator counts(counting.result());
    CountLines lines(std::cout);
    lines.addEnumerator(&counts);
    lines.run();
    return 0;
}

}  // namespace

int main()
{
    try {
        return run();
    } catch (const std::exception& e) {
        std::cerr << "wordcount: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "wordcount: unknown error\n";
    }
    return 1;
}
