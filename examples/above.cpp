// above - the `name,score` records of standard input whose score is above N,
// written back as CSV on standard output: a RecordWriting over the records
// read by a RecordEnumerator.
//
//   $ printf 'name,score\nada,36\n"Lovelace, A.",141\n' | above 100
//   name,score
//   "Lovelace, A.",141
//
// A first line `name,score` is a header and is skipped; the output always
// starts with it. A name may be quoted as in CSV, and is quoted in the
// output exactly where it holds a comma, a quote or a line end; a score is
// an int, with blanks around it allowed. Anything else (no N or a bad one, a
// line with too few or too many fields, a score that is no int, a quote left
// open, a failed read, a failed write) is reported on standard error in one
// line, and the program exits with status 1; the records written before
// stay written.
#include <charconv>
#include <cstddef>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <tuple>

#include "recordenumerator.hpp"
#include "recordwriting.hpp"

namespace {

using Score = std::tuple<std::string, int>;

/// The records whose score is above a bound.
class Above : public RecordWriting<std::string, int> {
public:
    Above(std::ostream& out, int bound)
        : RecordWriting<std::string, int>(out, ',', {"name", "score"}), _bound(bound)
    {
    }

protected:
    bool cond(const Score& e) const override { return std::get<1>(e) > _bound; }

private:
    int _bound;
};

int run(int bound)
{
    // Standard input stays synchronised with C stdio: the enumerator tells
    // its failed read from its end. Untied from it, standard output is
    // flushed by the pattern alone, which tells why a write failed.
    std::cin.tie(nullptr);
    RecordEnumerator<std::string, int> records(std::cin, ',');
    records.skipHeader({"name", "score"});
    Above pr(std::cout, bound);
    pr.addEnumerator(&records);
    pr.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: above N\n";
        return 1;
    }
    const std::string text = *std::next(argv);
    const char* const end = std::next(text.data(), static_cast<std::ptrdiff_t>(text.size()));
    int bound = 0;
    const auto [last, error] = std::from_chars(text.data(), end, bound);
    if (error != std::errc() || last != end || text.empty()) {
        std::cerr << "above: N must be an int: \"" << text << "\"\n";
        return 1;
    }
    try {
        return run(bound);
    } catch (const std::exception& e) {
        std::cerr << "above: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "above: unknown error\n";
    }
    return 1;
}
