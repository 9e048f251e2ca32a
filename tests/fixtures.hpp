// fixtures.hpp - what the test files share: the name of a table row, a walk
// of an enumerator from first() to end(), an enumerator that logs every call
// it receives, with the log's current() entries filtered out where the
// calling order allows any number of them, and the name of a stream error's
// kind.
#ifndef FAKTORIALIS_TESTS_FIXTURES_HPP
#define FAKTORIALIS_TESTS_FIXTURES_HPP

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "enumerator.hpp"
#include "hidden_run.hpp"
#include "streamerror.hpp"

namespace testing_fixtures {

/// A row's name: its `name` member; for a row run on both paths, the name
/// and the path ("TieVisible").
template <typename Row>
std::string nameOf(const Row& row)
{
    return row.name;
}

inline std::string nameOf(Path path)
{
    return path == Path::Visible ? "Visible" : "Hidden";
}

template <typename Row>
std::string nameOf(const std::tuple<Row, Path>& row)
{
    return nameOf(std::get<0>(row)) + nameOf(std::get<1>(row));
}

/// The name generator of every INSTANTIATE_TEST_SUITE_P.
struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return nameOf(row.param);
    }
};

/// The kind of a stream error as the tables write it: "malformed", "out of
/// range", "read error" or "write error".
inline std::string kindName(StreamError::Kind kind)
{
    switch (kind) {
    case StreamError::Kind::MALFORMED:
        return "malformed";
    case StreamError::Kind::OUT_OF_RANGE:
        return "out of range";
    case StreamError::Kind::READ_ERROR:
        return "read error";
    case StreamError::Kind::WRITE_ERROR:
        return "write error";
    }
    return "?";
}

/// Walks `enor` from first() to end(), asking current() and end() twice per
/// element, and gives up after `limit` elements so that a broken end() can't
/// hang the test.
template <typename Item>
std::vector<Item> walk(Enumerator<Item>& enor, std::size_t limit)
{
    std::vector<Item> items;
    for (enor.first(); !enor.end() && items.size() <= limit; enor.next()) {
        const Item item = enor.current();
        // A second call must give the same item; the analyser can't know that
        // current() is virtual and may be wrong.
        // cppcheck-suppress knownConditionTrueFalse
        EXPECT_EQ(item, enor.current()) << "current() changed without next()";
        EXPECT_FALSE(enor.end()) << "end() changed without next()";
        items.push_back(item);
    }
    return items;
}

using Log = std::vector<std::string>;

/// Walks a vector of items and logs every call it receives, after `prefix`
/// ("first", "end:false", "current:2", "next"), so that a test sees exactly
/// how far a walk went. A current() or next() that the enumerator contract
/// forbids (before first(), or once end() is true) fails the test, so a log
/// without its current() entries hides no such call.
class RecordingEnumerator : public Enumerator<int> {
public:
    RecordingEnumerator(Log& log, std::vector<int> items, std::string prefix = "")
        : _log(log), _items(std::move(items)), _prefix(std::move(prefix))
    {
    }
    void first() override
    {
        _log.push_back(_prefix + "first");
        _started = true;
        _ind = 0;
    }
    void next() override
    {
        _log.push_back(_prefix + "next");
        if (!onItem()) {
            ADD_FAILURE() << _prefix << "next() before first() or past the end";
            return;
        }
        ++_ind;
    }
    bool end() const override
    {
        const bool ended = _ind >= _items.size();
        _log.push_back(_prefix + (ended ? "end:true" : "end:false"));
        return ended;
    }
    int current() const override
    {
        if (!onItem()) {
            _log.push_back(_prefix + "current:none");
            ADD_FAILURE() << _prefix << "current() before first() or past the end";
            return 0;
        }
        _log.push_back(_prefix + "current:" + std::to_string(_items[_ind]));
        return _items[_ind];
    }

protected:
    bool onItem() const { return _started && _ind < _items.size(); }

    Log& _log;
    std::vector<int> _items;
    std::string _prefix;
    std::size_t _ind = 0;
    bool _started = false;
};

/// A RecordingEnumerator that also says, through itemsLeft(), how many items
/// are left, and logs that ("itemsLeft:3"). The recording base still fails
/// the test at a current() or next() past the end, so a procedure that trusts
/// the count too far is caught.
class CountedRecordingEnumerator : public RecordingEnumerator {
public:
    CountedRecordingEnumerator(Log& log, std::vector<int> items, std::string prefix = "")
        : RecordingEnumerator(log, std::move(items), std::move(prefix))
    {
    }
    std::size_t itemsLeft() const override
    {
        const std::size_t left = _started ? _items.size() - _ind : 0;
        _log.push_back(_prefix + "itemsLeft:" + std::to_string(left));
        return left;
    }
};

/// `log` without its current() entries, for the calling orders in which
/// current() may be called any number of times.
inline Log withoutCurrent(const Log& log)
{
    Log kept;
    std::copy_if(log.begin(), log.end(), std::back_inserter(kept), [](const std::string& entry) {
        return entry.find("current:") == std::string::npos;
    });
    return kept;
}

/// The integers from `from` up to `to`, saying how many are left.
class Upward : public Enumerator<int> {
public:
    Upward(int from, int to) : _from(from), _to(to) {}
    void first() override { _ind = _from; }
    void next() override { ++_ind; }
    bool end() const override { return _ind > _to; }
    int current() const override { return _ind; }
    std::size_t itemsLeft() const override
    {
        return _ind > _to ? 0 : static_cast<std::size_t>(_to - _ind) + 1;
    }

private:
    int _from;
    int _to;
    int _ind = 0;
};

/// The integers from `from` down to `to`: the same members as Upward's, so
/// that an Upward operation called on a Downward gives another answer.
class Downward : public Enumerator<int> {
public:
    Downward(int from, int to) : _from(from), _to(to) {}
    void first() override { _ind = _from; }
    void next() override { --_ind; }
    bool end() const override { return _ind < _to; }
    int current() const override { return _ind; }

private:
    int _from;
    int _to;
    int _ind = 0;
};

/// Where a Slot keeps its enumerator.
enum class Storage { VARIANT, UNIQUE_PTR };

inline std::string nameOf(Storage storage)
{
    return storage == Storage::VARIANT ? "Variant" : "UniquePtr";
}

/// A row run with each storage on each path ("InBodyVariantHidden").
template <typename Row>
std::string nameOf(const std::tuple<Row, Storage, Path>& row)
{
    return nameOf(std::get<0>(row)) + nameOf(std::get<1>(row)) + nameOf(std::get<2>(row));
}

/// An enumerator held in one place, first an Upward; replace() ends it and
/// creates a Downward in the same storage, as std::variant's emplace() does
/// or a unique_ptr reset whose new object gets the old address.
class Slot {
public:
    Slot(Storage storage, const Upward& up) : _storage(storage), _variant(up)
    {
        if (storage == Storage::UNIQUE_PTR) {
            // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): in place, ended by InPlace
            _pointer.reset(new (_buffer.data()) Upward(up));
        }
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() = default;

    /// The enumerator now in the slot.
    Enumerator<int>* get()
    {
        if (_storage == Storage::UNIQUE_PTR) {
            return _pointer.get();
        }
        return std::visit([](auto& enor) -> Enumerator<int>* { return &enor; }, _variant);
    }

    /// Puts `down` in place of the enumerator, in the same storage, and
    /// returns it.
    Enumerator<int>* replace(const Downward& down)
    {
        if (_storage == Storage::UNIQUE_PTR) {
            _pointer.reset();
            // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): in place, ended by InPlace
            _pointer.reset(new (_buffer.data()) Downward(down));
            return _pointer.get();
        }
        return &_variant.emplace<Downward>(down);
    }

private:
    /// Ends the object in the buffer without freeing the buffer.
    struct InPlace {
        void operator()(Enumerator<int>* enor) const { enor->~Enumerator(); }
    };

    Storage _storage;
    std::variant<Upward, Downward> _variant;
    using Buffer = std::array<unsigned char, std::max(sizeof(Upward), sizeof(Downward))>;
    alignas(Upward) alignas(Downward) Buffer _buffer{};
    std::unique_ptr<Enumerator<int>, InPlace> _pointer;
};

}  // namespace testing_fixtures

#endif
