// Uses the installed framework for a computation of its own: the number of
// words of at least four letters in its arguments, walked by an enumerator
// over the command line.
#include <cstdio>
#include <cstring>

#include "summation.hpp"

class ArgumentEnumerator : public Enumerator<const char*> {
public:
    ArgumentEnumerator(int argc, char** argv) : _argc(argc), _argv(argv) {}
    void first() override { _ind = 1; }
    void next() override { ++_ind; }
    bool end() const override { return _ind >= _argc; }
    const char* current() const override { return _argv[_ind]; }

private:
    int _argc;
    char** _argv;
    int _ind = 1;
};

class LongWords : public Summation<const char*, int> {
protected:
    int func(const char* const& /*e*/) const override { return 1; }
    int neutral() const override { return 0; }
    int add(const int& a, const int& b) const override { return a + b; }
    bool cond(const char* const& e) const override { return std::strlen(e) >= 4; }
};

int main(int argc, char** argv)
{
    ArgumentEnumerator enor(argc, argv);
    LongWords pr;
    pr.addEnumerator(&enor);
    pr.run();
    std::printf("%d\n", pr.result());
    return 0;
}
