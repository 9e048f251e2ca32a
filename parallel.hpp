/// @file
/// @brief runParallel(): a Summation, Counting, MaximumSearch, LinearSearch,
/// Copying or Partitioning run on every core, on oneTBB, with the answers
/// run() gives.
///
/// runParallel(pr, enor) lends `enor` to `pr`, as addEnumerator(&enor) does,
/// splits the walk into parts by the enumerator's splitting operations
/// (enumerator.hpp), walks the parts on oneTBB's threads and leaves `pr`
/// with the answers its run() would give. runParallel<E>(pr) does the same
/// over the enumerator already lent, which is an E. The multiples of 7 in
/// [1, 10^8]:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// class MultiplesOfSeven : public Counting<int> {
/// protected:
///     bool cond(const int& e) const override { return e % 7 == 0; }
/// };
///
/// IntervalEnumerator enor(1, 100000000);
/// MultiplesOfSeven pr;
/// runParallel(pr, enor);            // pr.result() == 14285714
/// @endcode
///
/// How: each part is walked by a copy of `pr`, made after init() has reset
/// the answers, over `enor.part(from, to)`, with the pattern's own run();
/// the answers of the parts are then settled into `pr` on the calling
/// thread, in enumeration order. The parts depend on the number of items
/// alone, never on the number of threads or on timing. Below
/// `parallelCutoff` items there is one part, walked on the calling thread:
/// runParallel() is then run() on a copy.
///
/// The answers, those of run() for each pattern:
///  - Summation: result() is the fold of the parts' folds, each a run()
///    from neutral(), combined with add() in enumeration order. Precondition:
///    add() is associative and neutral() its identity (wrapping integer
///    arithmetic qualifies, as do max, min, and string concatenation); the
///    answer is then run()'s. The parts being fixed, the result is the same
///    on every run and for every number of threads, floating point
///    included, whose rounding makes it differ from run()'s in the last
///    bits.
///  - Counting: result() is the exact count, beyond 2^32 too.
///  - MaximumSearch: found(), best() and item() as run() gives them: on
///    ties, the earliest item.
///  - LinearSearch: result() and item() as run() gives them, item() the
///    first deciding item in enumeration order. Parts after one that has
///    decided aren't started.
///  - Copying and Partitioning: the containers as run() fills them, the
///    parts' values appended in enumeration order.
///
/// Hooks: those of the pattern's run(), on the copies, each part's in the
/// order run() calls them; the parts at the same time, from several threads.
/// Hence the hooks a computation defines (neutral(), func(), add() and
/// cond()), which are const, must not change state that the copies share
/// (a static, a global, an object reached through a pointer member) unless
/// it is safe from several threads at once. Where the hooks call no
/// function the compiler can't see, each part's walk is as fast as run()'s,
/// every call inlined. An exception from a hook or from the enumerator
/// comes out of runParallel() unchanged where run() would throw it: the
/// first in enumeration order, once the parts before the one that threw
/// have been walked (no part after it is started), unless one of them
/// decides a search, whose answer it then is, as run() never reaches the
/// item that threw. After an exception the answers are those init() gives;
/// so they are where the TBB work runParallel() runs in is cancelled (an
/// enclosing algorithm whose other task threw), whose parts not started are
/// skipped.
/// Without an enumerator, runParallel<E>(pr) throws MISSING_ENUMERATOR
/// before any hook, as run() does.
///
/// What it can split (each a compile error that says why, where it can't):
///  - the procedure derives from one of the six patterns, and keeps the
///    pattern's first(), whileCond(), loopCond() and body(): a walk that
///    stops, starts or steps differently depends on the items before each
///    part, and only run() keeps its meaning;
///  - its class is copy-constructible, and is the object's own class: run
///    on a reference to a base, or where the object is of a class derived
///    from P, runParallel() calls pr.run() instead;
///  - the enumerator is an IntervalEnumerator, a RangeEnumerator over
///    random-access iterators or a class with the splitting operations of
///    enumerator.hpp, and is of that very class (one derived from it is
///    walked by pr.run()). The enumerator lent is not moved: the parts are
///    walked by enumerators of their own.
///
/// Cost: the threads of oneTBB's current arena (tbb::task_arena and
/// tbb::global_control limit them), parts of at least 16384 items (4096
/// for a LinearSearch) and at most 65536 parts; per part a copy of the
/// procedure, and one partial answer and a pointer for its exception held
/// until the end. Link oneTBB: the CMake target
/// faktorialis::parallel, the pkg-config module faktorialis-parallel or the
/// Meson dependency faktorialis-parallel bring it.
#ifndef FAKTORIALIS_PARALLEL_HPP
#define FAKTORIALIS_PARALLEL_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#elif !__has_include(<oneapi/tbb/parallel_for.h>)
#error "parallel.hpp needs oneTBB (Debian: libtbb-dev), linked through faktorialis::parallel"
#else

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#if defined(__SANITIZE_THREAD__)
#define FAKTORIALIS_DETAIL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FAKTORIALIS_DETAIL_THREAD_SANITIZER 1
#endif
#endif
#ifdef FAKTORIALIS_DETAIL_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

#include "copying.hpp"
#include "counting.hpp"
#include "detail/appending.hpp"
#include "enumerator.hpp"
#include "linearsearch.hpp"
#include "maximumsearch.hpp"
#include "partitioning.hpp"
#include "summation.hpp"

namespace faktorialis {

/// Below this many items runParallel() walks one part, on the calling
/// thread: threads don't pay there (bench/parallel_bench.cpp).
inline constexpr unsigned long long parallelCutoff = 1ULL << 16;

namespace detail {

/// Whether E offers the splitting operations of enumerator.hpp:
/// itemCount() and part(from, to), which gives an E.
template <typename E, typename = void>
struct Splittable : std::false_type {
};
template <typename E>
struct Splittable<E,
                  std::void_t<decltype(std::declval<const E&>().itemCount()),
                              decltype(std::declval<const E&>().part(0ULL, 0ULL))>>
    : std::bool_constant<std::is_convertible_v<decltype(std::declval<const E&>().itemCount()),
                                               unsigned long long> &&
                         std::is_same_v<decltype(std::declval<const E&>().part(0ULL, 0ULL)), E>> {
};

/// How runParallel() splits `items` items: one part below parallelCutoff,
/// else parts of `size` items (the last one shorter), at least `least`
/// (16384; 4096 for a LinearSearch, whose parts after the deciding one are
/// skipped, so that fewer are walked in vain and the last ones before it
/// are shared out more evenly) and so many that there are at most 65536
/// parts. A function of the number of items and the pattern alone.
struct ParallelParts {
    explicit ParallelParts(unsigned long long n, unsigned long long least = smallest)
        : items(n),
          size(n < parallelCutoff ? std::max(n, 1ULL) : std::max(least, upDivided(n, most))),
          count(static_cast<std::size_t>(upDivided(std::max(n, 1ULL), size)))
    {
    }
    /// The first position of part `i`.
    unsigned long long from(std::size_t i) const { return i * size; }
    /// The position after the last of part `i`.
    unsigned long long to(std::size_t i) const { return from(i) + std::min(size, items - from(i)); }

    /// a / b rounded up, for every a: a + b - 1 would wrap near the top of
    /// unsigned long long, where a count of items may be.
    static constexpr unsigned long long upDivided(unsigned long long a, unsigned long long b)
    {
        return a / b + (a % b != 0 ? 1 : 0);
    }

    static constexpr unsigned long long smallest = 1ULL << 14;
    static constexpr unsigned long long smallestSearch = 1ULL << 12;
    static constexpr unsigned long long most = 1ULL << 16;

    unsigned long long items;
    unsigned long long size;
    std::size_t count;
};

/// Under ThreadSanitizer, the order oneTBB gives the parts, which the
/// sanitizer can't see where libtbb isn't built with it: what the caller did
/// before the parts comes before each part (`start`), each part before what
/// the caller does after them (`end`). Elsewhere nothing.
class PartOrder {
public:
    /// In a part, from its start to its end (by an exception too).
    [[gnu::always_inline]] PartOrder(const void* start, const void* end) : _end(end)
    {
        acquire(start);
    }
    [[gnu::always_inline]] ~PartOrder() { release(_end); }
    PartOrder(const PartOrder&) = delete;
    PartOrder& operator=(const PartOrder&) = delete;

    [[gnu::always_inline]] static void release(const void* at)
    {
#ifdef FAKTORIALIS_DETAIL_THREAD_SANITIZER
        __tsan_release(const_cast<void*>(at));
#else
        static_cast<void>(at);
#endif
    }
    [[gnu::always_inline]] static void acquire(const void* at)
    {
#ifdef FAKTORIALIS_DETAIL_THREAD_SANITIZER
        __tsan_acquire(const_cast<void*>(at));
#else
        static_cast<void>(at);
#endif
    }

private:
    const void* _end;
};

/// The runner of runParallel(): a friend of the patterns, for their
/// answers, their init() and Summation's add().
class ParallelRun {
public:
    /// Whether runParallel() can split P over E; each reason it can't is a
    /// static_assert, and only the first fails.
    template <typename E, typename P>
    static constexpr bool splits()
    {
        using Pattern = std::remove_pointer_t<decltype(patternOf(static_cast<P*>(nullptr)))>;
        constexpr bool pattern = !std::is_void_v<Pattern>;
        static_assert(pattern,
                      "runParallel() runs a Summation, Counting, MaximumSearch, LinearSearch, "
                      "Copying or Partitioning: the procedure derives from none of them");
        if constexpr (pattern) {
            if constexpr (keepsHooks<P, Pattern>()) {
                return splitsOver<E, P, decltype(itemOf(static_cast<Pattern*>(nullptr)))>();
            } else {
                return false;
            }
        } else {
            return false;
        }
    }

    /// runParallel<E>(pr).
    template <typename E, typename P>
    static void run(P& pr)
    {
        using Pattern = std::remove_pointer_t<decltype(patternOf(static_cast<P*>(nullptr)))>;
        Pattern& pattern = pr;
        Enumerator<decltype(itemOf(&pattern))>* const lent = pattern._enor;
        if (lent == nullptr) {
            throw Pattern::MISSING_ENUMERATOR;
        }
        // Parts of another class than the object's would walk other items,
        // copies of another class than the procedure's call other hooks.
        if (typeid(*lent) != typeid(E) || typeid(pr) != typeid(P)) {
            pr.run();
            return;
        }
        const E& enor = static_cast<const E&>(*lent);
        pattern.init();
        const ParallelParts parts(enor.itemCount(),
                                  isSearch(&pattern) ? ParallelParts::smallestSearch
                                                     : ParallelParts::smallest);
        using Partial = decltype(partialOf(std::declval<Pattern&>()));
        std::vector<std::optional<Partial>> partials(parts.count);
        if (parts.count == 1) {
            walk<Pattern>(pr, enor, 0, parts.items, partials[0]);
            settle(pattern, partials);
            return;
        }
        // The first part that has decided a search, and the first whose
        // walk has thrown, with what it threw: later ones aren't started.
        std::atomic<std::size_t> decided(parts.count);
        std::atomic<std::size_t> failed(parts.count);
        std::vector<std::exception_ptr> errors(parts.count);
        PartOrder::release(&partials);
        {
            // After the parts, by an exception too.
            struct AfterParts {
                ~AfterParts() { PartOrder::acquire(end); }
                const void* end;
            } const afterParts{&decided};
            oneapi::tbb::parallel_for(
                oneapi::tbb::blocked_range<std::size_t>(0, parts.count),
                [&](const oneapi::tbb::blocked_range<std::size_t>& range) {
                    const PartOrder order(&partials, &decided);
                    for (std::size_t i = range.begin(); i != range.end(); ++i) {
                        if (i > decided.load(std::memory_order_relaxed) ||
                            i > failed.load(std::memory_order_relaxed) ||
                            oneapi::tbb::is_current_task_group_canceling()) {
                            return;
                        }
                        try {
                            walk<Pattern>(pr, enor, parts.from(i), parts.to(i), partials[i]);
                        } catch (...) {
                            errors[i] = std::current_exception();
                            lower(failed, i);
                            return;
                        }
                        if (decides(*partials[i])) {
                            lower(decided, i);
                        }
                    }
                });
        }
        // run() would have thrown where a part threw before any decided.
        if (failed.load() < decided.load()) {
            std::rethrow_exception(errors[failed.load()]);
        }
        // Parts skipped by a cancellation from outside (an enclosing
        // algorithm whose other task threw): no answer to settle.
        const std::size_t needed = std::min(decided.load(), parts.count - 1) + 1;
        if (!std::all_of(partials.begin(),
                         std::next(partials.begin(), static_cast<std::ptrdiff_t>(needed)),
                         [](const std::optional<Partial>& part) { return part.has_value(); })) {
            return;
        }
        settle(pattern, partials);
    }

private:
    /// `first` becomes `i` where `i` is below it.
    static void lower(std::atomic<std::size_t>& first, std::size_t i)
    {
        std::size_t known = first.load(std::memory_order_relaxed);
        while (i < known && !first.compare_exchange_weak(known, i)) {
        }
    }

    // The pattern a procedure derives from, or void.
    template <typename Item, typename Value>
    static Summation<Item, Value>* patternOf(Summation<Item, Value>*);
    template <typename Item>
    static Counting<Item>* patternOf(Counting<Item>*);
    template <typename Item, typename Value, typename Compare>
    static MaximumSearch<Item, Value, Compare>* patternOf(MaximumSearch<Item, Value, Compare>*);
    template <typename Item, bool optimist>
    static LinearSearch<Item, optimist>* patternOf(LinearSearch<Item, optimist>*);
    template <typename Item, typename Value, typename Container>
    static Copying<Item, Value, Container>* patternOf(Copying<Item, Value, Container>*);
    template <typename Item, typename Value, typename Container>
    static Partitioning<Item, Value, Container>* patternOf(Partitioning<Item, Value, Container>*);
    static void* patternOf(...);
    // Whether a pattern is a LinearSearch.
    template <typename Item, bool optimist>
    static constexpr bool isSearch(const LinearSearch<Item, optimist>*)
    {
        return true;
    }
    static constexpr bool isSearch(const void*) { return false; }
    // The items of a procedure.
    template <typename Item, typename Value, typename Compare, bool optimist>
    static Item itemOf(Procedure<Item, Value, Compare, optimist>*);

    // Whether P's first(), whileCond(), loopCond() and body() are the
    // pattern's: where P or a class between declares its own, either the
    // member pointer's class differs or, the member being protected in a
    // class this one is no friend of, it can't be named.
    template <typename P, typename Pattern>
    static auto ownFirst(int) -> std::is_same<decltype(&P::first), decltype(&Pattern::first)>;
    template <typename P, typename Pattern>
    static std::false_type ownFirst(...);
    template <typename P, typename Pattern>
    static auto ownWhileCond(int)
        -> std::is_same<decltype(&P::whileCond), decltype(&Pattern::whileCond)>;
    template <typename P, typename Pattern>
    static std::false_type ownWhileCond(...);
    template <typename P, typename Pattern>
    static auto ownLoopCond(int)
        -> std::is_same<decltype(&P::loopCond), decltype(&Pattern::loopCond)>;
    template <typename P, typename Pattern>
    static std::false_type ownLoopCond(...);
    template <typename P, typename Pattern>
    static auto ownBody(int) -> std::is_same<decltype(&P::body), decltype(&Pattern::body)>;
    template <typename P, typename Pattern>
    static std::false_type ownBody(...);

    template <typename P, typename Pattern>
    static constexpr bool keepsHooks()
    {
        constexpr bool first = decltype(ownFirst<P, Pattern>(0))::value;
        constexpr bool whileCond = decltype(ownWhileCond<P, Pattern>(0))::value;
        constexpr bool loopCond = decltype(ownLoopCond<P, Pattern>(0))::value;
        constexpr bool body = decltype(ownBody<P, Pattern>(0))::value;
        static_assert(first,
                      "runParallel() can't split a procedure that overrides first(): each part "
                      "starts at its own first item; call run()");
        static_assert(!first || whileCond,
                      "runParallel() can't split a procedure that overrides whileCond(): whether "
                      "the walk reaches a part depends on the items before it; call run()");
        static_assert(!first || !whileCond || loopCond,
                      "runParallel() can't split a procedure that overrides loopCond(): each part "
                      "is walked with the pattern's own test of a step; call run()");
        static_assert(!first || !whileCond || !loopCond || body,
                      "runParallel() can't split a procedure that overrides body(): each part's "
                      "answer is settled as the pattern's body() gives it; call run()");
        return first && whileCond && loopCond && body;
    }

    template <typename E, typename P, typename Item>
    static constexpr bool splitsOver()
    {
        constexpr bool copies = std::is_copy_constructible_v<P>;
        constexpr bool splittable = Splittable<E>::value;
        constexpr bool items = std::is_base_of_v<Enumerator<Item>, E>;
        static_assert(copies,
                      "runParallel() walks each part with a copy of the procedure: its class must "
                      "be copy-constructible, and be the object's own class, not an abstract base");
        static_assert(!copies || splittable,
                      "runParallel() splits the enumeration into parts: the enumerator must be an "
                      "IntervalEnumerator, a RangeEnumerator over random-access iterators or a "
                      "class with itemCount() and part(from, to) (enumerator.hpp); call run() for "
                      "any other");
        static_assert(!copies || !splittable || items,
                      "runParallel(): the enumerator must be an Enumerator of the procedure's "
                      "Item");
        return copies && splittable && items;
    }

    /// One part, [from, to), walked by a copy of `pr`: its partial answer
    /// into `partial`.
    template <typename Pattern, typename P, typename E, typename Partial>
    static void walk(const P& pr,
                     const E& enor,
                     unsigned long long from,
                     unsigned long long to,
                     std::optional<Partial>& partial)
    {
        P local(pr);
        E part = enor.part(from, to);
        local.addEnumerator(&part);
        local.run();
        partial.emplace(partialOf(static_cast<Pattern&>(local)));
    }

    // The partial answer of a walked part, and whether it decides a search.
    template <typename Item, typename Value>
    static Value partialOf(Summation<Item, Value>& local)
    {
        return std::move(local._result);
    }
    template <typename Item>
    static unsigned long long partialOf(Counting<Item>& local)
    {
        return local._count;
    }
    /// A part's best value and item, where it found one. The flag stands
    /// between them: GCC would otherwise store an int's value and item
    /// through one vector register, and keep it in that register during
    /// the walk, at several times the cost of each step.
    template <typename Item, typename Value>
    struct Best {
        Value best;
        bool found;
        Item item;
    };
    template <typename Item, typename Value, typename Compare>
    static Best<Item, Value> partialOf(MaximumSearch<Item, Value, Compare>& local)
    {
        return {std::move(local._best), local._found, std::move(local._item)};
    }
    /// The deciding item, wrapped so that a search's partial answer is
    /// told apart by its type.
    template <typename Item>
    struct Decision {
        std::optional<Item> item;
    };
    template <typename Item, bool optimist>
    static Decision<Item> partialOf(LinearSearch<Item, optimist>& local)
    {
        if (local._result == optimist) {
            return {std::nullopt};
        }
        return {std::move(local._item)};
    }
    template <typename Item, typename Value, typename Container>
    static Container partialOf(Copying<Item, Value, Container>& local)
    {
        return std::move(local._result);
    }
    template <typename Item, typename Value, typename Container>
    static std::pair<Container, Container> partialOf(Partitioning<Item, Value, Container>& local)
    {
        return {std::move(local._accepted), std::move(local._rejected)};
    }
    template <typename Item>
    static bool decides(const Decision<Item>& partial)
    {
        return partial.item.has_value();
    }
    template <typename Partial>
    static bool decides(const Partial& /*partial*/)
    {
        return false;
    }

    // The answers of the parts settled into the procedure, in enumeration
    // order; all there but a search's after the deciding one.
    template <typename Item, typename Value>
    static void settle(Summation<Item, Value>& pr, std::vector<std::optional<Value>>& partials)
    {
        auto part = partials.begin();
        Value total = std::move(**part);
        for (++part; part != partials.end(); ++part) {
            total = pr.add(total, **part);
        }
        pr._result = std::move(total);
    }
    template <typename Item>
    static void settle(Counting<Item>& pr, std::vector<std::optional<unsigned long long>>& partials)
    {
        unsigned long long total = 0;
        for (const std::optional<unsigned long long>& part : partials) {
            total += *part;
        }
        pr._count = total;
    }
    template <typename Item, typename Value, typename Compare>
    static void settle(MaximumSearch<Item, Value, Compare>& pr,
                       std::vector<std::optional<Best<Item, Value>>>& partials)
    {
        for (std::optional<Best<Item, Value>>& part : partials) {
            if (part->found && (!pr._found || Compare()(part->best, pr._best))) {
                pr._found = true;
                pr._best = std::move(part->best);
                pr._item = std::move(part->item);
            }
        }
    }
    template <typename Item, bool optimist>
    static void settle(LinearSearch<Item, optimist>& pr,
                       std::vector<std::optional<Decision<Item>>>& partials)
    {
        for (std::optional<Decision<Item>>& part : partials) {
            if (!part) {
                return;
            }
            if (part->item) {
                pr._result = !optimist;
                pr._item = std::move(*part->item);
                return;
            }
        }
    }
    template <typename Item, typename Value, typename Container>
    static void settle(Copying<Item, Value, Container>& pr,
                       std::vector<std::optional<Container>>& partials)
    {
        concatenate(pr._result, partials, [](Container& part) -> Container& { return part; });
    }
    template <typename Item, typename Value, typename Container>
    static void settle(Partitioning<Item, Value, Container>& pr,
                       std::vector<std::optional<std::pair<Container, Container>>>& partials)
    {
        using Sides = std::pair<Container, Container>;
        concatenate(pr._accepted, partials, [](Sides& part) -> Container& { return part.first; });
        concatenate(pr._rejected, partials, [](Sides& part) -> Container& { return part.second; });
    }

    /// `out` becomes the containers side(partial) one after another.
    template <typename Container, typename Partial, typename Side>
    static void
    concatenate(Container& out, std::vector<std::optional<Partial>>& partials, Side side)
    {
        std::size_t total = 0;
        for (std::optional<Partial>& part : partials) {
            total += side(*part).size();
        }
        auto part = partials.begin();
        out = std::move(side(**part));
        detail::reserve(out, total);
        for (++part; part != partials.end(); ++part) {
            for (auto& value : side(**part)) {
                detail::append(out, std::move(value));
            }
        }
    }
};

}  // namespace detail

/// Runs `pr` over the enumerator lent to it, an E, split into parts on
/// oneTBB's threads, with the answers of pr.run() (see the file's
/// documentation for Summation's precondition). Where the procedure or the
/// lent enumerator is of a class derived from P or E, it is pr.run().
/// @throw Exceptions MISSING_ENUMERATOR when no enumerator has been lent,
///        before any hook is called.
/// An exception from a hook or from the enumerator passes out unchanged,
/// once no part is walked any more: the one run() would throw.
template <typename E, typename P>
void runParallel(P& pr)
{
    if constexpr (detail::ParallelRun::splits<E, P>()) {
        detail::ParallelRun::run<E>(pr);
    }
}

/// Lends `enor` to `pr`, as pr.addEnumerator(&enor) does, and runs it as
/// runParallel<E>(pr) does.
template <typename P, typename E>
void runParallel(P& pr, E& enor)
{
    if constexpr (detail::ParallelRun::splits<E, P>()) {
        pr.addEnumerator(&enor);
        detail::ParallelRun::run<E>(pr);
    }
}

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::parallelCutoff;
using faktorialis::runParallel;
#endif

#endif  // C++17
#endif
