// The calls of algorithms.hpp written unqualified where a program also has
// the std algorithms of the same names in scope (`using namespace std;`,
// enumerators over std types, the std algorithms over an EnumeratorRange),
// POSIX write() and globals of its own named as the calls: each call finds
// the one meant, without ambiguity. Compiling is most of the test.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "faktorialis.hpp"

using namespace std;  // NOLINT(google-build-using-namespace): the case tested

// Globals of the program's own, named as the calls: the calls are not
// declared globally, so these don't clash with them.
int maximum = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
int partition(int parts)
{
    return parts;
}

namespace {

TEST(Names, UnqualifiedCallsBesideTheStdAlgorithms)
{
    const vector<string> words{"pear", "fig", "plum", "kiwi", "fig"};
    RangeEnumerator enor(words);  // over std iterators: std is searched too
    const function<bool(const string&)> short3 = [](const string& w) { return w.size() == 3; };

    EXPECT_EQ(count(enor, short3), 2U);
    EXPECT_EQ(find(enor, short3).item, "fig");
    EXPECT_FALSE(all(enor, short3).result);
    EXPECT_EQ(copy(enor, faktorialis::itself, short3), (vector<string>{"fig", "fig"}));
    EXPECT_EQ(sum(enor, [](const string& w) { return w.size(); }), 18U);
    EXPECT_EQ(fold(enor, string(), plus<>()), "pearfigplumkiwifig");
    EXPECT_EQ(minimum(enor).item, "fig");
    EXPECT_EQ(faktorialis::maximum(enor).item, "plum");  // ::maximum hides it
    EXPECT_EQ(faktorialis::partition(enor, short3).rejected.size(), 3U);
    EXPECT_EQ(::partition(2), 2);

    ostringstream out;
    EXPECT_EQ(write(out, enor, faktorialis::itself, short3), 2U);
    EXPECT_EQ(out.str(), "fig\nfig\n");

    // The std algorithms with the same names, unqualified, over the same
    // items and over an EnumeratorRange.
    EXPECT_EQ(count(words.begin(), words.end(), "fig"), 2);
    EXPECT_EQ(*find(words.begin(), words.end(), "plum"), "plum");
    vector<string> copied;
    copy(words.begin(), words.end(), back_inserter(copied));
    EXPECT_EQ(copied, words);
    EnumeratorRange range(enor);
    EXPECT_EQ(count(range.begin(), range.end(), "kiwi"), 1);
    EXPECT_EQ(maximum, 0);

    // POSIX write(): a descriptor, a buffer and a size.
    EXPECT_EQ(write(STDOUT_FILENO, "", 0), 0);
}

// The answers' types written unqualified, as the classes are.
TEST(Names, AnswerTypesUnqualified)
{
    const vector<int> items{3, 8, 5};
    RangeEnumerator enor(items);
    const Best<int> top = minimum(enor);
    const Decision<int> even = find(enor, [](int e) { return e % 2 == 0; });
    const Parts<vector<int>> odds = faktorialis::partition(enor, [](int e) { return e % 2 != 0; });
    EXPECT_EQ(top.best, 3);
    EXPECT_EQ(even.item, 8);
    EXPECT_EQ(odds.accepted, (vector<int>{3, 5}));
}

}  // namespace
