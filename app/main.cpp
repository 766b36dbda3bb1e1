// Entry point of Lexoran. The windows are not built yet: the program says so
// and exits, so that scripts/run can already build and start it.
#include <cstdio>

int main()
{
    std::puts("Lexoran: the libraries are built; the windows are not part of this build yet.");
    return 0;
}
