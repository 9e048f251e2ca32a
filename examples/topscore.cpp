// topscore - the name with the highest score in `name,score` lines on
// standard input, and the line it stands on: a MaximumSearch over the
// records read by a RecordEnumerator.
//
//   $ printf 'name,score\nada,36\n"Lovelace, A.",41\nbob,41\n' | topscore
//   topscore: Lovelace, A. with 41 (line 3)
//
// A first line `name,score` is a header and is skipped. A name may be quoted
// as in CSV ("Lovelace, A.", with "" for a quote inside); a score is an int,
// with blanks around it allowed. Ties go to the earliest line. Without any
// record the answer is "no scores". Anything else (a line with too few or
// too many fields, a score that is no int, a quote left open, a failed read)
// is reported on standard error, and the program exits with status 1
// without an answer.
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <tuple>

#include "maximumsearch.hpp"
#include "recordenumerator.hpp"

namespace {

using Record = std::tuple<std::string, int>;
using Scores = RecordEnumerator<std::string, int>;

/// A record's score and the line it stands on: the value the search
/// compares, and keeps with the best record.
struct Scored {
    int score = 0;
    unsigned long long line = 0;
};

/// The higher score is the better; the line plays no part, so that the
/// earliest of equal scores stays.
struct HigherScore {
    bool operator()(const Scored& a, const Scored& b) const { return a.score > b.score; }
};

/// The record with the highest score, read where the enumerator holds it:
/// only the best one is copied.
class TopScore : public MaximumSearch<Record, Scored, HigherScore> {
public:
    /// Borrows `records`, the enumerator walked, for the line of each.
    explicit TopScore(const Scores& records) : _records(records) {}

protected:
    Scored func(const Record& e) const override { return {std::get<1>(e), _records.line()}; }

private:
    const Scores& _records;
};

int run()
{
    // Standard input stays synchronised with C stdio: the enumerator tells
    // its failed read from its end.
    Scores records(std::cin, ',');
    records.skipHeader({"name", "score"});
    TopScore pr(records);
    pr.addEnumerator(&records);
    pr.run();
    if (pr.found()) {
        std::cout << "topscore: " << std::get<0>(pr.item()) << " with " << pr.best().score
                  << " (line " << pr.best().line << ")\n";
    } else {
        std::cout << "no scores\n";
    }
    if (!std::cout.flush()) {
        const int error = errno;
        std::cerr << "topscore: write error: " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main()
{
    try {
        return run();
    } catch (const std::exception& e) {
        std::cerr << "topscore: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "topscore: unknown error\n";
    }
    return 1;
}
