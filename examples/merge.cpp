// merge - the keys of two files, each sorted by key, merged in ascending
// order: a key of both files as it is, `< key` for a key of the first file
// only, `> key` for one of the second only. A MergeEnumerator over the keys
// read by two StreamEnumerators, walked by a range-for over an
// EnumeratorRange; its OrderError names the keys and the line.
//
//   $ printf 'apple\nfig\npear\n' > a; printf 'fig\nkiwi\n' > b
//   $ merge a b
//   < apple
//   fig
//   > kiwi
//   < pear
//
// A key is a word, one a line, and keys compare byte by byte. Each file must
// be in strictly ascending order: a key not above the one before it in the
// same file ends the program with
//   merge: FILE: left source, line N, item M: key "KEY" not above the key
//   before it, "KEY"
// (on one line; `right source` for the second file) and status 1, after the keys below it have been
// printed. A file that can't be opened or read is reported on standard error the same way, with
// status 1; so is a command line without exactly two files.
//
// The keys are written a block at a time (a line at a time to a
// terminal). A write that fails (a full disk, a closed standard output, a
// pipe whose reader has gone while SIGPIPE is ignored) ends the program
// there, before it reads on, with
//   merge: write error: REASON
// and status 1. When bad data ends the program first, the keys before it
// are written then: if that fails, the write error is reported before the
// bad data.
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "enumeratorrange.hpp"
#include "mergeenumerator.hpp"
#include "streamenumerator.hpp"

namespace {

/// The keys of a file, read by a StreamEnumerator; its errors name the file,
/// and its line() is the merge's, in the order errors. A key is a view of
/// the token the reader holds, valid until the next first() or next(): the
/// merge keeps a source's item only while the source stands on it, so that
/// the key's text is the reader's and the merge's own copy, its Key, alone.
class KeyFile : public Enumerator<std::string_view> {
public:
    explicit KeyFile(const std::string& name) : _name(name), _in(name), _keys(_in) {}

    const std::string& name() const { return _name; }
    bool opened() const { return _in.is_open(); }
    /// The line of the current key.
    unsigned long long line() const { return _keys.line(); }

    void first() override
    {
        guard([this] { _keys.first(); });
    }
    void next() override
    {
        guard([this] { _keys.next(); });
    }
    bool end() const override { return _keys.end(); }
    std::string_view current() const override { return *_keys.held(); }

private:
    template <typename Step>
    void guard(Step step)
    {
        try {
            step();
        } catch (const StreamError& e) {
            throw std::runtime_error(_name + ": " + e.what());
        }
    }

    std::string _name;
    std::ifstream _in;
    StreamEnumerator<std::string> _keys;
};

/// The keys of both files, merged: each key's text is its own key. The
/// sources' class named, the merge reaches their line().
class Merge : public MergeEnumerator<std::string_view, std::string, KeyFile> {
public:
    using MergeEnumerator::MergeEnumerator;

protected:
    std::string key(const std::string_view& e) const override { return std::string(e); }
};

}  // namespace

namespace {

/// Says that writing to standard output failed with `error`, the errno of
/// the failed write; returns the exit status.
int writeError(int error)
{
    std::cerr << "merge: write error: " << std::strerror(error) << '\n';
    return 1;
}

/// Writes what standard output holds; returns 0, or the status of a failed
/// write after saying so.
int flushOutput()
{
    if (!std::cout.flush()) {
        return writeError(errno);
    }
    return 0;
}

int run(const std::vector<std::string>& args)
{
    if (args.size() != 3) {
        std::cerr << "usage: merge FILE1 FILE2\n";
        return 1;
    }
    KeyFile left(args[1]);
    if (!left.opened()) {
        std::cerr << "merge: " << left.name() << ": cannot open: " << std::strerror(errno) << '\n';
        return 1;
    }
    KeyFile right(args[2]);
    if (!right.opened()) {
        std::cerr << "merge: " << right.name() << ": cannot open: " << std::strerror(errno) << '\n';
        return 1;
    }
    Merge merged(left, right);
    try {
        for (const Merge::Pair& keys : EnumeratorRange(merged)) {
            if (keys.first && keys.second) {
                std::cout << *keys.first << '\n';
            } else if (keys.first) {
                std::cout << "< " << *keys.first << '\n';
            } else {
                std::cout << "> " << *keys.second << '\n';
            }
            if (!std::cout) {
                return writeError(errno);
            }
        }
    } catch (const OrderError& e) {
        const KeyFile& file = e.side() == OrderError::Side::LEFT ? left : right;
        flushOutput();
        std::cerr << "merge: " << file.name() << ": " << e.what() << '\n';
        return 1;
    }
    return flushOutput();
}

}  // namespace

// Every exception, bad data and std::bad_alloc alike, ends the program with
// one line on standard error and status 1; the lines already printed stay
// printed (or their write error is the line before).
int main(int argc, char* argv[])
{
    try {
        return run(std::vector<std::string>(argv, std::next(argv, argc)));
    } catch (const std::exception& e) {
        flushOutput();
        std::cerr << "merge: " << e.what() << '\n';
    } catch (...) {
        flushOutput();
        std::cerr << "merge: unknown error\n";
    }
    return 1;
}
