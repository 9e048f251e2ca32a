// The parent project's own settings, which taking in the framework must not
// change: C++20, and a configure without a build type, so no optimisation and
// no NDEBUG.
#ifndef PARENT_SETTINGS_HPP
#define PARENT_SETTINGS_HPP

#if __cplusplus != 202002L
#error "the parent's C++20 was changed"
#endif
#ifdef __OPTIMIZE__
#error "the parent's code is optimised: a build type was set"
#endif
#ifdef NDEBUG
#error "NDEBUG is defined: a build type was set"
#endif

int parentAnswer();

#endif
