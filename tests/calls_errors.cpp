// The misuses of the function calls of algorithms.hpp, one case a compile
// (calls_errors.cmake compiles it with -DFAKTORIALIS_CASE_<name> and reads
// the message): each is the one static_assert that names the call and says
// what it expected. The case `accepted` holds what must compile.
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms.hpp"
#include "intervalenumerator.hpp"
#include "rangeenumerator.hpp"
#include "runtogether.hpp"

namespace {

bool isEven(int e)
{
    return e % 2 == 0;
}

int parity(int e)
{
    return e % 2;
}

int timesTen(int e)
{
    return e * 10;
}

class Evens : public Counting<int> {
protected:
    bool cond(const int& e) const override { return e % 2 == 0; }
};

}  // namespace

// NOLINTBEGIN(readability-function-cognitive-complexity)
void compiled()
{
    // Each case uses some of these.
    // cppcheck-suppress unreadVariable
    IntervalEnumerator enor(1, 10);
    const std::vector<std::string> words{"to", "be", "or"};
    // cppcheck-suppress unreadVariable
    RangeEnumerator items(words);
    // cppcheck-suppress unusedVariable
    std::ostringstream out;
    using faktorialis::itself;
    // Each case is chosen by the preprocessor, one a compile.
#if defined(FAKTORIALIS_CASE_countCond)
    count(enor, parity);
#elif defined(FAKTORIALIS_CASE_findCond)
    find(enor, [](int e) { return e - 5; });
#elif defined(FAKTORIALIS_CASE_allCond)
    all(items, [](const std::string& w) { return w.c_str(); });
#elif defined(FAKTORIALIS_CASE_sumCond)
    sum(enor, itself, parity);
#elif defined(FAKTORIALIS_CASE_maximumCond)
    maximum(enor, itself, parity);
#elif defined(FAKTORIALIS_CASE_minimumCond)
    minimum(enor, itself, parity);
#elif defined(FAKTORIALIS_CASE_foldAdd)
    fold(items, 0, [](int total, const std::string& w) {
        return total + static_cast<int>(w.size());
    });
#elif defined(FAKTORIALIS_CASE_foldFunc)
    fold(items, std::size_t(0), std::plus<>());
#elif defined(FAKTORIALIS_CASE_foldCond)
    fold(enor, 0, std::plus<>(), itself, parity);
#elif defined(FAKTORIALIS_CASE_foldInPlaceFunc)
    foldInPlace(items, std::string(), std::plus<>(), parity);
#elif defined(FAKTORIALIS_CASE_foldInPlaceAdd)
    foldInPlace(items, std::map<int, int>(), [](std::map<int, int>& m, int n) { ++m[n]; });
#elif defined(FAKTORIALIS_CASE_foldInPlaceByValue)
    // The case tested: the result taken by value.
    // cppcheck-suppress passedByValue
    const auto append = [](std::string text, const std::string& w) { return text + w; };
    foldInPlace(items, std::string(), append);
#elif defined(FAKTORIALIS_CASE_foldInPlaceCond)
    foldInPlace(
        enor, 0LL, [](long long& total, int e) { total += e; }, itself, parity);
#elif defined(FAKTORIALIS_CASE_copyFunc)
    copy(enor, isEven);
#elif defined(FAKTORIALIS_CASE_copyFuncIntoSet)
    faktorialis::copy<std::vector<int>>(enor, isEven);
#elif defined(FAKTORIALIS_CASE_copyCond)
    copy(enor, timesTen, parity);
#elif defined(FAKTORIALIS_CASE_partitionCond)
    partition(enor, parity);
#elif defined(FAKTORIALIS_CASE_partitionFunc)
    partition(enor, isEven, timesTen);
#elif defined(FAKTORIALIS_CASE_partitionFuncCond)
    partition(enor, timesTen, parity);
#elif defined(FAKTORIALIS_CASE_writeFunc)
    write(out, enor, [](int e) { return e > 5; });
#elif defined(FAKTORIALIS_CASE_writeCond)
    write(out, enor, timesTen, parity, ", ");
#elif defined(FAKTORIALIS_CASE_togetherNoProcedure)
    Evens evens;
    std::vector<int> values;
    runTogether(enor, evens, values);
#elif defined(FAKTORIALIS_CASE_togetherItem)
    Evens evens;
    Counting<std::string> texts;
    runTogether(enor, evens, texts);
#elif defined(FAKTORIALIS_CASE_togetherConst)
    const Evens evens;
    runTogether(enor, evens);
#elif defined(FAKTORIALIS_CASE_togetherWriting)
    Evens evens;
    Writing<int> writing(out);
    runTogether(enor, evens, writing);
#elif defined(FAKTORIALIS_CASE_togetherNoCall)
    together(enor, faktorialis::calls::count(), parity);
#elif defined(FAKTORIALIS_CASE_togetherCountCond)
    together(enor, faktorialis::calls::count(parity));
#elif defined(FAKTORIALIS_CASE_togetherCopyFunc)
    together(enor, faktorialis::calls::copy(isEven));
#elif defined(FAKTORIALIS_CASE_togetherFoldAdd)
    together(items, faktorialis::calls::fold(0, [](int total, const std::string& w) {
                 return total + static_cast<int>(w.size());
             }));
#elif defined(FAKTORIALIS_CASE_togetherFoldInPlaceByValue)
    // The case tested: the result taken by value.
    // cppcheck-suppress passedByValue
    const auto joined = [](std::string text, const std::string& w) { return text + w; };
    together(items, faktorialis::calls::foldInPlace(std::string(), joined));
#else
    // What must compile: bools copied where the container says so, the bools
    // of an enumeration of bools, a cond that returns a reference to bool,
    // the defaults named, a fold of the lengths of words, a fold in place.
    faktorialis::copy<std::vector<bool>>(enor, isEven);
    const std::vector<bool> flags{true, false, true};
    RangeEnumerator flagItems(flags);
    copy(flagItems);
    sum(flagItems);
    const bool yes = true;
    count(enor, [&yes](int /*e*/) -> const bool& { return yes; });
    partition(enor, itself, isEven);
    copy(enor, timesTen, isEven);
    sum(enor, parity);
    write(out, enor, itself, faktorialis::everyItem, ", ");
    fold(items, std::size_t(0), std::plus<>(), [](const std::string& w) { return w.size(); });
    Evens evens;
    Counting<int> all;
    runTogether(enor, evens, all);
    together(enor, faktorialis::calls::count(isEven), faktorialis::calls::sum(parity));
    foldInPlace(items, std::map<std::string, int>(), [](auto& counts, const std::string& w) {
        ++counts[w];
    });
#endif
}
// NOLINTEND(readability-function-cognitive-complexity)
