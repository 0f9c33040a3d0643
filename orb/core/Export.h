// What a library of this project exports. The libraries are built with
// hidden symbols (-fvisibility=hidden); a declaration marked with its
// library's export macro is part of the shared library's interface, anything
// unmarked stays inside the library. A class marked as a whole also exports
// its type information and virtual table, which a caller needs to catch or
// cast it; it is marked, not each member. Every library's macro is the one
// attribute SM_VISIBILITY_DEFAULT, which the orb/mapping macros use for the
// declarations they write in a module's headers.
#ifndef SM_ORB_CORE_EXPORT_H
#define SM_ORB_CORE_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define SM_VISIBILITY_DEFAULT __attribute__((visibility("default")))
#else
#define SM_VISIBILITY_DEFAULT
#endif

// The client ORB runtime (libsm_stub_orb).
#define SM_ORB_EXPORT SM_VISIBILITY_DEFAULT
// The asynchronous calls: orb/poa, orb/messaging and the module's reply
// handlers (libsm_stub_ami).
#define SM_AMI_EXPORT SM_VISIBILITY_DEFAULT

#endif
