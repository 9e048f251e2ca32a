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
/// enumerator, with both as locals of the function that calls run(), in
/// any function, of external linkage too), the enumerator's operations, the
/// four functions and the sources' operations are direct calls the
/// compiler inlines, and a walk costs what the hand loop over the sources
/// does. With Clang that holds for sources of any class. GCC finds a
/// source's object only after it has inlined, so it goes by classes. A
/// source whose class is named in SourceItems it inlines as long as no
/// class in the file is derived from the class named (a final class is
/// called directly in any case). A source walked as an Enumerator of its
/// items is called through the class it was given as to the constructor
/// (its operations still those of the object's own class): GCC inlines it
/// where, in the file, every source of that item type given to that
/// composition class (for a PairEnumerator, GroupEnumerator or
/// MergeEnumerator, to any class derived from the same one) is given as one
/// class, and no class is derived from that one. Elsewhere each of its
/// operations is a direct call that GCC doesn't inline, several times the
/// hand loop's time for small items (bench/README.md). A handle is four
/// pointers; the class holds a reference to each source and a pointer to
/// the object that calls it.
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

/// Whether each of Actual... (the classes of the objects given to
/// ComposedEnumerator's constructor) converts to the class of the source in
/// its place, Classes...
template <bool sameCount, typename Actual, typename Classes>
struct ComposedArguments : std::false_type {
};
template <typename... Types>
struct ComposedTypes {
};
template <typename... Actual, typename... Classes>
struct ComposedArguments<true, ComposedTypes<Actual...>, ComposedTypes<Classes...>>
    : std::conjunction<std::is_convertible<Actual*, Classes*>...> {
};

/// How a source of a composition Owner, walked as an Enumerator<T>, is
/// called with GCC: through the one object of SourceCallsOf<Owner, T, C>, C
/// the class the source was given as to the constructor. GCC finds the
/// source's object only once it has inlined, too late to inline its calls;
/// the class of the calls' object it guesses before that wherever one
/// SourceCallsOf of Owner and T is made in the file, and then inlines the
/// calls of C, which it can tell where no class is derived from C.
template <typename Owner, typename T>
class SourceCalls {
public:
    /// `source.first()`.
    virtual void first(Enumerator<T>& source) const = 0;
    /// `source.next()`.
    virtual void next(Enumerator<T>& source) const = 0;
    /// `source.end()`.
    virtual bool end(const Enumerator<T>& source) const = 0;
    /// `source.current()`.
    virtual T current(const Enumerator<T>& source) const = 0;
    /// `source.itemsLeft()`.
    virtual std::size_t itemsLeft(const Enumerator<T>& source) const = 0;

protected:
    ~SourceCalls() = default;
};

/// The calls of a source of class C: C's own operations.
template <typename Owner, typename T, typename C>
class SourceCallsOf final : public SourceCalls<Owner, T> {
public:
    /// C's first() on `source`.
    void first(Enumerator<T>& source) const override { static_cast<C&>(source).first(); }
    /// C's next() on `source`.
    void next(Enumerator<T>& source) const override { static_cast<C&>(source).next(); }
    /// C's end() on `source`.
    bool end(const Enumerator<T>& source) const override
    {
        return static_cast<const C&>(source).end();
    }
    /// C's current() on `source`.
    T current(const Enumerator<T>& source) const override
    {
        return static_cast<const C&>(source).current();
    }
    /// C's itemsLeft() on `source`.
    std::size_t itemsLeft(const Enumerator<T>& source) const override
    {
        return static_cast<const C&>(source).itemsLeft();
    }
};

/// A source's own operations, called on it: where they don't go through a
/// SourceCalls.
template <typename C>
struct OwnCalls {
    /// `source.first()`.
    [[gnu::always_inline]] void first(C& source) const { source.first(); }
    /// `source.next()`.
    [[gnu::always_inline]] void next(C& source) const { source.next(); }
    /// `source.end()`.
    [[gnu::always_inline]] bool end(const C& source) const { return source.end(); }
    /// `source.current()`.
    [[gnu::always_inline]] auto current(const C& source) const { return source.current(); }
    /// `source.itemsLeft()`.
    [[gnu::always_inline]] std::size_t itemsLeft(const C& source) const
    {
        return source.itemsLeft();
    }
};

/// The class whose operations SourceCallsOf calls for a source given as a
/// C: C, where an Enumerator<T> converts to it by static_cast, else
/// Enumerator<T> itself.
template <typename T, typename C, typename = void>
struct SourceCallsClass {
    /// No static_cast: Enumerator<T>.
    using Class = Enumerator<T>;
};
/// An Enumerator<T> converts to C by static_cast: C.
template <typename T, typename C>
struct SourceCallsClass<
    T,
    C,
    std::void_t<decltype(static_cast<const C*>(std::declval<const Enumerator<T>*>()))>> {
    /// C.
    using Class = C;
};

/// The calls of a source of Owner, of items T, given as a C.
template <typename Owner, typename T, typename C>
inline constexpr SourceCallsOf<Owner, T, typename SourceCallsClass<T, C>::Class> sourceCallsOf{};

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

    // Whether a source's operations are called through its SourceCalls:
    // with GCC, for a source walked as an Enumerator of its items. Clang
    // finds the source's class from the object, in time to inline.
    template <typename S>
    static constexpr bool throughCalls =
#if defined(__GNUC__) && !defined(__clang__)
        std::is_same_v<typename detail::ComposedSource<S>::Class,
                       Enumerator<typename detail::ComposedSource<S>::Item>>;
#else
        false;
#endif
    template <typename S>
    using Calls = detail::SourceCalls<Self, typename detail::ComposedSource<S>::Item>;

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
            calls().first(_items);
            hold();
        }
        /// The source's next(). Precondition: !end().
        [[gnu::always_inline]] void next()
        {
            hold();
            calls().next(_items);
            hold();
        }
        /// The source's end().
        [[gnu::always_inline]] bool end() const
        {
            hold();
            const bool ended = calls().end(_items);
            hold();
            return ended;
        }
        /// The source's current(). Precondition: !end().
        [[gnu::always_inline]] typename detail::ComposedSource<S>::Item current() const
        {
            hold();
            typename detail::ComposedSource<S>::Item item = calls().current(_items);
            hold();
            return item;
        }
        /// The source's itemsLeft().
        [[gnu::always_inline]] std::size_t itemsLeft() const
        {
            hold();
            const std::size_t left = calls().itemsLeft(_items);
            hold();
            return left;
        }
        /// The source itself, for what its class tells beyond the four
        /// operations (where an error stands, for instance).
        const typename detail::ComposedSource<S>::Class& source() const { return _items; }

    private:
        friend class ComposedEnumerator;
        [[gnu::always_inline]] void hold() const { _owner.hold(_kept, Indices()); }
        // The source's SourceCalls, or its own operations.
        [[gnu::always_inline]] decltype(auto) calls() const
        {
            if constexpr (throughCalls<S>) {
                return *_calls;
            } else {
                return detail::OwnCalls<typename detail::ComposedSource<S>::Class>();
            }
        }
        [[gnu::always_inline]] Borrowed(const ComposedEnumerator& owner,
                                        typename detail::ComposedSource<S>::Class& items,
                                        const Calls<S>* calls,
                                        const Kept& kept)
            : _owner(owner), _items(items), _calls(calls), _kept(kept)
        {
        }

        const ComposedEnumerator& _owner;
        typename detail::ComposedSource<S>::Class& _items;
        const Calls<S>* _calls;
        const Kept& _kept;
    };

    /// Borrows `sources`, one for each of SourceItems (an Enumerator of the
    /// item type, or an object of the class named), which must outlive
    /// the enumerator. Nothing is read until first().
    template <
        typename... Actual,
        typename = std::enable_if_t<detail::ComposedArguments<
            sizeof...(Actual) == sizeof...(SourceItems),
            detail::ComposedTypes<Actual...>,
            detail::ComposedTypes<typename detail::ComposedSource<SourceItems>::Class...>>::value>>
    explicit ComposedEnumerator(Actual&... sources) : _sources(sources...)
    {
    }

    /// Self's start(): starts the walk.
    [[gnu::always_inline]] void first() override
    {
        startWith(Indices());
    }

    /// Self's step(): moves to the next item. Precondition: !end().
    [[gnu::always_inline]] void next() override
    {
        stepWith(Indices());
    }

    /// Self's ended().
    [[gnu::always_inline]] bool end() const override
    {
        return endedWith(Indices());
    }

    /// Self's item(). Precondition: !end().
    [[gnu::always_inline]] Item current() const override
    {
        return itemWith(Indices());
    }

    /// The address of what Self's item() returns, where it returns a
    /// `const Item&`; null where it returns a value. Precondition: !end().
    [[gnu::always_inline]] const Item* held() const override
    {
        return heldWith(Indices());
    }

private:
    using Indices = std::index_sequence_for<SourceItems...>;

    // The i-th source, and a handle to it.
    // The i-th source and the calls made to it, where they go through
    // them (null elsewhere).
    template <std::size_t i, typename S>
    struct Held {
        template <typename Actual>
        explicit Held(Actual& source) : items(source), calls(callsOf<S, Actual>())
        {
        }
        typename detail::ComposedSource<S>::Class& items;
        const Calls<S>* calls;
    };
    template <typename S, typename Actual>
    static constexpr const Calls<S>* callsOf()
    {
        if constexpr (throughCalls<S>) {
            return &detail::sourceCallsOf<Self, typename detail::ComposedSource<S>::Item, Actual>;
        } else {
            return nullptr;
        }
    }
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
        template <typename... Actual>
        explicit Sources(Actual&... sources) : Held<i, SourceItems>(sources)...
        {
        }
    };
    template <typename Indexes>
    struct Handles;
    template <std::size_t... i>
    struct Handles<std::index_sequence<i...>> : Handle<i, SourceItems>... {
        [[gnu::always_inline]] Handles(const ComposedEnumerator& owner, const Kept& kept)
            : Handle<i, SourceItems>{
                  Borrowed<SourceItems>(owner, *owner.source<i>(), owner.calls<i>(), kept)}...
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
    template <std::size_t i, typename S>
    [[gnu::always_inline]] static const Calls<S>* callsOfHeld(const Held<i, S>& held)
    {
        return held.calls;
    }
    template <std::size_t i>
    [[gnu::always_inline]] auto calls() const
    {
        return callsOfHeld<i>(_sources);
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
            // item() gives a reference to what Self or a source holds, never
            // to the handles, whose members are private.
            // cppcheck-suppress returnDanglingLifetime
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
