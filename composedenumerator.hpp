/// @file
/// @brief ComposedEnumerator<Self, Item, SourceItems...>: the base of an
/// enumerator built on borrowed enumerators, written as four plain member
/// functions.
///
/// @class faktorialis::ComposedEnumerator
/// An enumerator whose items come from other enumerators, its sources, which
/// it borrows: the pairs of neighbours, the running difference, the groups
/// of equal keys, the merge of two sorted files. The class `Self` derives
/// from ComposedEnumerator<Self, Item, SourceItems...>, takes its sources in
/// the constructor, one Enumerator<S> for each S of SourceItems, and defines
/// four member functions; each gets a handle to each source, in the order of
/// SourceItems:
///
///  - `void start(Borrowed<S>&...)`: what first() does;
///  - `void step(Borrowed<S>&...)`: what next() does;
///  - `bool ended(const Borrowed<S>&...) const`: what end() answers;
///  - `Item item(const Borrowed<S>&...) const`: what current() returns.
///
/// A handle has the four operations of an Enumerator (and itemsLeft()), and
/// each calls the same operation of the source. The differences between
/// neighbours, x2 - x1, x3 - x2, ..., of the numbers of a source:
///
/// @code
/// #include "rangeenumerator.hpp"
/// #include "summation.hpp"
///
/// class Differences : public ComposedEnumerator<Differences, int, int> {
/// public:
///     using ComposedEnumerator::ComposedEnumerator;
///     void start(Borrowed<int>& numbers)
///     {
///         numbers.first();
///         if (!numbers.end()) {
///             _last = numbers.current();
///             step(numbers);
///         }
///     }
///     void step(Borrowed<int>& numbers)
///     {
///         numbers.next();
///         if (!numbers.end()) {
///             const int e = numbers.current();
///             _difference = e - _last;
///             _last = e;
///         }
///     }
///     bool ended(const Borrowed<int>& numbers) const { return numbers.end(); }
///     int item(const Borrowed<int>& /*numbers*/) const { return _difference; }
/// private:
///     int _last = 0;
///     int _difference = 0;
/// };
///
/// class Rises : public Summation<int> {
/// protected:
///     int func(const int& e) const override { return e; }
///     int neutral() const override { return 0; }
///     int add(const int& a, const int& b) const override { return a + b; }
///     bool cond(const int& e) const override { return e > 0; }
/// };
///
/// std::vector<int> v{3, 5, 4, 8, 8, 10};
/// RangeEnumerator numbers(v);
/// Differences steps(numbers);       // 2, -1, 4, 0, 2
/// Rises pr;
/// pr.addEnumerator(&steps);
/// pr.run();                         // pr.result() == 8
/// @endcode
///
/// The four functions may be public, as above: only ComposedEnumerator makes
/// handles, so no one else can call start(), step() or ended(). Or they may be
/// private, with `friend ComposedEnumerator;` in the class.
///
/// Calling order: first() calls start(), next() step(), end() ended() and
/// current() item(), once each, and nothing else; start() and step() keep the
/// Enumerator contract with the sources (enumerator.hpp): first() before
/// anything else, no current() or next() once end() is true. ended() and
/// item() read, and don't move, the sources. Errors pass out unchanged.
///
/// The sources are borrowed, not owned: each must outlive the enumerator,
/// and nothing else should move it during a walk. What the handles assume:
/// the calls that start() and step() make leave the sources and the
/// enumerator itself the objects they were, of the types they had (no source
/// destroyed and another object created in its storage, as the Enumerator
/// contract forbids anyway).
///
/// Cost: where the compiler sees the types (a pattern run over the
/// enumerator, with both as locals of the function that calls run()), the
/// enumerator's operations, the four functions and the sources' operations
/// are direct calls the compiler inlines, and a walk costs what the hand loop
/// over the sources does (bench/README.md, the composition of one's own). A
/// handle is two references; the class holds a pointer to each source.
#ifndef FAKTORIALIS_COMPOSEDENUMERATOR_HPP
#define FAKTORIALIS_COMPOSEDENUMERATOR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <type_traits>
#include <utility>

#include "detail/typesunchanged.hpp"
#include "enumerator.hpp"

namespace faktorialis {

/// An Enumerator<Item> built on borrowed enumerators of SourceItems..., its
/// operations those of `Self`: start(), step(), ended() and item().
template <typename Self, typename Item, typename... SourceItems>
class ComposedEnumerator : public Enumerator<Item> {
    static_assert(sizeof...(SourceItems) > 0, "an enumerator built on at least one source");

    // Notes the enumerator and its sources: each handle's call says that it
    // left their types as they were (detail/typesunchanged.hpp).
    using Kept = detail::TypesUnchanged<1 + sizeof...(SourceItems)>;

public:
    /// A borrowed source, as start(), step(), ended() and item() see it: each
    /// operation calls the source's. Made only by ComposedEnumerator, for
    /// one call of first(), next(), end() or current().
    template <typename S>
    class Borrowed {
    public:
        /// The source's first().
        [[gnu::always_inline]] void first()
        {
            _owner.holdAll(_kept, Indices());
            _items.first();
            _owner.holdAll(_kept, Indices());
        }
        /// The source's next(). Precondition: !end().
        [[gnu::always_inline]] void next()
        {
            _owner.holdAll(_kept, Indices());
            _items.next();
            _owner.holdAll(_kept, Indices());
        }
        /// The source's end().
        [[gnu::always_inline]] bool end() const
        {
            _owner.holdAll(_kept, Indices());
            const bool ended = _items.end();
            _owner.holdAll(_kept, Indices());
            return ended;
        }
        /// The source's current(). Precondition: !end().
        [[gnu::always_inline]] S current() const
        {
            _owner.holdAll(_kept, Indices());
            S item = _items.current();
            _owner.holdAll(_kept, Indices());
            return item;
        }
        /// The source's itemsLeft().
        [[gnu::always_inline]] std::size_t itemsLeft() const
        {
            _owner.holdAll(_kept, Indices());
            const std::size_t left = _items.itemsLeft();
            _owner.holdAll(_kept, Indices());
            return left;
        }

    private:
        friend class ComposedEnumerator;
        [[gnu::always_inline]] Borrowed(const ComposedEnumerator& owner,
                                        Enumerator<S>& items,
                                        const Kept& kept)
            : _owner(owner), _items(items), _kept(kept)
        {
        }

        const ComposedEnumerator& _owner;
        Enumerator<S>& _items;
        const Kept& _kept;
    };

    /// Borrows `sources`, one for each of SourceItems, which must outlive
    /// the enumerator. Nothing is read until first().
    explicit ComposedEnumerator(Enumerator<SourceItems>&... sources) : _sources(sources...) {}

    /// Self's start(): starts the walk.
    [[gnu::always_inline]] void first() override { startWith(Indices()); }

    /// Self's step(): moves to the next item. Precondition: !end().
    [[gnu::always_inline]] void next() override { stepWith(Indices()); }

    /// Self's ended().
    [[gnu::always_inline]] bool end() const override { return endedWith(Indices()); }

    /// Self's item(). Precondition: !end().
    [[gnu::always_inline]] Item current() const override { return itemWith(Indices()); }

private:
    using Indices = std::index_sequence_for<SourceItems...>;

    // The i-th source, and its handle.
    template <std::size_t i, typename S>
    struct Held {
        Enumerator<S>& items;
    };
    template <std::size_t i, typename S>
    struct Handle {
        Borrowed<S> handle;
    };

    // The sources, and a handle to each: plain members, so that the
    // optimiser follows them without a call.
    template <typename Indexes>
    struct Sources;
    template <std::size_t... i>
    struct Sources<std::index_sequence<i...>> : Held<i, SourceItems>... {
        explicit Sources(Enumerator<SourceItems>&... sources) : Held<i, SourceItems>{sources}... {}
    };
    template <typename Indexes>
    struct Handles;
    template <std::size_t... i>
    struct Handles<std::index_sequence<i...>> : Handle<i, SourceItems>... {
        [[gnu::always_inline]] Handles(const ComposedEnumerator& owner,
                                       const Sources<Indices>& sources,
                                       const Kept& kept)
            : Handle<i, SourceItems>{Borrowed<SourceItems>(
                  owner, static_cast<const Held<i, SourceItems>&>(sources).items, kept)}...
        {
        }
    };

    template <std::size_t i, typename S>
    [[gnu::always_inline]] static Enumerator<S>* source(const Held<i, S>& held)
    {
        return &held.items;
    }
    template <std::size_t i, typename S>
    [[gnu::always_inline]] static Borrowed<S>& handle(Handle<i, S>& h)
    {
        return h.handle;
    }

    template <std::size_t... i>
    [[gnu::always_inline]] void startWith(std::index_sequence<i...> /*indices*/)
    {
        const Kept kept(this, source<i>(_sources)...);
        Handles<Indices> handles(*this, _sources, kept);
        static_cast<Self&>(*this).start(handle<i>(handles)...);
    }
    template <std::size_t... i>
    [[gnu::always_inline]] void stepWith(std::index_sequence<i...> /*indices*/)
    {
        const Kept kept(this, source<i>(_sources)...);
        Handles<Indices> handles(*this, _sources, kept);
        static_cast<Self&>(*this).step(handle<i>(handles)...);
    }
    template <std::size_t... i>
    [[gnu::always_inline]] bool endedWith(std::index_sequence<i...> /*indices*/) const
    {
        const Kept kept(this, source<i>(_sources)...);
        Handles<Indices> handles(*this, _sources, kept);
        return static_cast<const Self&>(*this).ended(std::as_const(handle<i>(handles))...);
    }
    template <std::size_t... i>
    [[gnu::always_inline]] Item itemWith(std::index_sequence<i...> /*indices*/) const
    {
        const Kept kept(this, source<i>(_sources)...);
        Handles<Indices> handles(*this, _sources, kept);
        return static_cast<const Self&>(*this).item(std::as_const(handle<i>(handles))...);
    }

    template <std::size_t... i>
    [[gnu::always_inline]] void holdAll(const Kept& kept, std::index_sequence<i...>) const
    {
        kept.hold(*this, *source<i>(_sources)...);
    }
    Sources<Indices> _sources;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::ComposedEnumerator;
#endif

#endif  // C++17
#endif
