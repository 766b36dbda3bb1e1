#pragma once
// The font library keeps a few blocks of its start-up to the end of the
// process, and so does the D-Bus library that Qt's X11 platform opens (the
// tests run on a real X display by scripts/xdisplay); the leak checker of
// the sanitized build is told to expect them. One definition for every test
// program that draws text.
extern "C" inline __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
