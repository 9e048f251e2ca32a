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

#include "maximumsearch.hpp"
#include "recordenumerator.hpp"

namespace {

/// A name, its score and where it stood.
struct Entry {
    std::string name;
    int score = 0;
    unsigned long long line = 0;
};

using Scores = RecordEnumerator<std::string, int>;

/// The records of a RecordEnumerator, each with its line.
class EntryEnumerator : public Enumerator<Entry> {
public:
    /// Borrows `records`, which must outlive the enumerator.
    explicit EntryEnumerator(Scores& records) : _records(records) {}

    void first() override { _records.first(); }
    void next() override { _records.next(); }
    bool end() const override { return _records.end(); }
    Entry current() const override
    {
        auto [name, score] = _records.current();
        return Entry{std::move(name), score, _records.line()};
    }

private:
    Scores& _records;
};

/// The entry with the highest score; the earliest of equal ones.
class TopScore : public MaximumSearch<Entry, int> {
protected:
    int func(const Entry& e) const override { return e.score; }
};

int run()
{
    // Standard input stays synchronised with C stdio: the enumerator tells
    // its failed read from its end.
    Scores records(std::cin, ',');
    records.skipHeader({"name", "score"});
    EntryEnumerator entries(records);
    TopScore pr;
    pr.addEnumerator(&entries);
    pr.run();
    if (pr.found()) {
        const Entry& best = pr.item();
        std::cout << "topscore: " << best.name << " with " << best.score << " (line " << best.line
                  << ")\n";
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
