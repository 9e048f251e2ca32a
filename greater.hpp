/// @file
/// @brief Greater<Value>, which is in ordering.hpp with Less and the Compare
/// contract.
///
/// This header stays so that code including it keeps compiling; new code
/// includes ordering.hpp, or nothing: every pattern that takes a Compare
/// includes it already.
#ifndef FAKTORIALIS_GREATER_HPP
#define FAKTORIALIS_GREATER_HPP

#include "ordering.hpp"

#endif
