// The parent project's own library named `framework`, built with the parent's
// settings: C++20, and without a build type neither optimised nor NDEBUG.
#include "settings.hpp"

int parentAnswer()
{
    return 42;
}
