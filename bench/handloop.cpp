// handloop.cpp - the factorial dialogue with the computation written as a
// plain loop: the yardstick the framework's program is timed against.
#include <iostream>

int main()
{
    std::cout << "termeszetes szam: ";
    int k = 0;
    std::cin >> k;
    unsigned product = 1;
    for (long long i = 2; i <= k; ++i) {
        product *= static_cast<unsigned>(i);
    }
    std::cout << "faktorialis:" << static_cast<int>(product) << '\n' << std::flush;
    return 0;
}
