/// @file
/// @brief TypesUnchanged: tells the optimiser that a call into borrowed
/// polymorphic objects left their dynamic types as they were, so that every
/// later call into them is direct wherever their types are known.
///
/// @class faktorialis::detail::TypesUnchanged
/// The framework calls virtual operations of objects it borrows: run() those
/// of its procedure and enumerator (procedure.hpp), an enumerator built on
/// enumerators those of its sources (pairenumerator.hpp, groupenumerator.hpp,
/// mergeenumerator.hpp). Where the compiler knows the dynamic types (the
/// objects are locals of the function that calls run()), it can call and
/// inline those operations directly, but only if it knows that no call in
/// between has changed them. GCC assumes this of every declared object.
/// Clang reloads the vtable pointer after every call it hasn't inlined, so it
/// calls each operation indirectly unless it is told. A TypesUnchanged notes
/// the objects and their vtable pointers; hold(), after each call, says that
/// they are unchanged:
///
/// @code
/// #include "intervalenumerator.hpp"
///
/// IntervalEnumerator enor(1, 3);
/// Enumerator<int>& items = enor;             // as a borrower holds it
/// const faktorialis::detail::TypesUnchanged kept(&items);
/// int sum = 0;
/// items.first();
/// kept.hold(items);                          // items is the object noted,
/// while (!items.end()) {                     // of the type it had
///     kept.hold(items);
///     sum += items.current();
///     kept.hold(items);
///     items.next();
///     kept.hold(items);
/// }
/// // sum == 6
/// @endcode
///
/// hold() with no arguments says that the noted objects keep their types;
/// hold(r...) says that, and that each reference r (in order, one for each
/// object noted) still refers to the object noted, for an object reached
/// through a reference member, which is reloaded after each call.
///
/// When it holds: an object's dynamic type changes only when its life ends and
/// another object is created in its storage, and a reference member changes
/// only when the object holding it does. A caller calls hold() only where its
/// contract makes that true: an enumerator built on enumerators forbids a
/// call that ends a source's life while it borrows it, and a procedure's run()
/// holds its enumerator after a hook only once it has checked that no
/// enumerator has been lent since (procedure.hpp says what it assumes). A
/// hold() whose fact is false is undefined behaviour: the optimiser may call
/// the old type's operations on the new object. What is compared are the
/// first pointer-sized bytes of each object, where the C++ ABI of GCC and
/// Clang keeps the vtable pointer of a polymorphic class without bases
/// (Procedure, Enumerator); they are read as bytes, which is defined for
/// every object.
///
/// Each compiler's assumption: with Clang, each hold() is a
/// __builtin_assume() that every noted object's vtable pointer is the one
/// noted. GCC assumes by itself that a declared object keeps its type, so
/// hold() without arguments tells it nothing; hold(r...) tells both
/// compilers that each reference r is the object noted (GCC through
/// __builtin_unreachable() where they differ), an assumption GCC then relies
/// on too.
///
/// typeWord() and holdType() are the same facts for one object whose
/// pointer and word a holder keeps itself (enumeratorrange.hpp's
/// iterators), or for a member function that calls virtual functions of its
/// own object one after another (a pattern's body() calling its hooks):
/// `const void* const type = typeWord(this)` first, then holdType(this,
/// type) after each call, so that the next call is direct at once wherever
/// the type is known, rather than only once the one before it has been
/// inlined. It always holds: a call that ended the object's life and created
/// one of another type in its storage would leave `this` pointing to no
/// object.
///
/// Cost: nothing at run time once inlined, with either compiler: the object
/// holds two pointers for each object noted (32 bytes for two), which the
/// optimiser keeps in registers or drops, and each hold() only informs it.
#ifndef FAKTORIALIS_DETAIL_TYPESUNCHANGED_HPP
#define FAKTORIALIS_DETAIL_TYPESUNCHANGED_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace faktorialis::detail {

/// Tells the optimiser that `fact` is true: Clang through
/// __builtin_assume(), GCC through __builtin_unreachable().
[[gnu::always_inline]] inline void assume(bool fact)
{
#if defined(__clang__)
    __builtin_assume(fact);
#elif defined(__GNUC__)
    if (!fact) {
        __builtin_unreachable();
    }
#else
    static_cast<void>(fact);
#endif
}

/// The first pointer-sized bytes of the polymorphic `object`, its vtable
/// pointer, where Clang needs them; null elsewhere: GCC assumes vtable
/// pointers unchanged by itself.
[[gnu::always_inline]] inline const void* typeWord(const void* object)
{
    const void* word = nullptr;
#if defined(__clang__)
    std::memcpy(&word, object, sizeof word);
#else
    static_cast<void>(object);
#endif
    return word;
}

/// After a call: tells the optimiser that `object` keeps the type it had
/// when typeWord() gave `word` (with Clang; with GCC nothing).
[[gnu::always_inline]] inline void holdType(const void* object, const void* word)
{
#if defined(__clang__)
    assume(typeWord(object) == word);
#else
    static_cast<void>(object);
    static_cast<void>(word);
#endif
}

/// The vtable pointers of `count` objects, noted at construction; hold()
/// tells the optimiser they are unchanged. Precondition of every hold(): no
/// noted object has been destroyed and another created in its place.
template <std::size_t count>
class TypesUnchanged {
public:
    /// Notes `objects`, each a polymorphic class without bases.
    template <typename... Objects>
    [[gnu::always_inline]] explicit TypesUnchanged(const Objects*... objects)
        : _objects{objects...}, _words{typeWord(objects)...}
    {
        static_assert(sizeof...(Objects) == count, "one pointer for each object");
        static_assert((std::is_polymorphic_v<Objects> && ...), "polymorphic classes only");
    }

    /// After a call: the noted objects keep their dynamic types.
    [[gnu::always_inline]] void hold() const { holdAll(std::make_index_sequence<count>()); }

    /// After a call: as hold(), and each of `objects` (references reloaded
    /// from members, one for each object noted, in order) is the object
    /// noted.
    template <typename... Objects>
    [[gnu::always_inline]] void hold(const Objects&... objects) const
    {
        static_assert(sizeof...(Objects) == count, "one reference for each object");
        holdAll(std::make_index_sequence<count>(), objects...);
    }

private:
    /// Assumes that the word of object `i` is as noted.
    template <std::size_t i>
    [[gnu::always_inline]] void holdOne() const
    {
#if defined(__clang__)
        holdType(std::get<i>(_objects), std::get<i>(_words));
#endif
    }

    /// Assumes that `object` is object `i`, and holdOne<i>().
    template <std::size_t i>
    [[gnu::always_inline]] void holdOne(const void* object) const
    {
        assume(object == std::get<i>(_objects));
        holdOne<i>();
    }

    template <std::size_t... i>
    [[gnu::always_inline]] void holdAll(std::index_sequence<i...> /*indices*/) const
    {
        (holdOne<i>(), ...);
    }

    template <std::size_t... i, typename... Objects>
    [[gnu::always_inline]] void holdAll(std::index_sequence<i...> /*indices*/,
                                        const Objects&... objects) const
    {
        (holdOne<i>(&objects), ...);
    }

    std::array<const void*, count> _objects;
    std::array<const void*, count> _words;
};

/// TypesUnchanged kept(&a, &b): as many as are noted.
template <typename... Objects>
TypesUnchanged(const Objects*...) -> TypesUnchanged<sizeof...(Objects)>;

}  // namespace faktorialis::detail

#endif  // C++17
#endif
