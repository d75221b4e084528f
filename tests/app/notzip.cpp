// A shared library built under libzip's file name that holds none of its
// functions: the file steps must report it, not crash.
extern "C" int quarnelNotZip()
{
    return 0;
}
