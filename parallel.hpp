/// @file
/// @brief runParallel(): a procedure of a pattern that says how its parts
/// join, run on every core, on oneTBB, with the answers run() gives.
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
/// The patterns that join are Summation, Counting, MaximumSearch,
/// LinearSearch, Copying, Partitioning, and InPlaceSummation where the
/// computation defines merge(): each header says what a part's answer is and
/// how two join. How often each last digit occurs among [1, 10^6]:
///
/// @code
/// #include <map>
/// #include "intervalenumerator.hpp"
///
/// class LastDigits : public InPlaceSummation<int, std::map<int, long long>> {
/// protected:
///     void add(std::map<int, long long>& counts, const int& e) const override
///     { ++counts[e % 10]; }
///     void merge(std::map<int, long long>& counts, std::map<int, long long>&& later) const
///     override { for (const auto& [digit, count] : later) counts[digit] += count; }
/// };
///
/// IntervalEnumerator enor(1, 1000000);
/// LastDigits pr;
/// runParallel(pr, enor);            // pr.result().at(7) == 100000
/// @endcode
///
/// How: each part is walked by a copy of `pr`, made after init() has reset
/// the answers, over `enor.part(from, to)`, with the pattern's own run();
/// the answers of the parts are then joined and settled into `pr` on the
/// calling thread, in enumeration order. The parts depend on the number of
/// items alone, never on the number of threads or on timing. Below
/// `parallelCutoff` items there is one part, walked on the calling thread:
/// runParallel() is then run() on a copy.
///
/// The answers are run()'s, as each pattern's join gives them: a
/// Summation's is the fold of the parts' folds, each from neutral(),
/// combined with add() in enumeration order, which is run()'s where add()
/// is associative and neutral() its identity (wrapping integer arithmetic,
/// max, min, string concatenation); the parts being fixed, it is the same
/// on every run and for every number of threads, floating point included,
/// whose rounding makes it differ from run()'s in the last bits. A
/// Counting's count is exact beyond 2^32 too; a MaximumSearch keeps the
/// earliest item on ties; a LinearSearch's item is the first deciding item
/// in enumeration order, and the parts after one that has decided aren't
/// started; Copying and Partitioning append the parts' values in
/// enumeration order; an InPlaceSummation's result is the parts' results
/// merged in enumeration order.
///
/// Hooks: those of the pattern's run(), on the copies, each part's in the
/// order run() calls them; the parts at the same time, from several threads.
/// Hence the hooks a computation defines (neutral(), func(), add(), cond()
/// and merge()), which are const, must not change state that the copies
/// share (a static, a global, an object reached through a pointer member)
/// unless it is safe from several threads at once. Where the hooks call no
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
/// How a pattern joins: it declares, protected, with these names (the
/// runner finds them by name from the procedure's class, and names no
/// pattern):
///  - `ParallelPart`, the type of a part's answers;
///  - `ParallelPart parallelPart()`, on the copy that walked a part, on the
///    thread that walked it, once its run() has returned: the part's
///    answers (it may move them out: the copy is dropped next);
///  - `void parallelJoin(ParallelPart& into, ParallelPart&& later) const`,
///    on `pr`: `later`, the answers of the part after those `into` holds,
///    joined to them;
///  - `void parallelSettle(ParallelPart&& all)`, on `pr`: the answers of
///    all parts joined become its answers;
///  - optionally `bool parallelDecides(const ParallelPart& part) const`, on
///    `pr`, on the thread of the part, once per part (from several threads
///    at once: it reads `part` alone): whether the part's answers decide
///    the whole, as a search's do; the parts after the
///    first deciding one are then neither started nor joined, and parts
///    are of 4096 items at least rather than 16384;
///  - optionally `template <typename P> static constexpr bool
///    parallelSplits()`: whether the pattern can split the procedure class
///    P, a static_assert with its reason where it can't.
///
/// The order: init() on `pr`; the parts' walks and parallelPart(), with
/// parallelDecides() after each, on oneTBB's threads; then, on the calling
/// thread, the first part's answers joined with parallelJoin() to each
/// later one's in enumeration order, and parallelSettle() once. Below the
/// cut-off: init(), the one part's walk and parallelPart(), then
/// parallelSettle(). After an exception neither parallelJoin() nor
/// parallelSettle() is called. The answers are exactly run()'s where the
/// answers of a walk over the items of two parts one after the other are
/// parallelJoin() of those of each part's walk, and parallelSettle() makes
/// them the procedure's answers as run() would leave them.
///
/// What it can split (each a compile error that says why, where it can't):
///  - the procedure derives from a pattern that joins, and keeps the
///    pattern's first(), whileCond(), loopCond() and body(): a walk that
///    stops, starts or steps differently depends on the items before each
///    part, and only run() keeps its meaning;
///  - its class is copy-constructible and not final (the runner reaches the
///    protected hooks above through a class derived from it), and is the
///    object's own class: run on a reference to a base, or where the object
///    is of a class derived from P, runParallel() calls pr.run() instead;
///  - the enumerator is an IntervalEnumerator, a RangeEnumerator over
///    random-access iterators or a class with the splitting operations of
///    enumerator.hpp, and is of that very class (one derived from it is
///    walked by pr.run()). The enumerator lent is not moved: the parts are
///    walked by enumerators of their own.
///
/// Cost: the threads of oneTBB's current arena (tbb::task_arena and
/// tbb::global_control limit them), parts of at least 16384 items (4096
/// where parts decide, as a LinearSearch's do) and at most 65536 parts;
/// per part a copy of the procedure, and one partial answer and a pointer
/// for its exception held until the end. Link oneTBB: the CMake target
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

#include "enumerator.hpp"
#include "procedure.hpp"
// The framework's patterns that join, for programs that include this
// header alone; the runner names none of them.
#include "copying.hpp"
#include "counting.hpp"
#include "inplacesummation.hpp"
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
/// (16384; 4096 where a part's answers may decide the whole, as a
/// search's do: the parts after the deciding one are skipped, so that fewer
/// are walked in vain and the last ones before it are shared out more
/// evenly) and so many that there are at most 65536 parts. A function of
/// the number of items and of whether parts decide alone.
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

/// The class of a pointer to member: C for `T C::*`.
template <typename M>
struct MemberClass {
    using type = void;
};
template <typename T, typename C>
struct MemberClass<T C::*> {
    using type = C;
};

/// What runParallel() asks of a procedure class P, through a class derived
/// from it, so that P's protected members are in reach: the pattern whose
/// join contract (the file's documentation) it has, found by the name
/// parallelPart, and whether P keeps that pattern's walk. Never
/// constructed.
template <typename P>
class ParallelJoin : public P {
    // The class that declares what a name finds from P, or void where it
    // finds nothing or nothing in reach (a member P makes private).
    template <typename Q = ParallelJoin>
    static auto partOf(int) -> typename MemberClass<decltype(&Q::parallelPart)>::type;
    static void partOf(...);
    template <typename Q = ParallelJoin>
    static auto firstOf(int) -> typename MemberClass<decltype(&Q::first)>::type;
    static void firstOf(...);
    template <typename Q = ParallelJoin>
    static auto whileCondOf(int) -> typename MemberClass<decltype(&Q::whileCond)>::type;
    static void whileCondOf(...);
    template <typename Q = ParallelJoin>
    static auto loopCondOf(int) -> typename MemberClass<decltype(&Q::loopCond)>::type;
    static void loopCondOf(...);
    template <typename Q = ParallelJoin>
    static auto bodyOf(int) -> typename MemberClass<decltype(&Q::body)>::type;
    static void bodyOf(...);
    template <typename Q = ParallelJoin>
    static auto splitsOf(int) -> decltype(Q::template parallelSplits<P>(), std::true_type());
    static std::false_type splitsOf(...);

    // Whether the hook a name finds is the pattern's or one of its bases'.
    template <typename Declared>
    static constexpr bool kept()
    {
        if constexpr (std::is_void_v<Declared>) {
            return false;
        } else {
            return std::is_base_of_v<Declared, Pattern>;
        }
    }

public:
    ParallelJoin() = delete;

    /// The pattern whose join contract P keeps, or void.
    using Pattern = decltype(partOf(0));
    /// Whether P's first(), whileCond(), loopCond() and body() are the
    /// pattern's, and the pattern's own conditions on P hold; each reason
    /// it isn't is a static_assert, and only the first fails.
    static constexpr bool keepsWalk()
    {
        constexpr bool first = kept<decltype(firstOf(0))>();
        constexpr bool whileCond = kept<decltype(whileCondOf(0))>();
        constexpr bool loopCond = kept<decltype(loopCondOf(0))>();
        constexpr bool body = kept<decltype(bodyOf(0))>();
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
        if constexpr (first && whileCond && loopCond && body) {
            if constexpr (decltype(splitsOf(0))::value) {
                return ParallelJoin::template parallelSplits<P>();
            } else {
                return true;
            }
        } else {
            return false;
        }
    }
};

/// The hooks of the join contract of a Pattern, reached through a class
/// derived from it. Never constructed.
template <typename Pattern>
class ParallelHooks : public Pattern {
    template <typename Q = ParallelHooks>
    static auto decidesOf(int) -> decltype(&Q::parallelDecides, std::true_type());
    static std::false_type decidesOf(...);

public:
    ParallelHooks() = delete;

    /// A part's answers.
    using Part = typename ParallelHooks::ParallelPart;
    /// Whether a part's answers can decide the whole, as a search's do.
    static constexpr bool decides = decltype(decidesOf(0))::value;

    /// The enumerator lent to `pr`.
    static auto* lent(Pattern& pr) { return pr.*(&ParallelHooks::_enor); }
    /// pr.init(), the procedure's own where it has one.
    static void start(Pattern& pr) { (pr.*(&ParallelHooks::init))(); }
    /// The answers of the part `local` has walked.
    static Part part(Pattern& local) { return (local.*(&ParallelHooks::parallelPart))(); }
    /// `later` joined to `into`, on `pr`.
    static void join(const Pattern& pr, Part& into, Part&& later)
    {
        (pr.*(&ParallelHooks::parallelJoin))(into, std::move(later));
    }
    /// `all`, the parts joined, become `pr`'s answers.
    static void settle(Pattern& pr, Part&& all)
    {
        (pr.*(&ParallelHooks::parallelSettle))(std::move(all));
    }
    /// Whether `part` decides the whole.
    static bool decidesAll(const Pattern& pr, const Part& part)
    {
        if constexpr (decides) {
            return (pr.*(&ParallelHooks::parallelDecides))(part);
        } else {
            static_cast<void>(pr);
            static_cast<void>(part);
            return false;
        }
    }
};

/// The runner of runParallel().
class ParallelRun {
public:
    /// Whether runParallel() can split P over E; each reason it can't is a
    /// static_assert, and only the first fails.
    template <typename E, typename P>
    static constexpr bool splits()
    {
        constexpr bool open = !std::is_final_v<P>;
        static_assert(open,
                      "runParallel() reaches the procedure's hooks through a class derived from "
                      "its class: the class can't be final");
        if constexpr (open) {
            using Pattern = typename ParallelJoin<P>::Pattern;
            constexpr bool joins = !std::is_void_v<Pattern>;
            static_assert(joins,
                          "runParallel() splits a procedure whose pattern says how the answers "
                          "of two parts join (parallelPart(), parallelJoin() and "
                          "parallelSettle(), parallel.hpp): this procedure's pattern doesn't; "
                          "call run()");
            if constexpr (joins) {
                if constexpr (ParallelJoin<P>::keepsWalk()) {
                    return splitsOver<E, P, decltype(itemOf(static_cast<Pattern*>(nullptr)))>();
                } else {
                    return false;
                }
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
        // The pattern's hooks, reached through the pattern itself: P's own
        // overrides of init(), private ones too, are called as virtuals.
        using Join = ParallelHooks<typename ParallelJoin<P>::Pattern>;
        using Part = typename Join::Part;
        const auto* const lent = Join::lent(pr);
        if (lent == nullptr) {
            throw P::MISSING_ENUMERATOR;
        }
        // Parts of another class than the object's would walk other items,
        // copies of another class than the procedure's call other hooks.
        if (typeid(*lent) != typeid(E) || typeid(pr) != typeid(P)) {
            pr.run();
            return;
        }
        const E& enor = static_cast<const E&>(*lent);
        Join::start(pr);
        const ParallelParts parts(enor.itemCount(),
                                  Join::decides ? ParallelParts::smallestSearch
                                                : ParallelParts::smallest);
        std::vector<std::optional<Part>> partials(parts.count);
        if (parts.count == 1) {
            walk(pr, enor, 0, parts.items, partials[0]);
            settle(pr, partials, 1);
            return;
        }
        // The first part that has decided the whole, and the first whose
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
                            walk(pr, enor, parts.from(i), parts.to(i), partials[i]);
                        } catch (...) {
                            errors[i] = std::current_exception();
                            lower(failed, i);
                            return;
                        }
                        if (Join::decidesAll(pr, *partials[i])) {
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
                         [](const std::optional<Part>& part) { return part.has_value(); })) {
            return;
        }
        settle(pr, partials, needed);
    }

private:
    /// `first` becomes `i` where `i` is below it.
    static void lower(std::atomic<std::size_t>& first, std::size_t i)
    {
        std::size_t known = first.load(std::memory_order_relaxed);
        while (i < known && !first.compare_exchange_weak(known, i)) {
        }
    }

    // The items of a procedure.
    template <typename Item, typename Value, typename Compare, bool optimist>
    static Item itemOf(Procedure<Item, Value, Compare, optimist>*);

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

    /// One part, [from, to), walked by a copy of `pr`: its answers into
    /// `partial`.
    template <typename P, typename E, typename Part>
    static void walk(const P& pr,
                     const E& enor,
                     unsigned long long from,
                     unsigned long long to,
                     std::optional<Part>& partial)
    {
        P local(pr);
        E part = enor.part(from, to);
        local.addEnumerator(&part);
        local.run();
        partial.emplace(ParallelHooks<typename ParallelJoin<P>::Pattern>::part(local));
    }

    /// The answers of the first `count` parts joined in enumeration order
    /// and settled into `pr`.
    template <typename P, typename Part>
    static void settle(P& pr, std::vector<std::optional<Part>>& partials, std::size_t count)
    {
        using Join = ParallelHooks<typename ParallelJoin<P>::Pattern>;
        Part all = std::move(*partials[0]);
        for (std::size_t i = 1; i != count; ++i) {
            Join::join(pr, all, std::move(*partials[i]));
        }
        Join::settle(pr, std::move(all));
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
