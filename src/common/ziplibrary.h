#pragma once

#include <QString>

#include <zip.h>

// libzip, loaded the first time an archive is read or written: the program
// starts without it (and without the crypto and bzip2 libraries it pulls
// in), since only closing and opening a customer file need it. The types come
// from libzip's header at build time; the functions are looked up by name in
// the library of the same interface version at run time.
//
// Each member is the function of the same name, e.g. lib->zip_open(...).
#define QUARNEL_ZIP_FUNCTIONS(X)                                                                                       \
    X(zip_close)                                                                                                       \
    X(zip_discard)                                                                                                     \
    X(zip_error_code_zip)                                                                                              \
    X(zip_error_fini)                                                                                                  \
    X(zip_error_init)                                                                                                  \
    X(zip_error_init_with_code)                                                                                        \
    X(zip_error_set)                                                                                                   \
    X(zip_error_strerror)                                                                                              \
    X(zip_error_to_data)                                                                                               \
    X(zip_fclose)                                                                                                      \
    X(zip_file_add)                                                                                                    \
    X(zip_file_get_error)                                                                                              \
    X(zip_fopen_index)                                                                                                 \
    X(zip_fread)                                                                                                       \
    X(zip_get_error)                                                                                                   \
    X(zip_get_num_entries)                                                                                             \
    X(zip_open)                                                                                                        \
    X(zip_source_free)                                                                                                 \
    X(zip_source_function)                                                                                             \
    X(zip_stat_index)                                                                                                  \
    X(zip_stat_init)

struct ZipLibrary
{
#define QUARNEL_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    QUARNEL_ZIP_FUNCTIONS(QUARNEL_ZIP_MEMBER)
#undef QUARNEL_ZIP_MEMBER

    // The program's libzip, loaded on the first call; nullptr (and why,
    // when asked) on every call if it does not load or lacks a function.
    static const ZipLibrary *get(QString *why = nullptr);
};
