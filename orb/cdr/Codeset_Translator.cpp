#include "orb/cdr/Codeset_Translator.h"

// ACE's read hooks: nothing calls them (see the header); should anything
// ever do, it reads nothing rather than a window of the message.

ACE_CDR::Boolean TAO_Char_Translator::read_char(ACE_InputCDR &, ACE_CDR::Char &) { return false; }

ACE_CDR::Boolean TAO_Char_Translator::read_string(ACE_InputCDR &, ACE_CDR::Char *&x) {
  x = nullptr;
  return false;
}

ACE_CDR::Boolean TAO_Char_Translator::read_string(ACE_InputCDR &, std::string &) { return false; }

ACE_CDR::Boolean TAO_Char_Translator::read_char_array(ACE_InputCDR &, ACE_CDR::Char *, ACE_CDR::ULong) {
  return false;
}

ACE_CDR::Boolean TAO_WChar_Translator::read_wchar(ACE_InputCDR &, ACE_CDR::WChar &) { return false; }

ACE_CDR::Boolean TAO_WChar_Translator::read_wstring(ACE_InputCDR &, ACE_CDR::WChar *&x) {
  x = nullptr;
  return false;
}

ACE_CDR::Boolean TAO_WChar_Translator::read_wstring(ACE_InputCDR &, std::wstring &) { return false; }

ACE_CDR::Boolean TAO_WChar_Translator::read_wchar_array(ACE_InputCDR &, ACE_CDR::WChar *, ACE_CDR::ULong) {
  return false;
}
