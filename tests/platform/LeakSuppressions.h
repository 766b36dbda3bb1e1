#pragma once
// The font library keeps a few blocks of its start-up to the end of the
// process; the leak checker of the sanitized build is told to expect them.
// One definition for every test program that draws text.
extern "C" inline __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
