#pragma once
// A result made where it is kept: emplaced into an optional (or any object constructed from it),
// the call's result is constructed in place, with no move of a large result (a compiler that
// does not elide the conversion moves it, as before).

#include <type_traits>

// Converts to what make() returns: optional.emplace(TResultOf { f }) constructs f's result there.
template <class F> struct TResultOf {
    F make;
    operator std::invoke_result_t<F&>() { return make(); }
};
template <class F> TResultOf(F) -> TResultOf<F>;
