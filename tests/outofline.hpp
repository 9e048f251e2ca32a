// Enumerators whose first() or next() GCC 12 misreads when they are left out
// of line: the call only copies a member of class type onto another of the
// same object (`_cur = _from`), which GCC's ipa-modref takes as changing
// nothing. Both walk kOutOfLineItems. The tests built at -O2 and -O3 walk
// them through the patterns and through EnumeratorRange.
#ifndef FAKTORIALIS_TESTS_OUTOFLINE_HPP
#define FAKTORIALIS_TESTS_OUTOFLINE_HPP

#include <array>
#include <cstddef>
#include <vector>

#include "enumerator.hpp"

namespace testing_outofline {

using Items = std::vector<long long>;

inline const Items kOutOfLineItems{3, -1, 4, -1, 5, 9, -2, 6};

// The items; first() copies an iterator onto the cursor, out of line.
class FirstOutOfLine : public Enumerator<long long> {
public:
    FirstOutOfLine() : _from(kOutOfLineItems.cbegin()), _to(kOutOfLineItems.cend()), _cur(_from) {}
    [[gnu::noinline]] void first() override { _cur = _from; }
    void next() override { ++_cur; }
    bool end() const override { return _cur == _to; }
    long long current() const override { return *_cur; }

private:
    Items::const_iterator _from, _to, _cur;
};

// The items as a chain of states; next() copies the following state onto
// the cursor, out of line.
class NextOutOfLine : public Enumerator<long long> {
public:
    NextOutOfLine()
    {
        for (std::size_t i = 0; i < kOutOfLineItems.size(); ++i) {
            _states.at(i) = State{kOutOfLineItems[i], i + 1};
        }
        _states.back() = State{0, 0};
    }
    void first() override { _cur = _states.front(); }
    [[gnu::noinline]] void next() override { _cur = _states.at(_cur.following); }
    bool end() const override { return _cur.following == 0; }
    long long current() const override { return _cur.item; }

private:
    struct State {
        long long item;
        std::size_t following;  // 0 at the end
    };
    std::array<State, 9> _states{};
    State _cur{};
};

}  // namespace testing_outofline

#endif
