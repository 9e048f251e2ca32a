/// @file
/// @brief The parts of runTogether() (runtogether.hpp): the protected hooks
/// of a procedure reached from outside it, and the enumerator each
/// procedure walks, one share of the one walk.
///
/// @class faktorialis::detail::HookAccess
/// A class derived from Procedure may name its protected hooks, and a
/// member pointer formed through it, `&HookAccess::init`, has the type
/// `void (Procedure::*)()`: called on any procedure, it calls the override
/// of that procedure's own class, as run() does. No pattern needs a friend
/// declaration for it; the class is never constructed.
///
/// @code
/// #include "counting.hpp"
/// #include "intervalenumerator.hpp"
///
/// IntervalEnumerator enor(1, 3);
/// Counting<int> pr;
/// pr.addEnumerator(&enor);
/// using Hooks = faktorialis::detail::TraitsOf<Counting<int>>::Hooks;
/// Hooks::callInit(pr);
/// Hooks::callFirst(pr);
/// const bool more = Hooks::callLoopCond(pr);   // more == true
/// @endcode
///
/// Cost: each hook is a virtual call through a member pointer, which the
/// optimiser resolves where it knows the procedure's class.
#ifndef FAKTORIALIS_DETAIL_SHAREDWALK_HPP
#define FAKTORIALIS_DETAIL_SHAREDWALK_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "../enumerator.hpp"
#include "../procedure.hpp"
#include "../usageerror.hpp"

namespace faktorialis::detail {

/// The Procedure base of a procedure class (declared only, for decltype).
template <typename Item, typename Value, typename Compare, bool optimist>
Procedure<Item, Value, Compare, optimist>* procedureOf(Procedure<Item, Value, Compare, optimist>*);
/// No Procedure: anything else.
std::nullptr_t procedureOf(...);

/// The hooks of a Procedure<Item, Value, Compare, optimist>, called on a
/// procedure of any class derived from it.
template <typename Item, typename Value, typename Compare, bool optimist>
class HookAccess : public Procedure<Item, Value, Compare, optimist> {
    using Base = Procedure<Item, Value, Compare, optimist>;

public:
    HookAccess() = delete;

    /// `p.init()`.
    [[gnu::always_inline]] static void callInit(Base& p) { (p.*(&HookAccess::init))(); }
    /// `p.first()`.
    [[gnu::always_inline]] static void callFirst(Base& p) { (p.*(&HookAccess::first))(); }
    /// `p.loopCond()`.
    [[gnu::always_inline]] static bool callLoopCond(const Base& p)
    {
        return (p.*(&HookAccess::loopCond))();
    }
    /// `p.body(item)`.
    [[gnu::always_inline]] static void callBody(Base& p, const Item& item)
    {
        (p.*(&HookAccess::body))(item);
    }
    /// The enumerator `p` walks, `p._enor`.
    [[gnu::always_inline]] static Enumerator<Item>* enorOf(const Base& p)
    {
        return p.*(&HookAccess::_enor);
    }
};

/// What runTogether() needs of a procedure class P: whether it is a
/// (mutable) Procedure, its Item and its HookAccess.
template <typename Base>
struct ProcedureTraits {
    /// No Procedure.
    // cppcheck-suppress unusedStructMember
    static constexpr bool kIsProcedure = false;
    /// No Item.
    using Item = void;
};
/// A Procedure: its Item and the HookAccess that calls its hooks.
template <typename Item_, typename Value, typename Compare, bool optimist>
struct ProcedureTraits<Procedure<Item_, Value, Compare, optimist>*> {
    /// A Procedure.
    // cppcheck-suppress unusedStructMember
    static constexpr bool kIsProcedure = true;
    /// The type of the items it walks.
    using Item = Item_;
    /// What calls its protected hooks.
    using Hooks = HookAccess<Item_, Value, Compare, optimist>;
};
/// The ProcedureTraits of a procedure class P, found through its Procedure
/// base.
template <typename P>
using TraitsOf = ProcedureTraits<decltype(detail::procedureOf(std::declval<P*>()))>;

/// A usage error of runTogether(): what the procedures did that one walk
/// can't give them.
[[noreturn, gnu::cold, gnu::noinline]] inline void throwSharedWalkMisuse(const char* what)
{
    throw UsageError(std::string("runTogether: ") + what);
}

/// One procedure's share of the one walk. While the procedures start,
/// end(), current() and itemsLeft() are the walked enumerator's, and
/// first() starts the walk, once, the first time a procedure asks for it;
/// from then on the walk asks the enumerator's end() and current() once per
/// item, and each share answers from what it read. next() belongs to the
/// walk alone, which takes the next item once every procedure still walking
/// has taken its step on this one. A hook that calls next() itself, or
/// first() once the walk has started, would move every procedure's walk:
/// it throws UsageError.
template <typename Item>
class WalkShare final : public Enumerator<Item> {
public:
    /// The state of the one walk, which every share refers to.
    class Walk {
    public:
        /// Walks `enor`, borrowed.
        explicit Walk(Enumerator<Item>& enor) : _enor(enor) {}
        /// The enumerator walked.
        [[gnu::always_inline]] Enumerator<Item>& enor() const { return _enor; }
        /// The procedures have started: first() is no longer theirs, and
        /// the walk reads the item it is on.
        [[gnu::always_inline]] void started()
        {
            _starting = false;
            read();
        }
        /// The next item, for every procedure.
        [[gnu::always_inline]] void next()
        {
            _enor.next();
            read();
        }

    private:
        friend class WalkShare;

        /// end() and, unless it is true, the item: in place where the
        /// enumerator holds it (held(), enumerator.hpp), else current()'s
        /// copy, kept in _item.
        [[gnu::always_inline]] void read()
        {
            _ended = _enor.end();
            if (!_ended) {
                _held = _enor.held();
                if (_held == nullptr) {
                    if (_item) {
                        *_item = _enor.current();
                    } else {
                        _item.emplace(_enor.current());
                    }
                    _held = &*_item;
                }
            }
        }

        Enumerator<Item>& _enor;
        bool _starting = true;
        bool _firstCalled = false;
        bool _ended = true;
        std::optional<Item> _item;
        /// The item the walk is on, once started and while not ended.
        const Item* _held = nullptr;
    };

    /// A share of `walk`, borrowed.
    explicit WalkShare(Walk& walk) : _walk(walk) {}

    /// While the procedures start, the walk's first(), the first time a
    /// procedure's first() asks for it; nothing after.
    /// @throw UsageError once the walk has started.
    void first() override
    {
        if (!_walk._starting) {
            throwSharedWalkMisuse(
                "a hook called first() on its enumerator during the walk, which the procedures "
                "share");
        }
        if (!_walk._firstCalled) {
            _walk._firstCalled = true;
            _walk._enor.first();
        }
    }
    /// @throw UsageError: the walk takes the next item itself.
    void next() override
    {
        throwSharedWalkMisuse(
            "a hook called next() on its enumerator, whose items the procedures share: the walk "
            "takes the next item once each procedure has taken its step");
    }
    [[gnu::always_inline]] bool end() const override
    {
        return _walk._starting ? _walk._enor.end() : _walk._ended;
    }
    [[gnu::always_inline]] Item current() const override
    {
        return _walk._starting ? _walk._enor.current() : *_walk._held;
    }
    /// The item the walk is on, in place; while the procedures start, the
    /// walked enumerator's held().
    [[gnu::always_inline]] const Item* held() const override
    {
        return _walk._starting ? _walk._enor.held() : _walk._held;
    }
    [[gnu::always_inline]] std::size_t itemsLeft() const override
    {
        return _walk._enor.itemsLeft();
    }

private:
    Walk& _walk;
};

/// One procedure `P` of runTogether(), walking its share: its hooks called
/// in the order of run(). Lends the procedure its share while it lives,
/// and the walked enumerator when it ends, however the walk ends. The
/// procedure is passed to each call, as the caller holds it, so that the
/// optimiser sees which object each hook is called on.
template <typename Item, typename P>
class TogetherRun {
    using Hooks = typename TraitsOf<P>::Hooks;

public:
    /// What a TogetherRun is made from: the procedure and the walk.
    struct Lent {
        P& procedure;                          ///< The procedure, as the caller holds it.
        typename WalkShare<Item>::Walk& walk;  ///< The one walk the procedures share.
    };

    /// Lends `lent.procedure` its share of `lent.walk`.
    [[gnu::always_inline]] explicit TogetherRun(const Lent& lent)
        : _procedure(lent.procedure), _share(lent.walk), _walk(lent.walk)
    {
        _procedure.addEnumerator(&_share);
    }
    TogetherRun(const TogetherRun&) = delete;
    TogetherRun& operator=(const TogetherRun&) = delete;
    /// Lends the procedure the walked enumerator.
    [[gnu::always_inline]] ~TogetherRun() { _procedure.addEnumerator(&_walk.enor()); }

    /// init() and first() of `procedure`, this one's, as run() starts.
    [[gnu::always_inline]] void start(P& procedure)
    {
        Hooks::callInit(procedure);
        checkShare(procedure);
        Hooks::callFirst(procedure);
        checkShare(procedure);
    }

    /// One step of run() of `procedure`, this one's, on the walk's item,
    /// while it walks: loopCond() and, if it holds, body(current()). False
    /// where the procedure has stopped, at this item or before.
    [[gnu::always_inline]] bool step(P& procedure)
    {
        if (!_walking) {
            return false;
        }
        _walking = Hooks::callLoopCond(procedure);
        checkShare(procedure);
        if (_walking) {
            // The item in place: the share always holds it once started.
            Hooks::callBody(procedure, *_share.held());
            checkShare(procedure);
        }
        return _walking;
    }

private:
    /// After a hook: the procedure still walks its share.
    [[gnu::always_inline]] void checkShare(const P& procedure) const
    {
        if (__builtin_expect(Hooks::enorOf(procedure) != &_share, false)) {
            throwSharedWalkMisuse(
                "a hook lent its procedure another enumerator, where the procedures share one "
                "walk");
        }
    }

    P& _procedure;
    WalkShare<Item> _share;
    typename WalkShare<Item>::Walk& _walk;
    bool _walking = true;
};

}  // namespace faktorialis::detail

#endif  // C++17
#endif
