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
/// the constructor, one Enumerator<SourceItem> for each SourceItem of
/// SourceItems (or an object of the class named there, below), and defines
/// four member functions; each gets a handle to each source, in the order of
/// SourceItems:
///
///  - `void start(Borrowed<SourceItem>&...)`: what first() does;
///  - `void step(Borrowed<SourceItem>&...)`: what next() does;
///  - `bool ended(const Borrowed<SourceItem>&...) const`: what end() answers;
///  - `Item item(const Borrowed<SourceItem>&...) const`: what current() returns.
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
/// item() may return `const Item&`, a reference to an Item the enumerator
/// holds, unchanged until the next start() or step(): held() then gives its
/// address (enumerator.hpp), and a procedure's walk reads the item there,
/// with no copy. PairEnumerator and GroupEnumerator do so.
///
/// Calling order: first() calls start(), next() step(), end() ended() and
/// current() and held() item(), once each, and nothing else; start() and step() keep the
/// Enumerator contract with the sources (enumerator.hpp): first() before
/// anything else, no current() or next() once end() is true. ended() and
/// item() read, and don't move, the sources. Errors pass out unchanged.
///
/// The sources are borrowed, not owned: each must outlive the enumerator,
/// and nothing else should move it during a walk. What the handles assume,
/// and tell the optimiser, at each call through them: the sources and the
/// enumerator itself are the objects they were when first(), next(), end()
/// or current() was called, of the types they had then (no source destroyed
/// and another object created in its storage, which its borrowing forbids
/// anyway).
///
/// Naming a source's class. In place of the type of a source's items, an
/// entry of SourceItems may be an enumerator class, a class derived from
/// Enumerator<T>: the source is then an object of that class (or of one
/// derived from it), its handle a Borrowed of that class, and current()
/// returns T. A composition over `RangeEnumerator`s of a vector:
///
/// @code
/// #include <vector>
/// #include "rangeenumerator.hpp"
///
/// using Numbers = RangeEnumerator<std::vector<int>::const_iterator>;
///
/// class Doubled : public ComposedEnumerator<Doubled, int, Numbers> {
/// public:
///     using ComposedEnumerator::ComposedEnumerator;
///     void start(Borrowed<Numbers>& numbers) { numbers.first(); }
///     void step(Borrowed<Numbers>& numbers) { numbers.next(); }
///     bool ended(const Borrowed<Numbers>& numbers) const { return numbers.end(); }
///     int item(const Borrowed<Numbers>& numbers) const { return 2 * numbers.current(); }
/// };
///
/// std::vector<int> v{4, 1};
/// RangeEnumerator numbers(v);         // a Numbers
/// Doubled doubled(numbers);
/// doubled.first();
/// const int item = doubled.current(); // item == 8
/// @endcode
///
/// Cost: where the compiler sees the types (a pattern run over the
/// enumerator, with both as locals of the function that calls run()), the
/// enumerator's operations and the four functions are direct calls the
/// compiler inlines. With Clang the sources' operations are too, and a walk
/// costs what the hand loop over the sources does. GCC finds a source's
/// object only after it has inlined, so it inlines a source's operations
/// only where the source's class is known from its type alone: where the
/// class is named in SourceItems, with any number of enumerator classes in
/// the file as long as none is derived from the class named (a final class
/// is called directly in any case), or where one class alone in the file
/// has the source's item type. Elsewhere each is a direct call that it
/// doesn't inline, several times the hand loop's time for small items
/// (bench/README.md). A handle is three references; the class holds a
/// reference to each source.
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

namespace detail {

/// The item type T of an enumerator class derived from Enumerator of T; declared
/// only, for decltype.
template <typename T>
T composedItemOf(const Enumerator<T>* source);

/// What an entry S of ComposedEnumerator's SourceItems names: the type of
/// the items, the source any Enumerator of them.
template <typename S, typename = void>
struct ComposedSource {
    /// The class the source is walked as.
    using Class = Enumerator<S>;
    /// The type of the source's items.
    using Item = S;
};

/// An entry S that is a class derived from some Enumerator of T: the source's
/// own class, whose items are Ts.
template <typename S>
struct ComposedSource<S, std::void_t<decltype(detail::composedItemOf(std::declval<const S*>()))>> {
    /// The class the source is walked as.
    using Class = S;
    /// The type of the source's items.
    using Item = decltype(detail::composedItemOf(std::declval<const S*>()));
};

}  // namespace detail

/// An Enumerator<Item> built on borrowed enumerators of SourceItems... (item
/// types, or enumerator classes), its operations those of `Self`: start(), step(), ended() and
/// item().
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
            hold();
            _items.first();
            hold();
        }
        /// The source's next(). Precondition: !end().
        [[gnu::always_inline]] void next()
        {
            hold();
            _items.next();
            hold();
        }
        /// The source's end().
        [[gnu::always_inline]] bool end() const
        {
            hold();
            const bool ended = _items.end();
            hold();
            return ended;
        }
        /// The source's current(). Precondition: !end().
        [[gnu::always_inline]] typename detail::ComposedSource<S>::Item current() const
        {
            hold();
            typename detail::ComposedSource<S>::Item item = _items.current();
            hold();
            return item;
        }
        /// The source's itemsLeft().
        [[gnu::always_inline]] std::size_t itemsLeft() const
        {
            hold();
            const std::size_t left = _items.itemsLeft();
            hold();
            return left;
        }
        /// The source itself, for what its class tells beyond the four
        /// operations (where an error stands, for instance).
        const typename detail::ComposedSource<S>::Class& source() const { return _items; }

    private:
        friend class ComposedEnumerator;
        [[gnu::always_inline]] void hold() const { _owner.hold(_kept, Indices()); }
        [[gnu::always_inline]] Borrowed(const ComposedEnumerator& owner,
                                        typename detail::ComposedSource<S>::Class& items,
                                        const Kept& kept)
            : _owner(owner), _items(items), _kept(kept)
        {
        }

        const ComposedEnumerator& _owner;
        typename detail::ComposedSource<S>::Class& _items;
        const Kept& _kept;
    };

    /// Borrows `sources`, one for each of SourceItems (an Enumerator of the
    /// item type, or an object of the class named), which must outlive
    /// the enumerator. Nothing is read until first().
    explicit ComposedEnumerator(typename detail::ComposedSource<SourceItems>::Class&... sources)
        : _sources(sources...)
    {
    }

    /// Self's start(): starts the walk.
    [[gnu::always_inline]] void first() override { startWith(Indices()); }

    /// Self's step(): moves to the next item. Precondition: !end().
    [[gnu::always_inline]] void next() override { stepWith(Indices()); }

    /// Self's ended().
    [[gnu::always_inline]] bool end() const override { return endedWith(Indices()); }

    /// Self's item(). Precondition: !end().
    [[gnu::always_inline]] Item current() const override { return itemWith(Indices()); }

    /// The address of what Self's item() returns, where it returns a
    /// `const Item&`; null where it returns a value. Precondition: !end().
    [[gnu::always_inline]] const Item* held() const override { return heldWith(Indices()); }

private:
    using Indices = std::index_sequence_for<SourceItems...>;

    // The i-th source, and a handle to it.
    template <std::size_t i, typename S>
    struct Held {
        explicit Held(typename detail::ComposedSource<S>::Class& source) : items(source) {}
        typename detail::ComposedSource<S>::Class& items;
    };
    template <std::size_t i, typename S>
    struct Handle {
        Borrowed<S> handle;
    };

    // The sources, and a handle to each for one call: bases reached by a
    // cast, not by a call, so that the optimiser follows them at once.
    template <typename Indexes>
    struct Sources;
    template <std::size_t... i>
    struct Sources<std::index_sequence<i...>> : Held<i, SourceItems>... {
        explicit Sources(typename detail::ComposedSource<SourceItems>::Class&... sources)
            : Held<i, SourceItems>(sources)...
        {
        }
    };
    template <typename Indexes>
    struct Handles;
    template <std::size_t... i>
    struct Handles<std::index_sequence<i...>> : Handle<i, SourceItems>... {
        [[gnu::always_inline]] Handles(const ComposedEnumerator& owner, const Kept& kept)
            : Handle<i, SourceItems>{Borrowed<SourceItems>(owner, *owner.source<i>(), kept)}...
        {
        }
        template <std::size_t j, typename S>
        [[gnu::always_inline]] static Borrowed<S>& of(Handle<j, S>& h)
        {
            return h.handle;
        }
    };

    template <std::size_t i, typename S>
    [[gnu::always_inline]] static typename detail::ComposedSource<S>::Class*
    sourceOf(const Held<i, S>& held)
    {
        return &held.items;
    }
    template <std::size_t i>
    [[gnu::always_inline]] auto source() const
    {
        return sourceOf<i>(_sources);
    }

    // first(), next(), end() and current(): Self's function with a handle
    // to each source, all noting the types as they are at the call.
    template <std::size_t... i>
    [[gnu::always_inline]] void startWith(std::index_sequence<i...> /*indices*/)
    {
        static_assert(std::is_base_of_v<ComposedEnumerator, Self>,
                      "Self derives from ComposedEnumerator<Self, ...>");
        const Kept kept(this, source<i>()...);
        Handles<Indices> handles(*this, kept);
        static_cast<Self&>(*this).start(handles.template of<i>(handles)...);
    }
    template <std::size_t... i>
    [[gnu::always_inline]] void stepWith(std::index_sequence<i...> /*indices*/)
    {
        const Kept kept(this, source<i>()...);
        Handles<Indices> handles(*this, kept);
        static_cast<Self&>(*this).step(handles.template of<i>(handles)...);
    }
    template <std::size_t... i>
    [[gnu::always_inline]] bool endedWith(std::index_sequence<i...> /*indices*/) const
    {
        const Kept kept(this, source<i>()...);
        Handles<Indices> handles(*this, kept);
        return static_cast<const Self&>(*this).ended(
            std::as_const(handles.template of<i>(handles))...);
    }
    template <std::size_t... i>
    [[gnu::always_inline]] Item itemWith(std::index_sequence<i...> /*indices*/) const
    {
        const Kept kept(this, source<i>()...);
        Handles<Indices> handles(*this, kept);
        return static_cast<const Self&>(*this).item(
            std::as_const(handles.template of<i>(handles))...);
    }

    template <std::size_t... i>
    [[gnu::always_inline]] const Item* heldWith(std::index_sequence<i...> /*indices*/) const
    {
        using Given = decltype(static_cast<const Self&>(*this).item(
            std::declval<const Borrowed<SourceItems>&>()...));
        if constexpr (std::is_same_v<Given, const Item&>) {
            const Kept kept(this, source<i>()...);
            Handles<Indices> handles(*this, kept);
            return &static_cast<const Self&>(*this).item(
                std::as_const(handles.template of<i>(handles))...);
        } else {
            return nullptr;
        }
    }

    // After and before each call of a handle: the enumerator and the sources
    // keep their types, and the sources read again from the members are the
    // ones noted. Clang needs both; GCC assumes the types of declared
    // objects by itself, and the comparisons of the references would only
    // make the user's functions look larger to its inliner.
    template <std::size_t... i>
    [[gnu::always_inline]] void hold(const Kept& kept, std::index_sequence<i...> /*indices*/) const
    {
#if defined(__clang__)
        kept.hold(*this, *source<i>()...);
#else
        kept.hold();
#endif
    }

    Sources<Indices> _sources;
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::ComposedEnumerator;
#endif

#endif  // C++17
#endif
