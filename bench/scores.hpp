// scores.hpp - what the benchmarks over `name,score` files share: the file's
// lines, drawn from a seeded generator, and the std::getline loop that the
// record readers are measured against.
#ifndef FAKTORIALIS_BENCH_SCORES_HPP
#define FAKTORIALIS_BENCH_SCORES_HPP

#include <charconv>
#include <istream>
#include <ostream>
#include <random>
#include <string>

namespace bench_scores {

/// Writes the header `name,score` and `lines` records after it: eight
/// letters from a to z and a score from 0 to 10^8, drawn from `random`.
inline void writeScores(std::ostream& out, std::mt19937_64& random, int lines)
{
    std::uniform_int_distribution<int> score(0, 100000000);
    std::uniform_int_distribution<int> letter('a', 'z');
    out << "name,score\n";
    for (int i = 0; i < lines; ++i) {
        std::string name;
        for (int k = 0; k < 8; ++k) {
            name += static_cast<char>(letter(random));
        }
        out << name << ',' << score(random) << '\n';
    }
}

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): the hand
// loop reads the line by pointer, as such loops do.

/// The first highest score of `in` after its header line, with its name
/// ("name score"), by a std::getline loop that splits each line at its comma
/// and reads the score with std::from_chars, checking nothing.
inline std::string topByGetline(std::istream& in)
{
    std::string line;
    std::string best;
    int bestScore = 0;
    bool found = false;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const std::size_t comma = line.find(',');
        int score = 0;
        std::from_chars(line.data() + comma + 1, line.data() + line.size(), score);
        if (!found || score > bestScore) {
            best = line.substr(0, comma);
            bestScore = score;
            found = true;
        }
    }
    return best + " " + std::to_string(bestScore);
}

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace bench_scores

#endif
