// Between the contract's types (omniORB's mapping) and the emulator's plain
// ones: wide strings to UTF-8 and back, octet sequences to secrets and
// tokens, and text that is safe to write to the event log.
#ifndef SM_EMULATOR_CONVERT_H
#define SM_EMULATOR_CONVERT_H

#include "Norvsm.hh"
#include "Passwords.h"

#include <string>
#include <vector>

namespace sm_emulator {

// UTF-8 of a wide string (a null pointer counts as empty); code points that
// are no characters become U+FFFD.
std::string utf8(const CORBA::WChar *w);
// Appends the UTF-8 of one code point (U+FFFD for one that is no character).
void append_utf8(std::string &out, char32_t c);
// A new wide string for omniORB to own.
CORBA::WChar *wide_dup(const std::string &utf8_text);
// The number of characters in UTF-8 text.
std::size_t characters(const std::string &utf8_text);

inline std::string name_of(const Norvsm::UserName &n) { return utf8(n.name.in()); }
inline std::string name_of(const Norvsm::UserGroupName &n) { return utf8(n.name.in()); }
Norvsm::UserName user_name(const std::string &name);
Norvsm::UserGroupName group_name(const std::string &name);
Norvsm::UserNameSeq user_names(const std::vector<std::string> &names);
Norvsm::UserGroupNameSeq group_names(const std::vector<std::string> &names);

Secret secret_of(const Norvsm::PasswordString &p);
// Zeroes a password argument once it has been copied or checked.
void wipe(const Norvsm::PasswordString &p);
// The token's octets are wiped from `octets` once copied.
Norvsm::SecurityToken *new_token_seq(std::vector<unsigned char> &&octets);

// C0, DEL, C1 and the line and paragraph separators.
bool control_character(char32_t c);
// Unicode's format characters (general category Cf).
bool format_character(char32_t c);
// For the event log: control and format characters become '?'.
std::string printable(const std::string &utf8_text);
// The first control or format character of the text, or 0.
char32_t first_unprintable(const std::string &utf8_text);

}  // namespace sm_emulator

#endif
