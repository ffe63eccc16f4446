#pragma once

#include <locale.h>

namespace tarvisol {

// Files other programs read (workbooks, their column widths and date serials,
// zip archives' names) are the same whatever the desktop's language. A
// library that writes them through the C library takes its numbers' decimal
// symbol and its texts' character set from the C library's locale, which Qt
// sets from the desktop when the application object is made: "5734,5" under
// es_AR, which a reader of workbooks refuses, and names it cannot convert
// under C.

// Puts the C library's numbers back in the C form for the whole process, as
// Qt's documentation advises: call it right after the application object is
// made, before any other thread starts. Texts shown to the user never go
// through the C library: they take the regional settings.
void FijaNumerosEnC();

// While alive, the categories `mascara` (LC_NUMERIC_MASK, ...) of the C
// library's locale are those of `nombre` in this thread only, whatever the
// process's locale; the thread's other categories stay as they were. Wrap
// the whole use of a library that formats or converts through the C library,
// so that its file is the same on every desktop, also when no program's main
// set the process's locale (tests, other callers). Where the machine lacks
// the locale, nothing changes.
class LocaleDelHilo
{
public:
    LocaleDelHilo(int mascara, const char *nombre);
    ~LocaleDelHilo();
    LocaleDelHilo(const LocaleDelHilo &) = delete;
    LocaleDelHilo &operator=(const LocaleDelHilo &) = delete;

private:
    locale_t m_anterior = nullptr;
    locale_t m_propio = nullptr;
};

// Numbers written and read in the C form ("1234.5") in this thread.
class NumerosEnC : public LocaleDelHilo
{
public:
    NumerosEnC()
        : LocaleDelHilo(LC_NUMERIC_MASK, "C")
    {
    }
};

// Texts taken as UTF-8 in this thread (file names converted by a library
// that follows the locale's character set), numbers in the C form.
class TextosEnUtf8 : public LocaleDelHilo
{
public:
    TextosEnUtf8()
        : LocaleDelHilo(LC_CTYPE_MASK | LC_NUMERIC_MASK, "C.UTF-8")
    {
    }
};

} // namespace tarvisol
