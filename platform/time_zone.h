// The local time zone, read once per process.
//
// Without TZ in the environment, glibc looks at /etc/localtime again on every
// conversion to local time (a stat, and a read when it changed). The file list
// and the folder tree convert each entry's modification time whenever a folder
// is read or changes on disk: with thousands of entries that was a third of
// the interface thread's stretch at every refresh. Naming the same file in TZ
// lets glibc keep the zone it read; Qt treats ":/etc/localtime" as the system
// zone. A change of the system's zone is seen by the next start.
#pragma once

namespace lumtrex {

// Sets TZ to ":/etc/localtime" when TZ is not set; an existing TZ is kept.
// Call before any thread starts.
void keep_local_time_zone();

}  // namespace lumtrex
