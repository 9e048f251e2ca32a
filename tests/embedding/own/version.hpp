// The parent project's own version.hpp, which the framework's must never
// shadow: the parent's include path holds it after the framework's.
#ifndef PARENT_OWN_VERSION_HPP
#define PARENT_OWN_VERSION_HPP

#define PARENT_VERSION 7

#endif
