#pragma once

namespace tarvisol {

// Every conversion of a local date and time (each QDateTime built from a
// date and a time, each addSecs on one) ends in the C library's mktime. With
// TZ unset, glibc looks at /etc/localtime again on every such call, a system
// call each time: tens of thousands of them for one month of a busy
// calendar, most of its time. Naming that same file in TZ tells the library
// that the zone is the one it has already read, which is the zone it would
// use anyway; Qt takes ":/etc/localtime" as no TZ at all.
//
// Sets TZ to ":/etc/localtime" when TZ is unset and the file exists; a TZ
// of the user's is left as it is. Call it first thing in main(), before any
// thread starts. A change of the machine's zone while the program runs is
// then seen at its next start.
void FijaZonaHorariaDelSistema();

} // namespace tarvisol
